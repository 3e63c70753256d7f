#pragma once
// Routines: C++20 coroutines owned by a component. A routine suspends on one of the
// waits below and is resumed by the frame loop after the frame steps. Stopping a routine
// destroys its frame, so its locals are cleaned up like any scope's.
//
//   rr::Routine Blink(Light* l) {
//     for (;;) { l->toggle(); co_await rr::waitSeconds(0.5); }
//   }
//   startRoutine(Blink(light));
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace rr {

class Component;
class AsyncOperation;
struct Clock;

struct WaitFrame {};
struct WaitGameSeconds {
  double seconds;
};
struct WaitRealSeconds {
  double seconds;
};
struct WaitUntil {
  std::function<bool()> condition;
};

inline WaitFrame nextFrame() { return {}; }
inline WaitGameSeconds waitSeconds(double seconds) { return {seconds}; }
inline WaitRealSeconds waitRealSeconds(double seconds) { return {seconds}; }
// GCC 12 destroys a lambda written inside `co_await waitUntil([...] {...})` twice; name the
// wait first (`auto ready = waitUntil(...); co_await std::move(ready);`).
inline WaitUntil waitUntil(std::function<bool()> condition) { return {std::move(condition)}; }

// Names a started routine: to stop it, ask whether it runs, or wait for it to end
// (`co_await handle` inside another routine).
struct RoutineHandle {
  Component* owner = nullptr;  // compared only; liveness goes through the handle below
  uint32_t ownerSlot = 0, ownerGeneration = 0;
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

// What a suspended routine waits for.
struct Wait {
  enum class Kind { None, Frame, GameTime, RealTime, Operation, Routine, Condition };
  Kind kind = Kind::None;
  int64_t frame = 0;   // frame in which it suspended: never resumed in that frame
  double until = 0;    // clock value to reach, for the two timed waits
  std::shared_ptr<AsyncOperation> operation;
  RoutineHandle routine;
  std::function<bool()> condition;

  bool ready(const Clock& clock) const;
};

class Routine {
 public:
  struct promise_type {
    Wait wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    struct Awaiter {
      promise_type* promise;
      Wait wait;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) { promise->wait = std::move(wait); }
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(WaitFrame);
    Awaiter await_transform(WaitGameSeconds w);
    Awaiter await_transform(WaitRealSeconds w);
    Awaiter await_transform(WaitUntil w);
    Awaiter await_transform(std::shared_ptr<AsyncOperation> op);
    Awaiter await_transform(RoutineHandle h);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { destroy(); }

  bool valid() const { return static_cast<bool>(handle_); }
  std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  void destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  std::coroutine_handle<promise_type> handle_;
};

}  // namespace rr
