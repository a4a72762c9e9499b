// The chicken battle task: up to three bouts on a ring against ever stronger rivals.
#include "game/minigame/cminigamesumo.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "game/chara/ccharabase.h"
#include "game/field/ctaskmaingame.h"
#include "game/minigame/cmgplayer.h"
#include "game/minigame/cminigameguide.h"
#include "game/minigame/minigamehandback.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "geom/mathkit.h"
#include "render/fade/crfadecircle.h"
#include "render/fade/ctaskfade.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/postchain.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/cperipheral.h"
#include "ui/gamestate/calendarletterview.h"
#include "ui/gamestate/minigameview.h"

namespace {

// Runs the battle in two layers: Update calls a state function, set up, main and end, and the main
// state calls one numbered step per frame. A bout goes from step 11 (places, rival, versus card)
// through the talks and the countdown to step 10, where m_bout simulates it, then through 13 to 16
// for the result. A win on the first two levels leads back to step 11; a third win or a loss ends
// the game. The models only follow m_bout: after each step UpdateFighters and UpdatePoses copy its
// fixed-point places, actions and poses onto the characters.
constexpr float kSumoPi = 3.14159265f;
constexpr float kSumoDegToRad = kSumoPi / 180.0f;
constexpr float kSumoBlend = 0.1f;
constexpr float kSumoRingScale = 0.625f;
constexpr float kSumoFighterY = 3.25f;
constexpr int32_t kSumoYawFrames = 8;
constexpr int32_t kSumoYawEase = 5;
constexpr int32_t kSumoCircleFrames = 15;
constexpr int32_t kSumoPlayerLookup = 100;
constexpr int32_t kSumoOwnerLookup = 200;

constexpr pel::UIClipDef kSumoVsClips[] = {
    {"Open", 0, 30, 0, 0, CMinigameSumo::kVsModel},
    {"Close", 30, 45, 0, 0, CMinigameSumo::kVsModel},
};
constexpr const char* kSumoLabelNodes[CMinigameSumo::kLabelCount] = {
    "pos_txt_K1_cb_title", "pos_txt_DEF_vsname_l", "pos_txt_DEF_vsname_r"};
constexpr int kSumoVsTitleNode = 10;
constexpr int kSumoVsLeftHenNode = 6;
constexpr int kSumoVsRightHenNode = 9;
constexpr float kSumoVsNodeFrame = 19.0f;

// A place in polar form around the ring's centre: theta in degrees, counted from the z axis
// towards x, and r and y in world units. SetupState turns {12, 120, 45, 0} into x 39.0, z -22.5.
struct SumoPlace {
    int32_t id;
    float theta;
    float r;
    float y;
};
// Fighters first (their ids follow the hen's look), then the onlookers.
constexpr SumoPlace kSumoPlaces[] = {
    {70, 180.0f, 7.5f, 3.25f}, {71, 0.0f, 7.5f, 3.25f},  {12, 120.0f, 45.0f, 0.0f}, {7, 330.0f, 40.0f, 0.0f},
    {28, 50.0f, 40.0f, 0.0f},  {8, 300.0f, 45.0f, 0.0f}, {10, 225.0f, 40.0f, 0.0f}, {6, 270.0f, 35.0f, 0.0f},
};
constexpr const char* kSumoHenMotions[] = {"mo_001_00_ikaku.zem", "mo_001_00_odoroki.zem"};
// By action: stand, walk, idle A, knocked, idle B, jump.
constexpr int32_t kSumoActionMotion[6] = {0, 1, 2, 6, 3, 5};
// By pose: still, watching, cheering, the bout's end.
constexpr int32_t kSumoPoseMotion[4] = {0, 11, 10, 12};
constexpr int32_t kSumoCrowdMotion = 12;

// Messages.
constexpr int32_t kSumoSpeaker = 30000014;
constexpr int32_t kSumoYes = 31000001;
constexpr int32_t kSumoNo = 31000002;
constexpr int32_t kSumoReadAgain = 31000083;
constexpr int32_t kSumoReady = 31000189;
constexpr int32_t kSumoAskTutorial = 31000078;
constexpr int32_t kSumoAskUnderstood = 31000082;
constexpr int32_t kSumoLaterBout = 31000046;
constexpr int32_t kSumoBoutIntro = 31000048;
constexpr int32_t kSumoRivalNames = 31000058;
constexpr int32_t kSumoVsTitles = 31000084;
constexpr int32_t kSumoWinnerIs = 31000052;
constexpr int32_t kSumoAfterWinner = 31000081;

// Scales a 32-bit random value into 0 to n - 1 by keeping the upper half of the product. For n = 6
// the value 0x80000000 gives 3.
uint32_t SumoRandomBelow(uint32_t n) { return uint32_t((uint64_t(Random()) * n) >> 32); }

std::u16string SumoText(int32_t id)
{
    CMessage* message = CMessage::GetInstance();
    return message != nullptr ? message->GetText(uint32_t(id)) : std::u16string();
}

pel::CTexture* SumoTexture(const std::string& name)
{
    pel::CTexture* texture = pel::FindTexture(name);
    if (texture == nullptr) return nullptr;
    if (texture == pel::GetTextureFallback() && texture->m_name != name) return nullptr;
    return texture;
}

void SumoShowNode(pel::CModel* model, int node, bool shown)
{
    if (model == nullptr) return;
    if (pel::CBone* bone = model->GetNode(size_t(node))) pel::SetNodeVisible(bone, shown);
}

// Puts the texture into the first slot of the node's first mesh. A null texture or any missing
// part leaves the node as it was.
void SumoSetNodeTexture(pel::CModel* model, int node, pel::CTexture* texture)
{
    pel::CBone* bone = model != nullptr ? model->GetNode(size_t(node)) : nullptr;
    if (bone == nullptr || texture == nullptr || bone->m_meshes.empty() || bone->m_meshes.front() == nullptr) return;
    pel::CMaterial* material = bone->m_meshes.front()->m_material;
    if (material == nullptr || material->m_textures.empty()) return;
    material->m_textures.front().texture = texture;
}

void SumoShowChara(CCharaBase* chara, bool shown)
{
    if (chara == nullptr) return;
    chara->SetShown(shown);
    if (pel::CBone* root = chara->GetNode(0)) pel::SetNodeVisible(root, shown);
}

// Brings an angle into one turn from 0 up. fmod keeps the sign of its input, so a negative rest
// gets a turn added: -90 degrees becomes 270.
float SumoWrapAngle(float a)
{
    const float turn = 2.0f * kSumoPi;
    a = std::fmod(a, turn);
    return a < 0.0f ? a + turn : a;
}

} // namespace

