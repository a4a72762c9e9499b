// The frisbee game task: the timing gauge throw, the dog's run, practice and the contest.
#include "game/minigame/cminigamefrisbee.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <optional>
#include <span>
#include <string_view>

#include "game/chara/ccharabase.h"
#include "game/field/ctaskmaingame.h"
#include "game/minigame/cmgobj.h"
#include "game/minigame/cmgplayer.h"
#include "game/minigame/cminigameguide.h"
#include "game/minigame/minigamehandback.h"
#include "game/scenes/hud/cmainitembar.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/talk/cadvscene.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "render/fade/crfadecircle.h"
#include "render/fade/ctaskfade.h"
#include "render/model/canimation.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/postchain.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/gamestate/minigameview.h"
#include "ui/gamestate/rucksackview.h"

namespace {

constexpr float kFrisPi = 3.14159265f;
constexpr float kFrisBlend = 0.1f;
constexpr float kFrisDogBlend = 0.05f;
constexpr int32_t kFrisCircleFrames = 15;
constexpr int32_t kFrisMusic = 35;
constexpr int32_t kFrisTutorialKind = 5;
constexpr float kFrisReleaseFrame = 8.0f;
// Added to the yaw each time PlaceModels runs during flight, in radians, so a full turn takes
// about 31 frames.
constexpr float kFrisSpin = 0.2f;


// Messages.
constexpr int32_t kFrisYes = 31000001;
constexpr int32_t kFrisNo = 31000002;
constexpr int32_t kFrisAskTutorial = 31000119;
constexpr int32_t kFrisAskRead = 31000125;
constexpr int32_t kFrisReadAgain = 31000132;
constexpr int32_t kFrisReady = 31000133;
constexpr int32_t kFrisAskAgain = 31000128;
constexpr int32_t kFrisContestFirst = 31000126;
constexpr int32_t kFrisContestSecond = 31000127;
constexpr int32_t kFrisRefused = 31000129;
constexpr int32_t kFrisFound = 31000130;
constexpr int32_t kFrisNothingFound = 31000131;
constexpr int32_t kFrisTitleBest = 31000135;
constexpr int32_t kFrisTitleDistance = 31000134;

// Display nodes.
constexpr int kFrisContestPanelOne = 14;
constexpr int kFrisContestPanelTwo = 26;
constexpr int kFrisPracticePanel = 38;
constexpr int kFrisNewBestNode = 48;
constexpr int kFrisGaugeNode = 53;

// The order matters, because StartState and UpdateDisplay work by index: 0 to 3 are the values, 4
// to 7 their titles and 8 to 11 their units. Entries i, i + 4 and i + 8 belong together. Values 0
// and 1 are the contest throws, 2 the best and 3 the current distance.
constexpr const char* kFrisLabelNodes[CMinigameFrisbee::kLabelCount] = {
    "pos_txt_rst_score_1", "pos_txt_rst_score_2", "pos_txt_rst_score", "pos_dis_score",
    "pos_txt_rst_title_1", "pos_txt_rst_title_2", "pos_txt_rst_title", "pos_dis_sc_title",
    "pos_txt_rst_m_1",     "pos_txt_rst_m_2",     "pos_txt_rst_m",     "pos_txt_dis_m"};

const pel::UIClipDef kFrisCursorClip[] = {{"Cursor", 10, 70, 0, 54, CMinigameFrisbee::kDisplayModel}};

// Spectators by kind and x, then the waiting figures' x.
constexpr int32_t kFrisSpectatorKinds[6] = {3, 26, 13, 17, 18, 28};
constexpr float kFrisSpectatorX[6] = {10, 30, 110, 210, 230, 330};
constexpr float kFrisFigureX[4] = {485, 585, 685, 785};
constexpr float kFrisSceneryZ = 65.0f;

bool FrisLatinDecimalComma(int32_t language) { return CMessage::HasDecimalComma(language); }

std::u16string FrisText(int32_t id)
{
    CMessage* message = CMessage::GetInstance();
    return message != nullptr ? message->GetText(uint32_t(id)) : std::u16string();
}

// A lookup can hand back the shared fallback texture for a name it does not have. That counts as
// not found here, unless the fallback was itself asked for by name, so callers get null and keep
// the texture they had.
pel::CTexture* FrisTexture(const std::string& name)
{
    pel::CTexture* texture = pel::FindTexture(name);
    if (texture == nullptr) return nullptr;
    if (texture == pel::GetTextureFallback() && texture->m_name != name) return nullptr;
    return texture;
}

void FrisShowNode(pel::CModel* model, int node, bool shown)
{
    if (model == nullptr) return;
    if (pel::CBone* bone = model->GetNode(size_t(node))) pel::SetNodeVisible(bone, shown);
}

// Replaces just the first texture of the first mesh's material. A null or empty link on the way
// leaves the node as it was. Anything else using the same material changes with it.
void FrisSetNodeTexture(pel::CModel* model, int node, pel::CTexture* texture)
{
    pel::CBone* bone = model != nullptr ? model->GetNode(size_t(node)) : nullptr;
    if (bone == nullptr || texture == nullptr || bone->m_meshes.empty() || bone->m_meshes.front() == nullptr) return;
    pel::CMaterial* material = bone->m_meshes.front()->m_material;
    if (material == nullptr || material->m_textures.empty()) return;
    material->m_textures.front().texture = texture;
}

std::u16string FrisWiden(const char* text)
{
    std::u16string out;
    // Going through unsigned char keeps a byte above 127 from being sign-extended into a wrong
    // 16-bit character.
    for (const char* p = text; *p != 0; ++p) out.push_back(char16_t(static_cast<unsigned char>(*p)));
    return out;
}

} // namespace

// ---- construction ----

