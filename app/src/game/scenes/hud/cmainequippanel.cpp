#include "game/scenes/hud/cmainequippanel.h"
