#pragma once
// PNG pictures to and from 8-bit RGBA pixels (libpng's simplified API). Data from outside
// (a server, a cache file) may be anything: a non-PNG, truncated or oversized picture is
// refused with an error text, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rr {

// Pixels row by row from the top, four bytes each (R, G, B, A).
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  bool empty() const { return width <= 0 || height <= 0; }
  // True when the pixel buffer holds exactly width * height * 4 bytes.
  bool consistent() const;
};

class PngCodec {
 public:
  // Larger pictures are refused before any pixel memory is taken.
  static constexpr int maxSide = 8192;
  static constexpr size_t maxPixels = size_t(4096) * 4096;

  // Tighter bounds for a caller that keeps many pictures (what a server sends).
  struct Limits {
    int maxSide = PngCodec::maxSide;
    size_t maxPixels = PngCodec::maxPixels;
  };

  // False with `error` set when `data` is not a complete PNG picture within the limits.
  static bool decode(const uint8_t* data, size_t size, RgbaImage& out, std::string& error);
  // `tooLarge` (optional) tells a picture beyond the limits from a broken one.
  static bool decode(const uint8_t* data, size_t size, RgbaImage& out, std::string& error, const Limits& limits,
                     bool* tooLarge = nullptr);
  static bool decode(const std::string& data, RgbaImage& out, std::string& error);
  static bool decode(const std::vector<uint8_t>& data, RgbaImage& out, std::string& error);

  // False with `error` set for an empty or inconsistent image.
  static bool encode(const RgbaImage& image, std::vector<uint8_t>& out, std::string& error);
};

}  // namespace rr
