/*
 * Registers the chooser's two fields and its one operation by name; the operation ignores its
 * index and changes nothing.
 */
#include "frontend/character_selection.h"

#include "scene/reflection.h"

namespace rr {

void CharacterSelection::CharacterSelections(int /*index*/) {}

RR_REFLECT(CharacterSelection) {
  t.field("Characters", &CharacterSelection::Characters);
  t.field("previous", &CharacterSelection::previous);
  t.operation("CharacterSelections", &CharacterSelection::CharacterSelections);
}

}  // namespace rr
