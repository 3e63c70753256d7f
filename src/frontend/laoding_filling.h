#pragma once
// A bar and a percentage that fill over `loadingTime` seconds and load nothing; the
// percentage goes on past 100 if the screen stays up longer.
#include "core/component.h"
#include "core/handle.h"
#include "ui/image.h"
#include "ui/text.h"

namespace rr {

class LaodingFilling : public Component {
 public:
  Ref<Image> loadingBarImage;
  Ref<Text> progressText;
  float loadingTime = 10;
  float currentTime = 0;

 protected:
  void onFirstFrame() override;
  void onFrame() override;

 private:
  bool barReported_ = false;
  bool textReported_ = false;
};

}  // namespace rr
