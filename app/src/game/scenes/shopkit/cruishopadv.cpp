// The shops' clerk message box: the line, the speaker's name and portrait, typed out.
#include "game/scenes/shopkit/cruishopadv.h"

#include "game/scenes/hud/cmainscene.h"
#include "game/scenes/shopkit/shopwindowclips.h"
#include "game/talk/cadvscene.h"
#include "render/camera/camera.h"
#include "render/device/ccontext.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cruibasescene.h"

namespace {
// Counted in updates, not seconds, and only once the shade stage has stopped waiting for the
// shade.
constexpr int32_t kShadeSettleUpdates = 11;
constexpr float kOpaque = 0.99f;
constexpr float kClear = 0.001f;
constexpr float kGuideAway = 1.0f;
constexpr float kGuideBack = 0.0f;
} // namespace

// A talk in the description selects the explicit line; without one the box runs the clerk's
// greeting for the scene's shop kind. Nothing starts here: StepTalk waits for the start request.
CRUI_ShopAdv::CRUI_ShopAdv(CRUIBaseScene* scene, const SShopAdvDesc& desc)
    : CRUIShopObj(scene),
      m_onStart(desc.onStart),
      m_onClose(desc.onClose),
      m_shadeAlpha(desc.shadeAlpha),
      m_explicitTalk(desc.talk != nullptr),
      m_delayCounter(desc.startDelay),
      m_delayReload(desc.startDelay),
      m_shadeFirst(desc.shadeFirst),
      m_closeAtEnd(desc.closeAtEnd),
      m_drawMoney(desc.drawMoney),
      m_keepShown(desc.keepShown),
      m_drawOverlay(desc.drawOverlay),
      m_greetingOverride(desc.greetingOverride)
{
    // Copied, so the description's talk need not outlive the constructor.
    if (desc.talk != nullptr) m_firstTalk = *desc.talk;
    SetParent(desc.parent);
    SetState(&CRUI_ShopAdv::StepTalk);
}

// Arms the talk. The idle step reads this flag on a later Update, and the fresh work state also
// drops a finished or half-run talk.
void CRUI_ShopAdv::ResetMessage()
{
    m_startRequest = true;
    m_work = Work{};
}

void CRUI_ShopAdv::StopMessage()
{
    m_startRequest = false;
    m_work = Work{};
}

void CRUI_ShopAdv::SetState(StateFn state)
{
    m_state = state;
    m_work = Work{};
}

// The state runs before the shade steps, so a target set by ShadeTo takes effect in the same
// update.
void CRUI_ShopAdv::Update(float seconds)
{
    if (m_state != nullptr) (this->*m_state)(seconds);
    m_shade.Step();
}

// Draws back to front: the money display, the shade over it, then the message box on top. The
// depth buffer is cleared first so that the scene drawn earlier cannot hide them.
void CRUI_ShopAdv::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (!IsVisibleInTree()) return;
    if (context.m_depthView && context.GetContext() != nullptr) {
        context.GetContext()->ClearDepthStencilView(context.m_depthView, pel::gfx::kClearDepth, 1.0f, 0);
    }
    // Either flag is enough: `shaded` covers the shade and delay before the talk opens, `talking`
    // the talk itself and, with m_keepShown, the time after it.
    if (!m_work.talking && !m_work.shaded) return;
    if (m_drawMoney) {
        if (CMainScene* hud = CMainScene::GetInstance()) hud->DrawMoney(context, camera);
    }
    m_shade.Draw(context, camera.m_viewProjection);
    if (CAdvScene* adv = CAdvScene::GetInstance()) {
        adv->Draw(context);
        if (m_drawOverlay) adv->DrawLabels(context);
    }
}

// Sets only the target and starts the motion; the shade's own Step in Update does the rest.
void CRUI_ShopAdv::ShadeTo(float alpha)
{
    m_shade.targetColor[3] = alpha;
    m_shade.running = true;
}

void CRUI_ShopAdv::SlideGuide(float target)
{
    shopwindow::SlideButtonGuide(m_scene, target);
}

ClerkTalkLine CRUI_ShopAdv::LineOf(const SClerkTalk& talk)
{
    return ClerkTalkLine{static_cast<int32_t>(talk.speakerNameId), static_cast<int32_t>(talk.portraitId),
                         static_cast<int32_t>(talk.messageId)};
}

