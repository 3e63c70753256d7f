#pragma once
// The menu's loading overlay: a panel with a bar that fills over `fillDuration` while a
// menu routine waits out its 4 seconds and maybe an interstitial. Callers show one of
// `texts` to say what is happening.
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "ui/image.h"

namespace rr {

class LoadingAdPanels : public Component {
 public:
  // Set by the first component created while none is live.
  static inline Registration<LoadingAdPanels> Instance;

  Ref<Object> loadingPanel;
  Ref<Image> fillerImage;
  float fillDuration = 5;
  float currentFillTime = 0;
  bool isFilling = false;
  std::vector<Ref<Object>> texts;

  void StartLoading();
  void StopLoading();
  void AllTextOff();

  static void resetProcessValues() { Instance.reset(); }

 protected:
  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;

 private:
  Object* need(const Ref<Object>& o, const char* field) const;
  Image* filler();
  bool fillerReported_ = false;
};

}  // namespace rr
