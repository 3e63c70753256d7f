/*
 * Gives the label's fields and its alignments the names by which scene data refers to them.
 */
#include "ui/text.h"

#include "scene/reflection.h"

using rr::Text;
using rr::TextAlignment;

// Names are tied to enumerators by explicit pairs, so reordering the enum does not disturb them,
// while a string renamed here no longer matches data that uses the old one.
RR_ENUM(TextAlignment, {{"UpperLeft", TextAlignment::UpperLeft},
                        {"UpperCenter", TextAlignment::UpperCenter},
                        {"UpperRight", TextAlignment::UpperRight},
                        {"MiddleLeft", TextAlignment::MiddleLeft},
                        {"MiddleCenter", TextAlignment::MiddleCenter},
                        {"MiddleRight", TextAlignment::MiddleRight},
                        {"LowerLeft", TextAlignment::LowerLeft},
                        {"LowerCenter", TextAlignment::LowerCenter},
                        {"LowerRight", TextAlignment::LowerRight}});

RR_REFLECT(Text) {
  t.field("text", &Text::text);
  t.field("fontSize", &Text::fontSize);
  t.field("color", &Text::color);
  t.field("alignment", &Text::alignment);
  t.field("raycastTarget", &Text::raycastTarget);
}