// ---- construction ----

CMinigameSumo::CMinigameSumo() : CMinigame(true)
{
    for (std::unique_ptr<CAdvUILabel>& label : m_labels) label = std::make_unique<CAdvUILabel>();
    // Capturing this is sound because m_bout is a member and goes with the game.
    m_bout.onMoodIcon = [this](int hen) { ShowMoodIcon(hen); };
    SetupCamera(156.0f, -0.975f, -180.0f);
    m_cameraTarget.z() = 1.25f;
    m_camera.m_lightDirection = Eigen::Vector3f(0.0f, 1.0f, 0.0f);
    if (pel::CScreenRender* screen = pel::GetPostChain().screen) {
        screen->m_param1 = 0.1f;
        screen->m_param1Add = 0.8f;
        screen->m_param2 = 0.6f;
    }
    // Pausing is open during the bout alone: StepReset allows it and StepBout forbids it again
    // once there is an outcome.
    m_pauseAllowed = false;
    if (const MinigameView* view = GetMinigameView()) {
        const MinigameView::BattleHen hen = view->GetBattleHen();
        m_henSlot = hen.slot;
        m_henPresent = hen.present;
        if (hen.present) {
            m_henName = hen.name;
            m_henAffection = hen.affection;
            m_lookVariant = hen.breed;
        }
        // The calendar shows the first year as 1; the battle counts from 0.
        m_year = std::clamp(GetCalendarLetterView()->GetCalendarYear() - 1, 0, kMaxYear);
    }
    SetState(&CMinigameSumo::SetupState);
    // The passes, the environment and the balloons.
    TakeFieldForMinigame();
}

