/*
 * Keeps a number fitted to a range and reports changes to it. The setters funnel into apply, which
 * stores the fitted value and calls the run-time listeners before the scene bindings, but only if
 * the value differs from the one read beforehand.
 */
#include "ui/slider.h"

#include <algorithm>
#include <cmath>

#include "core/object.h"
#include "scene/reflection.h"

using rr::Slider;

namespace rr {

void reflectSlider(TypeBuilder<Slider>& t) {
  t.field("interactable", &Slider::interactable);
  t.field("minValue", &Slider::minValue_);
  t.field("maxValue", &Slider::maxValue_);
  t.field("wholeNumbers", &Slider::wholeNumbers_);
  t.field("value", &Slider::value_);
  t.field("onValueChanged", &Slider::bindings_);
}

float Slider::fit(float v) const {
  float lo = std::min(minValue_, maxValue_);
  float hi = std::max(minValue_, maxValue_);
  v = std::clamp(v, lo, hi);
  return wholeNumbers_ ? std::round(v) : v;
}

void Slider::apply(float before, float v, bool notify) {
  if (std::isnan(v)) return;
  value_ = fit(v);
  if (notify && value_ != before) {
    std::string where = "Slider " + object().path();
    onValueChanged.invoke(where, value_);
    invokeBindings(bindings_, *this, "onValueChanged", value_);
  }
}

void Slider::setValue(float v) { apply(value(), v, true); }

void Slider::setValueWithoutNotify(float v) { apply(value(), v, false); }

void Slider::setMinValue(float v) {
  if (std::isnan(v)) return;
  // Read before the bound moves, because value() fits to the current range. With value 0.4 in 0 to
  // 1, a new minimum of 0.5 gives 0.5 against 0.4 and notifies.
  float before = value();
  minValue_ = v;
  apply(before, before, true);
}

void Slider::setMaxValue(float v) {
  if (std::isnan(v)) return;
  float before = value();
  maxValue_ = v;
  apply(before, before, true);
}

void Slider::setWholeNumbers(bool whole) {
  float before = value();
  wholeNumbers_ = whole;
  apply(before, before, true);
}

float Slider::normalizedValue() const {
  float span = maxValue_ - minValue_;
  if (span == 0) return 0;
  // Works for a reversed range too: minimum 10, maximum 0 and value 2.5 give -7.5 / -10 = 0.75.
  return std::clamp((value() - minValue_) / span, 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
  if (std::isnan(t)) return;
  setValue(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.0f, 1.0f));
}

// Scene data is written straight into the fields; fit the value once they are all in.
void Slider::onCreated() { value_ = fit(value_); }

}  // namespace rr

RR_REFLECT(Slider) { rr::reflectSlider(t); }