CMinigameFrisbee::CMinigameFrisbee() : CMinigame(true)
{
    // Made here so that StartState and UpdateDisplay can use the labels without testing for null.
    for (std::unique_ptr<CAdvUILabel>& label : m_labels) label = std::make_unique<CAdvUILabel>();
    TakeFieldForMinigame();
    SetupCamera(150.0f, -0.25f, -180.0f);
    m_cameraTarget.y() = 12.5f;
    if (pel::CScreenRender* screen = pel::GetPostChain().screen) screen->m_param1 = 1.7f;
    m_pauseAllowed = false;
}

CMinigameFrisbee::~CMinigameFrisbee()
{
    // A game the script ends early still gives the field back.
    if (!m_ended) {
        if (pel::CRFadeCircle* circle = pel::CRFadeCircle::GetInstance()) circle->ClearCenter();
        HandFieldBackFromMinigame(*this);
        m_ended = true;
    }
    ReleaseLabels();
}

// The labels belong to m_labels and the manager is given plain pointers to them, so they are taken
// out of it before they are destroyed. There is no manager if the task ends before StartState
// builds it.
void CMinigameFrisbee::ReleaseLabels()
{
    if (m_uiManager == nullptr) return;
    for (const std::unique_ptr<CAdvUILabel>& label : m_labels) m_uiManager->RemoveControl(label.get());
}

pel::CTask* CMinigameFrisbee::Construct() { return new (std::nothrow) CMinigameFrisbee; }

void CMinigameFrisbee::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CMinigameFrisbee::Construct); }

void CMinigameFrisbee::SetScriptArgs(int a, int b, int c, int d)
{
    m_args[0] = a;
    m_args[1] = b;
    m_args[2] = c;
    m_args[3] = d;
    m_argsReceived = true;
}

// ---- frame ----

void CMinigameFrisbee::Update(float dt)
{
    // A pause holds back the state function and all it drives: the steps, the flight, the dog and
    // the display. The base update runs in either case.
    const bool paused = TogglePause();
    if (!paused && m_state != nullptr) (this->*m_state)(dt);
    CMinigame::Update(dt);
}

void CMinigameFrisbee::DrawScene(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                 const Eigen::Matrix4f& view)
{
    CMinigame::DrawScene(context, viewProjection, view);
}

// Clearing m_work is part of the change of state: MainState keeps its stage in m_work[0] and
// relies on starting from 0.
void CMinigameFrisbee::SetState(StateFn fn)
{
    m_state = fn;
    m_work.fill(0);
}

// Positions are held in the entry's localPosition and not set through the character pointer, so
// moving the dog needs its entry, found by comparing pointers.
MinigameChara* CMinigameFrisbee::FindDogEntry()
{
    for (MinigameChara& c : m_charas) {
        if (c.chara.get() == m_dogChara) return &c;
    }
    return nullptr;
}

void CMinigameFrisbee::StartState(float dt)
{
    // 1.
    const int32_t param = GetParam();
    // The parameter carries both mode and dog. 1 is the contest with the dog already chosen; 100
    // and up is practice with entry param - 100, so 103 gives mode 0 and entry 3. Other values
    // name no dog and end the game at once.
    m_mode = param > 99 ? 0 : param;
    const MinigameView* view = GetMinigameView();
    std::optional<MinigameView::FrisbeeDog> dog;
    if (view != nullptr) {
        const int32_t entry = param == 1 ? view->GetChosenDogEntry() : param >= 100 ? param - 100 : -1;
        dog = entry >= 0 ? view->GetFrisbeeDog(entry) : std::nullopt;
        // Written only once the table has returned a dog, which is what lets the code after the
        // early return read from it.
        if (dog) m_dogEntry = entry;
    }
    if (m_dogEntry < 0) {
        // Nothing names a dog: the field goes back at once, result 0.
        SetResult(0, 0);
        SetState(&CMinigameFrisbee::EndState);
        // Called directly, so the field is handed back in this same frame and not one frame later.
        EndState(dt);
        return;
    }
    m_dogKind = dog->charaCode;
    // 2.
    m_frisbee = AddObject(kDiscModel, Eigen::Vector3f::Zero());
    if (pel::CBone* root = m_frisbee->GetNode(0)) root->m_translation.y() = 10.0f;
    m_player = AddPlayer(Eigen::Vector3f(-30.0f, 0.0f, 0.0f), 0);
    m_player->SetYaw(kFrisPi / 2.0f);
    m_player->SetMotion(6, kFrisBlend);
    m_player->HoldModel(m_frisbee);
    m_dogChara = AddChara(m_dogKind, Eigen::Vector3f(-15.0f, 0.0f, 0.0f), kDogLookup, 0);
    m_dogChara->SetYaw(kFrisPi / 2.0f);
    m_dogChara->SetTargetYaw(3.0f, false);
    m_dog.bark = FrisbeeBarkSe(m_dogKind);
    // 3.
    if (m_mode == 1) {
        // The table's x values are scaled by 0.625, so the spectators stand from 6.25 to 206.25
        // along the course. The four waiting figures continue the row from 303.125 to 490.625.
        for (size_t i = 0; i < 6; ++i) {
            const Eigen::Vector3f at(0.625f * kFrisSpectatorX[i], 0.0f, kFrisSceneryZ);
            if (CCharaBase* c = AddCharaForKind(kFrisSpectatorKinds[i], at, 200 + int32_t(i))) c->SetYaw(kFrisPi);
        }
        for (size_t i = 0; i < 4; ++i) {
            CMgObj* figure = AddObject("ch_052_0" + std::to_string(i),
                                       Eigen::Vector3f(0.625f * kFrisFigureX[i], 0.0f, kFrisSceneryZ));
            figure->SetYaw(kFrisPi);
            pel::CArcMng* archives = pel::CArcMng::GetInstance();
            const std::span<const uint8_t> motion =
                archives != nullptr ? archives->FindEntry("mo_medium_taiki_loop.zem") : std::span<const uint8_t>();
            // Without the motion data the figures are still placed, just not animated.
            if (!motion.empty()) {
                figure->LoadZemAnimations(motion);
                figure->PlayMotionEx(0, true, 0.0f);
            }
        }
    }
    // 4.
    LoadMinigameArchive(kArchive);
    const std::string sky = "minigame_frisbee_sky";
    BuildScrollingBg("minigame_frisbee", &sky);
    // 5.
    pel::CArcMng* archives = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image =
        archives != nullptr ? archives->FindEntry(kDisplayModel) : std::span<const uint8_t>();
    if (!image.empty()) {
        m_displayModel = std::make_unique<pel::CUIModel>(image);
        pel::CUIModel* d = m_displayModel.get();
        if (pel::CAnimation* first = d->GetAnimation(0)) first->Apply(0.0f, 1.0f);
        d->PlayMotion(0, 0.0f);
        d->SetClipTable(kFrisCursorClip, 1);
        d->PlayClip("Cursor");
        d->SetClipActive("Cursor", true);
        // Speed 0 stops the clip from advancing with time; UpdateDisplay sets its frame from the
        // gauge.
        d->SetClipSpeed("Cursor", 0.0f);
        FrisShowNode(d, 0, true);
    }
    // 6.
    m_uiManager = std::make_unique<pel::CUIManager>();
    const bool latinUnit = [] {
        CMessage* m = CMessage::GetInstance();
        return m != nullptr && FrisLatinDecimalComma(m->GetLanguage());
    }();
    for (int i = 0; i < kLabelCount; ++i) {
        CAdvUILabel& label = *m_labels[size_t(i)];
        label.Setup(m_displayModel.get(), kFrisLabelNodes[i], false, 64, false);
        label.SetVisible(true);
        std::u16string text;
        if (i >= 4 && i <= 6) text = FrisText(kFrisTitleBest);
        if (i == 7) text = FrisText(kFrisTitleDistance);
        if (i >= 8) text = latinUnit ? u" m" : u"M";
        // Remembers what the label shows, so that UpdateDisplay sets a text again only when it
        // differs.
        m_labelTexts[size_t(i)] = text;
        label.SetTextW(text);
        m_uiManager->AddControl(&label);
    }
    // 7.
    if (m_mode == 1) {
        // Each mode hides the other's panels at the start. Practice also hides the new-best node,
        // which UpdateDisplay shows once m_mark is 1.
        FrisShowNode(m_displayModel.get(), kFrisPracticePanel, false);
    } else {
        FrisShowNode(m_displayModel.get(), kFrisContestPanelOne, false);
        FrisShowNode(m_displayModel.get(), kFrisContestPanelTwo, false);
        FrisShowNode(m_displayModel.get(), kFrisNewBestNode, false);
    }
    // 8.
    for (size_t i = 0; i < m_gaugeTextures.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frisbee_gage_%02d", int(i) + 1);
        m_gaugeTextures[i] = FrisTexture(name);
    }
    m_tutorialWindow = std::make_unique<CMinigameTutorialWindow>();
    m_tutorialWindow->Create(m_uiManager.get(), kFrisTutorialKind);
    // 9.
    SetState(&CMinigameFrisbee::MainState);
}

