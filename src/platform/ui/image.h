#pragma once
// A picture on a widget. The fill shows only part of it (a loading bar, a radial timer)
// when `fillMethod` is not None.
#include <string>

#include "core/component.h"
#include "core/math.h"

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

  float fillAmount() const;
  // Clamped to [0, 1]; not-a-number reads as 0.
  void setFillAmount(float amount);

 protected:
  void onCreated() override;

 private:
  friend void reflectImage(TypeBuilder<Image>& t);
  float fillAmount_ = 1;
};

}  // namespace rr
