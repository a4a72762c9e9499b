// The horse race task: one race of the meeting, the bets' payout and the player's horse spurting.
#include "game/minigame/cminigamehorseracing.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "data/horseracetables.h"
#include "game/chara/ccharabase.h"
#include "game/chara/services/records.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "game/minigame/chorseracingscene.h"
#include "game/minigame/cmgplayer.h"
#include "game/minigame/cminigamebg.h"
#include "game/minigame/cminigameguide.h"
#include "game/minigame/minigamehandback.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cmentaliconscene.h"
#include "game/talk/cmessage.h"
#include "render/device/cdevice.h"
#include "render/fade/crfadecircle.h"
#include "render/fade/ctaskfade.h"
#include "render/model/cbone.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/postchain.h"
#include "storage/arc/carcmng.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/scene/cruibasescene.h"

namespace {

constexpr float kHrPi = 3.14159265f;
constexpr float kHrBlend = 0.1f;
// Lane spacing along z: lanes 0 to 3 stand at z 0, 30, 60 and 90. StartCircle uses the same value,
// so the circle fade centres on lane 1.
constexpr float kHrLaneZ = 30.0f;
constexpr float kHrLaneX = 12.5f;
// World x for one whole unit of race distance. A runner with 16 * kOne remaining stands at x = 16
// * 0.625 = 10.
constexpr float kHrUnit = 0.625f;
constexpr int32_t kHrCircleFrames = 15;
constexpr int32_t kHrPortrait = 117;
constexpr int32_t kHrSpeaker = 30000025;
constexpr int32_t kHrSelector = 1;
constexpr int32_t kHrPriority = 100;
constexpr int32_t kHrHorseChara = 57;
// Keys are a base plus the lane: horses take 100 to 103 and riders count from 1000. RaceFrame
// rebuilds the same keys to hang icons on the models, so changing a base here moves both ends
// together.
constexpr int32_t kHrHorseKey = 100;
constexpr int32_t kHrRiderKey = 1000;
// RaceFrame looks riders up as kHrRiderKey + lane, so this key has to stay equal to kHrRiderKey
// plus the player's lane; 1002 fits lane 2.
constexpr int32_t kHrPlayerRiderKey = 1002;
constexpr int32_t kHrRiderCode = 1;
constexpr int32_t kHrSpurtIcon = 12;
// Base of a run of icons: RaceFrame adds the stamina level, so level 2 shows icon 15.
constexpr int32_t kHrStaminaIcon = 13;
// Time between dust puffs at motion speed 1. RaceFrame divides it by the current speed, so a horse
// at speed 2 raises dust each 0.2 seconds.
constexpr float kHrDustSeconds = 0.4f;
constexpr const char* kHrRiders[4] = {"ch_052_01", "ch_052_03", "ch_052_02", "ch_052_00"};
constexpr const char* kHrHorseMotions[2] = {"mo_003_00_taiki_loop", "mo_003_00_hasiri_loop"};

// Messages.
constexpr int32_t kHrYes = 31000001;
constexpr int32_t kHrNo = 31000002;
constexpr int32_t kHrAskTutorial = 31000183;
constexpr int32_t kHrAskUnderstood = 31000082;
constexpr int32_t kHrReadAgain = 31000083;
constexpr int32_t kHrReady = 31000189;
constexpr int32_t kHrRules = 31000190;
constexpr int32_t kHrGetSet = 31000191;
constexpr int32_t kHrResult = 31000192;
constexpr int32_t kHrResultBoard = 31000193;
constexpr int32_t kHrThanks = 31000194;
// First of a run of messages indexed by horse number: horse 5 takes its name from 31000141.
constexpr int32_t kHrHorseNames = 31000136;

// Gives an empty string when the message service does not exist, so callers need no check of their
// own.
std::u16string HrText(int32_t id)
{
    CMessage* message = CMessage::GetInstance();
    return message != nullptr ? message->GetText(uint32_t(id)) : std::u16string();
}

uint32_t HrPlaySe(uint32_t id) { return PlaySe(id, 1, 0); }

bool HrSePlaying(uint32_t id)
{
    pel::CCrossSound* sound = pel::GetSoundSystem();
    return sound != nullptr && sound->IsPlayingId(id);
}

// Random source handed to the simulation and to the player's odds. Without the records service it
// yields a constant 0, which keeps the race running but takes the chance out of it.
int32_t HrRand()
{
    CharaRecords* services = GetCharaRecords();
    return services != nullptr ? services->RuntimeRand() : 0;
}

// A missing character or a model without the named node is left as it is, so optional parts can be
// hidden without asking first.
void HrHideNode(CCharaBase* chara, const char* name)
{
    if (chara == nullptr) return;
    if (pel::CBone* bone = chara->FindNode(name)) pel::SetNodeVisible(bone, false);
}

pel::CTask* HrMainGameTask() { return pel::CTaskMng::FindTask(CMinigameHorseRacing::kMainGameTaskId); }

} // namespace

