#pragma once

// The shared math kit. Only the easing entry point exists so far; the
// curves themselves come with the rest of the kit.

// Eased progress of curve `type` at `x`; unknown types return x.
float EaseValue(unsigned type, float x);
