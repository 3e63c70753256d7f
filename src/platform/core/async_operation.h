#pragma once
// An operation that finishes over several frames, such as an asynchronous scene load.
// A routine can wait for it with `co_await op`.
#include <functional>

namespace rr {

class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }

  // For scene loads: while false, progress stops at 0.9 and the scene is not activated.
  bool allowSceneActivation = true;

  void setProgress(float p) { progress_ = p; }
  void finish(bool failed = false) {
    progress_ = 1;
    done_ = true;
    failed_ = failed;
    if (completed) completed(*this);
  }
  std::function<void(AsyncOperation&)> completed;

 private:
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
};

}  // namespace rr
