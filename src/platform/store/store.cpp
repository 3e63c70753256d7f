#include "store.h"

#include <atomic>

#include "memory_store.h"

namespace rr {

namespace {

// Installed from the main thread, read from anywhere (service callbacks log and read).
std::atomic<Store*> installed{nullptr};

Store& fallback() {
  // Never destroyed: a read from a static destructor at exit must still work.
  static MemoryStore* store = new MemoryStore;
  return *store;
}

}  // namespace

Store& Store::active() {
  Store* store = installed.load(std::memory_order_acquire);
  return store ? *store : fallback();
}

void Store::setActive(Store* store) { installed.store(store, std::memory_order_release); }

}  // namespace rr
