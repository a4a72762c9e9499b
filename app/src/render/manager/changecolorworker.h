#pragma once

// The models' colour-change worker, as the frame loop waits for it. Until
// the models have a worker there is no pending work and the wait returns
// at once.
namespace pel {

// Sleeps until the worker has finished its pending work (the game thread
// calls it before the render passes).
void WaitChangeColorIdle();

} // namespace pel
