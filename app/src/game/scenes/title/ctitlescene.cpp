// The title scene: its menu of new game, load and options, and the flows they start.
#include "game/scenes/title/ctitlescene.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/emotiontitletables.h"
#include "game/scenes/hud/cuipointingscene.h"
#include "game/scenes/menu/cmenudiary.h"
#include "game/scenes/menu/coptionobjmybookwindow07.h"
#include "game/scenes/menu/coptionobjoptionwindow01.h"
#include "game/scenes/menu/coptionobjzakkawindow.h"
#include "game/scenes/menu/coptiontitlewidow.h"
#include "game/scenes/menu/diaryslotlist.h"
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "game/scenes/title/ctitle3dscene.h"
#include "render/fade/ctaskfade.h"
#include "storage/playdata/cplaydata.h"
#include "storage/script/scriptglobals.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctouch.h"
#include "sys/releasedeferred.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/cuicontrol.h"
#include "ui/cuimanager.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"

namespace {

using Scene = CTitleScene;


// Runs the title screen as a state machine: two logo holds, the hero reveal with its closing
// cycle, the menu, and a state for each flow the menu starts. Update runs the base scene and then
// the current state, which moves on by reading clip progress, the background's phase, the fade or
// whether windows are still active. Buttons send events to the menu object, which acts on them
// only in the main loop state and then changes the scene's state. BuildWindows makes the menu and
// the window trees, and runs again after a language change with just the title layout kept. The
// background is a separate task, so it is fetched through GetBackground at each use.
const char* const kLayout = Scene::kLayoutName;

// A row holds a name, a first and a last frame, and a flag that is 1 on the Repeat rows. From
// Leave_white on, the rows share one run of frames: the farm title plays 270 to 350, 350 to 430
// and 430 to 510, and the closing starts at 570. That is why the hero state can put several clips
// at one moment with a single frame number. The frame numbers in Appear_hero::Step have to move
// with these rows.
const std::array<pel::UIClipDef, Scene::kClipCount> kClips = {{
    {"Appear_bg", 0, 70, 0, 0, kLayout},
    {"Appear_white", 0, 110, 0, 24, kLayout},
    {"Appear_logo", 0, 30, 0, 26, kLayout},
    {"Repeat_logo", 30, 70, 1, 26, kLayout},
    {"Leave_logo", 70, 110, 0, 26, kLayout},
    {"Appear_logo_NA", 110, 140, 0, 28, kLayout},
    {"Repeat_logo_NA", 140, 180, 1, 28, kLayout},
    {"Leave_logo_NA", 180, 220, 0, 28, kLayout},
    {"Leave_white", 180, 270, 0, 24, kLayout},
    {"Appear_hero", 161, 250, 0, 2, kLayout},
    {"Repeat_hero", 250, 300, 1, 2, kLayout},
    {"Appear_animal_01", 300, 370, 0, 4, kLayout},
    {"Appear_animal_02", 300, 370, 0, 6, kLayout},
    {"Appear_animal_03", 320, 370, 0, 8, kLayout},
    {"Appear_farm_title", 270, 350, 0, 10, kLayout},
    {"Center2Top_farm_title", 350, 430, 0, 10, kLayout},
    {"Bouncy_farm_title", 430, 510, 0, 10, kLayout},
    {"Appear_farm_subtitle", 430, 510, 0, 12, kLayout},
    {"Appear_copyright", 530, 560, 0, 14, kLayout},
    {"Appear_close_title", 570, 630, 0, 10, kLayout},
    {"Appear_close_subtitle", 570, 630, 0, 12, kLayout},
    {"Appear_close_copyright", 570, 630, 0, 14, kLayout},
    {"Appear_last_white", 630, 690, 0, 24, kLayout},
}};

// Kept in playing order, because the constructor applies the last frame of one clip after another.
// The farm title is set to 350, then 430, then 510, so the late pose is the one applied last.
constexpr std::array<const char*, 13> kReturnClips = {
    "Appear_bg",         "Leave_logo",           "Leave_white",          "Appear_hero",       "Repeat_hero",
    "Appear_animal_01",  "Appear_animal_02",     "Appear_animal_03",     "Appear_farm_title", "Center2Top_farm_title",
    "Bouncy_farm_title", "Appear_farm_subtitle", "Appear_copyright",
};
// Switched on together by TitleClipsOn, which has to be repeated after ApplyAndStop because that
// stops every clip.
constexpr std::array<const char*, 5> kTitleClips = {"Appear_farm_title", "Center2Top_farm_title", "Bouncy_farm_title",
                                                    "Appear_farm_subtitle", "Appear_copyright"};
constexpr std::array<int, 5> kHeroNodes = {0, 2, 4, 6, 8};
constexpr int kSecondLogoNode = 29;

struct ButtonRow {
    // Used in the menu's child list alone. ButtonDesc reads just the message and the event, which
    // is why the button's constructor can pass 0 here.
    int node;
    int32_t messageId;
    int32_t event;
};
// With a save: load, new game, options; without: new game, options.
constexpr std::array<ButtonRow, 3> kSaveButtons = {{
    {4, 28000167, CTitleObj::kEventLoad},
    {5, 28000166, CTitleObj::kEventNewGame},
    {6, 28000168, CTitleObj::kEventOptions},
}};
constexpr std::array<ButtonRow, 2> kPlainButtons = {{
    {0, 28000166, CTitleObj::kEventNewGame},
    {2, 28000168, CTitleObj::kEventOptions},
}};
// The factory's user data: the row of the table, 0x10 set for the save set.
constexpr intptr_t kSaveSetBit = 0x10;

constexpr int32_t kOptionsOpen = 0x40000005;
constexpr int32_t kLanguageOpen = COptionObj_diary_save_load::kEventOpen;
constexpr int32_t kLoadOpen = DiaryEvent::kOpenLoadList;
constexpr int kBuiltInActivate = 4;
constexpr int kBuiltInDeactivate = 5;
constexpr int kBuiltInRefresh = 6;

SObjTouchDesc ButtonDesc(const ButtonRow& row)
{
    SObjTouchDesc desc;
    desc.eventId = row.event;
    SWindowObjLabel label;
    label.textNodeIndex = CTitleObj_title_button::kLabelNode;
    label.messageId = row.messageId;
    label.align = 0;
    label.visible = true;
    const pel::UIClipDef repeat{CTitleObj_title_button::kRepeatClip, 0.0f, 60.0f, 1, 0,
                                CTitleObj_title_button::kModelName};
    desc.window.Set(CTitleObj_title_button::kModelName, 0, -1, 0.0f, {repeat}, "", "", "", {label}, {}, {});
    return desc;
}

SWindowObjDesc MenuDesc(bool withSave)
{
    std::vector<SWindowObjChild> buttons;
    if (withSave) {
        for (size_t i = 0; i < kSaveButtons.size(); ++i) {
            // The user data packs the row and the set: row 1 of the save set travels as 0x11, and
            // Create splits it back into row 1 and the set bit. The low four bits hold the row, so
            // a table can have 16 rows at most.
            buttons.push_back({kSaveButtons[i].node, &CTitleObj_title_button::Create,
                               static_cast<intptr_t>(i) | kSaveSetBit});
        }
    } else {
        for (size_t i = 0; i < kPlainButtons.size(); ++i) {
            buttons.push_back({kPlainButtons[i].node, &CTitleObj_title_button::Create, static_cast<intptr_t>(i)});
        }
    }
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames(CTitleObj::kModelName, 0, -1, 0.0f, {}, {}, std::move(buttons));
    return desc;
}

// These positions repeat the row order of the two button tables. New game is row 1 of the save set
// and row 0 of the plain one, so reordering a table means changing both functions.
int NewGamePosition(const CTitleObj& menu) { return menu.HasSaveSet() ? 1 : 0; }
int OptionsPosition(const CTitleObj& menu) { return menu.HasSaveSet() ? 2 : 1; }

constexpr int kWholeTree = -1;

// From the root down through every child and item of the tree.
void SendDown(const std::shared_ptr<CUIWindowObj>& tree, int32_t event, int32_t parameter = 0)
{
    if (tree) CUIWindowObj::SendEventTo(tree.get(), nullptr, event, parameter, true, kWholeTree, kWholeTree);
}

// Deactivating takes the root and its windows; activating only the root,
// so that each window's own opening runs its appear steps.
void SetTreeActive(const std::shared_ptr<CUIWindowObj>& tree, bool active)
{
    if (tree) {
        CUIWindowObj::SendEventTo(tree.get(), nullptr, active ? kBuiltInActivate : kBuiltInDeactivate, 0, true,
                                  active ? 0 : 1, 0);
    }
}

void ShowMenuButtons(CTitleScene& scene, bool visible)
{
    if (scene.GetMenu()) scene.GetMenu()->SetButtonsVisible(visible);
}

// Borrows the layout for the texture lookup every object has.
class LayoutImages : public CRUIBaseObj {
public:
    using CRUIBaseObj::CRUIBaseObj;
    // The object is a short-lived local of SetTitleImages and is not handed to AddObject, so it
    // has nothing to draw or advance.
    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}
};

