#pragma once

namespace FARMMAIN {

// The basket: its items and where it stands. Its fields come with the container rules.
struct PlacedRecord {};

} // namespace FARMMAIN
