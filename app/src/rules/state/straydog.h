#pragma once

namespace FARMMAIN {

// The stray dog of the day: location, object index, strength, behaviour. Its fields come with the pet rules.
struct StrayDog {};

} // namespace FARMMAIN
