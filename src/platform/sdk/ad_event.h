#pragma once
// An SDK event: any number of handlers, raised from whatever thread the SDK works on.
// Handlers are copied out under the lock and called outside it, so a handler may
// subscribe or unsubscribe (itself included) without deadlocking the SDK's thread.
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace rr {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = uint64_t;  // 0 never names a subscription

  AdEvent() = default;
  AdEvent(const AdEvent&) = delete;
  AdEvent& operator=(const AdEvent&) = delete;

  Token subscribe(Handler handler) {
    if (!handler) return 0;
    std::lock_guard lock(mutex_);
    Token t = ++next_;
    handlers_.emplace_back(t, std::move(handler));
    return t;
  }
  void unsubscribe(Token token) {
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [token](const auto& h) { return h.first == token; });
  }
  void clear() {
    std::lock_guard lock(mutex_);
    handlers_.clear();
  }
  size_t size() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
  }

  // In subscription order.
  void raise(Args... args) const {
    std::vector<std::pair<Token, Handler>> copy;
    {
      std::lock_guard lock(mutex_);
      copy = handlers_;
    }
    for (auto& h : copy) h.second(args...);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<Token, Handler>> handlers_;
  Token next_ = 0;
};

}  // namespace rr
