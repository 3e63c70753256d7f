#pragma once
// A single-line text entry. Text is UTF-8; the character limit counts characters, not
// bytes. Both `setText` and `typeText` keep the limit and the content type; listeners
// and scene bindings hear of a change only when the text really changes, and bindings
// without an argument of their own receive the text.
#include <string>
#include <string_view>
#include <vector>

#include "core/component.h"
#include "ui/button_binding.h"
#include "ui/ui_event.h"

namespace rr {

enum class ContentType { Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin };

class InputField : public Component {
 public:
  int characterLimit = 0;  // 0: no limit
  ContentType contentType = ContentType::Standard;
  bool interactable = true;
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  void setText(std::string_view text);
  void setTextWithoutNotify(std::string_view text);
  // Appends typed characters one by one; characters the content type refuses and those
  // past the limit are dropped. Ignored while the field is not interactable.
  void typeText(std::string_view typed);
  // Removes the last character.
  void backspace();

  // Focus: where the desktop sends typed text. Ending the edit drops the focus and
  // notifies `onEndEdit` with the text.
  void focus();
  bool isFocused() const { return focused_; }
  void endEdit();

 protected:
  void onCreated() override;
  void onDisabled() override { focused_ = false; }

 private:
  friend void reflectInputField(TypeBuilder<InputField>& t);
  // `base` is kept as it is; `typed` is filtered after it.
  std::string filtered(std::string_view base, std::string_view typed) const;
  void apply(std::string text, bool notify);

  std::string text_;
  bool focused_ = false;
  std::vector<ButtonBinding> valueChangedBindings_;
  std::vector<ButtonBinding> endEditBindings_;
};

}  // namespace rr
