#pragma once
// Store that lives only as long as the process: the fallback before a store file is
// installed, and tests.
#include <map>
#include <mutex>

#include "store.h"

namespace rr {

class MemoryStore : public Store {
 public:
  int32_t getInt(const std::string& key, int32_t fallback = 0) override;
  std::string getString(const std::string& key, const std::string& fallback = "") override;
  void setInt(const std::string& key, int32_t value) override;
  void setString(const std::string& key, const std::string& value) override;
  std::vector<StoreEntry> entries() override;

 private:
  std::mutex mutex_;
  std::map<std::string, StoreValue> values_;  // std::string order is byte order, as SQLite's
};

}  // namespace rr
