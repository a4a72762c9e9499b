#pragma once

#include <cstdint>

#include "game/scenes/shop/panelsteps.h"
#include "game/scenes/shopkit/shoppad.h"
#include "game/scenes/shopkit/shopwindowclips.h"
#include "sys/input/ccontroller.h"
#include "sys/input/cperipheral.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cruishopobj.h"

// What the purchase panels share: the pad words they read and the money
// left after a purchase.
namespace shoppanel {

using namespace shoppad;

constexpr float kShadeAlpha = 0.6f;
constexpr float kGuideAway = 1.0f;
constexpr float kGuideBack = 0.0f;

inline const pel::CControllerOld* Pad()
{
    return pel::GetFirstPad();
}

inline uint32_t Pressed()
{
    const pel::CControllerOld* pad = Pad();
    return pad != nullptr ? pad->GetPressed() : 0;
}

// Pressed this frame: the pad's left or right, or an arrow key.
inline bool FlipPressed(const pel::CControllerOld* pad, uint32_t pressed)
{
    return (pressed & (pel::kPadLeft | pel::kPadRight)) != 0 ||
           (pad != nullptr && (pad->IsKeyTrigger(kKeyLeft) || pad->IsKeyTrigger(kKeyRight)));
}

// The two talk steps of a purchase panel: at `talkingStep` one frame of
// the clerk's line on `w.result` of the scene's shop kind, `shadeTo`
// shading the panel meanwhile, true once it is done; at any other step
// the talk begins (false).
template <typename Work, typename ShadeTo>
bool StepPanelTalk(CRUIShopObj& panel, CRUIBaseScene* scene, Work& w, int32_t talkingStep, ShadeTo shadeTo,
                   float seconds)
{
    if (w.step != talkingStep) {
        w.talking = true;
        w.talkStep = 0;
        w.step = talkingStep;
        return false;
    }
    const ClerkTalkCallbacks callbacks = shopwindow::ShadedTalk(shadeTo, scene, kShadeAlpha, kGuideAway, kGuideBack);
    const int shopKind = scene != nullptr ? scene->GetShopKind() : -1;
    return panel.ShowClerkMessage(shopKind, w.talkStep, w.result, {false, true}, CRUIShopObj::kLineMessage, callbacks,
                                  seconds);
}

// A count panel's choice backed out of: the cancel sound, `chosen`
// cleared, the panel at its back step (which returns to its appear step).
template <typename Work>
void BackOutOfChoice(CRUIShopObj& panel, Work& w, bool& chosen)
{
    panel.MenuSePlay(SE_CANCEL);
    chosen = false;
    w.step = CountPanelSteps::kStepBack;
}

// In 64 bits from the unsigned price, so that a large price or count
// cannot wrap the figure into a positive one.
inline int64_t MoneyAfter(int32_t money, uint32_t price, int64_t count, bool selling)
{
    const int64_t total = static_cast<int64_t>(price) * count;
    return selling ? money + total : money - total;
}

} // namespace shoppanel
