#pragma once
// RIFF/WAVE reading and writing. Reads integer PCM of 8, 16, 24 and 32 bits and 32-bit
// float, plain or in the extensible header; writes 16-bit PCM. Every size field is
// checked against the bytes that are really there, so a truncated or hostile file is
// refused with a message instead of read past its end.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace rr {

struct WavData {
  int channels = 0;
  int sampleRate = 0;
  std::vector<float> samples;  // interleaved, -1..1
};

class WavFile {
 public:
  // False with `error` set when the bytes are not a WAV file this reader understands.
  static bool decode(std::string_view bytes, WavData& out, std::string& error);
  // 16-bit PCM; samples are clamped to -1..1.
  static std::string encode16(const WavData& data);

  static constexpr int kMaxChannels = 8;
  static constexpr int kMaxSampleRate = 384000;
};

// Writes 16-bit PCM to a file as it comes, for recordings of unknown length. The header's
// sizes are filled in by close(). A file stops growing at the format's 4 GB limit; write()
// is false from then on.
class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool open(const std::string& file, int channels, int sampleRate, std::string& error);
  // `frames` interleaved frames of the opened channel count, clamped to -1..1.
  bool write(const float* samples, size_t frames);
  bool close(std::string& error);
  bool isOpen() const { return out_.is_open(); }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  uint64_t framesWritten() const { return channels_ ? dataBytes_ / (channels_ * 2) : 0; }

  static constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36 - 0xFFFF;

 private:
  std::ofstream out_;
  std::string file_;
  int channels_ = 0;
  int sampleRate_ = 0;
  uint64_t dataBytes_ = 0;
  bool full_ = false;
};

}  // namespace rr