// Stage 0 lets one frame pass, 1 starts the step table, 2 runs one step per frame, and 3 falls to
// the default case and ends the game. A step that calls GoToStep only selects the next one, which
// runs on the following frame.
void CMinigameFrisbee::MainState(float dt)
{
    m_argsReceived = false;
    int32_t& stage = m_work[0];
    switch (stage) {
    case 0:
        stage = 1;
        break;
    case 1:
        m_gameOver = false;
        GoToStep(0);
        (this->*m_step.fn)();
        stage = 2;
        break;
    case 2:
        m_clock.frameTime = dt;
        // The clock moves before the step, so a step that waits on expired sees this frame's time.
        // A timer set inside a step starts counting on the next frame.
        m_clock.CountDown(dt);
        if (m_step.fn != nullptr) (this->*m_step.fn)();
        UpdateDisplay();
        // Tested after UpdateDisplay, so the last step's values still reach the labels.
        if (m_gameOver) stage = 3;
        break;
    default:
        SetState(&CMinigameFrisbee::EndState);
        EndState(dt);
        break;
    }
}

void CMinigameFrisbee::EndState(float /*dt*/)
{
    if (pel::CRFadeCircle* circle = pel::CRFadeCircle::GetInstance()) circle->ClearCenter();
    SetState(&CMinigameFrisbee::IdleState);
    m_finished = true;
    HandBack();
}

// Does its work once. The destructor tests the same m_ended flag, so a game that ended normally
// does not give the field back a second time.
void CMinigameFrisbee::HandBack()
{
    if (m_ended) return;
    HandFieldBackFromMinigame(*this);
    m_ended = true;
    // The base dropped the models; the pointers go with them.
    m_frisbee = nullptr;
    m_player = nullptr;
    m_dogChara = nullptr;
    m_foundItem = nullptr;
}