// The states.

class Appear_logo : public CState<Scene> {
public:
    Appear_logo() : CState(Scene::kAppearLogo) {}
    void Enter(Scene& /*scene*/) override { m_step = 0; }
    // Step 0 waits for the background, step 1 for the fade, and the last step for the logo clip.
    // An early return leaves the step unchanged, so the same test runs again on the next update.
    void Update(Scene& scene) override
    {
        switch (m_step) {
        case 0: {
            CTitle3DScene* bg = scene.GetBackground();
            // Without a background task the wait is skipped, so the logo still appears.
            if (bg != nullptr && bg->GetPhase() != CTitle3DScene::kPhaseTitleView) return;
            // FadeProgress also answers 1.0 when there is no fade task; StartFade then does
            // nothing and FadeDone lets the next step through.
            if (Scene::FadeProgress() >= 1.0f) Scene::StartFade(pel::CTaskFade::kReverseAny, 30, true);
            m_step = 1;
            break;
        }
        case 1:
            if (!Scene::FadeDone()) return;
            scene.ActivateClip("Appear_bg", true);
            scene.ActivateClip("Appear_white", true);
            scene.ActivateClip("Appear_logo", true);
            m_step = 2;
            break;
        default:
            // With no layout ClipProgress answers 1.0, so the state still moves on.
            if (scene.ClipProgress("Appear_logo") > 0.99f) scene.ChangeState(Scene::kLoopLogo);
            break;
        }
    }
    int32_t m_step = 0;
};

// Both logo holds: decide shortens the hold.
class LogoLoop : public CState<Scene> {
public:
    // The two holds differ in their clips, the state that follows and the shortest time before a
    // skip takes effect: 90 updates for the first and 135 for the second.
    LogoLoop(int32_t id, int32_t skipFrames, const char* appear, const char* repeat, const char* leave, int32_t next)
        : CState(id), m_skipFrames(skipFrames), m_appear(appear), m_repeat(repeat), m_leave(leave), m_next(next)
    {
    }
    void Enter(Scene& scene) override
    {
        m_skip = false;
        m_counter = 0;
        scene.ActivateClip(m_repeat, true);
    }
    void Update(Scene& scene) override
    {
        ++m_counter;
        if ((scene.Pressed() & pel::kPadDecide) != 0) m_skip = true;
        // A press is remembered rather than acted on at once. In the first hold, decide on update
        // 20 starts the leave clip on update 90, decide on update 120 starts it there and then,
        // and without a press it starts on update 180.
        if (m_counter >= 180 || (m_skip && m_counter >= m_skipFrames)) {
            // The condition above stays true on the updates that follow, so this flag keeps the
            // leave clip from being started again.
            if (!m_leaving) {
                m_leaving = true;
                // The state before left its appear clip switched on, so it is turned off here
                // together with the repeat clip before the leave clip takes over.
                scene.ActivateClip(m_appear, false);
                scene.ActivateClip(m_repeat, false);
                scene.ActivateClip(m_leave, true);
                m_leaveFrame = m_counter;
            }
        }
        if (m_leaving && scene.ClipProgress(m_leave) > 0.99f) {
            // Just the second hold leads to the hero state, so the node is hidden once, after its
            // leave clip has played.
            if (m_next == Scene::kAppearHero) scene.SetNodeVisible(kSecondLogoNode, false);
            scene.ChangeState(m_next);
        }
    }
    // Enter resets the skip and the counter but not this flag. Without the reset here, a second
    // visit would not start its leave clip.
    void Leave(Scene& /*scene*/) override { m_leaving = false; }
    bool m_skip = false;
    int32_t m_counter = 0;
    // The update on which the leave clip started; 0 before.
    int32_t m_leaveFrame = 0;

private:
    int32_t m_skipFrames;
    const char* m_appear;
    const char* m_repeat;
    const char* m_leave;
    int32_t m_next;
    bool m_leaving = false;
};

class Appear_logo_NA : public CState<Scene> {
public:
    Appear_logo_NA() : CState(Scene::kAppearLogoNA) {}
    void Enter(Scene& scene) override { scene.ActivateClip("Appear_logo_NA", true); }
    void Update(Scene& scene) override
    {
        if (scene.ClipProgress("Appear_logo_NA") > 0.99f) scene.ChangeState(Scene::kLoopLogoNA);
    }
};

