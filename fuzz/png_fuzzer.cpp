// PNG pictures from a server or a cache file: decoded within the limits or refused; a
// decoded picture survives our own encoding unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/png_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rr::RgbaImage image;
  std::string error;
  if (!rr::PngCodec::decode(data, size, image, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (!image.consistent()) __builtin_trap();
  std::vector<uint8_t> png;
  if (!rr::PngCodec::encode(image, png, error)) __builtin_trap();
  rr::RgbaImage again;
  if (!rr::PngCodec::decode(png, again, error)) __builtin_trap();
  if (again.width != image.width || again.height != image.height || again.pixels != image.pixels) __builtin_trap();
  return 0;
}