CMinigameSumo::~CMinigameSumo()
{
    // A game the script ends early still gives the field back.
    if (!m_ended) {
        // m_ended tells whether EndState has already done this; the field must be given back once.
        if (pel::CRFadeCircle* circle = pel::CRFadeCircle::GetInstance()) circle->ClearCenter();
        HandFieldBackFromMinigame(*this);
    }
    ReleaseLabels();
}

// Takes the labels off the manager's list before they are destroyed. The manager lives in the base
// class and outlasts this class's members, so it would otherwise be left with dead pointers.
// Before SetupState there is no manager and nothing to do.
void CMinigameSumo::ReleaseLabels()
{
    if (m_uiManager == nullptr) return;
    for (const std::unique_ptr<CAdvUILabel>& label : m_labels) m_uiManager->RemoveControl(label.get());
}

pel::CTask* CMinigameSumo::Construct() { return new (std::nothrow) CMinigameSumo; }

void CMinigameSumo::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CMinigameSumo::Construct); }

void CMinigameSumo::SetScriptArgs(int a, int b, int c, int d)
{
    m_args[0] = a;
    m_args[1] = b;
    m_args[2] = c;
    m_args[3] = d;
    m_argsReceived = true;
}

// ---- frame ----

void CMinigameSumo::Update(float dt)
{
    const bool paused = TogglePause();
    // While paused the state is skipped, which stops the clock, the bout and the turns together;
    // the base update still runs.
    if (!paused && m_state != nullptr) (this->*m_state)(dt);
    CMinigame::Update(dt);
}

void CMinigameSumo::DrawScene(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                              const Eigen::Matrix4f& view)
{
    CMinigame::DrawScene(context, viewProjection, view);
}

void CMinigameSumo::SetState(StateFn fn)
{
    m_state = fn;
    m_stateStep = 0;
}

void CMinigameSumo::SetupState(float /*dt*/)
{
    // 1.
    m_player = AddPlayer(Eigen::Vector3f(0.0f, 0.0f, -35.0f), kSumoPlayerLookup);
    // 2.
    pel::CArcMng* archives = pel::CArcMng::GetInstance();
    for (int i = 0; i < 8; ++i) {
        const SumoPlace& place = kSumoPlaces[i];
        int32_t id = place.id;
        // The player's hen is always fighter 0, so for look 1 the two ids change places and the
        // rival wears the other look.
        if (i < 2 && m_lookVariant == 1) id = i == 0 ? 71 : 70;
        const float theta = place.theta * kSumoDegToRad;
        const Eigen::Vector3f at(place.r * std::sin(theta), place.y, place.r * std::cos(theta));
        CCharaBase* chara = AddChara(id, at, i, 0);
        // Half a turn from its own direction makes each of them face the centre.
        chara->SetYaw(theta + kSumoPi);
        if (i < 2) {
            for (const char* file : kSumoHenMotions) {
                const std::span<const uint8_t> image =
                    archives != nullptr ? archives->FindEntry(file) : std::span<const uint8_t>();
                if (!image.empty()) chara->LoadZemAnimations(image);
            }
            chara->SetScale({1.5f, 1.5f, 1.5f});
            m_fighters[size_t(i)] = chara;
            // UpdateFighters writes m_yaw to the character every frame, so it has to start with
            // the yaw just set.
            m_yaw[size_t(i)] = theta + kSumoPi;
        } else {
            m_onlookers[size_t(i - 2)] = chara;
        }
    }
    // 3.
    LoadMinigameArchive("MG_Sumo");
    // The plaza model can come from either archive; the second is loaded when the first did not
    // bring it.
    if (archives == nullptr || archives->Find("plaza_summer.zem") == nullptr) LoadMinigameArchive("MG_Sumo2");
    AddBgModel("plaza_summer", Eigen::Vector3f::Zero(), false);
    AddBgModel("it_festival_005_00", Eigen::Vector3f::Zero(), false);
    // 4.
    for (int i = 0; i < kOwnerCount; ++i) {
        CMgPlayer* owner = AddMgPlayer("ch_052_0" + std::to_string(i), Eigen::Vector3f(0.0f, 0.0f, 40.0f),
                                       kSumoOwnerLookup + i);
        // All owners are loaded at the same spot. StepBoutSetup later shows the one who belongs to
        // the rival and hides the others.
        owner->SetYaw(kSumoPi);
        m_owners[size_t(i)] = owner;
    }
    // 5.
    m_vsModel = AddLayoutModel(kVsModel);
    if (m_vsModel != nullptr) {
        // The clips sample the last started track, so the motion is started before any clip is
        // played.
        m_vsModel->PlayMotion(0, 0.0f);
        m_vsModel->SetClipTable(kSumoVsClips, 2);
        // Hidden until StepVs has opened the circle.
        SumoShowNode(m_vsModel, 0, false);
    }
    m_uiManager = std::make_unique<pel::CUIManager>();
    for (int i = 0; i < kLabelCount; ++i) {
        CAdvUILabel& label = *m_labels[size_t(i)];
        // The order of the node names fixes what the labels hold: 0 the title, 1 the player's hen,
        // 2 the rival, as StepBoutSetup fills them.
        label.Setup(m_vsModel, kSumoLabelNodes[i], false, 4096, false);
        label.SetVisible(true);
        m_uiManager->AddControl(&label);
    }
    m_henTextures = {SumoTexture("cf_chr_01"), SumoTexture("cf_chr_02")};
    m_tutorialWindow = std::make_unique<CMinigameTutorialWindow>();
    m_tutorialWindow->Create(m_uiManager.get(), kTutorialKind);
    // 6.
    SetState(&CMinigameSumo::ToMainState);
}