// Also sets m_subStep to 0, which the fade, conversation and gauge steps use to recognise their
// first frame. A key that is not in the table leaves the current step running.
void CMinigameFrisbee::GoToStep(int32_t key)
{
    static constexpr Step kSteps[kStepCount] = {
        {0, &CMinigameFrisbee::StepReset},
        {1, &CMinigameFrisbee::StepSetUpThrow},
        {2, &CMinigameFrisbee::StepCircleIn},
        {3, &CMinigameFrisbee::StepAskPlay},
        {4, &CMinigameFrisbee::StepTutorial},
        {5, &CMinigameFrisbee::StepNothing},
        {6, &CMinigameFrisbee::StepNothing},
        {7, &CMinigameFrisbee::StepNothing},
        {8, &CMinigameFrisbee::StepNothing},
        {9, &CMinigameFrisbee::StepNothing},
        {10, &CMinigameFrisbee::StepAskRead},
        {11, &CMinigameFrisbee::StepNothing},
        {12, &CMinigameFrisbee::StepCircleInCountdown},
        {13, &CMinigameFrisbee::StepCountdown},
        {14, &CMinigameFrisbee::StepWaitBanner},
        {15, &CMinigameFrisbee::StepGauge},
        {16, &CMinigameFrisbee::StepNothing},
        {17, &CMinigameFrisbee::StepFlightAndDog},
        {18, &CMinigameFrisbee::StepCaught},
        {19, &CMinigameFrisbee::StepFlashPanel},
        {20, &CMinigameFrisbee::StepFailed},
        {21, &CMinigameFrisbee::StepFoundMessage},
        {22, &CMinigameFrisbee::StepNothingFoundMessage},
        {23, &CMinigameFrisbee::StepCount},
        {24, &CMinigameFrisbee::StepAskAgain},
        {25, &CMinigameFrisbee::StepContestFirst},
        {26, &CMinigameFrisbee::StepContestSecond},
        {27, &CMinigameFrisbee::StepRefused},
        {28, &CMinigameFrisbee::StepCircleOut},
        {29, &CMinigameFrisbee::StepFinish},
    };
    for (const Step& s : kSteps) {
        if (s.key == key) {
            m_step = s;
            m_subStep = 0;
            return;
        }
    }
}

// ---- conversation and fades ----

int32_t CMinigameFrisbee::Conversation(int32_t messageId, int32_t option0, int32_t option1)
{
    CAdvScene* adv = CAdvScene::GetInstance();
    // With no talk scene the talk counts as over with answer 0. StepAskPlay then skips the
    // tutorial and StepAskAgain ends the game, so neither waits for a talk that cannot open.
    if (adv == nullptr) return 0;
    if (m_subStep == 0) {
        adv->Open();
        m_subStep = 1;
        return -1;
    }
    return StepMinigameConversation(*adv, m_subStep, messageId, option0, option1);
}

void CMinigameFrisbee::StartCircle(int32_t type)
{
    if (pel::CTaskFade* fade = pel::CTaskFade::GetInstance()) fade->StartFade(type, kFrisCircleFrames, 31, 31, 0);
    if (pel::CRFadeCircle* circle = pel::CRFadeCircle::GetInstance()) circle->SetCenter(0.0f, 0.0f, 0.0f);
}

// A missing fade task counts as done; otherwise the circle steps would wait without end.
bool CMinigameFrisbee::CircleDone() const
{
    const pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    return fade == nullptr || fade->IsDone();
}

// ---- steps ----

void CMinigameFrisbee::StepReset()
{
    if (const MinigameView* view = GetMinigameView()) {
        // If the dog's record is gone, the level, affection, best and throw count keep the values
        // they had.
        if (const std::optional<MinigameView::FrisbeeDog> dog = view->GetFrisbeeDog(m_dogEntry)) {
            m_level = ClampFrisbeeLevel(dog->level);
            m_affection = std::max(dog->affection, 0);
            m_best = dog->best;
            m_throwsToday = std::max(dog->throwsToday, 0);
        }
    }
    m_dog.shown = 0;
    // -1 marks a throw without a distance. FormatDistance shows it as a bar and Finish counts it
    // as 0.
    m_contestThrow = {-1, -1};
    m_throwIndex = 0;
    m_mark = 0;
    m_gameOver = false;
    // While this is 0, StepSetUpThrow leads to the opening question. The question steps set it to
    // 1, and later throws go straight to the countdown.
    m_repeat = 0;
    m_dog.action = 863;
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->SetBgm(kFrisMusic);
    GoToStep(1);
}

// Puts the whole scene back to the start of a throw. It runs for the first throw and again for
// each repeat, which StepFinish starts once the circle has closed over the screen.
void CMinigameFrisbee::StepSetUpThrow()
{
    // Must come first. It takes the disc out of the dog's mouth and returns it to its own parent
    // before the player holds it, and it zeroes the root offset, which would wipe out the 15 set
    // below.
    HoldFrisbee(false);
    if (m_player != nullptr && m_frisbee != nullptr) {
        m_player->HoldModel(m_frisbee);
        if (pel::CBone* root = m_frisbee->GetNode(0)) {
            root->m_translation = Eigen::Vector3f(0.0f, 15.0f, 0.0f);
        }
    }
    // Through the scroll, so that the sky comes back with the ground.
    ScrollWorld(-m_worldScroll);
    for (MinigameChara& c : m_charas) {
        if (c.chara.get() == m_player) c.localPosition = Eigen::Vector3f(-30.0f, 0.0f, 0.0f);
    }
    if (m_player != nullptr) {
        m_player->SetYaw(kFrisPi / 2.0f);
        m_player->SetMotion(6, kFrisBlend);
    }
    if (MinigameChara* d = FindDogEntry()) d->localPosition = Eigen::Vector3f(-15.0f, 0.0f, 0.0f);
    if (m_dogChara != nullptr) m_dogChara->SetYaw(kFrisPi / 2.0f);
    // Both simulations are reset before PlaceModels, which works out the positions from them.
    m_disc.Reset();
    m_dog.Reset();
    PlaceModels();
    if (m_foundItem != nullptr) {
        RemoveObject(m_foundItem);
        m_foundItem = nullptr;
    }
    m_dog.chasing = 0;
    m_dog.outcome = 0;
    m_dog.action = 863;
    m_gauge = kFrisbeeGaugeRest;
    m_dog.shown = 0;
    m_threshold = FrisbeeCatchThreshold(m_level);
    const int32_t number = FrisbeeGaugeTexture(m_level);
    // The texture number is forced into 1 to 13 and then shifted to an index, so 13 picks index
    // 12. If that texture was not found, the gauge keeps the one it has.
    m_shownGaugeTexture = m_gaugeTextures[size_t(std::clamp(number, 1, 13) - 1)];
    FrisSetNodeTexture(m_displayModel.get(), kFrisGaugeNode, m_shownGaugeTexture);
    m_throwing = false;
    m_released = false;
    GoToStep(m_repeat == 1 ? 12 : 2);
}

