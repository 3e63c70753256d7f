/*
 * Encodes and decodes small pictures in memory and checks that the pixels survive and that bad
 * input is refused with an error and an empty result. Most tests start from gradient(), turn it
 * into a valid file with encoded(), and then compare it or damage chosen bytes. libpng and zlib
 * are also called directly, to make a grey picture and to repair a checksum after an edit.
 */
#include "net/png_codec.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>

namespace rr {
namespace {

// Each channel follows its own formula of x and y, so swapped channels, rows or columns show up in
// a comparison.
RgbaImage gradient(int w, int h) {
  RgbaImage img;
  img.width = w;
  img.height = h;
  img.pixels.resize(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are stored without gaps, four bytes a pixel: in a 37 wide picture, (2, 1) starts at
      // (37 + 2) * 4 = 156.
      uint8_t* p = &img.pixels[(size_t(y) * w + x) * 4];
      p[0] = uint8_t(x * 7);
      p[1] = uint8_t(y * 13);
      p[2] = uint8_t(x ^ y);
      p[3] = uint8_t(255 - x - y);  // alpha must survive, not be flattened
    }
  return img;
}

std::vector<uint8_t> encoded(const RgbaImage& img) {
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(PngCodec::encode(img, out, error)) << error;
  return out;
}

TEST(PngCodec, RoundTripKeepsEveryPixelAndAlpha) {
  RgbaImage source = gradient(37, 21);  // odd sizes: no row padding assumptions
  std::vector<uint8_t> png = encoded(source);
  RgbaImage back;
  std::string error;
  ASSERT_TRUE(PngCodec::decode(png, back, error)) << error;
  EXPECT_EQ(back.width, 37);
  EXPECT_EQ(back.height, 21);
  EXPECT_EQ(back.pixels, source.pixels);
}

TEST(PngCodec, OtherPixelFormatsArriveAsRgba) {
  // An 8-bit grey picture written by libpng itself.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 1;
  image.format = PNG_FORMAT_GRAY;
  const uint8_t grey[2] = {0, 200};
  png_alloc_size_t size = 0;
  // With no buffer, libpng only reports the size needed; the second call writes the file, and the
  // vector is then cut to the bytes it used.
  ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, grey, 0, nullptr));
  std::vector<uint8_t> png(size);
  ASSERT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, grey, 0, nullptr));
  png.resize(size);

  RgbaImage out;
  std::string error;
  ASSERT_TRUE(PngCodec::decode(png, out, error)) << error;
  ASSERT_EQ(out.pixels.size(), 8u);
  EXPECT_EQ(out.pixels[3], 255) << "opaque";
  // Bytes 4 to 6 are red, green and blue of the second pixel, which must be equal for a grey one.
  EXPECT_EQ(out.pixels[4], out.pixels[5]);
  EXPECT_EQ(out.pixels[5], out.pixels[6]);
  EXPECT_GT(out.pixels[4], 100);
}

TEST(PngCodec, RefusesEverythingThatIsNotACompletePng) {
  const std::vector<uint8_t> good = encoded(gradient(16, 16));
  std::vector<uint8_t> badCrc = good;
  badCrc[good.size() / 2] ^= 0x5a;  // inside the compressed pixels
  // Pixels cut short but an end chunk still there: libpng itself has to notice.
  std::vector<uint8_t> cutWithEnd(good.begin(), good.begin() + good.size() / 2);
  // The last 12 bytes are the end chunk: a length of 4 bytes, a type of 4, no data and a CRC of 4.
  cutWithEnd.insert(cutWithEnd.end(), good.end() - 12, good.end());

  struct Case {
    const char* what;
    std::vector<uint8_t> data;
  };
  const std::string html = "<html><body>404 Not Found</body></html>";
  std::vector<Case> cases = {
      {"empty", {}},
      {"text", std::vector<uint8_t>(html.begin(), html.end())},
      {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
      {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
      {"cut in the pixels", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
      {"cut before the end chunk", std::vector<uint8_t>(good.begin(), good.end() - 12)},
      {"damaged pixels", badCrc},
      {"cut in the pixels, end chunk kept", cutWithEnd},
  };
  for (const Case& c : cases) {
    // Starts out filled, so finding it empty afterwards proves that the failed decode cleared it.
    RgbaImage out = gradient(2, 2);
    std::string error;
    EXPECT_FALSE(PngCodec::decode(c.data, out, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_TRUE(out.empty()) << c.what << ": a failed decode leaves no half picture";
  }
}

TEST(PngCodec, RefusesHugeDimensionsBeforeAllocating) {
  std::vector<uint8_t> png = encoded(gradient(1, 1));
  // IHDR: length(4) type(4) at offset 8, width at 16, height at 20, CRC at 29.
  auto put32 = [&](size_t at, uint32_t v) {
    // PNG stores its numbers with the highest byte first.
    png[at] = uint8_t(v >> 24);
    png[at + 1] = uint8_t(v >> 16);
    png[at + 2] = uint8_t(v >> 8);
    png[at + 3] = uint8_t(v);
  };
  put32(16, 60000);
  put32(20, 60000);
  // The CRC covers the type and the 13 data bytes, 17 from offset 12. With it put right, the size
  // itself has to be the reason for refusal: 60000 * 60000 * 4 bytes are 14.4 GB.
  put32(29, uint32_t(crc32(0, &png[12], 17)));
  RgbaImage out;
  std::string error;
  EXPECT_FALSE(PngCodec::decode(png, out, error));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

TEST(PngCodec, RefusesToEncodeInconsistentImages) {
  RgbaImage short_ = gradient(4, 4);
  short_.pixels.pop_back();
  // One image has no pixels at all; the other holds 63 bytes where 4 x 4 x 4 = 64 are needed.
  for (const RgbaImage& img : {RgbaImage{}, short_}) {
    std::vector<uint8_t> out{1, 2, 3};
    std::string error;
    EXPECT_FALSE(PngCodec::encode(img, out, error));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace rr
