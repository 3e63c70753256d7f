/*
 * Converts between WAV bytes and interleaved float samples in -1..1. decode() walks the chunks of
 * a file in memory, notes the format and where the data lies, and converts samples only after the
 * format has been checked. Output is 16-bit PCM, either in one piece from encode16() or piecemeal
 * through WavWriter, and both share header16() and append16(). WavWriter is used as open(), any
 * number of write() calls, then close(), which puts the real sizes into the header.
 */
#include "audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rr {

namespace {

uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Built byte by byte, so neither the host's byte order nor the alignment of `p` matters. The casts
// come first because shifting a promoted int by 24 could reach its sign bit.
uint32_t le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xff));
  s.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Expects a size decode() has accepted: floats are 32 bits wide, and the default case stands for
// 32-bit integers.
float sampleAt(const unsigned char* p, int bits, bool isFloat) {
  if (isFloat) {
    float f;
    uint32_t raw = le32(p);
    std::memcpy(&f, &raw, sizeof f);
    return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
  }
  switch (bits) {
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;  // 8-bit WAV is unsigned
    case 16: return static_cast<int16_t>(le16(p)) / 32768.0f;
    case 24: {
      // The three bytes go into the top of the word so that shifting back down copies the sign: 00
      // 00 80 becomes -8388608, which is -1.0.
      int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                       static_cast<uint32_t>(p[2]) << 24) >> 8;
      return v / 8388608.0f;
    }
    default: return static_cast<float>(static_cast<int32_t>(le32(p)) / 2147483648.0);
  }
}

}  // namespace

bool WavFile::decode(std::string_view bytes, WavData& out, std::string& error) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  bool haveFormat = false;
  uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
  uint32_t rate = 0;
  const unsigned char* pcm = nullptr;
  size_t pcmBytes = 0;

  // The first chunk follows "RIFF", a size and "WAVE". That size is not consulted; the length of
  // `bytes` sets the limit.
  size_t at = 12;
  while (at + 8 <= size) {
    const unsigned char* chunk = data + at;
    const uint32_t length = le32(chunk + 4);
    const size_t bodyAt = at + 8;
    // Subtracting from `size` avoids a sum that might wrap; the loop condition guarantees bodyAt
    // <= size.
    if (length > size - bodyAt) {
      // Writers that stream sometimes leave the data length unset; take what is there.
      if (std::memcmp(chunk, "data", 4) == 0) {
        pcm = data + bodyAt;
        pcmBytes = size - bodyAt;
        // Nothing can follow data that fills the file, so the format chunk must have come earlier.
        break;
      }
      error = "chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) + "' runs past the end of the file";
      return false;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16) {
        error = "format chunk too short";
        return false;
      }
      const unsigned char* f = data + bodyAt;
      format = le16(f);
      channels = le16(f + 2);
      rate = le32(f + 4);
      blockAlign = le16(f + 12);
      bits = le16(f + 14);
      if (format == kFormatExtensible) {
        if (length < 40) {
          error = "extensible format chunk too short";
          return false;
        }
        format = le16(f + 24);  // first two bytes of the sub-format GUID
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      pcm = data + bodyAt;
      pcmBytes = length;
    }
    // A 5-byte body moves on by 6. Chunks of other kinds are stepped over here too.
    at = bodyAt + length + (length & 1);  // chunks are padded to an even size
  }

  if (!haveFormat) {
    error = "no format chunk";
    return false;
  }
  // A data chunk of length 0 still sets `pcm`, so an empty sound decodes successfully with no
  // samples.
  if (!pcm) {
    error = "no data chunk";
    return false;
  }
  const bool isFloat = format == kFormatFloat;
  if (format != kFormatPcm && !isFloat) {
    error = "unsupported sample format " + std::to_string(format) + " (only PCM and float)";
    return false;
  }
  if ((isFloat && bits != 32) || (!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
    error = "unsupported sample size of " + std::to_string(bits) + " bits";
    return false;
  }
  if (channels < 1 || channels > kMaxChannels) {
    error = "unsupported channel count " + std::to_string(channels);
    return false;
  }
  if (rate < 1 || rate > static_cast<uint32_t>(kMaxSampleRate)) {
    error = "unsupported sample rate " + std::to_string(rate);
    return false;
  }
  const size_t bytesPerSample = bits / 8;
  // 16-bit stereo must give 2 * 2 = 4. Passing this also proves blockAlign is not 0 before the
  // division below.
  if (blockAlign != bytesPerSample * channels) {
    error = "block size " + std::to_string(blockAlign) + " does not match the format";
    return false;
  }
  // Rounds down, dropping an incomplete last frame: 10 bytes at 4 per frame make 2 frames.
  const size_t frames = pcmBytes / blockAlign;
  out.channels = channels;
  out.sampleRate = static_cast<int>(rate);
  out.samples.resize(frames * channels);
  for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = sampleAt(pcm + i * bytesPerSample, bits, isFloat);
  return true;
}

