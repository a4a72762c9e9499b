#include "geom/mathkit.h"

float EaseValue(unsigned /*type*/, float x) { return x; }
