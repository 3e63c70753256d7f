/*
 * Keeps an image's fill fraction within range and guards which run-time picture it holds. The
 * fraction is clamped when set, when loaded and again when read, since reflection can write the
 * field directly.
 */
#include "ui/image.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "scene/reflection.h"

using rr::FillMethod;
using rr::Image;

RR_ENUM(FillMethod, {{"None", FillMethod::None},
                     {"Horizontal", FillMethod::Horizontal},
                     {"Vertical", FillMethod::Vertical},
                     {"Radial360", FillMethod::Radial360}});

namespace rr {

namespace {
// std::clamp would hand not-a-number back unchanged, hence the separate test.
float clampFill(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void reflectImage(TypeBuilder<Image>& t) {
  t.field("sprite", &Image::sprite);
  t.field("color", &Image::color);
  t.field("fillMethod", &Image::fillMethod);
  t.field("fillAmount", &Image::fillAmount_);
  t.field("raycastTarget", &Image::raycastTarget);
  t.field("preserveAspect", &Image::preserveAspect);
}

float Image::fillAmount() const { return clampFill(fillAmount_); }

void Image::setFillAmount(float amount) { fillAmount_ = clampFill(amount); }

void Image::setPicture(std::shared_ptr<const RgbaImage> picture) {
  if (picture && (picture->empty() || !picture->consistent())) {
    Log::warning("Image " + object().path() + ": a picture of " + std::to_string(picture->width) + "x" +
                 std::to_string(picture->height) + " with " + std::to_string(picture->pixels.size()) +
                 " bytes of pixels is not shown");
    // Dropping the refused picture also removes the one held before, so the sprite shows again.
    picture = nullptr;
  }
  picture_ = std::move(picture);
  // Counts refused and null pictures too, because those also change what is shown.
  ++pictureRevision_;
}

// Scene data is written straight into the field; bring it into range once loaded.
void Image::onCreated() { fillAmount_ = clampFill(fillAmount_); }

}  // namespace rr

RR_REFLECT(Image) { rr::reflectImage(t); }
