/*
 * Tests the image, slider and input field components both directly and through the type registry
 * that scene data uses. Setters fit a value to its range or content type, and listeners hear about
 * it when the stored value really changes. Most tests therefore make a series of calls and compare
 * the list of notifications as well as the final value. Field writes go through a ReadContext,
 * which also resolves references to other objects.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/engine.h"
#include "scene/reflection.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace rr {
namespace {

// A handler bound to a slider and to an input field from scene data.
class ValueReceiver : public Component {
 public:
  // Kept in call order, so a test can see the order of the bindings as well as how often they ran.
  std::vector<std::string> calls;
  void OnSliderValueChange(float v) { calls.push_back("slider " + std::to_string(v)); }
  void ValidateInputName(std::string s) { calls.push_back("name " + s); }
  void Ping() { calls.push_back("ping"); }
};

}  // namespace
}  // namespace rr

using rr::ValueReceiver;
// These names are what the "operation" entries in the JSON bindings look up. The macro stands at
// global scope, which is why the type is brought in with a using declaration first.
RR_REFLECT(ValueReceiver) {
  t.operation("OnSliderValueChange", &ValueReceiver::OnSliderValueChange);
  t.operation("ValidateInputName", &ValueReceiver::ValidateInputName);
  t.operation("Ping", &ValueReceiver::Ping);
}

namespace rr {
namespace {

TEST(Widgets, BindingsWithoutAnArgumentReceiveTheNewValue) {
  Engine engine;
  Object* o = Object::create("Consent");
  auto* receiver = o->addComponent<ValueReceiver>();
  auto* slider = o->addComponent<Slider>();
  auto* field = o->addComponent<InputField>();
  // Whatever reference is asked for, the resolver answers with the receiver, so the "r" in the
  // JSON needs no real object behind it.
  ReadContext ctx([&](const std::string&, bool, std::string&) -> Handled* { return receiver; });
  json sliderCalls = json::parse(R"([{"target": {"ref": "r"}, "operation": "OnSliderValueChange"},
                                     {"target": {"ref": "r"}, "operation": "Ping"}])");
  json fieldCalls = json::parse(R"([{"target": {"ref": "r"}, "operation": "ValidateInputName"}])");
  TypeRegistry::get().find("Slider")->field("onValueChanged")->write(slider, sliderCalls, ctx);
  TypeRegistry::get().find("InputField")->field("onValueChanged")->write(field, fieldCalls, ctx);
  TypeRegistry::get().find("InputField")->field("onEndEdit")->write(field, fieldCalls, ctx);

  // The second call sets the same value and notifies nobody, so the list holds one "slider
  // 0.250000". Ping takes no argument and is called without the value.
  slider->setValue(0.25f);
  slider->setValue(0.25f);
  // The two letters arrive as one change. The second "name Jo" comes from onEndEdit, which is
  // bound to the same operation.
  field->typeText("Jo");
  field->endEdit();
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"slider 0.250000", "ping", "name Jo", "name Jo"}));
}

TEST(Image, FillAmountStaysInRange) {
  Engine engine;
  auto* image = Object::create("Bar")->addComponent<Image>();
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
  // NaN fails every ordered comparison, so a plain clamp would let it through; it has to end up as
  // 0.
  struct Case {
    float set, want;
  } cases[] = {{0.25f, 0.25f}, {-1, 0}, {1.5f, 1}, {0, 0}, {1, 1}, {std::nanf(""), 0}};
  for (const Case& c : cases) {
    image->setFillAmount(c.set);
    EXPECT_FLOAT_EQ(image->fillAmount(), c.want) << c.set;
  }
}

TEST(Image, ARunTimePictureIsShownUntilClearedAndABrokenOneIsRefused) {
  Engine engine;
  LogCapture log;
  auto* image = Object::create("Banner")->addComponent<Image>();
  image->sprite = "ui/placeholder.png";
  EXPECT_FALSE(image->picture());
  const uint64_t start = image->pictureRevision();

  auto picture = std::make_shared<RgbaImage>();
  picture->width = 2;
  picture->height = 1;
  // Four bytes a pixel: 2 x 1 x 4 = 8. Dropping one below leaves the 7 bytes named in the warning.
  picture->pixels = {255, 0, 0, 255, 0, 0, 255, 255};
  image->setPicture(picture);
  EXPECT_EQ(image->picture(), picture);
  EXPECT_EQ(image->pictureRevision(), start + 1);
  image->setPicture(picture);  // shown again: a copy kept elsewhere is refreshed too
  EXPECT_EQ(image->pictureRevision(), start + 2);
  EXPECT_EQ(image->sprite, "ui/placeholder.png") << "the asset stays for when the picture goes";

  auto broken = std::make_shared<RgbaImage>(*picture);
  broken->pixels.pop_back();
  image->setPicture(broken);
  EXPECT_FALSE(image->picture());
  EXPECT_TRUE(log.contains(LogLevel::Warning, "Image Banner: a picture of 2x1 with 7 bytes of pixels is not shown"));
  image->setPicture(std::make_shared<RgbaImage>());
  EXPECT_FALSE(image->picture()) << "an empty picture";

  image->setPicture(picture);
  image->setPicture(nullptr);
  EXPECT_FALSE(image->picture());
  // Six setPicture calls were made since start. The refused, the empty and the null picture count
  // too, so anyone comparing revisions notices that the picture went away.
  EXPECT_EQ(image->pictureRevision(), start + 6);
}

TEST(Widgets, FieldsAreAuthoredByName) {
  Engine engine;
  Object* o = Object::create("W");
  auto* image = o->addComponent<Image>();
  auto* text = o->addComponent<Text>();
  ReadContext ctx;
  const TypeInfo* imageType = TypeRegistry::get().find("Image");
  const TypeInfo* textType = TypeRegistry::get().find("Text");
  ASSERT_TRUE(imageType && textType);
  imageType->field("fillMethod")->write(image, json("Radial360"), ctx);
  imageType->field("fillAmount")->write(image, json(0.4), ctx);
  imageType->field("sprite")->write(image, json("ui/heart.png"), ctx);
  textType->field("alignment")->write(text, json("MiddleCenter"), ctx);
  EXPECT_EQ(image->fillMethod, FillMethod::Radial360);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.4f);
  EXPECT_EQ(image->sprite, "ui/heart.png");
  EXPECT_EQ(text->alignment, TextAlignment::MiddleCenter);
  EXPECT_EQ(imageType->field("fillMethod")->read(image), json("Radial360"));
  // An unknown enum name throws instead of falling back to some default method.
  EXPECT_THROW(imageType->field("fillMethod")->write(image, json("Diagonal"), ctx), DataError);
  for (const char* type : {"Button", "Slider", "InputField", "Canvas", "RectTransform"})
    EXPECT_NE(TypeRegistry::get().find(type), nullptr) << type;
}

class SliderTest : public ::testing::Test {
 protected:
  SliderTest() {
    slider_->onValueChanged.addListener([this](float v) { heard_.push_back(v); });
  }
  Engine engine_;
  // Members are initialised in declaration order, so the engine exists before this object is
  // created. The constructor body adds its listener after that.
  Slider* slider_ = Object::create("Health")->addComponent<Slider>();
  std::vector<float> heard_;
};

TEST_F(SliderTest, ValueIsClampedAndNotifiedOnlyWhenItChanges) {
  slider_->setMaxValue(100);
  // Of the eight steps four are heard. 130 clamps to the 100 already held, and -10 and NaN both
  // give the 0 already held, so those stay silent.
  struct Step {
    float set, value;
  } steps[] = {{100, 100}, {100, 100}, {130, 100}, {40, 40}, {-5, 0}, {-10, 0}, {std::nanf(""), 0}, {70.5f, 70.5f}};
  for (const Step& s : steps) {
    slider_->setValue(s.set);
    EXPECT_FLOAT_EQ(slider_->value(), s.value) << s.set;
  }
  EXPECT_EQ(heard_, (std::vector<float>{100, 40, 0, 70.5f}));
  EXPECT_FLOAT_EQ(slider_->normalizedValue(), 0.705f);

  slider_->setValueWithoutNotify(20);
  EXPECT_FLOAT_EQ(slider_->value(), 20);
  EXPECT_EQ(heard_.size(), 4u);
}

TEST_F(SliderTest, RangeAndRoundingChangesRefitTheValue) {
  slider_->setMaxValue(10);
  slider_->setValue(7.6f);
  // Forgets the notification for 7.6, leaving just those caused by the changes of rounding and
  // range.
  heard_.clear();
  slider_->setWholeNumbers(true);
  EXPECT_FLOAT_EQ(slider_->value(), 8);
  slider_->setMaxValue(5);
  EXPECT_FLOAT_EQ(slider_->value(), 5);
  slider_->setMaxValue(50);  // widening does not move it
  EXPECT_EQ(heard_, (std::vector<float>{8, 5}));
  slider_->setValue(3.4f);
  EXPECT_FLOAT_EQ(slider_->value(), 3);

  // A reversed range still holds the value between its ends.
  slider_->setMinValue(60);
  // With the minimum at 60 and the maximum at 50, the 3 held so far moves to 50. A normalized
  // value of 1 also means the maximum, so it gives 50 again.
  EXPECT_FLOAT_EQ(slider_->value(), 50);
  slider_->setNormalizedValue(1);
  EXPECT_FLOAT_EQ(slider_->value(), 50);
}

TEST_F(SliderTest, LoadedValueIsFittedOnCreation) {
  Object* o = Object::create("Loaded");
  // The value 9 is written before the maximum of 4 that bounds it. Both writes happen while the
  // object is inactive, and the fit is checked after activation, so the order of fields in the
  // data does not matter.
  o->setActive(false);
  auto* s = o->addComponent<Slider>();
  ReadContext ctx;
  const TypeInfo* type = TypeRegistry::get().find("Slider");
  type->field("value")->write(s, json(9), ctx);
  type->field("maxValue")->write(s, json(4), ctx);
  o->setActive(true);
  EXPECT_EQ(type->field("value")->read(s), json(4.0f));
}

class InputFieldTest : public ::testing::Test {
 protected:
  InputFieldTest() {
    field_->onValueChanged.addListener([this](const std::string& t) { changes_.push_back(t); });
    field_->onEndEdit.addListener([this](const std::string& t) { ended_.push_back(t); });
  }
  Engine engine_;
  InputField* field_ = Object::create("Name")->addComponent<InputField>();
  std::vector<std::string> changes_;
  std::vector<std::string> ended_;
};

TEST_F(InputFieldTest, TypingKeepsTheLimitAndContentType) {
  // Characters that do not fit the type are dropped and the rest kept: a minus counts only at the
  // start of an integer, so "-12-3x4" gives "-1234", and a second decimal point or @ disappears.
  // The literal with \xFF is split in two because the c after it would otherwise be read as part
  // of the hex escape.
  struct Case {
    ContentType type;
    int limit;
    const char* typed;
    const char* want;
  } cases[] = {
      {ContentType::Standard, 0, "Jo Smith!", "Jo Smith!"},
      {ContentType::Standard, 4, "Alexander", "Alex"},
      {ContentType::Standard, 3, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9"},  // counts characters
      {ContentType::Standard, 0, "a\nb\xFF" "c", "abc"},  // one line; malformed bytes dropped
      {ContentType::IntegerNumber, 0, "-12-3x4", "-1234"},
      {ContentType::IntegerNumber, 3, "007", "007"},
      {ContentType::DecimalNumber, 0, "1.5.2", "1.52"},
      {ContentType::Pin, 0, "-12a", "12"},
      {ContentType::Alphanumeric, 0, "ab_1 \xC3\xA9", "ab1"},
      {ContentType::Name, 0, " Jo  O''Neil3", "Jo O'Neil"},
      {ContentType::Name, 0, "Zo\xC3\xAB\xC3\x97", "Zo\xC3\xAB"},
      {ContentType::EmailAddress, 0, "a@b@c..d", "a@bc.d"},
  };
  for (const Case& c : cases) {
    field_->contentType = c.type;
    field_->characterLimit = c.limit;
    // One field serves the whole table, so the text of the previous case has to go before typing
    // starts.
    field_->setText("");
    field_->typeText(c.typed);
    EXPECT_EQ(field_->text(), c.want) << c.typed;
  }
}

TEST_F(InputFieldTest, NotifiesOnlyRealChanges) {
  field_->characterLimit = 3;
  field_->setText("Sam");
  field_->setText("Sam");
  field_->typeText("u");  // at the limit: nothing changes
  field_->typeText("");
  field_->backspace();
  // Changes the text unheard, so the next entry in the list is "Ale" with no "Al" before it.
  field_->setTextWithoutNotify("Al");
  field_->typeText("e");
  EXPECT_EQ(changes_, (std::vector<std::string>{"Sam", "Sa", "Ale"}));

  field_->interactable = false;
  field_->typeText("x");
  field_->backspace();
  EXPECT_EQ(field_->text(), "Ale");

  // Code may still set the text while the field is not interactable; just typing and backspace are
  // blocked.
  field_->setText("");
  field_->interactable = true;
  field_->backspace();  // nothing to remove
  field_->typeText("\xC3\xA9");
  field_->backspace();  // removes the whole character
  EXPECT_EQ(field_->text(), "");
  EXPECT_EQ(changes_.back(), "");
}

TEST_F(InputFieldTest, AListenerMayRewriteTheText) {
  // As a name validator does: keep letters only and write the result back.
  field_->onValueChanged.addListener([this](const std::string& t) {
    std::string kept;
    // The cast matters: isalpha is undefined for negative values, which a plain char can hold.
    for (char c : t)
      if (std::isalpha(static_cast<unsigned char>(c))) kept += c;
    field_->setText(kept);
  });
  // "J0e" makes the listener set "Je", which calls the listener again from inside. That second run
  // sets the same "Je", nothing changes, and the recursion ends there.
  field_->typeText("J0e");
  EXPECT_EQ(field_->text(), "Je");
}

TEST_F(InputFieldTest, EndEditDropsFocusAndReportsTheText) {
  field_->focus();
  EXPECT_TRUE(field_->isFocused());
  field_->typeText("Jo");
  field_->endEdit();
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(ended_, (std::vector<std::string>{"Jo"}));

  field_->focus();
  // Deactivating the object takes the focus away without a call to endEdit.
  field_->object().setActive(false);
  EXPECT_FALSE(field_->isFocused());
  field_->focus();  // an inactive field takes no focus
  EXPECT_FALSE(field_->isFocused());
}

}  // namespace
}  // namespace rr
