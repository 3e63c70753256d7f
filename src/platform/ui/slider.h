#pragma once
// A value between a minimum and a maximum (a health bar, a loading bar, a two-position
// switch). Listeners and scene bindings hear of a change only when the value really
// changes; bindings without an argument of their own receive the new value.
#include <vector>

#include "core/component.h"
#include "ui/button_binding.h"
#include "ui/ui_event.h"

namespace rr {

class Slider : public Component {
 public:
  bool interactable = true;
  UiEvent<float> onValueChanged;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  // Changing the range or rounding re-fits the value, and notifies when that moves it.
  void setMinValue(float v);
  void setMaxValue(float v);
  void setWholeNumbers(bool whole);

  // Kept within the range (either order of minimum and maximum) and rounded to a whole
  // number with `wholeNumbers`. A value that is not a number is ignored.
  float value() const { return fit(value_); }
  void setValue(float v);
  void setValueWithoutNotify(float v);
  // 0 at the minimum, 1 at the maximum; 0 when the range is empty.
  float normalizedValue() const;
  void setNormalizedValue(float t);

  const std::vector<ButtonBinding>& valueChangedBindings() const { return bindings_; }

 protected:
  void onCreated() override;

 private:
  friend void reflectSlider(TypeBuilder<Slider>& t);
  float fit(float v) const;
  // `before` is the value as it read before the change.
  void apply(float before, float v, bool notify);

  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
  std::vector<ButtonBinding> bindings_;
};

}  // namespace rr
