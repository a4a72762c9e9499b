// The zero block the rule layer's graphics references point at.
#include "data/graphicsplaceholderblock.h"

namespace {

// Const and zero-initialised: a stray write faults instead of showing up as
// graphics data.
const GraphicsPlaceholderBlock kBlock = {};

} // namespace

const GraphicsPlaceholderBlock* GraphicsPlaceholder()
{
    return &kBlock;
}