// Played through, the steps go 0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 12 and back to 2, so the reveal and
// the closing repeat until decide is pressed in step 5. A skip during the reveal takes 2, 3, 4, 5.
// A skip during the closing takes 9, 10, 11, 13, 4, 5 and so ends at the finished title rather
// than in the menu.
class Appear_hero : public CState<Scene> {
public:
    Appear_hero() : CState(Scene::kAppearHero) {}
    void Enter(Scene& scene) override
    {
        // A returned scene starts with the skip set. The counter needs no reset here, because each
        // way into step 5 sets it to 0.
        m_skip = scene.IsReturned();
        m_step = 0;
    }
    void Update(Scene& scene) override
    {
        if (!m_skip && (scene.Pressed() & pel::kPadDecide) != 0) m_skip = true;
        // Each pass that ends skipping runs the next at once, with one more
        // background update in between; a step that waits ends the run.
        for (int guard = 0; guard < 32; ++guard) {
            // A skip seen in step 2 can pass through in one update: Leave_white is put at its end,
            // step 2 then completes, steps 3 and 4 settle the title at frame 559, and step 4 ends
            // the run by returning false.
            if (!Step(scene)) return;
            if (scene.GetStateId() != Scene::kAppearHero) return;
            if (CTitle3DScene* bg = scene.GetBackground()) bg->Update(1.0f / 60.0f);
        }
    }
    void Leave(Scene& scene) override
    {
        // 690 is the highest last frame in kClips. The zero-length update applies it while the
        // clips are still on, so it has to come before StopClips; the menu buttons appear after
        // that.
        scene.SetHeroFrame(690.0f);
        if (pel::CUIShopModel* layout = scene.GetLayout()) layout->UpdateClips(0.0f);
        scene.StopClips();
        ShowMenuButtons(scene, true);
    }

    bool m_skip = false;
    int32_t m_step = 0;
    int32_t m_counter = 0;

private:
    void SetBgPhase(Scene& scene, int32_t phase)
    {
        if (CTitle3DScene* bg = scene.GetBackground()) bg->SetPhase(phase);
    }
    int32_t BgPhase(Scene& scene)
    {
        CTitle3DScene* bg = scene.GetBackground();
        // The steps that wait for a phase accept -1 as reached, so a background task that is
        // missing or has ended does not hold up the title.
        return bg != nullptr ? bg->GetPhase() : -1;
    }
    void TitleClipsOn(Scene& scene)
    {
        for (const char* clip : kTitleClips) scene.ActivateClip(clip, true);
    }
    // True to fast-forward.
    bool Step(Scene& scene)
    {
        switch (m_step) {
        case 0: m_step = 1; return false;
        case 1: {
            const int32_t phase = BgPhase(scene);
            // Phases other than the title view and idle leave step 1 waiting.
            if (phase == CTitle3DScene::kPhaseTitleView || phase == -1) {
                SetBgPhase(scene, CTitle3DScene::kPhaseIdle);
                scene.ActivateClip("Leave_white", true);
                m_step = 2;
            } else if (phase == CTitle3DScene::kPhaseIdle) {
                // An idle background means the reveal has been played already, as when cancel
                // leads back here from the menu. The state then goes straight to the hold that
                // waits for decide.
                m_step = 5;
                m_counter = 0;
            }
            return false;
        }
        case 2:
            if (scene.ClipProgress("Leave_white") >= 1.0f) {
                scene.ApplyAndStop();
                TitleClipsOn(scene);
                // 270 is the first frame of Appear_farm_title. 559 is one short of the end of
                // Appear_copyright at 560, so the skip lands on the finished title.
                scene.SetHeroFrame(m_skip ? 559.0f : 270.0f);
                m_step = 3;
                // Returning the skip flag runs step 3 in this same update when skipping, and
                // otherwise leaves the clips to play.
                return m_skip;
            }
            if (m_skip) {
                // 270 is the last frame of Leave_white, so the next pass finds the clip complete
                // and takes the branch above.
                scene.SetClipFrame("Leave_white", 270.0f);
                return true;
            }
            return false;
        case 3:
            // Tested one frame before the end at 560, so the step does not depend on a clip's
            // frame reaching its very last value.
            if (!m_skip && !scene.HeroReached(559.0f)) return false;
            scene.ApplyAndStop();
            m_counter = 0;
            // Played to the end, the title already stands as it should, and step 4 is not needed.
            if (!m_skip) {
                m_step = 5;
                return false;
            }
            // A skip may have come halfway through the reveal, and ApplyAndStop has just frozen
            // the clips there. They are switched on again and set to 559, and step 4 applies that
            // frame.
            TitleClipsOn(scene);
            scene.SetHeroFrame(559.0f);
            m_step = 4;
            return true;
        case 4:
            if (!scene.HeroReached(559.0f)) return false;
            scene.ApplyAndStop();
            m_step = 5;
            m_counter = 0;
            return false;
        case 5:
            ++m_counter;
            // The title waits through 180 updates and moves on at the 181st. This test comes
            // before the one for decide, so a press on update 181 does not open the menu; it sets
            // the skip flag, which step 6 clears.
            if (m_counter >= 181) {
                m_step = 6;
                return false;
            }
            if ((scene.Pressed() & pel::kPadDecide) != 0) {
                m_counter = 0;
                // The hold is the one step of this state from which decide opens the menu. At
                // other steps a press sets the skip flag.
                scene.ChangeState(Scene::kMainLoop);
            }
            return false;
        case 6:
            // A skip that cut the reveal short is still set at this point. Left on, it would cut
            // the closing short as well.
            m_skip = false;
            scene.ApplyAndStop();
            scene.ActivateClip("Appear_close_title", true);
            scene.ActivateClip("Appear_close_subtitle", true);
            scene.ActivateClip("Appear_close_copyright", true);
            // 570 is the first frame of the three closing clips switched on above, and step 7
            // waits for 629, one short of their end at 630.
            scene.SetHeroFrame(570.0f);
            m_step = 7;
            return false;
        case 7:
            ++m_counter;
            if (!m_skip && !scene.HeroReached(629.0f)) return false;
            scene.ApplyAndStop();
            if (!m_skip) {
                // The background's walk starts once the closing clips have played out. A skip
                // passes over steps 7 and 8 without starting it.
                SetBgPhase(scene, CTitle3DScene::kPhaseWalk);
                m_step = 8;
                return false;
            }
            m_step = 9;
            return true;
        case 8:
            ++m_counter;
            // The finished walk is answered by setting the phase back to idle, which is also the
            // phase step 12 later waits for after the reset.
            if (BgPhase(scene) == CTitle3DScene::kPhaseWalkDone || BgPhase(scene) == -1) {
                SetBgPhase(scene, CTitle3DScene::kPhaseIdle);
                m_step = 9;
            } else if (m_skip) {
                // A skip leaves the walk where it is. The background stays in its phase until step
                // 11 asks for the reset.
                m_step = 9;
            }
            return false;
        case 9:
            ++m_counter;
            // The counter has not been reset since step 5. Step 6 began at 181, so 421 means 240
            // further counted updates, shared by the closing clips, the walk and this wait. A long
            // walk therefore shortens what is left here.
            if (!m_skip && m_counter < 421) return false;
            scene.ApplyAndStop();
            scene.ActivateClip("Appear_last_white", true);
            // Appear_last_white runs from 630 to 690. Played normally it starts at its first
            // frame; a skip puts it one frame before its end.
            scene.SetHeroFrame(m_skip ? 689.0f : 630.0f);
            m_step = 10;
            return m_skip;
        case 10:
            if (!m_skip && !scene.HeroReached(689.0f)) return false;
            scene.ApplyAndStop();
            if (!m_skip) {
                // The two ways out ask the background for different resets: kPhaseResetNewPicks
                // after a cycle played through, and kPhaseReset after a skip in step 11.
                SetBgPhase(scene, CTitle3DScene::kPhaseResetNewPicks);
                m_step = 12;
                return false;
            }
            scene.SetHeroFrame(689.0f);
            m_step = 11;
            // A skip pressed in step 7 gets this far in the same update, through steps 9 and 10,
            // and step 11 then ends the run.
            return true;
        case 11:
            if (!scene.HeroReached(689.0f)) return false;
            scene.ApplyAndStop();
            SetBgPhase(scene, CTitle3DScene::kPhaseReset);
            m_step = 13;
            return false;
        case 12:
            // Nothing is switched on until the background has finished its reset, so the white
            // stays in place while the scenery changes.
            if (BgPhase(scene) != CTitle3DScene::kPhaseIdle && BgPhase(scene) != -1) return false;
            TitleClipsOn(scene);
            scene.ActivateClip("Appear_last_white", true);
            // 140 lies before the first frame of Leave_white, 180, and of the farm title, 270. The
            // value holds for the hero clips until step 2 finds the white gone and sets them to
            // 270.
            scene.SetHeroFrame(140.0f);
            scene.SetClipFrame("Leave_white", 140.0f);
            scene.ActivateClip("Leave_white", true);
            m_skip = false;
            m_step = 2;
            return false;
        default:
            // This is step 13, the skipped counterpart of step 12. It puts the clips at 559 and
            // goes to step 4, so the title stands finished without a second reveal.
            if (BgPhase(scene) != CTitle3DScene::kPhaseIdle && BgPhase(scene) != -1) return false;
            TitleClipsOn(scene);
            scene.ActivateClip("Appear_last_white", true);
            scene.SetHeroFrame(559.0f);
            m_step = 4;
            return false;
        }
    }
};

