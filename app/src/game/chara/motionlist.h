#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace pel {
class CModel;
}

// A character's motions are addressed by their place in a fixed list of
// names, so a missing motion item must not move the ones after it: each
// name takes exactly one slot of the model's animation list.

// Appends one slot for `name` + ".zem" from the archives: the item's first
// animation, or an empty animation when the item is missing or holds none
// (then one diagnostic line, tagged `owner`, names it). True when it loaded.
bool LoadMotionSlot(pel::CModel& model, std::string_view name, const char* owner);

// The same for every name in order; answers how many loaded.
size_t LoadMotionList(pel::CModel& model, std::span<const std::string_view> names, const char* owner);
size_t LoadMotionList(pel::CModel& model, std::span<const std::string> names, const char* owner);
