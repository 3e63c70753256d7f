#include "net/png_codec.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace rr {

bool RgbaImage::consistent() const {
  return !empty() && pixels.size() == size_t(width) * size_t(height) * 4;
}

namespace {

// Checked before libpng sees the data: libpng would also refuse it, but with a less
// useful message ("Not a PNG file" is what a caller wants to log).
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The end chunk's type and fixed CRC. libpng stops reading after the pixels, so a file
// cut just before its end would pass; a picture without its end is not a whole file.
constexpr uint8_t kEndChunk[8] = {'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};

bool hasEndChunk(const uint8_t* data, size_t size) {
  const uint8_t* end = data + size;
  return std::search(data + sizeof kSignature, end, kEndChunk, kEndChunk + sizeof kEndChunk) != end;
}

std::string imageMessage(const png_image& image, const char* fallback) {
  return image.message[0] ? std::string(image.message) : std::string(fallback);
}

}  // namespace

bool PngCodec::decode(const uint8_t* data, size_t size, RgbaImage& out, std::string& error) {
  return decode(data, size, out, error, Limits{});
}

bool PngCodec::decode(const uint8_t* data, size_t size, RgbaImage& out, std::string& error, const Limits& limits,
                      bool* tooLarge) {
  out = RgbaImage{};
  if (tooLarge) *tooLarge = false;
  if (!data || size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
    error = "not a PNG picture";
    return false;
  }
  if (!hasEndChunk(data, size)) {
    error = "incomplete PNG picture (no end chunk)";
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    error = "unreadable PNG picture: " + imageMessage(image, "bad header");
    png_image_free(&image);
    return false;
  }
  const int side = std::min(limits.maxSide, maxSide);
  const size_t pixels = std::min(limits.maxPixels, maxPixels);
  if (image.width == 0 || image.height == 0 || image.width > unsigned(side) || image.height > unsigned(side) ||
      size_t(image.width) * size_t(image.height) > pixels) {
    error = "PNG picture too large: " + std::to_string(image.width) + "x" + std::to_string(image.height);
    if (tooLarge) *tooLarge = true;
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> buffer(PNG_IMAGE_SIZE(image));
  // finish_read frees libpng's state whether it succeeds or not.
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
    error = "unreadable PNG picture: " + imageMessage(image, "bad image data");
    return false;
  }
  out.width = int(image.width);
  out.height = int(image.height);
  out.pixels = std::move(buffer);
  return true;
}

bool PngCodec::decode(const std::string& data, RgbaImage& out, std::string& error) {
  return decode(reinterpret_cast<const uint8_t*>(data.data()), data.size(), out, error);
}

bool PngCodec::decode(const std::vector<uint8_t>& data, RgbaImage& out, std::string& error) {
  return decode(data.data(), data.size(), out, error);
}

bool PngCodec::encode(const RgbaImage& source, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  if (!source.consistent()) {
    error = "no picture to encode (" + std::to_string(source.width) + "x" + std::to_string(source.height) + ", " +
            std::to_string(source.pixels.size()) + " bytes)";
    return false;
  }
  if (source.width > maxSide || source.height > maxSide) {
    error = "picture too large to encode";
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(source.width);
  image.height = png_uint_32(source.height);
  image.format = PNG_FORMAT_RGBA;
  // First pass asks for the size, second writes.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, source.pixels.data(), 0, nullptr)) {
    error = "PNG encoding failed: " + imageMessage(image, "unknown error");
    png_image_free(&image);
    return false;
  }
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, source.pixels.data(), 0, nullptr)) {
    error = "PNG encoding failed: " + imageMessage(image, "unknown error");
    png_image_free(&image);
    out.clear();
    return false;
  }
  out.resize(size);
  return true;
}

}  // namespace rr
