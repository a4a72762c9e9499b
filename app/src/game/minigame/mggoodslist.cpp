// One frame of the minigame shops' goods list: decide, cursor, highlight and cancel.
#include "game/minigame/mggoodslist.h"

#include <cstdint>

#include "game/minigame/mgmenuwindows.h"
#include "game/scenes/shop/cshopbasescene.h"
#include "game/scenes/shop/shoppanelinput.h"
#include "sys/sound/soundids.h"

// Handles one frame in a fixed order: decide returns before anything else is touched, then the
// cursor and the row highlights advance, and cancel is tested last. A frame with both keys pressed
// therefore reports decide.
MgListKey StepMgGoodsList(CShopBaseScene& scene, CRUISortBase* sorter, CMgObj_zakka_window_01* frame,
                          const std::function<void()>& refresh)
{
    const uint32_t pressed = shoppanel::Pressed();
    if ((pressed & pel::kPadDecide) != 0) return MgListKey::kDecide;
    if (sorter != nullptr) {
        bool moved = false;
        scene.UpdateListCursor(sorter, CShopBaseScene::GoodsListCursor(), [&moved](int, int, int) { moved = true; });
        // The callback only sets a flag, so several reports from one cursor update still give a
        // single sound and a single refresh.
        if (moved) {
            scene.PlaySe(SE_CURSOR_MOVE);
            refresh();
        }
    }
    if (frame != nullptr) {
        for (int i = 0; i < CMgObj_zakka_window_01::kRows; ++i) {
            if (CMgObj_zakka_select* row = frame->GetRow(i)) row->UpdateHighlight();
        }
    }
    if ((pressed & pel::kPadCancel) == 0) return MgListKey::kNone;
    scene.PlaySe(SE_CANCEL);
    return MgListKey::kCancel;
}
