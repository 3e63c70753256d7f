#pragma once
// RIFF/WAVE reading and writing. Reads integer PCM of 8, 16, 24 and 32 bits and 32-bit
// float, plain or in the extensible header; writes 16-bit PCM. Every size field is
// checked against the bytes that are really there, so a truncated or hostile file is
// refused with a message instead of read past its end.
#include <cstddef>
#include <cstdint>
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

}  // namespace rr
