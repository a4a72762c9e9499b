#pragma once

namespace FARMMAIN {

// The player's dogs: five entries, of which 2 x house level + 1 are usable. Its fields come with the pet rules.
struct LevelledList {};

} // namespace FARMMAIN
