/*
 * Builds WAV files in memory, byte by byte, and checks what decoding makes of them: the sample
 * values for each supported size, and the reason given for files that can't be read. One test
 * instead sends samples through the encoder and back.
 */
#include "audio/wav_file.h"

#include <gtest/gtest.h>

#include <cstring>

namespace rr {
namespace {

// Puts a 44-byte header in front of `pcm`. The fields are written as given, even when they
// contradict each other, which is how the refusal cases are made.
std::string header(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& pcm,
                   uint16_t blockAlign = 0) {
  // WAV numbers are little-endian, so bytes are pushed lowest first, whatever the machine's own
  // order: 0x1234 becomes 34 12.
  auto p16 = [](std::string& s, uint16_t v) { s.push_back(char(v & 0xff)), s.push_back(char(v >> 8)); };
  auto p32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
  };
  // Two channels of 16 bits give 4 bytes. No channels would give 0, so that case passes a block
  // size of its own and only the channel count is wrong.
  if (!blockAlign) blockAlign = static_cast<uint16_t>(channels * bits / 8);
  std::string s = "RIFF";
  // Counts everything after the first 8 bytes: 36 bytes of header and the samples.
  p32(s, static_cast<uint32_t>(36 + pcm.size()));
  s += "WAVEfmt ";
  p32(s, 16);
  p16(s, format);
  p16(s, channels);
  p32(s, rate);
  p32(s, rate * blockAlign);
  p16(s, blockAlign);
  p16(s, bits);
  s += "data";
  p32(s, static_cast<uint32_t>(pcm.size()));
  return s + pcm;
}

TEST(WavFile, SixteenBitRoundTripKeepsFormatAndSamples) {
  WavData in{2, 22050, {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f}};
  WavData out;
  std::string error;
  ASSERT_TRUE(WavFile::decode(WavFile::encode16(in), out, error)) << error;
  EXPECT_EQ(out.channels, 2);
  EXPECT_EQ(out.sampleRate, 22050);
  ASSERT_EQ(out.samples.size(), in.samples.size());
  // One 16-bit step is 1/32768, so the tolerance is just over one step.
  for (size_t i = 0; i < in.samples.size(); ++i) EXPECT_NEAR(out.samples[i], in.samples[i], 1.0 / 32000);
}

TEST(WavFile, ReadsEightTwentyFourBitAndFloatSamples) {
  WavData out;
  std::string error;
  // 8-bit samples are unsigned around 128: 0x80 is 0, 0xff is 127/128 and 0x00 is -1. The length
  // is given because the zero byte would otherwise end the string.
  ASSERT_TRUE(WavFile::decode(header(1, 1, 8000, 8, std::string("\x80\xff\x00", 3)), out, error)) << error;
  EXPECT_FLOAT_EQ(out.samples[0], 0.0f);
  EXPECT_NEAR(out.samples[1], 1.0f, 0.01f);
  EXPECT_FLOAT_EQ(out.samples[2], -1.0f);

  // Lowest byte first, this is 0xC00000, as a signed 24-bit number -4194304, and divided by
  // 8388608 it is -0.5.
  ASSERT_TRUE(WavFile::decode(header(1, 1, 8000, 24, std::string("\x00\x00\xc0", 3)), out, error)) << error;
  EXPECT_FLOAT_EQ(out.samples[0], -0.5f);

  float f = 0.75f;
  std::string raw(4, '\0');
  std::memcpy(raw.data(), &f, 4);
  ASSERT_TRUE(WavFile::decode(header(3, 1, 8000, 32, raw), out, error)) << error;
  EXPECT_FLOAT_EQ(out.samples[0], 0.75f);
}

TEST(WavFile, RefusesWhatItCannotReadWithAReason) {
  // 48 bytes in all. The first 20 end right after the fmt chunk's size, and the first 36 end with
  // the fmt chunk, before "data".
  const std::string good = header(1, 1, 8000, 16, std::string(4, '\0'));
  std::string truncatedChunk = good.substr(0, 20);  // the fmt chunk claims 16 bytes
  std::string noData = good.substr(0, 36);
  // In the "other RIFF" bytes the literal is split before "AVI ", because the A would otherwise be
  // read as another hex digit of the escape. The last case claims blocks of 3 bytes where two
  // 16-bit channels need 4.
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"empty", "", "not a RIFF/WAVE file"},
      {"other RIFF", std::string("RIFF\x04\x00\x00\x00" "AVI ", 12), "not a RIFF/WAVE file"},
      {"chunk past the end", truncatedChunk, "runs past the end"},
      {"no data", noData, "no data chunk"},
      {"compressed", header(2, 1, 8000, 4, "xx"), "unsupported sample format"},
      {"odd sample size", header(1, 1, 8000, 12, "xx", 2), "unsupported sample size"},
      {"no channels", header(1, 0, 8000, 16, "xx", 2), "channel count"},
      {"absurd rate", header(1, 1, 0, 16, "xx"), "sample rate"},
      {"block size lies", header(1, 2, 8000, 16, "xxxx", 3), "block size"},
  };
  for (const Case& c : cases) {
    WavData out;
    std::string error;
    EXPECT_FALSE(WavFile::decode(c.bytes, out, error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
}  // namespace rr
