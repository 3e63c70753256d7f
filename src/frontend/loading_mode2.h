#pragma once
// The course's loader: loads `nextSceneName` asynchronously with its activation held
// back, shows the progress on a bar and in the log, and lets the scene in once loaded.
#include <string>

#include "core/component.h"
#include "core/handle.h"
#include "ui/image.h"

namespace rr {

class LoadingMode2 : public Component {
 public:
  Ref<Image> fillImage;
  std::string nextSceneName;

  Routine LoadSceneAsync();

 protected:
  void onFirstFrame() override;
};

}  // namespace rr