// ---- construction ----

CMinigameHorseRacing::CMinigameHorseRacing() : CMinigame(true)
{
    if (pel::HasDevice()) pel::InitPrimitiveBatch(&m_overlay, 16);
    m_uiManager = std::make_unique<pel::CUIManager>();
    // Pausing stays off through betting and talk; StepGo turns it on when the horses start and
    // RaceFrame turns it off once they have stopped.
    m_pauseAllowed = false;
    m_noBgShadow = true;
    SetState(&CMinigameHorseRacing::SetupState);
    // HandBack clears this same flag. The two must stay paired, or the main game would remain
    // frozen after the race.
    if (pel::CTask* mainGame = HrMainGameTask()) mainGame->SetStopFlags(pel::CTask::kStopUpdate);
    // The passes, the environment and the balloons.
    TakeFieldForMinigame();
    SetupCamera(300.0f, -0.5f, -180.0f);
    m_camera.m_fov = 20.0f;
    m_cameraTarget = Eigen::Vector3f(0.0f, 0.0f, 30.0f);
    if (pel::CScreenRender* screen = pel::GetPostChain().screen) screen->m_param1 = 1.4f;
}

CMinigameHorseRacing::~CMinigameHorseRacing()
{
    // Killed before its end, the race still gives the field back and lets
    // the main game run again.
    if (!m_ended) HandBack();
    pel::DestroyPrimitiveBatch(m_overlay);
}

// A failed allocation gives null instead of throwing.
pel::CTask* CMinigameHorseRacing::Construct() { return new (std::nothrow) CMinigameHorseRacing; }

void CMinigameHorseRacing::RegisterSceneTask()
{
    pel::RegisterSceneTask(kTaskId, &CMinigameHorseRacing::Construct);
}

// Null both when no task has this id and when the task found is of another type.
CMinigameHorseRacing* CMinigameHorseRacing::FindLive()
{
    return dynamic_cast<CMinigameHorseRacing*>(pel::CTaskMng::FindTask(kTaskId));
}

void CMinigameHorseRacing::SetScriptArgs(int a, int b, int c, int d)
{
    m_args[0] = a;
    m_args[1] = b;
    m_args[2] = c;
    m_args[3] = d;
    m_argsReceived = true;
}

// Undoes what the constructor took: the field and the main game's stop flag. It runs from EndState
// in a normal race and from the destructor otherwise, with m_ended keeping it to one run.
void CMinigameHorseRacing::HandBack()
{
    if (pel::CRFadeCircle* circle = pel::CRFadeCircle::GetInstance()) circle->ClearCenter();
    HandFieldBackFromMinigame(*this);
    if (pel::CTask* mainGame = HrMainGameTask()) mainGame->ClearStopFlags(pel::CTask::kStopUpdate);
    if (CMainScene* hud = CMainScene::GetInstance()) hud->RemoveHideRequest(kHideRequest);
}

// ---- frame ----

void CMinigameHorseRacing::Update(float dt)
{
    const bool paused = TogglePause();
    // Pausing holds back the state function, and with it the steps, the clock and the simulation.
    // The base update below still runs and has to cope with a paused race itself.
    if (!paused && m_state != nullptr) (this->*m_state)(dt);
    CMinigame::Update(dt);
}

// Also rewinds m_stateStep, so a state starts at its first step. Passing null leaves Update with
// no state to run.
void CMinigameHorseRacing::SetState(StateFn fn)
{
    m_state = fn;
    m_stateStep = 0;
}