void CMinigameFrisbee::StepCircleIn()
{
    if (m_subStep == 0) {
        StartCircle(pel::CTaskFade::kCircleOpen);
        m_subStep = 1;
        // Returning here means CircleDone is first asked on the next frame, after the fade has
        // been started.
        return;
    }
    if (CircleDone()) GoToStep(3);
}

void CMinigameFrisbee::StepAskPlay()
{
    const int32_t answer = Conversation(kFrisAskTutorial, kFrisYes, kFrisNo);
    if (answer < 0) return;
    if (answer == 1) {
        GoToStep(4);
    } else {
        m_repeat = 1;
        GoToStep(28);
    }
}

void CMinigameFrisbee::StepTutorial()
{
    if (StepMinigameTutorial(m_tutorialWindow.get(), m_subStep)) GoToStep(10);
}

void CMinigameFrisbee::StepAskRead()
{
    const int32_t answer = Conversation(kFrisAskRead, kFrisReadAgain, kFrisReady);
    if (answer < 0) return;
    if (answer == 1) {
        m_repeat = 1;
        GoToStep(28);
    } else {
        GoToStep(4);
    }
}

void CMinigameFrisbee::StepCircleInCountdown()
{
    if (m_subStep == 0) {
        StartCircle(pel::CTaskFade::kCircleOpen);
        m_subStep = 1;
        return;
    }
    if (!CircleDone()) return;
    if (m_player != nullptr) m_player->SetMotion(7, kFrisBlend);
    m_clock.timer = 0.1f;
    GoToStep(13);
}

void CMinigameFrisbee::StepCountdown()
{
    if (!m_clock.expired) return;
    OpenBanner(true);
    PlaySe(SE_WHISTLE, 1, 0);
    m_gauge = kFrisbeeGaugeRest;
    GoToStep(14);
}

void CMinigameFrisbee::StepWaitBanner()
{
    if (IsBannerActive()) return;
    if (m_player != nullptr) m_player->SetMotion(8, kFrisBlend);
    GoToStep(15);
}

void CMinigameFrisbee::StepGauge()
{
    if (m_subStep == 0) {
        // Speed and acceleration are 16.16 fixed point: the speed starts at 0.25, grows by 0.0625
        // a frame and stops at 3.
        m_gaugeSpeed = 0x4000;
        m_gaugeAcceleration = 0x1000;
        m_subStep = 1;
    }
    if (m_subStep == 1) {
        m_gaugeSpeed = std::min(m_gaugeSpeed + m_gaugeAcceleration, 0x30000);
        // Only whole units are taken off, so the cursor starts slowly: it stands still for 11
        // frames, moves 1 unit a frame from the 12th, 2 from the 28th and 3 from the 44th, unless
        // it wraps first.
        m_gauge -= m_gaugeSpeed >> 16;
        // A lower gauge is a stronger throw. Past the strongest value the cursor starts over from
        // rest at its first speed. The test comes before the button, so a throw cannot use a value
        // beyond the limit.
        if (m_gauge < kFrisbeeGaugeStrongest) {
            m_gauge = kFrisbeeGaugeRest;
            m_gaugeSpeed = 0x4000;
            m_gaugeAcceleration = 0x1000;
        }
        if (pel::IsButtonTrigger(kThrowButton)) {
            if (m_player != nullptr) m_player->PlayMotionEx(9, false, kFrisBlend);
            m_subStep = 2;
        }
        return;
    }
    // The frisbee leaves the hand on frame 8 of the throw; a player without
    // that motion lets it go at once.
    const bool hasMotion = m_player != nullptr && m_player->GetMotionLastFrame(9) > 0.0f;
    // The last condition matters if the motion stops before frame 8: the throw then goes ahead and
    // does not wait for a frame that will not come.
    if (hasMotion && m_player->GetMotionFrameOf(9) < kFrisReleaseFrame && m_player->IsMotionPlaying(9)) return;
    // Pausing is possible from the release until the dog has finished; StepFlightAndDog turns it
    // off again.
    m_pauseAllowed = true;
    Throw();
    GoToStep(17);
}

// The order is fixed. The target is stored in m_dog first because ChooseOutcome reads it from
// there, the disc's launch needs that outcome, and the dog's start takes the launched disc.
void CMinigameFrisbee::Throw()
{
    const int32_t target = FrisbeeThrowTarget(m_gauge);
    m_dog.target = target * kFrisbeeOne;
    const int32_t outcome = ChooseOutcome();
    m_disc.Launch(target, outcome, *this);
    m_dog.Start(target, outcome, m_disc);
    m_dog.chasing = 0;
    m_dog.state = 0;
    m_dog.dustTimer = 0.0f;
    m_disc.landed = 0;
    // It leaves from where the hand holds it; a player without a hand node
    // lets it go where the flight starts.
    Eigen::Vector3f from(FrisbeeDiscWorldX(m_disc.x), FrisbeeDiscWorldY(m_disc.height), 0.0f);
    if (m_player != nullptr) {
        if (const pel::CBone* hand = m_player->GetHandNode()) {
            // The hand's matrix gives a world position, while localPosition does not include the
            // scroll, so the scroll relative to the origin is taken off.
            from = hand->m_world.block<3, 1>(0, 3) - (m_worldScroll - m_origin);
        }
        m_player->ReleaseModel();
    }
    if (m_frisbee != nullptr) {
        m_frisbee->localPosition = from;
        m_frisbee->m_root.m_scale = Eigen::Vector3f::Ones();
        // Removes the offset of 15 that StepSetUpThrow gave the disc for the hand; left in place,
        // it would lift the disc above its computed flight path.
        if (pel::CBone* root = m_frisbee->GetNode(0)) root->m_translation = Eigen::Vector3f::Zero();
    }
    m_discWorld = from;
    // From here on PlaceModels may move the disc. Before this the hand carries it.
    m_released = true;
}

