#pragma once
// Generation-checked handles. Objects and components own a slot in one process-wide
// table; a `Ref` names slot and generation, so it reads empty once its target is gone
// (destroyed, or its scene unloaded) instead of dangling.
#include <cstdint>
#include <type_traits>

namespace rr {

class Handled {
 public:
  Handled();
  virtual ~Handled();
  Handled(const Handled&) = delete;
  Handled& operator=(const Handled&) = delete;

  uint32_t handleSlot() const { return slot_; }
  uint32_t handleGeneration() const { return generation_; }

  // The live target of (slot, generation), or nullptr.
  static Handled* lookup(uint32_t slot, uint32_t generation);

 private:
  uint32_t slot_;
  uint32_t generation_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { assign(target); }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) {
    assign(other.get());
  }

  Ref& operator=(T* target) {
    assign(target);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    slot_ = generation_ = 0;
    return *this;
  }

  T* get() const {
    Handled* h = Handled::lookup(slot_, generation_);
    if (!h) return nullptr;
    if constexpr (std::is_base_of_v<Handled, T>)
      return static_cast<T*>(h);
    else
      return dynamic_cast<T*>(h);
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool empty() const { return get() == nullptr; }
  void reset() { slot_ = generation_ = 0; }

  bool is(const T* target) const { return target && get() == target; }
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return get() == o.get();
  }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  void assign(T* target) {
    const Handled* h = nullptr;
    if constexpr (std::is_base_of_v<Handled, T>)
      h = target;
    else
      h = dynamic_cast<const Handled*>(target);
    if (h) {
      slot_ = h->handleSlot();
      generation_ = h->handleGeneration();
    } else {
      slot_ = generation_ = 0;
    }
  }

  uint32_t slot_ = 0;
  uint32_t generation_ = 0;  // 0 never names a live target
};

// A static registration such as `GameController::instance` or `AdsManager::Instance`:
// a handle with the few moves the game makes on it. Being a handle, a registration
// whose owner's scene has been unloaded reads as absent.
template <class T>
class Registration : public Ref<T> {
 public:
  using Ref<T>::Ref;
  using Ref<T>::operator=;

  // Registers unconditionally: the newest one wins.
  void claim(T* self) { Ref<T>::operator=(self); }
  // Registers only while none is live; false tells a duplicate it is one.
  bool claimIfFree(T* self) {
    if (this->get() && this->get() != self) return false;
    Ref<T>::operator=(self);
    return true;
  }
  // Clears the registration only if it is `self`.
  void release(const T* self) {
    if (this->is(self)) this->reset();
  }
};

}  // namespace rr
