#pragma once

namespace FARMMAIN {

// The house: level, upgrades, choices and flags, kitchen, refrigerator, shelf, record player, tool box and the mail flags. Its fields come with the house rules.
struct HouseState {};

} // namespace FARMMAIN