class Main_Loop : public CState<Scene> {
public:
    Main_Loop() : CState(Scene::kMainLoop) {}
    void Enter(Scene& scene) override
    {
        // The load event sets this alpha to 0.5, so coming back to the menu has to take it away
        // again.
        scene.SetLoadAlpha(0.0f);
        m_step = 0;
        m_hasSave = false;
        if (scene.GetMenu()) scene.GetMenu()->SetTouchEnable(true);
    }
    void Update(Scene& scene) override
    {
        if (m_step == 0) {
            CTitle3DScene* bg = scene.GetBackground();
            // A background still in its wait phase holds the menu back, while a missing one does
            // not.
            if (bg != nullptr && bg->GetPhase() == CTitle3DScene::kPhaseWait) return;
            if (Scene::FadeProgress() >= 1.0f) Scene::StartFade(pel::CTaskFade::kReverseAny, 30, true);
            m_step = 1;
            return;
        }
        if (m_step == 1) {
            if (!Scene::FadeDone()) return;
            // Read once, after the fade, and kept for the cursor limits below.
            m_hasSave = Scene::AnySave();
            m_step = 2;
        }
        CTitleObj* menu = scene.GetMenu().get();
        if (menu == nullptr) return;
        const uint32_t pressed = scene.Pressed();
        if ((pressed & pel::kPadCancel) != 0) {
            // The hero state shows the title without its menu; its Leave makes the buttons visible
            // again on the way back.
            menu->SetButtonsVisible(false);
            scene.ChangeState(Scene::kAppearHero);
            return;
        }
        if ((pressed & (pel::kPadUp | pel::kPadDown)) != 0) {
            // Between the menu's ends: the options button and the first.
            const int at = menu->GetListIndex();
            // The smaller value wins, so a menu built with two buttons stays within index 1 even
            // if a save exists by now.
            const int last = std::min(m_hasSave ? 2 : 1, menu->ButtonCount() - 1);
            // Up and down do the same. With three buttons, positions 0 and 1 go to 2, and 2 goes
            // to 0; with two buttons they swap.
            menu->SelectListIndex(at == last ? 0 : last);
            scene.PlaySe(SE_CURSOR_MOVE);
            return;
        }
        menu->MoveListCursor(false, true, nullptr, nullptr, nullptr);
    }
    void Leave(Scene& scene) override
    {
        if (scene.GetMenu()) scene.GetMenu()->SetTouchEnable(false);
    }
    int32_t m_step = 0;
    bool m_hasSave = false;
};

class Load_Loop : public CState<Scene> {
public:
    Load_Loop() : CState(Scene::kLoadLoop) {}
    void Update(Scene& scene) override
    {
        bool anyActive = false;
        for (int i = 0; i < 4; ++i) {
            // TreeChild answers null for a missing tree or index, which counts as inactive, so a
            // load tree that was not built leads back to the menu instead of waiting for ever.
            CUIWindowObj* child = scene.TreeChild(scene.GetLoadTree(), i);
            if (child != nullptr && child->IsActive()) anyActive = true;
        }
        if (!anyActive) scene.ChangeState(Scene::kMainLoop);
        // Asked whether or not the state changed: the closing window has
        // closed, so every window is inactive, in the frame of the choice.
        const auto* end = dynamic_cast<CDiaryObj_diary_window_diaryend*>(scene.TreeChild(scene.GetLoadTree(), 3));
        if (end != nullptr && end->IsGameChosen()) {
            // This entry is 1 for a loaded game and 0 on both new game paths, and it is written
            // before the fade that ends the title.
            pel::ScriptGlobalVars[4] = 1;
            // Comes after the check for active windows, so that a chosen game replaces the return
            // to the menu requested a few lines above.
            scene.ChangeState(Scene::kFadeEnd);
        }
    }
};

class NewGame_Loop : public CState<Scene> {
public:
    NewGame_Loop() : CState(Scene::kNewGameLoop) {}
    void Enter(Scene& /*scene*/) override { m_closing = false; }
    void Update(Scene& scene) override
    {
        CShopObj_zakka_window_04* confirm = scene.GetConfirm().get();
        if (confirm == nullptr) {
            scene.ChangeState(Scene::kMainLoop);
            return;
        }
        // A refusal takes two stages: the first pass asks the window to close, and later ones wait
        // here until it has done so. Without the flag Close would be called again on each update.
        if (m_closing) {
            if (confirm->IsCloseDone()) scene.ChangeState(Scene::kMainLoop);
            return;
        }
        if (!confirm->IsFinished()) return;
        if (confirm->IsAccepted()) {
            pel::ScriptGlobalVars[4] = 0;
            if (CPlaydata* data = GetPlaydata()) data->ResetForNewGame();
            scene.ChangeState(Scene::kFadeEnd);
            return;
        }
        confirm->Close(true);
        m_closing = true;
    }
    bool m_closing = false;
};

