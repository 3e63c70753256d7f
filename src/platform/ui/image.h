#pragma once
// A picture on a widget. The fill shows only part of it (a loading bar, a radial timer)
// when `fillMethod` is not None. The picture is an asset (`sprite`) or one made at run
// time (downloaded and decoded), which is shown instead while it is set.
#include <cstdint>
#include <memory>
#include <string>

#include "core/component.h"
#include "core/math.h"
#include "net/png_codec.h"

namespace rr {

template <class T>
class TypeBuilder;

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Component {
 public:
  std::string sprite;  // asset path of the picture; empty draws a plain rectangle
  Color color;
  FillMethod fillMethod = FillMethod::None;
  bool raycastTarget = true;  // blocks and receives pointer hits
  bool preserveAspect = false;  // the picture keeps its proportions, centred in the rect

  float fillAmount() const;
  // Clamped to [0, 1]; not-a-number reads as 0.
  void setFillAmount(float amount);

  // The run-time picture, or null to show `sprite` again. Shared, never changed in place:
  // new pixels come as a new picture. An empty or inconsistent one is refused (null).
  void setPicture(std::shared_ptr<const RgbaImage> picture);
  const std::shared_ptr<const RgbaImage>& picture() const { return picture_; }
  // Goes up with every setPicture, so whoever keeps a copy (a GPU texture) knows it is stale.
  uint64_t pictureRevision() const { return pictureRevision_; }

 protected:
  void onCreated() override;

 private:
  friend void reflectImage(TypeBuilder<Image>& t);
  float fillAmount_ = 1;
  std::shared_ptr<const RgbaImage> picture_;
  uint64_t pictureRevision_ = 0;
};

}  // namespace rr
