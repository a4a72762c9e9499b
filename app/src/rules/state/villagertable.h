#pragma once

namespace FARMMAIN {

// Every villager's friendship and relations, the child, the building job, the smith's order, the stored date. Its fields come with the villager rules.
struct VillagerTable {};

} // namespace FARMMAIN
