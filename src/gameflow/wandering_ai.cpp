/*
 * Registers the derived type with its base, adding no fields of its own.
 */
#include "gameflow/wandering_ai.h"

#include "scene/reflection.h"

using rr::WanderingAI;

RR_REFLECT(WanderingAI) { t.base<rr::Wanderingenemy>(); }
