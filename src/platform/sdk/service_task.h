#pragma once
// The asynchronous result of an outside service: running, completed with a value, or
// faulted with a reason. Services end their tasks on the main thread only (through the
// continuation queue), so a task and its continuations are never touched concurrently.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rr {

enum class TaskStatus { Running, Completed, Faulted };

template <class T>
class ServiceTask {
 public:
  using Continuation = std::function<void(ServiceTask&)>;

  TaskStatus status() const { return status_; }
  // Ended, either way (a faulted task is completed too, as callers expect of tasks).
  bool isCompleted() const { return status_ != TaskStatus::Running; }
  bool isFaulted() const { return status_ == TaskStatus::Faulted; }
  const T& result() const { return result_; }
  const std::string& error() const { return error_; }

  // Main thread: `f` runs once the task has ended, at once when it already has.
  void continueWithOnMainThread(Continuation f) {
    if (!f) return;
    if (isCompleted())
      f(*this);
    else
      continuations_.push_back(std::move(f));
  }

  // The service's side, main thread.
  void complete(T value) {
    if (isCompleted()) return;
    result_ = std::move(value);
    status_ = TaskStatus::Completed;
    runContinuations();
  }
  void fault(std::string error) {
    if (isCompleted()) return;
    error_ = std::move(error);
    status_ = TaskStatus::Faulted;
    runContinuations();
  }
  // Hands the task to its continuations as it is now, even still running; the test
  // double uses it to show what a caller does with an unfinished task.
  void runContinuations() {
    auto pending = std::exchange(continuations_, {});
    for (auto& f : pending) f(*this);
  }

 private:
  TaskStatus status_ = TaskStatus::Running;
  T result_{};
  std::string error_;
  std::vector<Continuation> continuations_;
};

template <class T>
using TaskPtr = std::shared_ptr<ServiceTask<T>>;

template <class T>
TaskPtr<T> makeTask() {
  return std::make_shared<ServiceTask<T>>();
}

}  // namespace rr