void CMinigameSumo::ToMainState(float /*dt*/) { SetState(&CMinigameSumo::MainState); }

void CMinigameSumo::MainState(float dt)
{
    m_argsReceived = false;
    switch (m_stateStep) {
    case 0:
        m_stateStep = 1;
        break;
    case 1:
        GoToStep(0);
        m_stateStep = 2;
        break;
    case 2:
        m_clock.frameTime = dt;
        if (m_step.fn != nullptr) {
            // The clock counts before the step runs, so a timer set by a step starts to count on
            // the next frame.
            m_clock.CountDown(dt);
            (this->*m_step.fn)();
        }
        // Comes after the step, so the models show what the simulation did in this frame.
        UpdateFighters();
        UpdatePoses();
        // The result is already written at this point. Stages 3 and 5 take a frame each, so
        // EndState runs on the third frame after this one.
        if (m_gameOver) m_stateStep = 3;
        break;
    case 3:
        m_stateStep = 5;
        break;
    case 5:
        SetState(&CMinigameSumo::EndState);
        break;
    default:
        break;
    }
}

void CMinigameSumo::EndState(float /*dt*/)
{
    if (pel::CRFadeCircle* circle = pel::CRFadeCircle::GetInstance()) circle->ClearCenter();
    m_finished = true;
    HandFieldBackFromMinigame(*this);
    // Keeps the destructor from handing the field back a second time.
    m_ended = true;
    // The base dropped the models; the pointers go with them.
    m_player = nullptr;
    m_fighters = {};
    m_onlookers = {};
    m_owners = {};
    m_rivalOwner = nullptr;
    m_vsModel = nullptr;
    ReleaseLabels();
    // Update skips a null state, so the task then idles until it is removed.
    SetState(nullptr);
}

// ---- display ----

Eigen::Vector3f CMinigameSumo::FighterPosition(const SumoFighter& hen)
{
    // The bout counts in fixed point with kOne as one ring unit. Subtracting the ring's centre and
    // scaling by 0.625 gives world units: hens at y 58 and 82 stand 24 * 0.625 = 15 apart, the
    // same as their places at radius 7.5 on either side.
    const float one = float(SumoBout::kOne);
    return Eigen::Vector3f((float(hen.x) / one - float(SumoBout::kCentreX)) * kSumoRingScale,
                           float(hen.height) / one * kSumoRingScale + kSumoFighterY,
                           (float(hen.y) / one - float(SumoBout::kCentreY)) * kSumoRingScale);
}