class Option_Loop : public CState<Scene> {
public:
    Option_Loop() : CState(Scene::kOptionLoop) {}
    void Update(Scene& scene) override
    {
        for (int i = 0; i < 3; ++i) {
            CUIWindowObj* child = scene.TreeChild(scene.GetOptionsTree(), i);
            // An open window among the first three keeps the options running. What follows is
            // reached once they have all closed.
            if (child != nullptr && child->IsActive()) return;
        }
        const auto* list = dynamic_cast<COptionObj_option_window_01*>(scene.TreeChild(scene.GetOptionsTree(), 1));
        if (list != nullptr && list->LanguageChanged() && scene.GetLanguageTree()) {
            // The tree is activated at its root alone, and the open event then goes straight to
            // its single window. Language_Loop goes on as soon as it finds that window inactive,
            // so both have to happen before the state changes.
            SetTreeActive(scene.GetLanguageTree(), true);
            if (CUIWindowObj* child = scene.TreeChild(scene.GetLanguageTree(), 0)) {
                CUIWindowObj::SendEventTo(child, nullptr, kLanguageOpen, 0, true, 0, 0);
            }
            if (CTitleObj* menu = scene.GetMenu().get()) {
                menu->SetButtonsVisible(false);
                menu->UnhighlightButtons();
                if (CTitleObj_title_button* first = menu->GetButton(0)) first->SetHighlight(true);
            }
            scene.ChangeState(Scene::kLanguageLoop);
        } else {
            scene.ChangeState(Scene::kMainLoop);
        }
        scene.ShowGuide();
    }
};

class Manual_Loop : public CState<Scene> {
public:
    Manual_Loop() : CState(Scene::kManualLoop) {}
    // Goes back to the menu on its first update.
    void Update(Scene& scene) override { scene.ChangeState(Scene::kMainLoop); }
};

class Language_Loop : public CState<Scene> {
public:
    Language_Loop() : CState(Scene::kLanguageLoop) {}
    void Update(Scene& scene) override
    {
        CUIWindowObj* child = scene.TreeChild(scene.GetLanguageTree(), 0);
        if (child == nullptr || !child->IsActive()) scene.ChangeState(Scene::kMainLoop);
    }
    void Leave(Scene& scene) override
    {
        // BuildUI destroys the menu and makes a new one, so the pointer must be fetched after this
        // call. The new menu starts with its buttons hidden, which is why they are shown again
        // below.
        scene.BuildUI();
        if (CTitleObj* menu = scene.GetMenu().get()) {
            menu->SetButtonsVisible(true);
            menu->UnhighlightButtons();
            if (CTitleObj_title_button* first = menu->GetButton(0)) first->SetHighlight(true);
            menu->SelectListIndex(0);
        }
    }
};

class Fade_End : public CState<Scene> {
public:
    Fade_End() : CState(Scene::kFadeEnd) {}
    void Enter(Scene& /*scene*/) override { Scene::StartFade(pel::CTaskFade::kToWhite, 60, false); }
    void Update(Scene& scene) override
    {
        if (!Scene::FadeDone()) return;
        // The scene ends itself through the task manager once the screen is white. The background
        // is a task of its own and would stay behind if it were not ended by its id.
        pel::CTaskMng::KillTask(&scene);
        pel::CTaskMng::KillTaskById(CTitle3DScene::kTaskId);
    }
};

} // namespace

// The button.

CTitleObj_title_button::CTitleObj_title_button(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, int32_t messageId,
                                               int32_t event)
    : CObjTouch(scene, parentWindow_, ButtonDesc({0, messageId, event})), m_messageId(messageId)
{
}

std::shared_ptr<CRUIBaseObj> CTitleObj_title_button::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                            intptr_t userData)
{
    const bool saveSet = (userData & kSaveSetBit) != 0;
    const size_t row = static_cast<size_t>(userData & 0xF);
    // Row 2 exists in the save set alone: 0x12 gives the options button, while 0x02 answers null.
    if (saveSet ? row >= kSaveButtons.size() : row >= kPlainButtons.size()) return nullptr;
    const ButtonRow& entry = saveSet ? kSaveButtons[row] : kPlainButtons[row];
    return std::make_shared<CTitleObj_title_button>(scene, parentWindow_, entry.messageId, entry.event);
}

void CTitleObj_title_button::SetHighlight(bool on)
{
    if (m_model != nullptr) {
        m_model->PlayClip(kRepeatClip);
        m_model->SetClipActive(kRepeatClip, on);
    }
    // Items 3 and 2 trade places, so exactly one of the pair is set visible.
    SetItemVisible(3, on);
    SetItemVisible(2, !on);
}

int32_t CTitleObj_title_button::OnTap()
{
    // An event id of -1 stands for no event: nothing is sent, and -1 is still returned.
    if (eventId != -1) SendEvent(eventId, 0);
    return eventId;
}

// The menu.

CTitleObj::CTitleObj(CRUIBaseScene* scene, CTitleScene* title, bool withSave)
    : CUIWindowObj(scene, nullptr, MenuDesc(withSave)), m_title(title), m_withSave(withSave)
{
}

CTitleObj_title_button* CTitleObj::GetButton(int index) const
{
    // An index outside the items, or an item that is not a title button, gives null, so callers
    // test the result.
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return nullptr;
    return dynamic_cast<CTitleObj_title_button*>(items[static_cast<size_t>(index)].get());
}

void CTitleObj::SetButtonsVisible(bool visible)
{
    for (const std::shared_ptr<CRUIBaseObj>& item : items) {
        if (item) item->SetVisible(visible);
    }
}

void CTitleObj::UnhighlightButtons()
{
    for (int i = 0; i < ButtonCount(); ++i) {
        if (CTitleObj_title_button* button = GetButton(i)) button->SetHighlight(false);
    }
}

void CTitleObj::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    // Events count in the main loop state only. Once a first choice has changed the state, a
    // second tap in the same frame is dropped here, so two flows cannot start together.
    if (m_title == nullptr || m_title->GetStateId() != CTitleScene::kMainLoop) return;
    CTitleScene& title = *m_title;
    switch (event) {
    case kEventNewGame:
        pel::ScriptGlobalVars[4] = 0;
        if (CPlaydata* data = GetPlaydata()) data->ResetForNewGame();
        title.ChangeState(CTitleScene::kFadeEnd);
        SelectListIndex(NewGamePosition(*this));
        break;
    case kEventLoad: {
        const std::shared_ptr<CUIWindowObj>& tree = title.GetLoadTree();
        SendDown(tree, kBuiltInRefresh);
        // Deactivating reaches the windows while activating reaches the root alone. Doing both in
        // this order starts the tree with its windows closed, and the open event then decides what
        // appears.
        SetTreeActive(tree, false);
        SetTreeActive(tree, true);
        // Sent before the state changes, because Load_Loop returns to the menu when it finds none
        // of its windows active.
        SendDown(tree, kLoadOpen);
        title.ChangeState(CTitleScene::kLoadLoop);
        title.SetLoadAlpha(0.5f);
        SelectListIndex(0);
        break;
    }
    case kEventOptions: {
        const std::shared_ptr<CUIWindowObj>& tree = title.GetOptionsTree();
        SendDown(tree, COptionTitleWidow::kShowEvent);
        SendDown(tree, kOptionsOpen);
        SetTreeActive(tree, true);
        title.SetOptionsAlpha(0.5f);
        title.ChangeState(CTitleScene::kOptionLoop);
        SelectListIndex(OptionsPosition(*this));
        break;
    }
    case kEventManual: title.ChangeState(CTitleScene::kManualLoop); break;
    // Returning instead of breaking keeps an unknown event from playing the decide sound below.
    default: return;
    }
    title.PlaySe(SE_DECIDE);
}

