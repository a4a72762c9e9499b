// The menu camera of an animal, looking from a little above and the side.
#include "game/scenes/menu/crmenupetcamera.h"

CRMenuPetCamera::CRMenuPetCamera() : CRMenuCharaCamera(-0.3f) { CRMenuPetCamera::UpdateFrame(); }

void CRMenuPetCamera::UpdateFrame() { Orbit(eyeOffset); }
