// The steps an order confirmation takes: appear, choice, input, cancel, leave and refusal talk.
#include "game/scenes/shop/shopchoicesteps.h"

#include "game/scenes/shop/shoppanelinput.h"
#include "game/scenes/shopkit/shopwindowclips.h"
#include "sys/sound/soundids.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cruishopobj.h"
#include "ui/scene/shopbuyrequest.h"

namespace shopchoice {
namespace {

// The counter is tested before it is raised: from 0, six updates stay in the settle step and the
// seventh leaves it.
constexpr int32_t kSettleUpdates = 6;

} // namespace

// Runs the current step once per update and keeps all progress in `c`, so the caller must pass the
// same counters each time. Waiting steps return without changing `c.step`.
void Step(CRUIShopObj& object, Window& window, const Counters& c, const Rules& rules, float seconds)
{
    switch (c.step) {
    case Steps::kStepAppear:
        if (!window.ChoiceAppeared()) return;
        c.frames = 0;
        c.step = Steps::kStepSettle;
        return;
    case Steps::kStepSettle:
        if (c.frames++ >= kSettleUpdates) c.step = Steps::kStepDefault;
        return;
    case Steps::kStepDefault: {
        c.choice = shopwindow::StartChoice(c.remembered, rules.defaultCode, 0, 1);
        c.step = Steps::kStepInput;
        // Input is read in the same update that sets the starting choice.
        [[fallthrough]];
    }
    case Steps::kStepInput: {
        if (!object.IsSelectable()) return;
        const pel::CControllerOld* pad = shoppanel::Pad();
        const uint32_t pressed = pad != nullptr ? pad->GetPressed() : 0;
        // The flip comes before the decide test, so when both arrive in one update the choice has
        // already changed when DecideChoice runs.
        if (shoppanel::FlipPressed(pad, pressed)) {
            c.choice = c.choice == 0 ? 1 : 0;
            object.MenuSePlay(SE_CURSOR_MOVE);
            // Stored one higher than the choice: 0 is kept as 1 and 1 as 2, so a stored 0 matches
            // neither choice.
            if (rules.remember) c.remembered = c.choice + 1;
        }
        window.ShowChoiceButtons();
        // Decide wins when both buttons are pressed. Cancel without `ownCancel` changes nothing
        // here.
        if ((pressed & pel::kPadDecide) != 0) {
            window.DecideChoice();
        } else if ((pressed & pel::kPadCancel) != 0 && rules.ownCancel) {
            c.step = Steps::kStepCancel;
        }
        return;
    }
    case Steps::kStepCancel:
        object.MenuSePlay(SE_CANCEL);
        window.StartChoiceLeave();
        c.step = Steps::kStepLeave;
        return;
    case Steps::kStepLeave:
        if (!window.ChoiceLeft()) return;
        window.EndChoice();
        c.step = Steps::kStepDone;
        return;
    case Steps::kStepTalk:
        window.SetChoiceTalking(true);
        c.talkStep = 0;
        c.step = Steps::kStepTalking;
        return;
    case Steps::kStepTalking: {
        ClerkTalkCallbacks callbacks;
        // The callbacks are rebuilt on each update of the talk and hold references, so `object`
        // and `window` must outlive their use.
        callbacks.onOpen = [&object, &window] {
            window.ShadeChoice(shoppanel::kShadeAlpha);
            shopwindow::SlideButtonGuide(object.GetScene(), shoppanel::kGuideAway);
        };
        callbacks.onDone = [&object, &window] {
            window.ShadeChoice(0.0f);
            shopwindow::SlideButtonGuide(object.GetScene(), shoppanel::kGuideBack);
        };
        const int shopKind = object.GetScene() != nullptr ? object.GetScene()->GetShopKind() : -1;
        // Until the message reports its end the step stays, and `c.talkStep` carries its progress
        // to the next update.
        if (!object.ShowClerkMessage(shopKind, c.talkStep, c.talkLine, {false, true}, CRUIShopObj::kLineMessage,
                                     callbacks, seconds)) {
            return;
        }
        window.EndChoice();
        window.SetChoiceTalking(false);
        c.step = Steps::kStepDone;
        return;
    }
    default:
        return;
    }
}

Decision RequestOrder(CRUIShopObj& object, const CRShopSortData* row, int32_t& step, int32_t& talkLine)
{
    ShopBuyRequest request;
    request.entry = const_cast<CRShopSortData*>(row);
    request.count = 1;
    request.sell = object.GetScene() != nullptr && object.GetScene()->IsSpecialShop();
    Decision d;
    d.code = object.RequestBuy(request);
    int32_t next = step;
    int32_t line = talkLine;
    int32_t index = 0;
    // `next` starts as the current step, so an unchanged value means no move: the caller's step
    // and talk line stay untouched, though the code, `closes` and `flags` are still returned. From
    // step 5, a `next` of 5 leaves `moved` unset, while any other value is written back with its
    // line.
    object.GetChoiceResult(d.code, next, line, d.closes, d.flags, index, false);
    if (next == step) return d;
    d.moved = true;
    step = next;
    talkLine = line;
    return d;
}

} // namespace shopchoice