// The scene.

CTitleScene::CTitleScene() : CRUIBaseScene(Options{1, 1})
{
    if (pel::CControllerOld* input = pel::GetFirstPad()) input->m_horizontalSign = true;
    // Created before the windows and states, because the states read its phase. The cast gives
    // null for a task of another type, and the title then runs without a background.
    m_background = dynamic_cast<CTitle3DScene*>(pel::CTaskMng::CreateTask(CTitle3DScene::kTaskId, CTitle3DScene::kPriority));
    if (m_background != nullptr) {
        if (CTitle3DScene* bg = GetBackground()) bg->SetPhase(CTitle3DScene::kPhaseWait);
    }
    // Has to come before the state changes below, since the states work on the layout and the menu
    // made here.
    BuildWindows(true);
    m_states.AddState(std::make_unique<Appear_logo>());
    m_states.AddState(std::make_unique<LogoLoop>(kLoopLogo, 90, "Appear_logo", "Repeat_logo", "Leave_logo", kAppearLogoNA));
    m_states.AddState(std::make_unique<Appear_hero>());
    m_states.AddState(std::make_unique<Main_Loop>());
    m_states.AddState(std::make_unique<Load_Loop>());
    m_states.AddState(std::make_unique<NewGame_Loop>());
    m_states.AddState(std::make_unique<Option_Loop>());
    m_states.AddState(std::make_unique<Manual_Loop>());
    m_states.AddState(std::make_unique<Language_Loop>());
    m_states.AddState(std::make_unique<Fade_End>());
    m_states.AddState(std::make_unique<Appear_logo_NA>());
    m_states.AddState(std::make_unique<LogoLoop>(kLoopLogoNA, 135, "Appear_logo_NA", "Repeat_logo_NA", "Leave_logo_NA",
                                            kAppearHero));
    ChangeState(kAppearLogo);
    // A value above 0 takes the short way in: the scene goes to the menu at once, with the title
    // set to its finished pose and the intro left out.
    if (pel::ScriptGlobalVars[0] > 0) {
        ChangeState(kMainLoop);
        if (m_layout != nullptr) {
            for (const char* clip : kReturnClips) {
                pel::UIClipState* state = m_layout->SetClipActive(clip, true);
                if (state == nullptr) continue;
                // The clip is put at its end, applied with a zero-length update and then switched
                // off. Applying after the switch would come too late for the pose.
                state->current = state->end;
                m_layout->UpdateClips(0.0f);
                m_layout->SetClipActive(clip, false);
            }
        }
        StopClips();
        ShowMenuButtons(*this, true);
        m_returned = true;
        HideHeroNodes();
        if (CTitle3DScene* bg = GetBackground()) bg->SetReturned(true);
    }
    if (pel::CControllerOld* input = pel::GetFirstPad()) {
        // The old repeat settings are kept because the pad outlives this scene; the destructor
        // puts them back.
        m_savedRepeatDelay = static_cast<int32_t>(input->GetKeyRepeatDelay());
        m_savedRepeatInterval = static_cast<int32_t>(input->GetKeyRepeatInterval());
        input->SetKeyRepeatDelay(kRepeatDelay);
        input->SetKeyRepeatInterval(kRepeatInterval);
        // The callback captures this scene, so it must not stay on the pad after the scene is
        // gone. The destructor removes it by the same binding.
        input->AddCallback(kClickBinding, [this] { return ClickCountsAsDecide(); }, pel::kPadDecide);
    }
    if (pel::CTaskMng::ExistsTask(kPointerTask)) {
        if (CUIPointingScene* pointer = CUIPointingScene::GetInstance()) {
            pointer->SetShown(true);
            pointer->RestorePosition();
        }
    }
}

CTitleScene::~CTitleScene()
{
    if (pel::CTaskFade* fade = pel::CTaskFade::GetInstance()) fade->SetOnTop(false);
    if (pel::CControllerOld* input = pel::GetFirstPad()) {
        // Undoes the constructor's changes to the shared pad, so the next scene gets the repeat
        // timing that was there before.
        input->SetKeyRepeatDelay(static_cast<uint32_t>(m_savedRepeatDelay));
        input->SetKeyRepeatInterval(static_cast<uint32_t>(m_savedRepeatInterval));
        input->RemovePadCallback(kClickBinding);
    }
    m_states.Clear();
}

pel::CTask* CTitleScene::Construct() { return new CTitleScene(); }

void CTitleScene::Update(float seconds)
{
    CRUIBaseScene::Update(seconds);
    if (CState<CTitleScene>* state = m_states.GetCurrentState()) state->Update(*this);
}

void CTitleScene::OnLoaded()
{
    CRUIBaseScene::OnLoaded();
    ShowGuide();
}

void CTitleScene::ShowGuide()
{
    if (CBtnGuide* guide = GetButtonGuide()) {
        // A hidden bar's request let go: it eases back into view.
        if (guide->m_slideTarget != 0.0f) {
            guide->m_slideTarget = 0.0f;
            // The target is changed and the slide started, but only when the bar was asked to be
            // elsewhere, so a bar already heading into view is not started again.
            guide->m_sliding = true;
        }
        guide->PushGuide(0);
        guide->SetAlpha(1.0f);
        guide->UpdateSlide();
    }
}

int32_t CTitleScene::GetStateId() const
{
    const CState<CTitleScene>* state = m_states.GetCurrentState();
    // -1 stands for no current state and matches none of the ids compared in this code.
    return state != nullptr ? state->GetId() : -1;
}

int32_t CTitleScene::GetStateStep() const
{
    const CState<CTitleScene>* state = m_states.GetCurrentState();
    // The step lives in three unrelated state classes, so the type is found by casting. The other
    // states, both logo holds among them, answer -1.
    if (const auto* logo = dynamic_cast<const Appear_logo*>(state)) return logo->m_step;
    if (const auto* hero = dynamic_cast<const Appear_hero*>(state)) return hero->m_step;
    if (const auto* menu = dynamic_cast<const Main_Loop*>(state)) return menu->m_step;
    return -1;
}

