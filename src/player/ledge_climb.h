#pragma once
// PLACEHOLDER signature, filled in by the climbing work: the ledge climb that both players
// run every physics step (fields of the same names on either controller).
namespace rr {

template <class Player>
void ledgeClimbStep(Player& player) { (void)player; }

}  // namespace rr
