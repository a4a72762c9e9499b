/*
 * Holds the frame loop's wait on colour changes, an empty call that returns at once.
 */
#include "render/manager/changecolorworker.h"

namespace pel {

void WaitChangeColorIdle() {}

} // namespace pel
