// The frame of the three dwarf games: the state functions, the phase machine and the result.
#include "game/minigame/cminigamedwarf.h"

#include <algorithm>
#include <cmath>

#include "game/chara/ccharabase.h"
#include "game/chara/cnpcbase.h"
#include "game/field/ctaskmaingame.h"
#include "game/minigame/cminigameguide.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/talk/cmentaliconscene.h"
#include "game/talk/cmessage.h"
#include "render/fade/crfadecircle.h"
#include "render/fade/ctaskfade.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/postchain.h"
#include "storage/script/scriptglobals.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/task/ctaskmng.h"
#include "ui/gamestate/minigameview.h"
#include "ui/gamestate/villagerview.h"
#include "ui/scene/cbtnguide.h"

namespace {

constexpr float kDwfCameraDistance = 156.0f;
constexpr float kDwfCameraPitch = -0.76f;
constexpr float kDwfCameraYaw = -180.0f;
constexpr float kDwfFirstDof = 1.1f;
constexpr int kDwfLabelGlyphs = 50;
constexpr int32_t kDwfFadeFrames = 15;
constexpr int kDwfAreaVar = 2;

const pel::UIClipDef kDwfTimeClips[] = {
    {"Open", 0, 10, 0, 0, CMinigameDwarf::kTimeWindow},
    {"Close", 10, 20, 0, 0, CMinigameDwarf::kTimeWindow},
};
const pel::UIClipDef kDwfTargetClips[] = {
    {"Open", 0, 10, 0, 0, CMinigameDwarf::kTargetWindow},
    {"Close", 10, 20, 0, 0, CMinigameDwarf::kTargetWindow},
};

// Layout models may be null, since AddLayoutModel returns null when no open archive holds the
// file; the clip is then skipped and the game runs on without that window.
void DwfPlayClip(pel::CUIModel* model, const char* clip)
{
    if (model == nullptr) return;
    model->PlayClip(clip);
    model->SetClipActive(clip, true);
}

// Without a message table the label keeps the text it had.
void DwfSetLabel(CAdvUILabel& label, uint32_t message, int32_t value)
{
    if (CMessage* texts = CMessage::GetInstance()) label.SetTextW(texts->Format(message, value));
}

pel::CTask* DwfMainTask() { return pel::CTaskMng::FindTask(CMinigameDwarf::kMainGameTask); }

} // namespace

// Loads none of the set here: StateSetup does that on the first Update that is not paused. The
// main game's updates stop at once, and m_mainStopped records that this object owes the release,
// so the destructor can pay it if StateEnd never runs.
CMinigameDwarf::CMinigameDwarf(const Traits& traits) : CMinigame(true), m_traits(traits)
{
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->EnableMinigamePasses();
    SetupCamera(kDwfCameraDistance, kDwfCameraPitch, kDwfCameraYaw);
    if (pel::CScreenRender* screen = pel::GetPostChain().screen) screen->m_param1 = kDwfFirstDof;
    m_uiManager = std::make_unique<pel::CUIManager>();
    SetState(&CMinigameDwarf::StateSetup);
    if (pel::CTask* main = DwfMainTask()) {
        main->SetStopFlags(pel::CTask::kStopUpdate);
        m_mainStopped = true;
    }
}

CMinigameDwarf::~CMinigameDwarf()
{
    // A game the script kills before its end would leave the field frozen.
    if (m_mainStopped) {
        if (pel::CTask* main = DwfMainTask()) main->ClearStopFlags(pel::CTask::kStopUpdate);
        m_mainStopped = false;
    }
    ReleaseWipeCentres();
    // The manager was given raw pointers to these labels, so they are taken out while both sides
    // still exist.
    for (CAdvUILabel* label : {&m_timeLabel, &m_captionLabel, &m_targetLabel}) m_uiManager->RemoveControl(label);
    // The windows hold the manager's controls; they go before it.
    m_resultWindow.reset();
    m_tutorialWindow.reset();
    if (CMainScene* hud = CMainScene::GetInstance()) hud->RemoveHideRequest(static_cast<uint32_t>(GetId()));
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->EnableFieldPasses();
}

