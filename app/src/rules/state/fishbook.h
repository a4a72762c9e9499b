#pragma once

namespace FARMMAIN {

// Per-fish records. Its fields come with the fishing rules.
struct FishBook {};

} // namespace FARMMAIN