// Runs one stage per update: idle, an optional shade, the delay, the first line and an optional
// second line. The work state carries the position between calls, and once Finish has set
// kStepDone further updates do nothing until the message is reset.
void CRUI_ShopAdv::StepTalk(float seconds)
{
    Work& w = m_work;
    switch (w.step) {
    case kStepIdle:
        if (!m_startRequest) return;
        w.frames = 0;
        if (m_onStart) m_onStart();
        if (m_shadeFirst) {
            ShadeTo(m_shadeAlpha);
            SlideGuide(kGuideAway);
            w.shaded = true;
            w.step = kStepShade;
        } else {
            w.step = kStepDelay;
        }
        return;
    case kStepShade: {
        // A shade alpha between clear and opaque ends the stage once the
        // shade has settled, where it would otherwise wait for ever.
        const bool opaque = m_shade.color[3] > kOpaque && m_shadeAlpha >= kOpaque;
        // A target below kClear does not wait, as there is no shade to see, and an opaque shade
        // need not wait for the motion to end.
        if (!opaque && m_shadeAlpha >= kClear && m_shade.running) return;
        // The old value is compared, so 11 updates return here and the twelfth goes on.
        if (w.frames++ < kShadeSettleUpdates) return;
        MenuSePlay(SE_SHADE_DONE);
        w.step = kStepDelay;
        return;
    }
    case kStepDelay:
        // A delay of 0 passes at once; a delay of 3 returns three times and passes on the fourth
        // update.
        if (--m_delayCounter >= 0) return;
        // Restored for the next talk, since resetting the work state does not touch this counter.
        m_delayCounter = m_delayReload;
        w.talkStep = 0;
        w.talkVariant = 0;
        w.talking = true;
        w.step = kStepFirst;
        [[fallthrough]];
    case kStepFirst: {
        ClerkTalkCallbacks callbacks;
        callbacks.onOpen = [this] {
            ShadeTo(m_shadeAlpha);
            SlideGuide(kGuideAway);
        };
        bool done = false;
        if (m_explicitTalk) {
            // With a second line to come, the shade and guide stay as they are and the close
            // callback is held back until that line is done.
            callbacks.onDone = [this] {
                if (m_continue) return;
                ShadeTo(0.0f);
                SlideGuide(kGuideBack);
                if (m_onClose) m_onClose();
            };
            done = RunShopClerkTalk(w.talkStep, LineOf(m_firstTalk), {m_continue, true}, callbacks, seconds);
        } else {
            // The greeting lifts the shade and brings the guide back even when a second line
            // follows; only the close callback waits.
            callbacks.onDone = [this] {
                ShadeTo(0.0f);
                SlideGuide(kGuideBack);
                if (!m_continue && m_onClose) m_onClose();
            };
            const int shopKind = m_scene != nullptr ? m_scene->GetShopKind() : -1;
            done = ShowClerkMessage(shopKind, w.talkStep, w.talkVariant, {false, true},
                                    static_cast<int32_t>(m_greetingOverride), callbacks, seconds);
        }
        if (!done) return;
        // m_onContinue runs before m_secondTalk is read, which happens on the next update. The
        // talk step must return to 0 because both lines use the same counter.
        if (m_continue) {
            if (m_onContinue) m_onContinue();
            w.talkStep = 0;
            w.step = kStepSecond;
        } else {
            Finish();
        }
        return;
    }
    case kStepSecond: {
        ClerkTalkCallbacks callbacks;
        callbacks.onOpen = [this] { SlideGuide(kGuideAway); };
        callbacks.onDone = [this] {
            ShadeTo(0.0f);
            if (m_onClose) m_onClose();
            SlideGuide(kGuideBack);
        };
        if (RunShopClerkTalk(w.talkStep, LineOf(m_secondTalk), {false, true}, callbacks, seconds)) Finish();
        return;
    }
    default:
        return;
    }
}

// Clearing `shaded` and `talking` stops Draw. With m_keepShown `talking` stays set, so the box is
// still drawn after the talk has finished.
void CRUI_ShopAdv::Finish()
{
    if (m_closeAtEnd) {
        if (CAdvScene* adv = CAdvScene::GetInstance()) adv->CloseImmediately();
    }
    m_work.shaded = false;
    if (!m_keepShown) m_work.talking = false;
    m_work.finished = true;
    m_work.step = kStepDone;
}