// Left set, every wipe of the rest of the day would close on the screen
// centre or the set's origin instead of the player (only the bed clears the
// main game's flag otherwise): the game clears both at its end, and at its
// destruction when killed before, as the chicken battle does its own.
void CMinigameDwarf::ReleaseWipeCentres()
{
    // The two flags make a second call do nothing, which matters because StateEnd calls this and
    // the destructor calls it again.
    if (m_irisCentred) {
        if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->SetIrisScreenCentred(false);
        m_irisCentred = false;
    }
    if (m_circleCentred) {
        if (pel::CRFadeCircle* circle = pel::CRFadeCircle::GetInstance()) circle->ClearCenter();
        m_circleCentred = false;
    }
}

// Zeroes the work slots along with the switch, so the next state finds its step in m_work[0] at 0.
// A state that holds a reference to that slot sees it change as well, so the switch should be the
// last thing it does with its step.
void CMinigameDwarf::SetState(StateFn state)
{
    m_state = state;
    m_work.fill(0);
}

void CMinigameDwarf::Update(float dt)
{
    // A pause skips the state function, and with it the clock and the phases, while the base
    // update below still runs. The state is null once StateEnd has finished.
    if (!TogglePause() && m_state != nullptr) (this->*m_state)(dt);
    CMinigame::Update(dt);
}

void CMinigameDwarf::SetScriptArgs(int a, int b, int c, int d)
{
    m_args[0] = a;
    m_args[1] = b;
    m_args[2] = c;
    m_args[3] = d;
    m_argsReceived = true;
}

// The dwarf is kept as an index into the character list, not as a pointer. An index below zero or
// past the end gives null, so callers must check the result.
CCharaBase* CMinigameDwarf::GetDwarf() const
{
    if (m_dwarfIndex < 0 || static_cast<size_t>(m_dwarfIndex) >= m_charas.size()) return nullptr;
    return m_charas[static_cast<size_t>(m_dwarfIndex)].chara.get();
}

void CMinigameDwarf::FollowMoodIcon(bool mood, bool& shown, int32_t icon)
{
    // Acts only when the mood changes: false, true, true, false shows the icon once and hides it
    // once. The caller's flag is updated before the scene is looked up, so a change that finds no
    // icon scene is not tried again later.
    if (mood == shown) return;
    shown = mood;
    CMentalIconScene* icons = CMentalIconScene::GetInstance();
    if (icons == nullptr) return;
    const int32_t lookup = CharaIdForKind(m_dwarfId);
    if (mood) {
        CCharaBase* dwarf = GetDwarf();
        icons->ShowIcon(dwarf != nullptr ? dwarf->GetCharaCode() : lookup, lookup, icon, true, 0.0f, false);
    } else {
        icons->HideIcon(lookup);
    }
}

// ---- states ----

void CMinigameDwarf::StateSetup(float /*dt*/)
{
    // Comes first because the look, the tint, the job counter and AddDwarf depend on this id.
    m_dwarfId = dwarfgame::PlayedDwarf(GetParam());
    const dwarfgame::DwarfLook& look = dwarfgame::LookOf(m_dwarfId);
    m_tint = look.tint;
    // The archive has to be open before the layout models are added, because AddLayoutModel
    // searches the open archives.
    LoadMinigameArchive(m_traits.archive);
    BuildSet();
    const VillagerView* view = GetVillagerView();
    // The target follows from this dwarf's counter for the job; without a villager view it is
    // worked out as for a counter of 0.
    m_target = TargetFor(view != nullptr ? view->GetDwarfJobCounter(m_dwarfId, m_traits.job) : 0);

    m_timeWindow = AddLayoutModel(kTimeWindow);
    m_targetWindow = AddLayoutModel(kTargetWindow);
    if (m_timeWindow != nullptr) m_timeWindow->SetClipTable(kDwfTimeClips, 2);
    if (m_targetWindow != nullptr) m_targetWindow->SetClipTable(kDwfTargetClips, 2);
    m_timeLabel.Setup(m_timeWindow, "pos_txt_K3_time", false, kDwfLabelGlyphs, true);
    DwfSetLabel(m_timeLabel, kTimeMessage, m_traits.seconds);
    m_captionLabel.Setup(m_targetWindow, "pos_txt_DEF_clear", false, kDwfLabelGlyphs, true);
    m_captionLabel.SetMessage(kCaptionMessage);
    m_targetLabel.Setup(m_targetWindow, "pos_txt_FBK1_point", false, kDwfLabelGlyphs, true);
    DwfSetLabel(m_targetLabel, kTargetMessage, m_target);
    for (CAdvUILabel* label : {&m_timeLabel, &m_captionLabel, &m_targetLabel}) {
        label->SetVisible(true);
        m_uiManager->AddControl(label);
    }

    m_tutorialWindow = std::make_unique<CMinigameTutorialWindow>();
    m_tutorialWindow->Create(m_uiManager.get(), m_traits.tutorialKind);
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->SetBgm(kGameMusic);
    SetState(&CMinigameDwarf::StateFadeIn);
}

