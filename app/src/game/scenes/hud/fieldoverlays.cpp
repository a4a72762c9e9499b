// Drawing the field's interface scenes that lie over the composite, each when it exists.
#include "game/scenes/hud/fieldoverlays.h"

#include "game/scenes/hud/cactionguidescene.h"
#include "game/talk/cmentaliconscene.h"
#include "game/scenes/hud/cposticonscene.h"

void DrawFieldOverlayScenes(pel::CContext& context, const Eigen::Matrix4f& viewProjection)
{
    if (CActionGuideScene* guide = CActionGuideScene::GetInstance()) {
        guide->DrawOverlay(context, viewProjection);
    }
    if (CPostIconScene* post = CPostIconScene::GetInstance()) {
        post->DrawOverlay(context, viewProjection);
    }
    if (CMentalIconScene* mental = CMentalIconScene::GetInstance()) {
        mental->DrawOverlay(context, viewProjection);
    }
}