// Does the whole setup in one frame and then hands over to MainState. The order matters: the day
// fixes the runners, the runners fix names and coats, and the models need both the archive and the
// runners.
void CMinigameHorseRacing::SetupState(float /*dt*/)
{
    MinigameView* view = GetMinigameView();
    // 1.
    m_parameter = GetParam();
    m_noBetting = m_parameter != 0;
    // A finished day is replaced before its copy is taken below; otherwise the race would be built
    // from the old day's index and runners.
    if (view->GetHorseRaceDay().over) view->MakeHorseRaceDay(false, kHrSelector);
    // 2.
    const MinigameView::HorseRaceDayView day = view->GetHorseRaceDay();
    m_raceIndex = day.raceIndex;
    // Only the third race of a day (index 2, shown as race 3) can be the special one in which the
    // player's horse runs.
    m_special = m_raceIndex == 2 && day.special;
    m_playerHorse = view->GetRaceHorse();
    // 3., 4.
    std::array<HorseRaceSimRunner, 4> runners;
    for (size_t lane = 0; lane < 4; ++lane) {
        const MinigameView::HorseRaceRunnerView& r = day.runners[lane];
        // The clamps come before the narrowing casts and the table lookup. A speed of 300 becomes
        // 255 here, where a bare cast to uint8_t would wrap it to 44, and the horse number stays a
        // valid row of HorseTraitTable.
        int16_t horse = int16_t(std::clamp(r.horse, 0, kHorseCount - 1));
        uint8_t speed = uint8_t(std::clamp(r.speed, 0, 255));
        uint8_t stamina = uint8_t(std::clamp(r.stamina, 0, 255));
        int16_t odds = int16_t(std::clamp(r.odds, 0, 0x7FFF));
        std::array<uint8_t, 4> chance{};
        // Negative table values are raised to 0 first, since a -1 cast to uint8_t would turn into
        // 255.
        for (size_t k = 0; k < 4; ++k) chance[k] = uint8_t(std::max<int8_t>(HorseTraitTable[size_t(horse)][k], 0));
        // In the special race the player's horse replaces whatever the day drew for this lane. Its
        // speed comes from the days it was fed and its stamina from its affection, both capped at
        // kMaxStamina; the odds follow from that speed and one random draw.
        if (m_special && lane == size_t(HorseRaceSim::kPlayerLane)) {
            // Without a horse record (the script never asks for that) the
            // lane runs a horse of no stats named "-".
            horse = HorseRaceSim::kPlayerHorse;
            speed = uint8_t(std::min<uint32_t>(m_playerHorse.fedDays, HorseRaceSim::kMaxStamina));
            stamina = uint8_t(std::min<uint32_t>(m_playerHorse.affection, HorseRaceSim::kMaxStamina));
            odds = HorseRaceSim::PlayerOdds(speed, HrRand());
        }
        runners[lane] = HorseRaceSim::MakeRunner(horse, speed, stamina, odds, chance);
    }
    m_sim.Start(runners, m_special);
    // 5.
    for (size_t lane = 0; lane < 4; ++lane) {
        const int16_t horse = runners[lane].horse;
        if (horse >= 0 && horse < kHorseCount) {
            m_names[lane] = HrText(kHrHorseNames + horse);
        } else {
            m_names[lane] = m_playerHorse.present ? m_playerHorse.name : u"-";
        }
    }
    // 6.
    m_money = CRUIBaseScene::GetMoney();
    m_medals = std::clamp(view->GetHorseRaceMedals(), 0, HorseRaceSim::kMaxMedals);
    // 7.
    LoadMinigameArchive("MG_HorseRacing");
    BuildScrollingBg("minigame_horseracing", nullptr);
    // 8.
    pel::CArcMng* archives = pel::CArcMng::GetInstance();
    for (int lane = 0; lane < 4; ++lane) {
        const HorseRaceSimRunner& r = runners[size_t(lane)];
        const bool player = r.horse == HorseRaceSim::kPlayerHorse;
        // The player's horse has no row in the coat table and takes coat 0. Coat 0 also decides
        // below that the body_nimootu node is hidden.
        const int32_t coat = player ? 0 : kHorseCoatTable[size_t(std::clamp<int16_t>(r.horse, 0, 39))];
        const Eigen::Vector3f at(kHrLaneX, 0.0f, kHrLaneZ * float(lane));
        // Taken before AddChara, so it is the slot the horse is about to fill. The rider is added
        // straight after and PlaceModels expects it at index + 1; adding another character between
        // the two would move the wrong model.
        m_charaIndex[size_t(lane)] = int32_t(m_charas.size());
        CCharaBase* horse = AddChara(kHrHorseChara, at, kHrHorseKey + lane, coat);
        for (const char* motion : kHrHorseMotions) {
            const std::span<const uint8_t> image =
                archives != nullptr ? archives->FindEntry(std::string(motion) + ".zem") : std::span<const uint8_t>();
            // A motion with no archive entry is skipped and the horse keeps what it has.
            if (!image.empty()) horse->LoadZemAnimations(image);
        }
        const bool ownLane = m_special && lane == HorseRaceSim::kPlayerLane;
        if (coat == 0) HrHideNode(horse, "body_nimootu");
        // The scarf marks the player's own horse, so the other horses lose it.
        if (!ownLane) HrHideNode(horse, "scarf");
        horse->SetYaw(1.5f * kHrPi);
        horse->PlayMotionEx(0, true, kHrBlend);
        // On the player's lane the player's character rides; the other lanes take a fixed rider by
        // lane number. In the special race the kHrRiders entry of the player's lane therefore goes
        // unused.
        CMgPlayer* rider = ownLane ? AddPlayer(at, kHrPlayerRiderKey) : AddMgPlayer(kHrRiders[lane], at, kHrRiderKey + lane);
        rider->SetYaw(1.5f * kHrPi);
        rider->PlayMotionEx(2, true, kHrBlend);
        m_horses[size_t(lane)] = horse;
        m_riders[size_t(lane)] = rider;
    }
    // 9.
    m_tutorialWindow = std::make_unique<CMinigameTutorialWindow>();
    // Built for each race, though StepTutorial, which shows it, is reached only through the
    // questions of the special race.
    m_tutorialWindow->Create(m_uiManager.get(), kTutorialKind);
    SetState(&CMinigameHorseRacing::MainState);
}