void CMinigameDwarf::StartCircleFade(int32_t type)
{
    if (pel::CTaskFade* fade = pel::CTaskFade::GetInstance()) {
        fade->StartFade(type, kDwfFadeFrames, pel::CTaskFade::kCodeAll, pel::CTaskFade::kCodeAll, 0);
    }
    // The centre is put at the origin, and the flag is set only when there was a circle to change,
    // so ReleaseWipeCentres knows whether it has something to undo.
    if (pel::CRFadeCircle* circle = pel::CRFadeCircle::GetInstance()) {
        circle->SetCenter(0.0f, 0.0f, 0.0f);
        m_circleCentred = true;
    }
}

bool CMinigameDwarf::IsFadeDone()
{
    // A missing fade task counts as done; otherwise the fade states would wait forever.
    const pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    return fade == nullptr || fade->IsDone();
}

void CMinigameDwarf::StateFadeIn(float /*dt*/)
{
    int32_t& step = m_work[0];
    if (step == 0) {
        StartCircleFade(pel::CTaskFade::kCircleOpen);
        step = 1;
    } else if (IsFadeDone()) {
        // The iris is centred only after the opening wipe has ended, and stays so until
        // ReleaseWipeCentres.
        if (m_traits.centredIris) {
            if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->SetIrisScreenCentred(true);
            m_irisCentred = true;
        }
        SetState(&CMinigameDwarf::StatePlay);
    }
}

// Takes one step per frame: the first two calls only prepare, and the phases first run on the
// third. When RunPhases returns false, two more frames pass through steps 3 and 5 before the fade
// out starts.
void CMinigameDwarf::StatePlay(float /*dt*/)
{
    int32_t& step = m_work[0];
    m_argsReceived = false;
    switch (step) {
    case 0: step = 1; break;
    case 1:
        m_phase = 0;
        step = 2;
        break;
    case 2:
        BeforePhases();
        // AfterPhases still runs on the frame that ends the phases, so it pairs with BeforePhases
        // every time.
        if (!RunPhases()) step = 3;
        AfterPhases();
        break;
    case 3: step = 5; break;
    case 5: SetState(&CMinigameDwarf::StateFadeOut); break;
    default: break;
    }
}

void CMinigameDwarf::StateFadeOut(float /*dt*/)
{
    int32_t& step = m_work[0];
    if (step == 0) {
        StartCircleFade(pel::CTaskFade::kCircleClose);
        step = 1;
    } else if (IsFadeDone()) {
        SetState(&CMinigameDwarf::StateEnd);
    }
}

