#pragma once
// The persisted key-value store: integers and strings under exact text keys.
// A write is on disk when the call returns; the game never asks for a flush.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace rr {

using StoreValue = std::variant<int32_t, std::string>;

struct StoreEntry {
  std::string key;
  StoreValue value;
};

class Store {
 public:
  virtual ~Store() = default;

  // A key that is absent, or holds the other type, reads as the default.
  virtual int32_t getInt(const std::string& key, int32_t fallback = 0) = 0;
  virtual std::string getString(const std::string& key, const std::string& fallback = "") = 0;
  virtual void setInt(const std::string& key, int32_t value) = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;

  // Every entry, sorted by key (for dumps and tests).
  virtual std::vector<StoreEntry> entries() = 0;

  // The store the game reads and writes. Never null: until one is installed an
  // in-memory store serves, so a read from any place at any time is safe.
  static Store& active();
  // The caller keeps `store` alive while it is installed; nullptr restores the fallback.
  static void setActive(Store* store);
};

// Keeps everything in memory: tests and runs without a data folder.
std::unique_ptr<Store> makeMemoryStore();

// SQLite file at `path`. A damaged file (not a database, failing its integrity check,
// another layout) is renamed to `path + ".corrupt-<time>"` with a logged error, and an
// empty store is started in its place. A file that cannot be opened for a reason that may
// pass (out of file handles, I/O, read-only) is left alone: the store runs from memory
// and keeps trying to open it.
std::unique_ptr<Store> openSqliteStore(const std::string& path);

}  // namespace rr