// Runs one step of the race script per frame. The first two frames only prepare: one passes idle
// and the next selects step 0, so StepReset runs on the third. Once the race is finished, two more
// frames are counted before EndState takes over on the frame after.
void CMinigameHorseRacing::MainState(float dt)
{
    m_argsReceived = false;
    switch (m_stateStep) {
    case 0:
        m_stateStep = 1;
        return;
    case 1:
        GoToStep(0);
        m_stateStep = 2;
        return;
    case 2:
        break;
    default:
        if (++m_endFrames >= 2) SetState(&CMinigameHorseRacing::EndState);
        return;
    }
    m_clock.frameTime = dt;
    // Counted before the step runs, so a timer that a step sets is first counted down on the
    // following frame.
    m_clock.CountDown(dt);
    // GoToStep only swaps m_step, so the step it chooses runs on the next frame. Models and scroll
    // are updated after this call and thus show this frame's simulation result.
    if (m_step.fn != nullptr) (this->*m_step.fn)();
    PlaceModels();
    const float before = m_worldScroll.x();
    const float scroll = HorseRaceWorldScroll(m_sim.GetCamera());
    m_worldScroll.x() = scroll;
    // The background is moved by the difference, and only forwards: going from 100 to 104 shifts
    // the models by 4, while a smaller value is stored without moving them.
    if (scroll > before) {
        if (CTaskBG* bg = CTaskBG::GetInstance()) bg->OffsetModels(Eigen::Vector3f(scroll - before, 0.0f, 0.0f));
    }
    PlaceFinishMarks(scroll);
    if (m_finishedRace) {
        // Read after StepNextRace has moved the day on, so "over" already counts this race. The
        // script gets 0 while the day continues, and on a finished day 1 if the special race was
        // won or 2 if not. StepReset cleared the flag at the start, so an earlier win cannot leak
        // in.
        const MinigameView::HorseRaceDayView day = GetMinigameView()->GetHorseRaceDay();
        int32_t result = 0;
        if (day.over) {
            result = GetMinigameView()->GetHorseRaceFlag(MinigameView::HorseRaceFlag::SpecialWon) ? 1 : 2;
        }
        SetResult(0, result);
        m_endFrames = 0;
        m_stateStep = 3;
    }
}

// Gives the field back while the task is still alive. m_ended then stops the destructor from doing
// it a second time, and the cleared state leaves Update with nothing but the base work.
void CMinigameHorseRacing::EndState(float /*dt*/)
{
    m_finished = true;
    HandBack();
    m_ended = true;
    // The base dropped the models; the pointers go with them.
    m_horses = {};
    m_riders = {};
    SetState(nullptr);
}

// ---- models ----

void CMinigameHorseRacing::PlaceModels()
{
    const std::array<HorseRaceSimRunner, 4>& runners = m_sim.Runners();
    for (size_t lane = 0; lane < 4; ++lane) {
        const size_t index = size_t(m_charaIndex[lane]);
        if (m_horses[lane] == nullptr || index + 1 >= m_charas.size()) continue;
        const float x = float(runners[lane].remaining) / float(HorseRaceSim::kOne) * kHrUnit;
        m_charas[index].localPosition.x() = x;
        // The rider sits where its horse is.
        m_charas[index + 1].localPosition.x() = x;
    }
}

// Moves the finish line and flag inside the near background layer. Pieces without these nodes are
// passed over, and a hidden mark keeps its last position because x is written only while it is
// shown.
void CMinigameHorseRacing::PlaceFinishMarks(float scrollX)
{
    const HorseRaceFinishMarks marks = HorseRaceFinishPlacement(scrollX);
    for (const MinigameBgEntry& e : m_nearLayer) {
        if (pel::CBone* line = e.bg->FindNode("OBJ_line")) {
            pel::SetNodeVisible(line, marks.lineShown);
            if (marks.lineShown) line->m_translation.x() = marks.lineX;
        }
        if (pel::CBone* flag = e.bg->FindNode("OBJ_flag")) {
            pel::SetNodeVisible(flag, marks.flagShown);
            if (marks.flagShown) flag->m_translation.x() = marks.flagX;
        }
    }
}

// ---- overlay ----

