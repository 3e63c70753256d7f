/*
 * Gives each Handled a table slot at construction and bumps that slot's generation at destruction,
 * before the slot can be reused. An old slot and generation pair then stops resolving.
 */
#include "core/handle.h"

#include <vector>

namespace rr {

namespace {

struct Entry {
  Handled* target = nullptr;
  uint32_t generation = 1;
};

// Main-thread only, like everything that touches objects.
struct Table {
  std::vector<Entry> entries{Entry{}};  // slot 0 stays empty
  std::vector<uint32_t> freeSlots;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

Handled::Handled() {
  Table& t = table();
  if (!t.freeSlots.empty()) {
    slot_ = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(t.entries.size());
    t.entries.push_back(Entry{});
  }
  Entry& e = t.entries[slot_];
  e.target = this;
  generation_ = e.generation;
}

Handled::~Handled() {
  Table& t = table();
  Entry& e = t.entries[slot_];
  e.target = nullptr;
  // Zero is skipped on wrap-around because lookup reads it as empty.
  if (++e.generation == 0) e.generation = 1;
  t.freeSlots.push_back(slot_);
}

Handled* Handled::lookup(uint32_t slot, uint32_t generation) {
  if (generation == 0) return nullptr;
  Table& t = table();
  if (slot >= t.entries.size()) return nullptr;
  const Entry& e = t.entries[slot];
  // If slot 5 was freed at generation 1 and reused at 2, a holder of (5, 1) gets nullptr, not the
  // newcomer.
  return e.generation == generation ? e.target : nullptr;
}

}  // namespace rr