namespace {

// Always 44 bytes, which lets close() overwrite it in place. The RIFF size leaves out the first 8
// bytes, hence 36 plus the data.
std::string header16(int channels, int sampleRate, uint32_t dataBytes) {
  std::string s;
  s += "RIFF";
  put32(s, 36 + dataBytes);
  s += "WAVEfmt ";
  put32(s, 16);
  put16(s, kFormatPcm);
  put16(s, static_cast<uint16_t>(channels));
  put32(s, static_cast<uint32_t>(sampleRate));
  put32(s, static_cast<uint32_t>(sampleRate) * channels * 2);
  put16(s, static_cast<uint16_t>(channels * 2));
  put16(s, 16);
  s += "data";
  put32(s, dataBytes);
  return s;
}

void append16(std::string& s, const float* samples, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const float f = samples[i];
    // NaN would pass through clamp and has no defined rounding, so non-finite samples become
    // silence. Scaling by 32767 keeps 1.0 within int16_t; -1.0 becomes -32767.
    float c = std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
    put16(s, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
  }
}

}  // namespace

std::string WavFile::encode16(const WavData& data) {
  const int channels = std::max(1, data.channels);
  const uint32_t dataBytes = static_cast<uint32_t>(data.samples.size() * 2);
  std::string s = header16(channels, data.sampleRate, dataBytes);
  s.reserve(44 + dataBytes);
  append16(s, data.samples.data(), data.samples.size());
  return s;
}

// A failure to finish the file is lost here; call close() first to learn of it.
WavWriter::~WavWriter() {
  std::string ignored;
  close(ignored);
}

bool WavWriter::open(const std::string& file, int channels, int sampleRate, std::string& error) {
  // Finishes a file still open from before, even if the new format is then refused.
  std::string ignored;
  close(ignored);
  if (channels < 1 || channels > WavFile::kMaxChannels || sampleRate < 1 || sampleRate > WavFile::kMaxSampleRate) {
    error = file + ": unsupported format (" + std::to_string(channels) + " channels at " + std::to_string(sampleRate) +
            " Hz)";
    return false;
  }
  out_.open(file, std::ios::binary | std::ios::trunc);
  // Holds the header's place with a data size of 0, so samples can be appended straight after it.
  const std::string header = header16(channels, sampleRate, 0);
  out_.write(header.data(), static_cast<std::streamsize>(header.size()));
  if (!out_) {
    out_.close();
    error = "cannot write " + file;
    return false;
  }
  file_ = file;
  channels_ = channels;
  sampleRate_ = sampleRate;
  dataBytes_ = 0;
  full_ = false;
  return true;
}

// `frames` counts samples per channel. False can also mean that only part was written: when the
// size limit is hit, the whole frames that fit are kept and later calls write nothing. The file
// still needs close().
bool WavWriter::write(const float* samples, size_t frames) {
  if (!out_.is_open() || full_) return false;
  const uint64_t bytes = static_cast<uint64_t>(frames) * channels_ * 2;
  if (dataBytes_ + bytes > kMaxDataBytes) {
    frames = static_cast<size_t>((kMaxDataBytes - dataBytes_) / (channels_ * 2));
    full_ = true;
  }
  std::string chunk;
  chunk.reserve(frames * channels_ * 2);
  append16(chunk, samples, frames * channels_);
  out_.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  dataBytes_ += chunk.size();
  return static_cast<bool>(out_) && !full_;
}

// Returns true when nothing is open, so calling it twice does no harm. Stream errors stick, so a
// write that failed earlier is reported here as well.
bool WavWriter::close(std::string& error) {
  if (!out_.is_open()) return true;
  // The sizes are known only now: the header written at open said 0.
  const std::string header = header16(channels_, sampleRate_, static_cast<uint32_t>(dataBytes_));
  out_.seekp(0);
  out_.write(header.data(), static_cast<std::streamsize>(header.size()));
  out_.close();
  if (out_.fail()) {
    error = "cannot finish " + file_;
    return false;
  }
  return true;
}

}  // namespace rr