void CMinigameDwarf::StateEnd(float /*dt*/)
{
    m_finished = true;
    ReleaseWipeCentres();
    if (pel::CTask* main = DwfMainTask()) main->ClearStopFlags(pel::CTask::kStopUpdate);
    // Cleared so that the destructor does not release the main task a second time, when something
    // else may have stopped it.
    m_mainStopped = false;
    // With no state left, later updates run only the pause check and the base update.
    SetState(nullptr);
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) {
        // The game holds the area variable at its own value until the field
        // is given back; the music is the area's own.
        const int32_t held = pel::ScriptGlobalVars[kDwfAreaVar];
        pel::ScriptGlobalVars[kDwfAreaVar] = m_savedArea;
        const int32_t music = game->SelectAreaBgm();
        pel::ScriptGlobalVars[kDwfAreaVar] = held;
        game->SetBgm(music);
    }
}

// ---- phase machine ----

bool CMinigameDwarf::RunPhases()
{
    // Phases 0, 1, 3 and 4 are shared, and any other number that is not the result phase goes to
    // RunOwnPhase. The fixed cases are matched first, so resultPhase must not be one of those
    // four. Going past resultPhase ends the loop: with 6, phase 6 keeps running and 7 returns
    // false.
    switch (m_phase) {
    case 0: PhaseIntro(); break;
    case 1: PhaseWindows(); break;
    case 3: PhaseStart(); break;
    case 4: PhasePlay(); break;
    default:
        if (m_phase == m_traits.resultPhase) {
            PhaseResult();
        } else {
            RunOwnPhase();
        }
        break;
    }
    return m_phase <= m_traits.resultPhase;
}

void CMinigameDwarf::PhaseIntro()
{
    CMinigameTutorialWindow* tutorial = m_tutorialWindow.get();
    // Step 6 means the intro is over, so without a tutorial window the questions are skipped and
    // the cases below never use the null pointer.
    if (tutorial == nullptr) m_introStep = 6;
    const dwarfgame::DwarfLook& look = dwarfgame::LookOf(m_dwarfId);
    switch (m_introStep) {
    case 0:
        AskQuestion(0, look.portrait);
        // Written after AskQuestion so that the dwarf's own text is the one that stands.
        m_question.messageId = look.introMessage;
        m_introStep = 1;
        break;
    case 1: {
        // Reads -1 while the question is open, so neither branch is taken until an answer has
        // come: 1 opens the tutorial, 2 skips it.
        const int16_t answer = GetQuestionResult();
        if (answer == 1) {
            tutorial->Open();
            m_introStep = 2;
        } else if (answer == 2) {
            m_introStep = 6;
        }
        break;
    }
    case 2:
    case 3:
    case 4:
        // The window's own reading step: the open clip, the pages, the
        // close on cancel.
        m_introStep = tutorial->IsReadingInput() ? 3 : m_introStep;
        // Steps 2 to 4 share this body, so the number only tells which stage the window is in. The
        // end of the reading leads to the second question, where 1 goes on and 2 reads the pages
        // again.
        if (tutorial->UpdateReading()) {
            AskQuestion(1, CMinigameQuestion::kNoPortrait);
            m_introStep = 5;
        } else if (tutorial->GetState() == CMinigameTutorialWindow::kClosing) {
            m_introStep = 4;
        }
        break;
    case 5: {
        const int16_t answer = GetQuestionResult();
        if (answer == 1) {
            m_introStep = 6;
        } else if (answer == 2) {
            tutorial->Reset();
            tutorial->Open();
            m_introStep = 2;
        }
        break;
    }
    default: break;
    }
    // Tested after the switch, so the answer that ends the intro also changes the phase in the
    // same frame; PhaseWindows starts on the next one.
    if (m_introStep == 6) {
        m_phase = 1;
        m_subStep = 0;
        m_windowFrames = 0;
    }
}

void CMinigameDwarf::PhaseWindows()
{
    switch (m_subStep) {
    case 0:
        // The count goes up before the test, so both windows open on the 30th call and the wait
        // ends on the 121st. The target window is then closed, while the time window stays up for
        // the play.
        if (++m_windowFrames == 30) {
            DwfPlayClip(m_timeWindow, "Open");
            DwfPlayClip(m_targetWindow, "Open");
        }
        if (m_windowFrames > 120) {
            m_windowFrames = 0;
            m_subStep = 1;
        }
        break;
    case 1:
        DwfPlayClip(m_targetWindow, "Close");
        m_subStep = 2;
        break;
    case 2:
        m_windowFrames = 0;
        LeaveWindows();
        break;
    default: break;
    }
}