void CMinigameSumo::UpdateFighters()
{
    for (size_t i = 0; i < 2; ++i) {
        SumoFighter& hen = m_bout.hens[i];
        CCharaBase* chara = m_fighters[i];
        if (hen.heading != hen.headingShown) {
            // A heading is a quarter turn: 0 gives 180 degrees, 1 gives 90, 2 gives 0 and 3 gives
            // -90.
            const float target = (2.0f - float(hen.heading & 3u)) * 90.0f * kSumoDegToRad;
            const float from = SumoWrapAngle(m_yaw[i]);
            // Takes the shorter way round. From 0 to -90 the wrapped difference is 270, more than
            // half a turn, so it becomes -90; without this the hen would turn three quarters the
            // wrong way.
            float delta = SumoWrapAngle(target - from);
            if (delta > kSumoPi) delta -= 2.0f * kSumoPi;
            m_yawTween[i].Start(&m_yaw[i], from, delta, float(kSumoYawFrames), kSumoYawEase);
            hen.headingShown = hen.heading;
        }
        if (hen.action != hen.actionShown) {
            // An action beyond the table keeps the running motion, but is still noted as shown.
            if (chara != nullptr && hen.action < 6) chara->PlayMotionEx(kSumoActionMotion[hen.action], true, kSumoBlend);
            hen.actionShown = hen.action;
        }
        // Stepped every frame and not just on a change, since a turn takes 8 frames. The tween
        // writes into m_yaw, which is then given to the character.
        m_yawTween[i].Step();
        if (chara == nullptr) continue;
        chara->SetYaw(m_yaw[i]);
        // The position goes into the base's entry for this character, which is found by comparing
        // pointers.
        for (MinigameChara& c : m_charas) {
            if (c.chara.get() == chara) c.localPosition = FighterPosition(hen);
        }
    }
}

void CMinigameSumo::UpdatePoses()
{
    std::array<CMgPlayer*, 2> who = {m_player, m_rivalOwner};
    for (size_t i = 0; i < 2; ++i) {
        const int32_t pose = m_bout.ownerPose[i];
        // An unchanged pose is skipped so that its motion is not restarted every frame. One
        // outside 0 to 3 is ignored and not noted as shown.
        if (pose == m_poseShown[i] || pose < 0 || pose > 3) continue;
        if (who[i] != nullptr) who[i]->PlayMotionEx(kSumoPoseMotion[pose], true, kSumoBlend);
        m_poseShown[i] = pose;
    }
    if (m_bout.crowd != m_crowdShown) {
        // One figure, the last onlooker, acts for the whole crowd.
        if (CCharaBase* crowd = m_onlookers[kOnlookerCount - 1]) {
            crowd->PlayMotionEx(m_bout.crowd != 0 ? kSumoCrowdMotion : 0, false, kSumoBlend);
        }
        m_crowdShown = m_bout.crowd;
    }
}

void CMinigameSumo::ShowMoodIcon(int hen)
{
    CAdvScene* adv = CAdvScene::GetInstance();
    CCharaBase* chara = m_fighters[size_t(hen & 1)];
    if (adv != nullptr && chara != nullptr) adv->ShowMoodIcon(chara, SumoBout::kMoodIconHit, 0, 0);
}

// ---- steps ----

void CMinigameSumo::GoToStep(int32_t id)
{
    static constexpr Step kSteps[] = {
        {0, &CMinigameSumo::StepFirst},         {1, &CMinigameSumo::StepNext},
        {2, &CMinigameSumo::StepChoose},        {3, &CMinigameSumo::StepQuestion},
        {4, &CMinigameSumo::StepTutorial},      {5, &CMinigameSumo::StepTutorialAgain},
        {6, &CMinigameSumo::StepLaterBout},     {7, &CMinigameSumo::StepCountdown},
        {8, &CMinigameSumo::StepWaitBanner},    {9, &CMinigameSumo::StepReset},
        {10, &CMinigameSumo::StepBout},         {11, &CMinigameSumo::StepBoutSetup},
        {12, &CMinigameSumo::StepVs},           {13, &CMinigameSumo::StepFinish},
        {14, &CMinigameSumo::StepWinner},       {15, &CMinigameSumo::StepAfterWinner},
        {16, &CMinigameSumo::StepEndOfBout},
    };
    // An unknown id leaves the current step running. Otherwise the sub-step goes back to 0, which
    // the steps rely on for their first call, and the new step first runs on the next frame.
    for (const Step& s : kSteps) {
        if (s.id == id) {
            m_step = s;
            m_subStep = 0;
            return;
        }
    }
}

