/*
 * Maps the field's fade types and speed kinds onto the fade task's type numbers and frame counts.
 * The type is set before the restart, because the restart takes its starting colour from the pair
 * the type has just set.
 */
#include "render/fade/circlefade.h"

#include "render/fade/ctaskfade.h"

namespace pel {

namespace {
// These repeat the fade task's own type numbers and must change together with them.
constexpr int kToWhite = 0;
constexpr int kToBlack = 1;
constexpr int kReverse = 5;
constexpr int kCircleClose = 6;
} // namespace

int CircleFadeFrames(int kind) { return kind == 1 ? 16 : (kind == 2 ? 30 : 8); }

void StartCircleFade(CTaskFade* fade, int type, int kind)
{
    if (fade == nullptr) {
        return;
    }
    fade->SetType(type >= 2 && type <= 4 ? kCircleClose : (type == 1 ? kToWhite : kToBlack));
    fade->Restart(CircleFadeFrames(kind));
}

void StartCircleFadeIn(CTaskFade* fade, int /*type*/, int kind)
{
    if (fade == nullptr) {
        return;
    }
    fade->SetType(kReverse);
    fade->Restart(CircleFadeFrames(kind));
}

} // namespace pel
