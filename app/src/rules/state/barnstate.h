#pragma once

namespace FARMMAIN {

// The barn and its 16 animal places. Its fields come with the coop and barn rules.
struct BarnState {};

} // namespace FARMMAIN