// Returns -1 while the talk runs and the chosen option when it is over, so a step calls it every
// frame until the answer is 0 or more. Kind 0 asks yes or no, kind 1 is a message, kind 2 offers
// to read again. The first call only opens the window; the message follows from the next frame.
// Without a talk scene the answer is 0 at once and the game goes on.
int32_t CMinigameSumo::Conversation(int32_t kind, int32_t messageId)
{
    CAdvScene* adv = CAdvScene::GetInstance();
    if (adv == nullptr) return 0;
    if (m_subStep == 0) {
        adv->Open();
        adv->SetPortrait(0, 0);
        adv->SetSpeakerNameById(kSumoSpeaker, 1, 0);
        m_subStep = 1;
        return -1;
    }
    // Kind 1 is a plain message (no first choice).
    const int32_t first = kind == 1 ? 0 : kind == 0 ? kSumoYes : kSumoReadAgain;
    const int32_t second = kind == 1 ? 0 : kind == 0 ? kSumoNo : kSumoReady;
    return StepMinigameConversation(*adv, m_subStep, messageId, first, second);
}

// Sets the tuning back to its defaults as well. StepReset, which runs before every bout, resets
// the bout alone and leaves the tuning as it is.
void CMinigameSumo::ResetTuningAndBout()
{
    m_bout.tuning = SumoTuning{};
    m_bout.Reset(m_henAffection, m_boutLevel, m_year);
}

// Runs once per game and sets what spans the bouts: level, victory and music. Later bouts come in
// at step 11 and keep these.
void CMinigameSumo::StepFirst()
{
    ResetBanner();
    m_gameOver = false;
    m_victory = false;
    m_boutLevel = 0;
    ResetTuningAndBout();
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->SetBgm(kMusic);
    GoToStep(11);
}

void CMinigameSumo::StepNext() { GoToStep(2); }

// The tutorial is offered before the first bout; later bouts get a message in its place.
void CMinigameSumo::StepChoose() { GoToStep(m_boutLevel == 0 ? 3 : 6); }

void CMinigameSumo::StepQuestion()
{
    const int32_t answer = Conversation(0, kSumoAskTutorial);
    // Answer 1 opens the tutorial. Answer 0, which is also what a missing talk scene gives, goes
    // straight to the bout.
    if (answer >= 0) GoToStep(answer == 1 ? 4 : 7);
}

void CMinigameSumo::StepTutorial()
{
    if (StepMinigameTutorial(m_tutorialWindow.get(), m_subStep)) GoToStep(5);
}

void CMinigameSumo::StepTutorialAgain()
{
    const int32_t answer = Conversation(2, kSumoAskUnderstood);
    // Here 1 goes on to the bout and 0 shows the tutorial again, as often as the player asks for
    // it.
    if (answer >= 0) GoToStep(answer == 1 ? 7 : 4);
}

void CMinigameSumo::StepLaterBout()
{
    const int32_t answer = Conversation(1, m_boutLevel == 1 ? kSumoLaterBout : kSumoLaterBout + 1);
    if (answer >= 0) GoToStep(7);
}

void CMinigameSumo::StepCountdown()
{
    const int32_t level = std::clamp(m_boutLevel, 0, 2);
    if (Conversation(1, kSumoBoutIntro + level) < 0) return;
    OpenBanner(true);
    GoToStep(8);
}

void CMinigameSumo::StepWaitBanner()
{
    if (!IsBannerActive()) GoToStep(9);
}

void CMinigameSumo::StepReset()
{
    // StepBoutSetup placed the hens for the scene behind the talks; the bout itself starts from
    // this reset, once the banner is gone. The names given there are read again in StepWinner.
    m_bout.Reset(m_henAffection, m_boutLevel, m_year);
    m_pauseAllowed = true;
    GoToStep(10);
}

