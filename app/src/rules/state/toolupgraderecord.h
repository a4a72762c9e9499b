#pragma once

namespace FARMMAIN {

// The mine-found tools and their upgrade. Its fields come with the upgrade rules.
struct ToolUpgradeRecord {};

} // namespace FARMMAIN
