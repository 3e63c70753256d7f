/*
 * Keeps one flag per block number, with entering and leaving sharing one routine that differs only
 * in the value written.
 */
#include "gameflow/block_trigger.h"

#include "core/object.h"
#include "gameflow/block_type.h"
#include "physics/collider.h"
#include "scene/reflection.h"

namespace rr {

void BlockTrigger::mark(Collider& other, bool on) {
  const blockType* block = other.object().getComponent<blockType>();
  if (!block) return;
  bool* flags[] = {&block1, &block2, &block3};
  // Block 2 on plate 2 changes block2; block 2 on plate 3 changes nothing, nor does a number
  // outside 1 to 3.
  for (int n = 1; n <= 3; ++n)
    if (block->blockNumber == n && triggerNumber == n) *flags[n - 1] = on;
}

void BlockTrigger::onTriggerEnter(Collider& other) { mark(other, true); }
void BlockTrigger::onTriggerLeave(Collider& other) { mark(other, false); }

RR_REFLECT(BlockTrigger) {
  t.field("triggerNumber", &BlockTrigger::triggerNumber);
  t.field("block1", &BlockTrigger::block1);
  t.field("block2", &BlockTrigger::block2);
  t.field("block3", &BlockTrigger::block3);
}

}  // namespace rr
