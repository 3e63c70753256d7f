#pragma once
// A list of callbacks raised together, like a class-wide event: subscribers add a
// callback and keep the id to remove it. Raising calls a copy of the list, so a callback
// may add or remove subscriptions while it runs.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace rr {

template <class... Args>
class CallbackList {
 public:
  using Callback = std::function<void(Args...)>;

  uint64_t add(Callback callback) {
    if (!callback) return 0;
    uint64_t id = next_++;
    entries_.emplace_back(id, std::move(callback));
    return id;
  }
  void remove(uint64_t id) {
    std::erase_if(entries_, [id](const auto& e) { return e.first == id; });
  }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }

  // In subscription order; a callback removed by an earlier one in the same raise is skipped.
  void operator()(Args... args) const {
    auto copy = entries_;
    for (auto& [id, callback] : copy)
      if (contains(id)) callback(args...);
  }

 private:
  bool contains(uint64_t id) const {
    for (const auto& e : entries_)
      if (e.first == id) return true;
    return false;
  }
  std::vector<std::pair<uint64_t, Callback>> entries_;
  uint64_t next_ = 1;
};

}  // namespace rr