void CMinigameDwarf::LeaveWindows()
{
    // Goes from phase 1 straight to 3. The countdown opened here is what PhaseStart waits for.
    m_phase = 3;
    OpenBanner(true);
}

void CMinigameDwarf::PhaseStart()
{
    // The clock starts only once the banner is gone, so the countdown costs no playing time.
    // Pausing is allowed from here until EndPlay.
    if (IsBannerActive()) return;
    m_clock.Start(m_traits.seconds);
    m_phase = 4;
    m_pauseAllowed = true;
    StartPlay();
    WriteTime();
}

void CMinigameDwarf::PhasePlay()
{
    m_clock.Tick();
    PlayFrame();
    // PlayFrame may itself leave the play phase. Returning here keeps an expired clock from
    // calling EndPlay on top of that and beginning the result twice.
    if (m_phase != 4) return;
    WriteTime();
    if (m_clock.IsOver()) EndPlay();
}

void CMinigameDwarf::EndPlay()
{
    m_pauseAllowed = false;
    BeginResult();
}

void CMinigameDwarf::BeginResult()
{
    m_phase = m_traits.resultPhase;
    m_resultStep = 0;
    m_resultWindow = std::make_unique<CMinigameResultWindow>();
    m_resultWindow->Create(m_uiManager.get(), m_traits.resultKind);
    m_resultWindow->SetLine(1, m_target);
    m_resultWindow->Open();
    if (CMinigameGuideScene* guide = CMinigameGuideScene::GetInstance()) {
        ReplaceGuideType(guide->GetButtonGuide(), kResultGuide);
    }
}

void CMinigameDwarf::WriteTime() { DwfSetLabel(m_timeLabel, kTimeMessage, m_clock.secondsLeft); }

void CMinigameDwarf::PhaseResult()
{
    // The first call only counts and hands the lines to the sheet; later calls advance it by one
    // step per frame, with the decide button as input. A negative total enters the sheet as 0.
    if (m_resultStep == 0) {
        std::vector<dwarfgame::ResultSheet::Line> lines;
        int32_t score = 0;
        CountResult(lines, score);
        m_sheet.Begin(lines, std::max(0, score), m_target);
        m_resultStep = 1;
    } else {
        const dwarfgame::ResultSheet::Frame f = m_sheet.Step(IsDecidePressed());
        if (f.se != 0) PlaySe(f.se, 0, 0);
        if (f.judged) {
            m_success = m_sheet.IsSuccess();
            if (m_resultWindow) m_resultWindow->ShowResult(m_success);
        }
        m_resultStep = m_sheet.GetStep();
        // Stores the outcome with the villager view and as the task's result, 1 for success and 0
        // for failure. Moving past resultPhase makes RunPhases return false, so this phase does
        // not run again and the job is counted once.
        if (f.recorded) {
            if (VillagerView* view = GetVillagerView()) view->AddDwarfJobResult(m_dwarfId, m_traits.job, m_success);
            SetResult(0, m_success ? 1 : 0);
            m_phase = m_traits.resultPhase + 1;
        }
    }
    // The value written on the sheet's last line is taken as the score, and stays 0 when there are
    // no lines. The offer is repeated on every frame of this phase and capped at 99, so 120 is
    // offered as 99.
    int32_t shownScore = 0;
    for (int i = 0; i < m_sheet.LineCount(); ++i) {
        const int32_t value = m_sheet.Written(i);
        if (m_resultWindow) m_resultWindow->SetLine(m_sheet.GetLine(i).label, value);
        if (i == m_sheet.LineCount() - 1) shownScore = value;
    }
    if (MinigameView* view = GetMinigameView()) {
        view->OfferMinigameScore(m_traits.bestGame, static_cast<uint32_t>(std::min(shownScore, 99)), m_dwarfId);
    }
}

// ---- helpers ----

bool CMinigameDwarf::IsDecidePressed() { return pel::IsButtonTrigger(kDecideButton); }