int32_t CMinigameFrisbee::ChooseOutcome()
{
    FrisbeeThrowInput in;
    in.gauge = m_gauge;
    in.threshold = m_threshold;
    in.level = m_level;
    in.affection = m_affection;
    in.throwsToday = m_throwsToday;
    in.mode = m_mode;
    const RucksackView* view = GetRucksackView();
    // No rucksack view counts as no room.
    in.rucksackRoom = view != nullptr && view->HasEmptyRucksackSlot();
    in.target = m_dog.target >> 16;
    const int32_t outcome = ChooseFrisbeeOutcome(in);
    // The choice can change the day's throw count inside the struct, so it is copied back.
    m_throwsToday = in.throwsToday;
    return outcome;
}

void CMinigameFrisbee::StepFlight() { m_disc.Step(m_dog.x, m_dog.height, *this); }

bool CMinigameFrisbee::StepDog() { return m_dog.Step(m_disc, *this, m_clock.frameTime); }

void CMinigameFrisbee::PlaceModels()
{
    m_discWorld = Eigen::Vector3f(FrisbeeDiscWorldX(m_disc.x), FrisbeeDiscWorldY(m_disc.height), 0.0f);
    m_dogWorld = Eigen::Vector3f(FrisbeeDogWorldX(m_dog.x, m_dogKind), FrisbeeDogWorldY(m_dog.height), 0.0f);
    // A held disc is left alone because its root then hangs from the dog's mouth and moves with
    // that bone.
    if (m_frisbee != nullptr && m_released && m_disc.state != CFrisbeeDisc::kHeld) {
        m_frisbee->localPosition = m_discWorld;
        if (m_disc.state == CFrisbeeDisc::kFlying) m_frisbee->AddYaw(kFrisSpin);
    }
    SetDogLocal(m_dog.x, m_dog.height);
    // The scene follows the dog; the sky moves by the parallax with it.
    if (m_dogWorld.x() >= 0.0f) ScrollWorld(Eigen::Vector3f(-m_dogWorld.x() - m_worldScroll.x(), 0.0f, 0.0f));
}

// Ignores its arguments and uses m_dogWorld, so PlaceModels has to work that out first.
void CMinigameFrisbee::SetDogLocal(int32_t, int32_t)
{
    if (MinigameChara* d = FindDogEntry()) d->localPosition = m_dogWorld;
}

// Moves the disc between its own parent and the dog's mouth by rehanging its root bone. The
// original parent is kept in m_discParent, and releasing puts the bone back there.
void CMinigameFrisbee::HoldFrisbee(bool held)
{
    if (m_frisbee == nullptr) return;
    pel::CBone* root = m_frisbee->GetNode(0);
    if (root == nullptr) return;
    pel::CBone* mouth = m_dogChara != nullptr ? m_dogChara->FindNode("frisbee") : nullptr;
    if (held) {
        // Set before looking at the mouth node, so the simulation treats the disc as caught even
        // when the dog's model has no such node.
        m_disc.state = CFrisbeeDisc::kHeld;
        // A second call while the disc is already in the mouth stops here. Going on would store
        // the mouth as the parent to return to, and the disc could not get back to its own.
        if (mouth == nullptr || root->GetParent() == mouth) return;
        m_discParent = root->GetParent();
        if (m_discParent != nullptr) pel::geom::RemoveChildNode(m_discParent, root);
        pel::geom::AddChildNode(mouth, root);
        root->m_translation = Eigen::Vector3f(0.0f, 0.0f, FrisbeeHeldOffset(m_dogKind));
        return;
    }
    if (mouth != nullptr && root->GetParent() == mouth) {
        pel::geom::RemoveChildNode(mouth, root);
        if (m_discParent != nullptr) pel::geom::AddChildNode(m_discParent, root);
    }
    m_discParent = nullptr;
    root->m_translation = Eigen::Vector3f::Zero();
}

void CMinigameFrisbee::StepFlightAndDog()
{
    if (m_dog.state <= 1 && m_frisbee != nullptr) {
        if (pel::CBone* root = m_frisbee->GetNode(0)) root->m_translation.y() = 0.0f;
    }
    // The disc moves first because the dog's step reads it, and the models are placed last from
    // the new state of both.
    StepFlight();
    // Stays set once the dog is done, because a refusal may need several more frames before the
    // step can end.
    if (StepDog()) m_behaviourDone = true;
    PlaceModels();
    if (!m_behaviourDone) return;
    m_pauseAllowed = false;
    switch (m_dog.outcome) {
    case kFrisbeeCatchRun:
    case kFrisbeeCatchJump:
        // A catch is worth one level, or two if the gauge went below the threshold, up to the
        // maximum. The threshold still belongs to the old level; StepSetUpThrow works out the new
        // one for the next throw.
        m_level = std::min(m_level + 1 + (m_gauge < m_threshold ? 1 : 0), kFrisbeeMaxLevel);
        PlaySe(SE_SUCCESS, 1, 0);
        m_clock.timer = 1.0f;
        // The distance is in tenths, so the cap of 9999 stands for 999.9.
        ShowResult(static_cast<uint16_t>(std::clamp(m_dog.shown, 0, 9999)));
        GoToStep(18);
        break;
    case kFrisbeeRefuse:
        // The dog is finished at once, but the disc is still in the air. The step waits until the
        // disc has passed 248 units, landed or come to lie still. m_behaviourDone may stay set
        // because StepRefused leads to the end of the game.
        if (m_disc.x > 248 * kFrisbeeOne || m_disc.landed != 0 || m_disc.state == CFrisbeeDisc::kLying) GoToStep(27);
        return;
    case kFrisbeeDig:
        PlaySe(SE_SUCCESS, 1, 0);
        GoToStep(21);
        break;
    case kFrisbeeDugNothing:
        PlaySe(SE_FAILURE, 1, 0);
        GoToStep(22);
        break;
    default:
        // A miss costs affection only if the gauge came close to the threshold or below it: with a
        // threshold of 50, 65 costs one point and 66 none. Finish does not store affection, so the
        // loss lasts for this game only.
        if (m_gauge < m_threshold + 16) m_affection = std::max(m_affection - 1, 0);
        PlaySe(SE_FAILURE, 1, 0);
        m_clock.timer = 1.0f;
        ShowFailure();
        GoToStep(20);
        break;
    }
    m_behaviourDone = false;
}