CTitle3DScene* CTitleScene::GetBackground() const
{
    // The task manager owns it and may have ended it.
    if (m_background == nullptr || !pel::CTaskMng::ExistsTask(CTitle3DScene::kTaskId)) return nullptr;
    return m_background;
}

// The first build loads the layout. A later one takes down the old windows, controls and models in
// turn, and both then share the code that makes the menu and the trees.
void CTitleScene::BuildWindows(bool first)
{
    if (first) {
        m_layout = LoadModel(kLayoutName, 0);
        if (m_layout != nullptr) m_layout->SetClipTable(kClips.data(), static_cast<int>(kClips.size()));
        HideHeroNodes();
    } else {
        // Every window and object made in the old language goes: the
        // windows take their own models, labels and tap buttons with them;
        // the scene's own controls left (the guide's labels) and the
        // other models follow. The title layout stays, the only model.
        const std::vector<std::shared_ptr<CRUIBaseObj>> objects = GetObjects();
        // The local copy of the object list still holds these windows, so clearing the members
        // does not yet destroy them; the loop below does that in order. Copying also lets the loop
        // remove objects from the scene's list while it runs.
        m_menu.reset();
        m_loadTree.reset();
        m_optionsTree.reset();
        m_languageTree.reset();
        for (const std::shared_ptr<CRUIBaseObj>& object : objects) {
            if (auto window = std::dynamic_pointer_cast<CUIWindowObj>(object)) CUIWindowObj::DestroyNow(window);
            RemoveObject(object.get());
        }
        m_confirm.reset();
        pel::CUIManager& manager = GetUIManager();
        // Copied for the same reason: removing a control changes the manager's own list during the
        // loop.
        const std::vector<pel::CUIControl*> controls = manager.m_controls;
        for (pel::CUIControl* control : controls) {
            if (control == nullptr || !control->IsBasicControl()) continue;
            manager.RemoveControl(control);
            DeleteControlLater(control);
        }
        const std::vector<pel::CUIShopModel*> models = GetModels();
        for (pel::CUIShopModel* model : models) {
            if (model == m_layout) continue;
            // Taken out of the scene before its release is queued, so the scene no longer lists a
            // model that is about to go.
            RemoveModel(model);
            pel::ReleaseDeferred(model);
        }
        // The old guide labels went with the controls, so the loading step is repeated, which also
        // shows the guide again.
        OnLoaded();
    }

    const bool withSave = AnySave();
    m_menu = std::make_shared<CTitleObj>(this, this, withSave);
    // Has to match the sizes of kSaveButtons and kPlainButtons, which MenuDesc chooses by the same
    // flag.
    const int count = withSave ? 3 : 2;
    m_menu->CreateListSort(1, count, count, true, false, true);
    m_menu->SelectListIndex(0);
    // The buttons stay hidden until the hero state is left, or until the constructor or
    // Language_Loop shows them.
    m_menu->SetButtonsVisible(false);
    AddObject(m_menu);

    SWindowObjTree load;
    // The order fixes the child indices used elsewhere: Load_Loop reads the ending window at 3,
    // and SetLoadAlpha changes 0 and 1. A new entry belongs at the end, or those numbers must
    // change with it.
    load.entries = {
        {&CDiaryObj_diary_window_save::Create, 0, true},
        {&CDiaryObj_diary_save_select::Create, 0, true},
        {&CDiaryObj_diary_save_load::Create, 0, true},
        {&CDiaryObj_diary_window_diaryend::Create, 0, true},
    };
    m_loadTree = CUIWindowObj::CreateTree(this, load);
    SetTreeActive(m_loadTree, false);
    SetLoadAlpha(0.0f);

    // Filled before the tree is made, because the options entry carries the address of this member
    // as its user data.
    m_optionRows = COptionObj_option_window_01::BuildRows();
    SWindowObjTree options;
    // Option_Loop expects the list of options at index 1, and SetOptionsAlpha works on index 0, so
    // these positions are fixed too.
    options.entries = {
        {&COptionTitleWidow::Create, 0, true},
        {&COptionObj_option_window_01::Create, reinterpret_cast<intptr_t>(&m_optionRows), true},
        {&COptionObj_mybook_window_07::Create, 0, false},
        {&COptionObj_zakka_window_04::Create, 0, true},
    };
    m_optionsTree = CUIWindowObj::CreateTree(this, options);
    SetTreeActive(m_optionsTree, false);
    SetOptionsAlpha(0.0f);

    SWindowObjTree language;
    language.entries = {{&COptionObj_diary_save_load::Create, 0, true}};
    m_languageTree = CUIWindowObj::CreateTree(this, language);
    SetTreeActive(m_languageTree, false);

    SZakkaWindow04Desc confirm;
    confirm.messageId = 28000065;
    confirm.firstCaptionId = 28000103;
    confirm.secondCaptionId = 28000104;
    m_confirm = std::make_shared<CShopObj_zakka_window_04>(this, confirm);
    AddObject(m_confirm);
    m_confirm->SetVisible(false);

    // Runs on both builds, because two of the layout's images depend on the language and the
    // layout itself is kept.
    SetTitleImages();
}

void CTitleScene::BuildUI()
{
    BuildWindows(false);
    // The windows were made in the new language; their texts are set again
    // as the ids say.
    if (m_menu) {
        const bool withSave = m_menu->HasSaveSet();
        for (int i = 0; i < m_menu->ButtonCount(); ++i) {
            // The index is both the button's place in the menu and its row in the table. The set
            // comes from the menu itself rather than from a new look at the saves, so the labels
            // match the buttons that were built.
            const int32_t id = withSave ? kSaveButtons[static_cast<size_t>(i)].messageId
                                        : kPlainButtons[static_cast<size_t>(i)].messageId;
            if (CTitleObj_title_button* button = m_menu->GetButton(i)) button->SetLabelTextById(0, id);
        }
    }
    if (CUIWindowObj* list = TreeChild(m_loadTree, kLoadList)) list->SetLabelTextById(0, 33000100);
    if (auto* question = dynamic_cast<CDiaryObj_diary_save_select*>(TreeChild(m_loadTree, kLoadQuestion))) {
        question->SetLabelTextById(0, 17000002);
        question->SetMode(false);
    }
    if (CUIWindowObj* progress = TreeChild(m_loadTree, kLoadProgress)) progress->SetLabelTextById(0, 28000005);
    if (CUIWindowObj* end = TreeChild(m_loadTree, kLoadEnd)) end->SetLabelTextById(0, 17000004);
    if (m_confirm) m_confirm->SetTexts(28000065, 28000103, 28000104);
    if (auto* list = dynamic_cast<COptionObj_option_window_01*>(TreeChild(m_optionsTree, kOptionList))) {
        list->RebuildRows();
    }
    if (auto* ask = dynamic_cast<COptionObj_zakka_window_04*>(TreeChild(m_optionsTree, kOptionConfirm))) ask->SetTexts();
    if (auto* wait = dynamic_cast<COptionObj_diary_save_load*>(TreeChild(m_languageTree, 0))) wait->SetLoadingText();
}