void CMinigameHorseRacing::StepOverlay()
{
    if (m_overlayDirection == 0) {
        m_overlayAlpha = std::min(m_overlayAlpha + kOverlayStep, kOverlayMax);
        if (m_overlayAlpha >= kOverlayMax) m_overlayDirection = -1;
    } else if (m_overlayDirection == 1) {
        m_overlayAlpha = std::max(m_overlayAlpha - kOverlayStep, 0.0f);
        if (m_overlayAlpha <= 0.0f) m_overlayDirection = -1;
    }
}

void CMinigameHorseRacing::DrawScene(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                     const Eigen::Matrix4f& view)
{
    StepOverlay();
    pel::CDevice* device = pel::CDevice::GetInstance();
    // The constructor sets the batch up only when a device exists, hence the capacity check before
    // adding to it.
    if (m_overlayAlpha > 0.0f && device != nullptr && m_overlay.capacity > 0) {
        const pel::Color4f black{0.0f, 0.0f, 0.0f, m_overlayAlpha};
        pel::AddBatchLine(m_overlay, Eigen::Vector3f::Zero(),
                          Eigen::Vector3f(float(device->m_width), float(device->m_height), 0.0f), black, black, false);
    }
    CMinigame::DrawScene(context, viewProjection, view);
}

// Draws the sheet that DrawScene queued. It goes before the base UI, so the race is darkened while
// the interface stays on top of it.
void CMinigameHorseRacing::DrawUI(pel::CContext& context, const Eigen::Matrix4f& viewProjection)
{
    if (pel::CDevice* device = pel::CDevice::GetInstance(); device != nullptr && m_overlay.count > 0) {
        m_overlay.matrix = device->m_screenMatrix;
        pel::DrawPrimitiveBatch(m_overlay, context);
    }
    CMinigame::DrawUI(context, viewProjection);
}

// Only the betting board (mode 0) counts as modal; the result boards, opened with modes 1 and 2,
// do not.
bool CMinigameHorseRacing::IsModalOpen() const
{
    const CHorseRacingScene* scene = CHorseRacingScene::GetInstance();
    return scene != nullptr && scene->GetMode() == 0;
}

// ---- steps ----

void CMinigameHorseRacing::GoToStep(int32_t id)
{
    using H = CMinigameHorseRacing;
    static constexpr Step kSteps[] = {
        {0, &H::StepReset},          {1, &H::StepBetIntro},      {2, &H::StepBetWait},
        {3, &H::StepNothing},        {4, &H::StepNothing},       {5, &H::StepNothing},
        {6, &H::StepNothing},        {7, &H::StepNothing},       {8, &H::StepNothing},
        {9, &H::StepNothing},        {10, &H::StepNothing},      {11, &H::StepNothing},
        {12, &H::StepBetExpiry},     {13, &H::StepNothing},      {14, &H::StepIntro},
        {15, &H::StepAskTutorial},   {16, &H::StepTutorial},     {17, &H::StepNothing},
        {18, &H::StepNothing},       {19, &H::StepNothing},      {20, &H::StepNothing},
        {21, &H::StepAskUnderstood}, {22, &H::StepReady},        {23, &H::StepCountdown},
        {24, &H::StepGo},            {25, &H::StepRace},         {26, &H::StepResults},
        {27, &H::StepResultMessage}, {28, &H::StepResultPause},      {29, &H::StepRaceNumber},
        {30, &H::StepShowResults},   {31, &H::StepResultsWait},  {32, &H::StepStoreMedals},
        {33, &H::StepStoreExpiry},   {34, &H::StepThanks},       {35, &H::StepFadeOut},
        {36, &H::StepNextRace},      {37, &H::StepFinished},
    };
    static_assert(std::size(kSteps) == 38);
    for (const Step& s : kSteps) {
        if (s.id == id) {
            m_step = s;
            m_subStep = 0;
            return;
        }
    }
}

// Returns -1 while the talk is running and 0 or more once it is over, so callers move on at >= 0.
// The first call only opens the scene and sets the speaker; later calls advance the message
// through m_subStep. Without a talk scene it reports 0 at once, and the script carries on without
// the message.
int32_t CMinigameHorseRacing::Conversation(int32_t messageId, int32_t first, int32_t second, bool withSpeaker)
{
    CAdvScene* adv = CAdvScene::GetInstance();
    if (adv == nullptr) return 0;
    if (m_subStep == 0) {
        adv->Open();
        if (withSpeaker) {
            adv->SetPortrait(kHrPortrait, 0);
            adv->SetSpeakerNameById(kHrSpeaker, 1, 0);
        }
        m_subStep = 1;
        return -1;
    }
    return StepMinigameConversation(*adv, m_subStep, messageId, first, second);
}

void CMinigameHorseRacing::StartCircle(int32_t type)
{
    if (pel::CTaskFade* fade = pel::CTaskFade::GetInstance()) fade->StartFade(type, kHrCircleFrames, 31, 31, 0);
    if (pel::CRFadeCircle* circle = pel::CRFadeCircle::GetInstance()) circle->SetCenter(0.0f, 0.0f, kHrLaneZ);
}