Eigen::Vector2f CMinigameDwarf::ReadMoveStick()
{
    const Eigen::Vector3f stick = pel::GetMoveStickVector();
    const pel::CControllerOld* pad = pel::GetFirstPad();
    // The pad pointer may be null, so it is tested before use, and the buttons then read as 0.
    const bool padInUse = pad != nullptr && pad->IsConnected();
    return dwarfgame::ReadStick(stick.x(), stick.z(), padInUse, pad != nullptr ? pad->GetCurrent() : 0);
}

CCharaBase* CMinigameDwarf::AddDwarf(const Eigen::Vector3f& home)
{
    CCharaBase* dwarf = AddCharaForKind(m_dwarfId, home, CharaIdForKind(m_dwarfId));
    // The new character is the last in the list: with two already there the size becomes 3 and the
    // index 2. PlaceDwarf and GetDwarf rely on this index, so entries before it must not be
    // removed.
    m_dwarfIndex = static_cast<int>(m_charas.size()) - 1;
    return dwarf;
}

// Changes only the local position. The state functions run before the base update, which adds the
// scroll and takes off the origin.
void CMinigameDwarf::PlaceDwarf(const Eigen::Vector3f& at)
{
    if (m_dwarfIndex >= 0 && static_cast<size_t>(m_dwarfIndex) < m_charas.size()) {
        m_charas[static_cast<size_t>(m_dwarfIndex)].localPosition = at;
    }
}

Eigen::Vector3f CMinigameDwarf::DwarfNodePosition(const char* node) const
{
    CCharaBase* dwarf = GetDwarf();
    if (dwarf == nullptr) return Eigen::Vector3f::Zero();
    // A node stands in the world; the props it places are local to the scroll.
    if (const pel::CBone* bone = dwarf->FindNode(node)) {
        // Undoes the placement of the characters: with scroll 100 and origin 40, a local 10 stands
        // at 70 in the world, and 70 - 60 gives 10 again.
        return bone->m_world.block<3, 1>(0, 3) - (m_worldScroll - m_origin);
    }
    // An unknown node falls back to the dwarf's own position. The index needs no check here
    // because GetDwarf returned a character.
    return m_charas[static_cast<size_t>(m_dwarfIndex)].localPosition;
}

void CMinigameDwarf::ApplyCues(CCharaBase* chara, dwarfgame::RuleCues& cues)
{
    // Motions can be played only on a CNpcBase; another kind of character still gets the speed and
    // yaw cues.
    auto* npc = dynamic_cast<CNpcBase*>(chara);
    for (const dwarfgame::DwarfCue& c : cues.dwarf) {
        if (chara == nullptr) break;
        switch (c.kind) {
        case dwarfgame::DwarfCue::kPlay:
            if (npc != nullptr) npc->PlayMotionEx(c.motion, true, c.blend);
            chara->SetMotionSpeed(c.speed);
            break;
        case dwarfgame::DwarfCue::kPlayOnce:
            if (npc != nullptr) npc->PlayMotionEx(c.motion, false, c.blend);
            chara->SetMotionSpeed(c.speed);
            break;
        case dwarfgame::DwarfCue::kSpeed: chara->SetMotionSpeed(c.speed); break;
        case dwarfgame::DwarfCue::kFace: chara->SetYaw(c.yaw); break;
        // This cue carries a direction code in its motion field, not a motion number.
        case dwarfgame::DwarfCue::kFaceToward: chara->SetYaw(DirectionAngle(DirectionCode(c.motion))); break;
        case dwarfgame::DwarfCue::kMotionIndex: break;
        }
    }
    // Emptied even when there was no character, so old cues are not played on a later frame.
    cues.dwarf.clear();
}

void CMinigameDwarf::PlaySounds(dwarfgame::RuleCues& cues)
{
    // Played in the order the rules queued them, then emptied so that a sound is not heard again
    // on the next call.
    for (uint32_t id : cues.sounds) PlaySe(id, 0, 0);
    cues.sounds.clear();
}