void CTitleScene::SetTitleImages()
{
    if (m_layout == nullptr) return;
    CPlaydata* data = GetPlaydata();
    const int language = data != nullptr ? data->GetLanguage() : 1;
    // Languages without a case of their own, and a missing play data (taken as 1), use the "us"
    // images. Language 10 gives "title_01_tw" for item 11 and "title_02_tw" for item 13, while
    // item 15 has one image for all languages.
    const char* suffix = "us";
    switch (language) {
    case 0: suffix = "ja"; break;
    case 9: suffix = "kr"; break;
    case 10: suffix = "tw"; break;
    case 11: suffix = "cn"; break;
    default: break;
    }
    // The texture lookup goes through a window object's helpers.
    LayoutImages images(this);
    images.SetModel(m_layout);
    images.SetItemTexture(std::string("title_01_") + suffix, 11);
    images.SetItemTexture(std::string("title_02_") + suffix, 13);
    images.SetItemTexture("title_03_pc", 15);
    // The layout is only borrowed and belongs to the scene, so it is handed back before the local
    // object is destroyed.
    images.SetModel(nullptr);
}

void CTitleScene::HideHeroNodes()
{
    for (int node : kHeroNodes) SetNodeVisible(node, false);
}

void CTitleScene::SetNodeVisible(int node, bool visible)
{
    if (m_layout == nullptr) return;
    if (pel::CBone* bone = m_layout->GetNode(static_cast<size_t>(node))) pel::SetNodeVisible(bone, visible);
}

void CTitleScene::ActivateClip(const char* name, bool on)
{
    if (m_layout != nullptr) m_layout->SetClipActive(name, on);
}

float CTitleScene::ClipProgress(const char* name)
{
    // A missing layout counts as a finished clip, so states that wait for progress go on instead
    // of stopping.
    return m_layout != nullptr ? m_layout->GetClipProgress(name) : 1.0f;
}

void CTitleScene::SetClipFrame(const char* name, float frame)
{
    if (m_layout == nullptr) return;
    // Moves the clip's position alone; the nodes follow at the next UpdateClips. An unknown name
    // is ignored.
    if (pel::UIClipState* clip = m_layout->FindClip(name)) clip->current = frame;
}

bool CTitleScene::HeroReached(float frame)
{
    bool any = false;
    if (m_layout != nullptr) {
        for (std::string_view name : TitleClipNames) {
            const pel::UIClipState* clip = m_layout->FindClip(name);
            if (clip == nullptr) continue;
            any = true;
            // One clip at the frame is enough, so the others may still be behind when a step moves
            // on.
            if (clip->current >= frame) return true;
        }
    }
    // A layout without the hero clips would hold the title for ever.
    return !any;
}

// The same frame goes to each clip found, without fitting it to the clip's own range. Nothing
// shows until the clips are updated.
void CTitleScene::SetHeroFrame(float frame)
{
    if (m_layout == nullptr) return;
    for (std::string_view name : TitleClipNames) {
        if (pel::UIClipState* clip = m_layout->FindClip(name)) clip->current = frame;
    }
}

void CTitleScene::ApplyAndStop()
{
    // A zero-length update puts the current frames on the nodes without moving time on. It has to
    // come first, since StopClips ends the clips that carry those frames.
    if (m_layout != nullptr) m_layout->UpdateClips(0.0f);
    StopClips();
}

void CTitleScene::StopClips()
{
    if (m_layout != nullptr) m_layout->StopAllClips();
}

uint32_t CTitleScene::Pressed() const
{
    const pel::CControllerOld* input = pel::GetFirstPad();
    return input != nullptr ? input->GetPressed() : 0;
}

float CTitleScene::FadeProgress()
{
    const pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    // The test for zero frames also guards the division below. With 30 frames, step 15 gives 0.5
    // and step 30 gives 1.0.
    if (fade == nullptr || fade->GetFrames() <= 0) return 1.0f;
    return static_cast<float>(fade->GetStep()) / static_cast<float>(fade->GetFrames());
}

bool CTitleScene::FadeDone()
{
    const pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    // No fade task counts as done, so the states waiting for it go on at once.
    return fade == nullptr || fade->IsDone();
}

void CTitleScene::StartFade(int32_t kind, int32_t frames, bool reverseToClear)
{
    pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    if (fade == nullptr) return;
    fade->SetReverseToClear(reverseToClear);
    fade->StartFade(kind, frames, pel::CTaskFade::kCodeAll, pel::CTaskFade::kCodeAll, 0);
}

bool CTitleScene::ClickCountsAsDecide() const
{
    pel::CTouch* touch = pel::CTouch::GetInstance();
    const pel::TouchPoint* point = touch != nullptr ? touch->FindTouch(0) : nullptr;
    // Without a touch point, or with one that is not held, the click adds nothing to the pad.
    if (point == nullptr || point->held == 0) return false;
    if (pel::CTaskMng::ExistsTask(kQuitConfirmTask)) return false;
    const int32_t id = GetStateId();
    // Clicks act as decide in the first logo hold and the hero state. In the menu a click belongs
    // to the buttons, so counting it here as well would give one click two meanings.
    return id == kLoopLogo || id == kAppearHero;
}

bool CTitleScene::AnySave()
{
    CPlaydata* data = GetPlaydata();
    if (data == nullptr) return false;
    for (int slot = 0; slot < CPlaydata::kSlots; ++slot) {
        const CSaveModel* model = data->Slot(slot);
        // A slot counts once its save count is above zero; a slot without a model is passed over.
        // The first match decides, so the order of the slots does not matter.
        if (model != nullptr && model->m_saveCount != 0) return true;
    }
    return false;
}

CUIWindowObj* CTitleScene::TreeChild(const std::shared_ptr<CUIWindowObj>& tree, int index) const
{
    // Callers may pass a tree that was not built or an index past its children and test for null.
    // The cast also gives null for a child that is not a window.
    if (!tree || index < 0 || static_cast<size_t>(index) >= tree->GetChildren().size()) return nullptr;
    return dynamic_cast<CUIWindowObj*>(tree->GetChildren()[static_cast<size_t>(index)].get());
}

void CTitleScene::SetLoadAlpha(float alpha)
{
    // Covers the first two windows of the load tree; a child without a model is skipped.
    for (int i = 0; i < 2; ++i) {
        CUIWindowObj* child = TreeChild(m_loadTree, i);
        if (pel::CUIShopModel* model = child != nullptr ? child->GetModel() : nullptr) {
            model->SetColourTargetAlpha(alpha, true);
        }
    }
}

void CTitleScene::SetOptionsAlpha(float alpha)
{
    CUIWindowObj* child = TreeChild(m_optionsTree, 0);
    if (pel::CUIShopModel* model = child != nullptr ? child->GetModel() : nullptr) model->SetColourTargetAlpha(alpha, true);
}