// With no fade task there is nothing to wait for, so the waiting steps pass instead of hanging.
bool CMinigameHorseRacing::CircleDone()
{
    const pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    return fade == nullptr || fade->IsDone();
}

void CMinigameHorseRacing::OpenBetting(int32_t mode)
{
    pel::CTaskMng::CreateTaskWithParam(kBettingTaskId, mode, kHrPriority);
    m_overlayDirection = 0;
}

// A missing scene counts as done, so the script cannot hang on it. It also means the scene has to
// exist by the time the waiting step first runs, one frame after OpenBetting.
bool CMinigameHorseRacing::BettingDone() const
{
    const CHorseRacingScene* scene = CHorseRacingScene::GetInstance();
    return scene == nullptr || scene->IsClosing();
}

// Fills text slots 1 to 4 with horse names in the order given. For the order {2, 0, 3, 1} slot 1
// gets the name of lane 2. A lane outside 0 to 3 shows "-".
void CMinigameHorseRacing::SetPlates(const std::array<int16_t, 4>& lanes)
{
    CAdvScene* adv = CAdvScene::GetInstance();
    if (adv == nullptr) return;
    for (int i = 0; i < 4; ++i) {
        const int16_t lane = lanes[size_t(i)];
        adv->SetSubstitution(i + 1, lane >= 0 && lane < 4 ? m_names[size_t(lane)] : std::u16string(u"-"));
    }
}

void CMinigameHorseRacing::StepReset()
{
    ResetBanner();
    MinigameView* view = GetMinigameView();
    view->SetHorseRaceFlag(MinigameView::HorseRaceFlag::Started, false);
    view->SetHorseRaceFlag(MinigameView::HorseRaceFlag::SpecialWon, false);
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->SetBgm(kMusic);
    // Without betting the board stays unfilled here; Results writes its rows, names included,
    // before the result board opens.
    if (m_noBetting) {
        GoToStep(14);
        return;
    }
    const std::array<HorseRaceSimRunner, 4>& runners = m_sim.Runners();
    for (size_t i = 0; i < 4; ++i) {
        HorseRaceBoardRow& row = m_board.rows[i];
        row.name = m_names[i];
        row.place = 0;
        row.odds = runners[i].odds;
        row.isPlayer = runners[i].horse > kHorseCount ? 1 : 0;
        row.tickets = 0;
    }
    m_board.medalsShown = m_medals;
    m_board.raceNumber = m_raceIndex + 1;
    // Both start equal, so StepBetWait sees a cost of 0 unless the betting changes moneyNow.
    m_board.moneyBefore = m_board.moneyNow = m_money;
    m_board.payout = 0;
    GoToStep(1);
}

void CMinigameHorseRacing::StepBetIntro()
{
    // Sub-step 0 starts the fade once; the following frames only wait for it. Restarting it each
    // frame would keep it from ending.
    if (m_subStep == 0) {
        StartCircle(pel::CTaskFade::kCircleOpen);
        m_subStep = 1;
        return;
    }
    if (!CircleDone()) return;
    OpenBetting(0);
    GoToStep(2);
}

void CMinigameHorseRacing::StepBetWait()
{
    if (!BettingDone()) return;
    std::array<HorseRaceSimRunner, 4>& runners = m_sim.Runners();
    // The price of the bets is the drop in the board's money: 500 before and 380 now cost 120. A
    // rise counts as 0, so betting cannot pay money out here.
    const int32_t cost = std::max(m_board.moneyBefore - m_board.moneyNow, 0);
    // Bets that cannot be paid are not placed.
    const bool paid = cost == 0 || CRUIBaseScene::SpendMoney(cost);
    for (size_t i = 0; i < 4; ++i) {
        if (!paid) m_board.rows[i].tickets = 0;
        // The simulation's runners carry the tickets from here on, and Results computes the payout
        // from them, not from the board.
        runners[i].tickets = int16_t(std::clamp(m_board.rows[i].tickets, 0, HorseRaceSim::kMaxTickets));
    }
    if (!paid) m_board.moneyNow = m_board.moneyBefore;
    m_money = CRUIBaseScene::GetMoney();
    m_overlayDirection = 1;
    m_clock.timer = 0.1f;
    GoToStep(12);
}

void CMinigameHorseRacing::StepBetExpiry()
{
    if (m_clock.expired) GoToStep(14);
}

void CMinigameHorseRacing::StepIntro()
{
    if (m_subStep == 0) {
        StartCircle(pel::CTaskFade::kCircleOpen);
        std::array<int16_t, 4> lanes = {0, 1, 2, 3};
        // Before the race the names are listed in lane order; Results replaces them with the
        // finish order.
        SetPlates(lanes);
        m_subStep = 1;
        return;
    }
    if (!CircleDone()) return;
    GoToStep(m_special ? 15 : 23);
}