void CMinigameFrisbee::StepCaught()
{
    if (!m_clock.expired) return;
    m_clock.timer = 1.0f;
    CloseBanner();
    // The best is raised in both modes and stored by Finish, but the mark for a new best is set in
    // practice only. The contest marks a caught throw with 2 or 4 instead.
    if (m_dog.shown > m_best) {
        m_best = m_dog.shown;
        if (m_mode == 0) m_mark = 1;
    }
    if (m_mode == 1) {
        m_mark = m_throwIndex == 0 ? 2 : 4;
        m_contestThrow[size_t(m_throwIndex == 0 ? 0 : 1)] = m_dog.shown;
    }
    GoToStep(19);
}

void CMinigameFrisbee::StepFlashPanel()
{
    const int node = m_mode == 1 ? (m_throwIndex == 0 ? kFrisContestPanelOne : kFrisContestPanelTwo)
                                 : kFrisPracticePanel;
    if (m_clock.expired) {
        if (m_mark != 0) FrisShowNode(m_displayModel.get(), node, true);
        GoToStep(23);
        return;
    }
    if (m_mark != 0 && m_clock.timer > 0.0f) {
        // Blinks the panel by switching every 0.05 seconds: a timer of 0.97 gives 0 and hides it,
        // 0.92 gives 1 and shows it, 0.87 gives 2 and hides it. When the second is over the panel
        // is left visible.
        FrisShowNode(m_displayModel.get(), node, (int((1.0f - m_clock.timer) * 20.0f) & 1) != 0);
    }
}

void CMinigameFrisbee::StepFailed()
{
    if (!m_clock.expired) return;
    if (m_mode == 1) m_contestThrow[size_t(m_throwIndex == 0 ? 0 : 1)] = -1;
    CloseBanner();
    GoToStep(23);
}

void CMinigameFrisbee::StepFoundMessage()
{
    if (Conversation(kFrisFound, 0, 0) >= 0) GoToStep(23);
}

void CMinigameFrisbee::StepNothingFoundMessage()
{
    if (Conversation(kFrisNothingFound, 0, 0) >= 0) GoToStep(23);
}

void CMinigameFrisbee::StepCount()
{
    // Catches, misses and digs all pass through here and count as throws. A refusal goes from
    // StepRefused to the closing circle, so neither counter rises here.
    ++m_throwIndex;
    ++m_throwsToday;
    if (m_mode == 0) {
        GoToStep(24);
    } else {
        GoToStep(m_throwIndex == 1 ? 25 : 26);
    }
}

void CMinigameFrisbee::StepAskAgain()
{
    const int32_t answer = Conversation(kFrisAskAgain, kFrisYes, kFrisNo);
    if (answer < 0) return;
    m_repeat = answer == 1 ? 1 : 0;
    GoToStep(28);
}

void CMinigameFrisbee::StepContestFirst()
{
    // Leaves m_repeat at 1, as it has been since the opening question, so StepFinish sets up the
    // second throw. StepContestSecond clears it to end the game.
    if (Conversation(kFrisContestFirst, 0, 0) >= 0) GoToStep(28);
}

void CMinigameFrisbee::StepContestSecond()
{
    if (Conversation(kFrisContestSecond, 0, 0) < 0) return;
    m_repeat = 0;
    GoToStep(28);
}

void CMinigameFrisbee::StepRefused()
{
    if (Conversation(kFrisRefused, 0, 0) < 0) return;
    m_repeat = 0;
    GoToStep(28);
}

void CMinigameFrisbee::StepCircleOut()
{
    if (m_subStep == 0) {
        StartCircle(pel::CTaskFade::kCircleClose);
        m_subStep = 1;
        return;
    }
    if (CircleDone()) GoToStep(29);
}

void CMinigameFrisbee::StepFinish()
{
    if (m_repeat == 1) {
        GoToStep(1);
        return;
    }
    // No new step is chosen, yet Finish does not run again: it sets m_gameOver, which MainState
    // sees in this same frame.
    Finish();
}

void CMinigameFrisbee::Finish()
{
    MinigameView* view = GetMinigameView();
    // The day's count is stored as at most 7, however many throws were made.
    if (view != nullptr) view->SetFrisbeeDog(m_dogEntry, m_level, std::min(m_throwsToday, 7), m_best);
    if (m_mode == 1) {
        // The better of the two throws counts, and if both failed the score is 0.
        const int32_t b = std::max({m_contestThrow[0], m_contestThrow[1], 0});
        int32_t placed = -1;
        for (int32_t i = 0; view != nullptr && i < 10; ++i) {
            // An equal score does not skip the place, so the player goes above a rival with the
            // same distance. With rivals at 500, 400 and 300, a 400 takes the second place and
            // moves the old 400 to third.
            if (b < view->GetFrisbeeRival(i).score) continue;
            // Moves the places down from the bottom up, so each entry is copied before it is
            // overwritten. The last one drops out of the table.
            for (int32_t j = 9; j > i; --j) view->SetFrisbeeRival(j, view->GetFrisbeeRival(j - 1));
            view->SetFrisbeeRival(i, {0, b});
            if (i == 0) view->SetDogAwardFlag(m_dogEntry);
            placed = i;
            break;
        }
        // The result is 1 only for first place. Without the view nothing is placed and it is 0.
        SetResult(0, placed == 0 ? 1 : 0);
    }
    m_gameOver = true;
}

// ---- display ----

