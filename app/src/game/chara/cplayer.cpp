#include "game/chara/cplayer.h"