void CMinigameHorseRacing::StepAskTutorial()
{
    const int32_t answer = Conversation(kHrAskTutorial, kHrYes, kHrNo, true);
    // Answer 1 leads to the tutorial and any other to the rules, so a missing talk scene, which
    // answers 0, skips the tutorial.
    if (answer >= 0) GoToStep(answer == 1 ? 16 : 22);
}

void CMinigameHorseRacing::StepTutorial()
{
    if (StepMinigameTutorial(m_tutorialWindow.get(), m_subStep)) GoToStep(21);
}

void CMinigameHorseRacing::StepAskUnderstood()
{
    const int32_t answer = Conversation(kHrAskUnderstood, kHrReadAgain, kHrReady, true);
    if (answer >= 0) GoToStep(answer == 1 ? 22 : 16);
}

void CMinigameHorseRacing::StepReady()
{
    if (Conversation(kHrRules, 0, 0, true) >= 0) GoToStep(23);
}

// The start banner opens only once the message is closed, and StepGo then holds the horses until
// the banner is gone.
void CMinigameHorseRacing::StepCountdown()
{
    if (Conversation(kHrGetSet, 0, 0, false) < 0) return;
    OpenBanner(true);
    GoToStep(24);
}

void CMinigameHorseRacing::StepGo()
{
    if (IsBannerActive()) return;
    for (size_t lane = 0; lane < 4; ++lane) {
        if (m_horses[lane] != nullptr) m_horses[lane]->PlayMotionEx(1, true, kHrBlend);
        if (m_riders[lane] != nullptr) m_riders[lane]->PlayMotionEx(4, true, kHrBlend);
    }
    HrPlaySe(SE_RACE_START);
    m_pauseAllowed = true;
    GoToStep(25);
}

void CMinigameHorseRacing::StepRace()
{
    RaceFrame();
}

// Advances the simulation by one step and turns its report into motion, icons, sound and dust.
// Step gets no frame time, so the race advances per frame, while the dust timers run on real
// seconds.
void CMinigameHorseRacing::RaceFrame()
{
    const HorseRaceFrame frame = m_sim.Step(pel::IsButtonTrigger(kSpurtButton), &HrRand);
    std::array<HorseRaceSimRunner, 4>& runners = m_sim.Runners();
    CMentalIconScene* icons = CMentalIconScene::GetInstance();
    for (size_t lane = 0; lane < 4; ++lane) {
        HorseRaceSimRunner& r = runners[lane];
        if (frame.spurted[lane] && icons != nullptr) {
            const int32_t key = kHrRiderKey + int32_t(lane);
            icons->ShowIcon(kHrRiderCode, key, kHrSpurtIcon, false, -1.0f, false);
            icons->SetIconOffset(key, 7.5f, -10.0f, 0.0f);
        }
        // Horse and rider share one playback speed so that their loops stay together.
        for (CCharaBase* chara : {m_horses[lane], m_riders[lane]}) {
            if (chara != nullptr) chara->SetMotionSpeed(r.motionSpeed);
        }
    }
    if (frame.winnerFinished) HrPlaySe(SE_CHEER);
    // A press does not restart the sound while it is still playing; a spurt the simulation reports
    // as rolled plays it regardless.
    if (frame.playerPressed && !HrSePlaying(SE_SPURT)) HrPlaySe(SE_SPURT);
    if (frame.rolledSpurtSound) HrPlaySe(SE_SPURT);
    if (frame.staminaLevelChanged && icons != nullptr) {
        const int32_t key = kHrHorseKey + HorseRaceSim::kPlayerLane;
        icons->ShowIcon(kHrHorseChara, key, kHrStaminaIcon + frame.staminaLevel, false, -1.0f, false);
        icons->SetIconOffset(key, -12.5f, -5.0f, 0.0f);
    }
    // 7.
    for (size_t lane = 0; lane < 4; ++lane) {
        HorseRaceSimRunner& r = runners[lane];
        // A standing horse raises no dust, and the test also keeps the division below from
        // dividing by zero.
        if (r.motionSpeed > 0.0f) {
            r.dustTimer -= m_clock.frameTime;
            if (r.dustTimer < 0.0f) {
                // Faster horses raise dust more often: at motion speed 1.6 the next puff comes
                // after 0.4 / 1.6 = 0.25 seconds.
                r.dustTimer = kHrDustSeconds / r.motionSpeed;
                const float x = float(r.remaining) / float(HorseRaceSim::kOne) * kHrUnit;
                const float z = kHrLaneZ * float(lane);
                const Eigen::Vector3f zero = Eigen::Vector3f::Zero();
                const Eigen::Vector3f white = Eigen::Vector3f::Ones();
                SpawnEffectByName("cha_001_run", Eigen::Vector3f(x - 5.0f, 0.0f, z + 2.0f), zero, white, 2.0f);
                SpawnEffectByName("cha_001_run", Eigen::Vector3f(x + 10.0f, 0.0f, z + 4.0f), zero, white, 4.0f);
                HrPlaySe(SE_HOOF);
            }
        }
        if (m_horses[lane] != nullptr) m_horses[lane]->UpdateFootContacts(2, true);
    }
    // The race ends when the whole field has stopped, not when the winner arrives. The short timer
    // leaves a beat before StepResults.
    if (frame.allStopped) {
        m_clock.timer = 0.1f;
        m_pauseAllowed = false;
        GoToStep(26);
    }
}

