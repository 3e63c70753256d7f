/*
 * Reads the cap widths of pictures from JSON and cuts a picture into one or three pieces for
 * drawing. The parser builds its result aside and hands it over only when each entry has passed;
 * the slicer is pure arithmetic on its arguments.
 */
#include "ui/picture_slices.h"

#include "net/json_reader.h"

namespace rr {

bool parsePictureSlices(const std::string& text, std::map<std::string, PictureCaps>& out, std::string& error) {
  nlohmann::json doc;
  JsonReadProblem problem;
  if (!readJson(text, doc, problem)) {
    error = problem.report();
    return false;
  }
  if (!doc.is_object()) {
    error = "not a JSON object of pictures";
    return false;
  }
  std::map<std::string, PictureCaps> caps;
  for (const auto& [sprite, entry] : doc.items()) {
    const auto* list = entry.is_object() && entry.contains("caps") ? &entry["caps"] : nullptr;
    if (!list || !list->is_array() || list->size() != 2 || !(*list)[0].is_number_integer() ||
        !(*list)[1].is_number_integer() || (*list)[0].get<long long>() < 0 || (*list)[1].get<long long>() < 0 ||
        (*list)[0].get<long long>() > 1 << 16 || (*list)[1].get<long long>() > 1 << 16) {
      error = sprite + ": \"caps\" must be two whole numbers of pixels, left and right, from 0";
      return false;
    }
    caps[sprite] = PictureCaps{(*list)[0].get<int>(), (*list)[1].get<int>()};
  }
  out = std::move(caps);
  return true;
}

PictureSlices slicePicture(const Rect& area, int width, int height, PictureCaps caps) {
  PictureSlices out;
  // Past this test the divisions by width and height cannot meet a zero.
  if (width <= 0 || height <= 0 || caps.left < 0 || caps.right < 0 || caps.left + caps.right >= width ||
      area.height <= 0 || area.width <= 0) {
    out.slice[0] = PictureSlice{area, 0, 1};
    out.count = 1;
    return out;
  }
  // Example: a 128 x 64 picture with caps 62 and 62 in a 300 x 32 area has scale 0.5, so caps of
  // 31 and a middle of 238 showing columns 0.484 to 0.516. In an area 31 wide the caps would need
  // 62, so the scale halves to 0.25 and the middle is 0 wide.
  float scale = area.height / static_cast<float>(height);
  const float capsWide = static_cast<float>(caps.left + caps.right) * scale;
  if (capsWide > area.width) scale *= area.width / capsWide;
  const float left = caps.left * scale, right = caps.right * scale;
  const float u0 = static_cast<float>(caps.left) / width, u1 = static_cast<float>(width - caps.right) / width;
  out.slice[0] = PictureSlice{Rect{area.x, area.y, left, area.height}, 0, u0};
  out.slice[1] = PictureSlice{Rect{area.x + left, area.y, area.width - left - right, area.height}, u0, u1};
  out.slice[2] = PictureSlice{Rect{area.x + area.width - right, area.y, right, area.height}, u1, 1};
  out.count = 3;
  return out;
}

}  // namespace rr