void CMinigameSumo::StepBout()
{
    // One simulation step per frame, independent of dt. The outcome is kept in a member because
    // StepWinner and StepEndOfBout need it later.
    m_outcome = m_bout.Step(pel::IsButtonTrigger(kJumpButton));
    if (m_outcome == SumoBout::Outcome::kNone) return;
    m_pauseAllowed = false;
    GoToStep(13);
}

void CMinigameSumo::StepBoutSetup()
{
    for (SumoFighter& hen : m_bout.hens) {
        hen.height = 0;
        hen.action = SumoFighter::kIdleA;
        hen.speed = m_bout.tuning.baseSpeed;
    }
    SumoFighter& player = m_bout.hens[0];
    SumoFighter& rival = m_bout.hens[1];
    player.x = 120 * SumoBout::kOne;
    player.y = 58 * SumoBout::kOne;
    // Heading and shown heading are set together so that UpdateFighters starts no turn. Headings 2
    // and 0 match the yaws 0 and pi set below, which makes the hens face each other.
    player.heading = player.headingShown = 2;
    rival.x = 120 * SumoBout::kOne;
    rival.y = 82 * SumoBout::kOne;
    rival.heading = rival.headingShown = 0;
    for (size_t i = 0; i < 2; ++i) {
        // Drops a turn left over from the last bout, which would otherwise go on writing into
        // m_yaw.
        m_yawTween[i].Start(nullptr, 0.0f, 0.0f, 0.0f, 0);
        m_yawTween[i].Finish();
    }
    m_yaw = {0.0f, kSumoPi};
    m_bout.ownerPose = {1, 1};
    m_bout.crowd = 0;
    player.name = m_henName;

    static constexpr uint32_t kSumoRivalCount[3] = {6, 7, 7};
    // Each start is the sum of the counts before it, so the levels share no rival: level 0 draws 0
    // to 5, level 1 draws 6 to 12 and level 2 draws 13 to 19.
    static constexpr int32_t kSumoRivalFirst[3] = {0, 6, 13};
    const int32_t level = std::clamp(m_boutLevel, 0, 2);
    m_rivalNumber = kSumoRivalFirst[level] + int32_t(SumoRandomBelow(kSumoRivalCount[level]));
    rival.name = SumoText(kSumoRivalNames + m_rivalNumber);
    // There are more rivals than owner models can be told apart by, so the number wraps and
    // several rivals share an owner.
    m_rivalOwner = m_owners[size_t(m_rivalNumber % kOwnerCount)];
    for (CMgPlayer* owner : m_owners) SumoShowChara(owner, owner == m_rivalOwner);
    // The new owner is another model that has not played this pose yet. An impossible value makes
    // UpdatePoses start the motion even if the pose is the same as before.
    m_poseShown[1] = -1;

    m_labels[0]->SetTextW(SumoText(kSumoVsTitles + level));
    m_labels[1]->SetTextW(player.name);
    m_labels[2]->SetTextW(rival.name);
    pel::CTexture* own = m_henTextures[m_lookVariant == 0 ? 0 : 1];
    pel::CTexture* other = m_henTextures[m_lookVariant == 0 ? 1 : 0];
    SumoSetNodeTexture(m_vsModel, kSumoVsLeftHenNode, own);
    SumoSetNodeTexture(m_vsModel, kSumoVsRightHenNode, other);
    GoToStep(12);
}

void CMinigameSumo::StartCircle(int32_t type)
{
    if (pel::CTaskFade* fade = pel::CTaskFade::GetInstance()) fade->StartFade(type, kSumoCircleFrames, 31, 31, 0);
    if (pel::CRFadeCircle* circle = pel::CRFadeCircle::GetInstance()) circle->SetCenter(0.0f, 0.0f, 0.0f);
}

// True without a fade task as well, so the steps waiting for the circle cannot hang.
bool CMinigameSumo::CircleDone()
{
    const pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    return fade == nullptr || fade->IsDone();
}

