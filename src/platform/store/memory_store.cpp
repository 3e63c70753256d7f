/*
 * Keeps typed values in one sorted map and holds a single mutex for the whole of each call, so
 * calls from several threads take turns. Reads hand out copies, which stay valid after later
 * writes.
 */
#include "memory_store.h"

namespace rr {

int32_t MemoryStore::getInt(const std::string& key, int32_t fallback) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // get_if gives null when the key holds the other type, so text read as an integer yields the
  // fallback.
  const int32_t* value = std::get_if<int32_t>(&it->second);
  return value ? *value : fallback;
}

std::string MemoryStore::getString(const std::string& key, const std::string& fallback) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : fallback;
}

void MemoryStore::setInt(const std::string& key, int32_t value) {
  std::lock_guard lock(mutex_);
  // Replaces the old type along with the value.
  values_.insert_or_assign(key, StoreValue{value});
}

void MemoryStore::setString(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(key, StoreValue{value});
}

std::vector<StoreEntry> MemoryStore::entries() {
  std::lock_guard lock(mutex_);
  std::vector<StoreEntry> out;
  out.reserve(values_.size());
  // Map order supplies the sorting by key that Store promises.
  for (const auto& [key, value] : values_) out.push_back({key, value});
  return out;
}

std::unique_ptr<Store> makeMemoryStore() { return std::make_unique<MemoryStore>(); }

}  // namespace rr
