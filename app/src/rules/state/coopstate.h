#pragma once

namespace FARMMAIN {

// The coop and its 8 animal places. Its fields come with the coop and barn rules.
struct CoopState {};

} // namespace FARMMAIN