std::u16string CMinigameFrisbee::FormatDistance(int32_t tenths, bool failedAsBar)
{
    if (failedAsBar && tenths < 0) return u"\u2015 ";
    char text[32];
    // Takes tenths, so 123 becomes "12.3" and 5 becomes "0.5". The decimal comma is put in later
    // by Localise.
    std::snprintf(text, sizeof text, "%2.1f", static_cast<double>(tenths) / 10.0);
    return FrisWiden(text);
}

std::u16string CMinigameFrisbee::Localise(std::u16string text, int32_t language, int32_t fontGroup)
{
    // Changes only texts for font group 0, where "12.3" can become "12,3" and the bar a dash.
    // UpdateDisplay assumes group 1 when there is no message object, which leaves the text as it
    // is.
    if (fontGroup != 0) return text;
    for (char16_t& c : text) {
        if (c == u'.' && FrisLatinDecimalComma(language)) c = u',';
        if (c == u'\u2015') c = u'\u2014';
    }
    return text;
}

void CMinigameFrisbee::UpdateDisplay()
{
    CMessage* message = CMessage::GetInstance();
    const int32_t language = message != nullptr ? message->GetLanguage() : 0;
    const int32_t group = message != nullptr ? message->GetFontGroup() : 1;
    auto set = [&](int i, std::u16string text) {
        text = Localise(std::move(text), language, group);
        // Compared after localising, because the stored texts are localised too. Testing the raw
        // text would find a difference on each frame in a language with a decimal comma.
        if (text == m_labelTexts[size_t(i)]) return;
        m_labelTexts[size_t(i)] = text;
        m_labels[size_t(i)]->SetTextW(text);
    };
    set(3, FormatDistance(m_dog.shown, false));
    if (m_mode == 1) {
        set(0, FormatDistance(m_contestThrow[0], true));
        set(1, FormatDistance(m_contestThrow[1], true));
    } else {
        // A negative best means there is no record yet, and its label is left untouched.
        if (m_best >= 0) set(2, FormatDistance(m_best, false));
        if (m_mark == 1) FrisShowNode(m_displayModel.get(), kFrisNewBestNode, true);
    }
    if (m_displayModel != nullptr) {
        if (pel::UIClipState* clip = m_displayModel->FindClip("Cursor")) {
            // Turns the gauge into a frame of the cursor clip: at rest it is 10, 19 units further
            // 22, and 95 units further 70. The multiplication has to come first, since 60 / 95 in
            // whole numbers is 0.
            clip->current = float((kFrisbeeGaugeRest - m_gauge) * 60 / 95 + 10);
        }
    }
}

// ---- the simulation's stage ----

void CMinigameFrisbee::PlayFrisbeeSe(uint32_t id)
{
    const uint32_t handle = PlaySe(id, 1, 0);
    // Only the bark's handle is kept, since StopFrisbeeSe stops nothing else. A new bark replaces
    // the handle of the one before.
    if (id == m_dog.bark) m_barkHandle = handle;
}

void CMinigameFrisbee::StopFrisbeeSe(uint32_t id)
{
    if (id == m_dog.bark && m_barkHandle != 0) StopSound(m_barkHandle, 0.0f);
}

void CMinigameFrisbee::SpawnFrisbeeEffect(const char* name, int32_t x, int32_t height, float behind)
{
    Eigen::Vector3f at;
    // The running dust follows the dog, shifted back by behind. Other effects use the disc's scale
    // of x and height and ignore behind. The string_view makes this compare the text and not the
    // pointers.
    if (std::string_view(name) == "cha_001_run") {
        at = Eigen::Vector3f(FrisbeeDogWorldX(x, m_dogKind) - behind, FrisbeeDogWorldY(height), 0.0f);
    } else {
        at = Eigen::Vector3f(FrisbeeDiscWorldX(x), FrisbeeDiscWorldY(height), 0.0f);
    }
    SpawnEffectByName(name, at, Eigen::Vector3f::Zero(), Eigen::Vector3f::Ones(), 1.0f);
}

void CMinigameFrisbee::PlayDogAction(const FrisbeeDogAction& action)
{
    if (m_dogChara == nullptr) return;
    m_dogChara->PlayMotionEx(action.motion, action.loop, kFrisDogBlend);
    m_dogChara->SetMotionSpeed(action.speed);
}

float CMinigameFrisbee::GetDogYaw() const { return m_dogChara != nullptr ? m_dogChara->GetYaw() : 0.0f; }

void CMinigameFrisbee::SetDogYaw(float yaw)
{
    if (m_dogChara != nullptr) m_dogChara->SetYaw(yaw);
}

void CMinigameFrisbee::ShowDogMoodIcon()
{
    CAdvScene* adv = CAdvScene::GetInstance();
    if (adv != nullptr && m_dogChara != nullptr) adv->ShowMoodIcon(m_dogChara, 2, 0, 0);
}

void CMinigameFrisbee::GiveFoundItem(int32_t item)
{
    if (RucksackView* rucksack = GetRucksackView()) rucksack->AddRucksackItem(item, 1);
    if (CMainItemBar* bar = GetHudItemBar()) bar->RefreshCells();
    Eigen::Vector3f at = m_dogWorld;
    // The item starts below y 0 and slightly towards positive z from the dog; SetFoundItemHeight
    // moves it up afterwards. StepSetUpThrow removes it before the next throw.
    at.y() = -10.0f;
    at.z() += 12.5f;
    m_foundItem = AddObjectById(item, at);
    if (CAdvScene* adv = CAdvScene::GetInstance()) {
        const ItemTableView* items = GetItemTableView();
        const int32_t name = items != nullptr ? items->GetItemNameMessage(item) : 0;
        // Fills in the item's name for the message that StepFoundMessage opens later, so it has to
        // be set before that step runs.
        adv->SetSubstitution(0, FrisText(name));
    }
}

void CMinigameFrisbee::SetFoundItemHeight(float y)
{
    if (m_foundItem != nullptr) m_foundItem->localPosition.y() = y;
}
