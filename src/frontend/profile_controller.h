#pragma once
// The player profile in the menu: a name and age page, an avatar page and a
// congratulations page. It opens by itself on the very first start; afterwards the menu's
// profile badge opens it. Entries are cleaned while the player types, so saving never fails.
#include <string>
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"
#include "frontend/menu_handler.h"
#include "ui/input_field.h"

namespace rr {

class ProfileController : public Component {
 public:
  // The first one created while none is live; a second stays unregistered.
  static inline Registration<ProfileController> Instance;

  // What an empty entry is saved as.
  static constexpr const char* kDefaultName = "Alex";
  static constexpr int kDefaultAge = 10;
  static constexpr size_t kNameLetters = 10;
  static constexpr size_t kAgeDigits = 3;
  static constexpr int kMaxAge = 100;

  Ref<InputField> name;
  Ref<InputField> age;
  Ref<Object> profilePanel;
  Ref<Object> avatarPanel;
  Ref<Object> congratsPanel;
  Ref<MenuHandler> menuHandler;
  std::vector<Ref<Object>> selectedObj;  // one marker per avatar, in the order of the menu's pictures
  int avatarIndex = 0;  // the pick on the page since the scene opened

  void AvatarSelection(int index);
  void SaveInputs();
  void SaveAvatars();
  void CongratulationsOkBtn();
  void ProfileInputsBackBtn();
  void ProfileAvatarBackBtn();
  // Listeners of the two entries: they write the cleaned text back.
  void ValidateInputName(const std::string& input);
  void ValidateInputAge(const std::string& input);

  std::string GetInputName() const;
  int GetInputAge() const;
  void ByDefaultSelectedAllOff();
  Routine LoadingAdProfile();

  static void resetProcessValues() { Instance.reset(); }

 protected:
  void onCreated() override;
  void onFirstFrame() override;
  void onDestroyed() override { Instance.release(this); }

 private:
  void updateMenu();
};

}  // namespace rr
