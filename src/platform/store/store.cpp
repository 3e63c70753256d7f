#include "store.h"

#include <atomic>

#include "memory_store.h"

namespace rr {

namespace {

// Installed from the main thread, read from anywhere (service callbacks log and read).
std::atomic<Store*> installedStore{nullptr};

Store& fallbackStore() {
  // Never destroyed: a read from a static destructor at exit must still work.
  static MemoryStore* store = new MemoryStore;
  return *store;
}

}  // namespace

Store& Store::active() {
  Store* store = installedStore.load(std::memory_order_acquire);
  return store ? *store : fallbackStore();
}

void Store::setActive(Store* store) { installedStore.store(store, std::memory_order_release); }

}  // namespace rr