void CMinigameHorseRacing::Results()
{
    MinigameView* view = GetMinigameView();
    const int32_t winner = m_sim.GetWinner();
    if (m_special && winner == HorseRaceSim::kPlayerLane) {
        view->SetHorseRaceFlag(MinigameView::HorseRaceFlag::SpecialWon, true);
        view->SetRaceHorsePrize();
    }
    const std::array<HorseRaceSimRunner, 4>& runners = m_sim.Runners();
    for (size_t i = 0; i < 4; ++i) {
        HorseRaceBoardRow& row = m_board.rows[i];
        // The names too: a race run without betting never filled them.
        row.name = m_names[i];
        row.place = runners[i].place;
        row.odds = runners[i].odds;
        row.isPlayer = runners[i].horse > kHorseCount ? 1 : 0;
        row.tickets = runners[i].tickets;
    }
    m_board.payout = HorseRacePayout(runners, winner);
    // The board keeps the count from before the payout; m_medals takes the new total on the next
    // line. Swapping the two would show the winnings as already added.
    m_board.medalsShown = m_medals;
    m_medals = HorseRaceAddMedals(m_medals, m_board.payout);
    m_board.raceNumber = m_raceIndex + 1;
    // The result message reads these slots, so slot 1 now names the winner.
    SetPlates(m_sim.GetFinishOrder());
}

void CMinigameHorseRacing::StepResults()
{
    if (!m_clock.expired) return;
    Results();
    GoToStep(27);
}

void CMinigameHorseRacing::StepResultMessage()
{
    if (Conversation(kHrResult, 0, 0, false) >= 0) GoToStep(28);
}

void CMinigameHorseRacing::StepResultPause() { GoToStep(29); }

void CMinigameHorseRacing::StepRaceNumber()
{
    if (CAdvScene* adv = CAdvScene::GetInstance()) {
        char text[16];
        std::snprintf(text, sizeof(text), "%d", int(m_board.raceNumber));
        // Overwrites slot 1, which held the winner's name, so this step has to come after the
        // result message. The digits are plain ASCII and widen to UTF-16 one by one.
        adv->SetSubstitution(1, std::u16string(text, text + std::char_traits<char>::length(text)));
    }
    GoToStep(30);
}

void CMinigameHorseRacing::StepShowResults()
{
    if (Conversation(kHrResultBoard, 0, 0, false) < 0) return;
    // Mode 2 is used for a race run without betting and mode 1 for one with bets.
    OpenBetting(m_noBetting ? 2 : 1);
    GoToStep(31);
}

void CMinigameHorseRacing::StepResultsWait()
{
    if (!BettingDone()) return;
    m_overlayDirection = 1;
    GoToStep(32);
}

void CMinigameHorseRacing::StepStoreMedals()
{
    // Until this step the new total lives only in m_medals; here it goes back to the game's
    // record.
    GetMinigameView()->SetHorseRaceMedals(m_medals);
    m_clock.timer = 0.1f;
    GoToStep(33);
}

void CMinigameHorseRacing::StepStoreExpiry()
{
    if (m_clock.expired) GoToStep(34);
}

void CMinigameHorseRacing::StepThanks()
{
    if (Conversation(kHrThanks, 0, 0, true) >= 0) GoToStep(35);
}

void CMinigameHorseRacing::StepFadeOut()
{
    StartCircle(pel::CTaskFade::kCircleClose);
    GoToStep(36);
}

void CMinigameHorseRacing::StepNextRace()
{
    if (!CircleDone()) return;
    // Waits for the circle to close first, so the day advances behind a covered screen. MainState
    // reads the day after this to choose the script's result.
    GetMinigameView()->StartNextHorseRace(kHrSelector);
    GoToStep(37);
}

// MainState sees the mark in the same frame and starts its closing count; the emptied step leaves
// nothing further to run.
void CMinigameHorseRacing::StepFinished()
{
    m_finishedRace = true;
    m_step = {};
}
