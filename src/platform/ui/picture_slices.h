#pragma once
// Pictures drawn in three slices: a left and a right cap kept at the picture's proportions
// and a middle stretched between them. A button or a panel is then a picture a few dozen
// pixels wide instead of one as wide as its widest use (a quarter of the memory or less),
// and its rounded ends stay round at any width. The caps of each such picture, in pixels,
// are listed in ui/slices.json, which the picture script writes:
//   {"ui/button_green.png": {"caps": [62, 62]}}
#include <array>
#include <map>
#include <string>

#include "ui/rect.h"

namespace rr {

struct PictureCaps {
  int left = 0, right = 0;
};

// The caps by asset path. False, with a message naming the entry, when the text is not
// such a list; `out` is left as it was then.
bool parsePictureSlices(const std::string& text, std::map<std::string, PictureCaps>& out, std::string& error);

// One piece of a picture on screen: where, and which columns of the picture (0 to 1).
struct PictureSlice {
  Rect area;
  float u0 = 0, u1 = 1;
};

struct PictureSlices {
  std::array<PictureSlice, 3> slice;
  int count = 0;
};

// How a picture of `width` x `height` pixels with `caps` fills `area`. The caps are drawn
// at the scale that fits the picture's height into the area, both shrunk alike when the
// area is narrower than they are; the middle columns stretch between them. Caps that
// leave no middle column, or a picture with no size, give the whole picture stretched.
PictureSlices slicePicture(const Rect& area, int width, int height, PictureCaps caps);

}  // namespace rr