// Shows the versus card in four sub-steps: open the circle, start the Open clip, wait for a
// button, then play Close and hide the model before step 1.
void CMinigameSumo::StepVs()
{
    switch (m_subStep) {
    case 0:
        StartCircle(pel::CTaskFade::kCircleOpen);
        m_subStep = 1;
        break;
    case 1:
        if (!CircleDone()) break;
        SumoShowNode(m_vsModel, 0, true);
        if (m_vsModel != nullptr) {
            m_vsModel->PlayClip("Open");
            m_vsModel->SetClipActive("Open", true);
        }
        SumoShowNode(m_vsModel, kSumoVsTitleNode, false);
        m_clock.timer = 1.0f;
        m_subStep = 2;
        break;
    case 2: {
        const pel::UIClipState* open = m_vsModel != nullptr ? m_vsModel->FindClip("Open") : nullptr;
        // The title stays hidden until the clip has reached frame 19 of its 30.
        if (open != nullptr && open->current >= kSumoVsNodeFrame) SumoShowNode(m_vsModel, kSumoVsTitleNode, true);
        // A missing clip counts as ended. Until the end no button is read, so a press during the
        // opening does not close the card.
        const bool ended = open == nullptr || open->running == 0;
        if (!ended) break;
        if (!pel::IsButtonTrigger(kJumpButton) && !pel::IsButtonTrigger(kCloseButton)) break;
        // Shown once more for the case that there was no clip to reach that frame.
        SumoShowNode(m_vsModel, kSumoVsTitleNode, true);
        if (m_vsModel != nullptr) {
            m_vsModel->PlayClip("Close");
            m_vsModel->SetClipActive("Close", true);
        }
        m_clock.timer = 0.5f;
        m_subStep = 3;
        break;
    }
    default: {
        const pel::UIClipState* close = m_vsModel != nullptr ? m_vsModel->FindClip("Close") : nullptr;
        if (close != nullptr && close->running != 0) break;
        SumoShowNode(m_vsModel, 0, false);
        GoToStep(1);
        break;
    }
    }
}

void CMinigameSumo::StepFinish()
{
    // m_bout.Step no longer runs after the outcome, so this step and the next keep calling
    // StepLandingArcs themselves.
    m_bout.StepLandingArcs();
    if (m_subStep == 0) {
        ShowFinish();
        m_clock.timer = 1.0f;
        m_subStep = 1;
        return;
    }
    if (!m_clock.expired) return;
    CloseBanner();
    GoToStep(14);
}

void CMinigameSumo::StepWinner()
{
    m_bout.StepLandingArcs();
    if (Conversation(1, kSumoWinnerIs) < 0) return;
    const bool playerOut = m_outcome == SumoBout::Outcome::kPlayerOut;
    // Set when this message has closed, because it is meant for the one in step 15. If the
    // player's hen is out, the name is the rival's.
    if (CAdvScene* adv = CAdvScene::GetInstance()) adv->SetSubstitution(0, m_bout.hens[playerOut ? 1 : 0].name);
    GoToStep(15);
}

void CMinigameSumo::StepAfterWinner()
{
    if (Conversation(1, kSumoAfterWinner) >= 0) GoToStep(16);
}

// Closes the circle first, then decides. Wins on levels 0 and 1 raise the level and go to step 11,
// whose versus card opens the circle again; a win on level 2 is the victory. Anything else than a
// win ends the game at once, whatever was won before.
void CMinigameSumo::StepEndOfBout()
{
    if (m_subStep == 0) {
        StartCircle(pel::CTaskFade::kCircleClose);
        m_subStep = 1;
        return;
    }
    if (!CircleDone()) return;
    if (m_outcome == SumoBout::Outcome::kRivalOut) {
        if (m_boutLevel < 2) {
            ++m_boutLevel;
            GoToStep(11);
            return;
        }
        m_gameOver = true;
        m_victory = true;
    } else {
        m_gameOver = true;
    }
    // The prize is for a real hen in its slot; a player without one still gets result 1 for the
    // victory.
    if (m_victory && m_henPresent) {
        if (MinigameView* view = GetMinigameView()) view->SetHenPrize(m_henSlot);
    }
    SetResult(0, m_victory ? 1 : 0);
    // With no step set, the main state calls none while it winds down.
    m_step = {};
}
