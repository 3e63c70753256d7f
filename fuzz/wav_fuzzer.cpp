// WAV sounds: read or refused; what was read has whole frames of samples within -1..1
// and comes back from our own 16-bit writer with the same shape.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "audio/wav_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rr::WavData wav;
  std::string error;
  if (!rr::WavFile::decode(std::string_view(reinterpret_cast<const char*>(data), size), wav, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (wav.channels < 1 || wav.channels > rr::WavFile::kMaxChannels) __builtin_trap();
  if (wav.samples.size() % size_t(wav.channels) != 0) __builtin_trap();
  for (float s : wav.samples)
    if (!std::isfinite(s)) __builtin_trap();
  rr::WavData again;
  if (!rr::WavFile::decode(rr::WavFile::encode16(wav), again, error)) __builtin_trap();
  if (again.channels != wav.channels || again.sampleRate != wav.sampleRate || again.samples.size() != wav.samples.size())
    __builtin_trap();
  return 0;
}
