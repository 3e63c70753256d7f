/*
 * Registers the number by name; BlockTrigger is what acts on it.
 */
#include "gameflow/block_type.h"

#include "scene/reflection.h"

namespace rr {

RR_REFLECT(blockType) { t.field("blockNumber", &blockType::blockNumber); }

}  // namespace rr
