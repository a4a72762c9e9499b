// The character making scene of a new game: character, skin, name, birthday and rules mode.
#include "game/scenes/title/ccharamakescene.h"

#include <cmath>
#include <cstring>
#include <string>

#include <Eigen/Geometry>

#include "game/chara/ccharabase.h"
#include "game/chara/ccharamng.h"
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "game/scenes/title/charamakewindows.h"
#include "geom/mathkit.h"
#include "platform/gfx/gfxtypes.h"
#include "render/camera/cuicamera.h"
#include "render/device/ccontext.h"
#include "render/fade/ctaskfade.h"
#include "render/model/cbone.h"
#include "storage/arc/carcloader.h"
#include "storage/resource/resourcepath.h"
#include "storage/playdata/cplaydata.h"
#include "storage/script/scriptglobals.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctextinput.h"
#include "sys/releasedeferred.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cshopobjzakkabtn.h"

namespace {

using Scene = CCharaMakeScene;

constexpr int32_t kRepeatDelay = 24;
constexpr int32_t kRepeatInterval = 2;
constexpr int32_t kGuideType = 63;
constexpr int32_t kFinishMotion = 2;
constexpr float kFinishProgress = 0.6f;
constexpr float kPageFrames = 20.0f;
constexpr float kSlideFrames = 30.0f;
constexpr unsigned kEaseCurve = 2;
// Radians of turn per unit of x. A node at x = 6.4 gets -0.2094 rad, which is -12 degrees; one at
// x = -6.4 gets +12 degrees, and one in the middle is not turned.
constexpr float kYawPerUnit = -0.20943952f / 6.4f;

// The flags are positional, here and in kRowOptions. Inserting or reordering a field in
// ListCursorOptions silently changes their meaning.
const ListCursorOptions kCharaOptions{true, false, true, false, true, false, false, false, true, false, true};
const ListCursorOptions kRowOptions{false, false, true, true, true, false, false, false, true, false, false};

// Touch and pointer events.
constexpr int32_t kSkinNext = 0x41E00000;
constexpr int32_t kSkinPrevious = 0x41E00001;
// First of three consecutive events: OnTouchEvent subtracts this value, so kSkinDirect + 2 picks
// skin 2.
constexpr int32_t kSkinDirect = 0x41E00002;
constexpr int32_t kCard = 0x41E10000;
// The three row events have to stay consecutive and in row order, because OnTouchEvent gets the
// row by subtracting kNameRow: kRulesRow gives 2.
constexpr int32_t kNameRow = 0x41E20000;
constexpr int32_t kBirthdayRow = 0x41E20001;
constexpr int32_t kRulesRow = 0x41E20002;
constexpr int32_t kSeason = 0x41E30000;
constexpr int32_t kDay = 0x41E40000;
constexpr int32_t kButton = 0x41F50000;
constexpr int32_t kDone = 0x41F60000;

using CharaMake::Profile;
using CharaMake::StartTimer;

// False once the timer has stopped.
bool RunTimer(CRUIValueTime& timer)
{
    // The result is read after the step, so the update in which the timer stops already returns
    // false. Callers apply the timer's value before they act on that, so the end value is still
    // shown.
    if (timer.running) timer.Step();
    return timer.running;
}

void FadeIn(int32_t frames)
{
    pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    // Starts nothing once the fade level is below 1. That lets both the constructor and OnLoaded
    // call this: the second call has no effect if the first fade has already begun to clear the
    // screen.
    if (fade == nullptr || fade->GetFadeLevel() < 1.0f) return;
    fade->SetReverseToClear(true);
    fade->SetClosing(false);
    fade->StartFade(pel::CTaskFade::kReverseAny, frames, pel::CTaskFade::kCodeAll, pel::CTaskFade::kCodeAll, 0);
}

} // namespace

void CCharaMakeRowSort::BuildIndexList(int* count, int /*a*/, int /*b*/, int /*c*/)
{
    // Rows past listed become -1. With listed at 3 and four entries the list is 0, 1, 2, -1 and
    // the count is 3, so the last row is left out of the cursor's list.
    for (int k = 0; k < m_entryCount; ++k) m_indexList[size_t(k)] = k < listed ? k : -1;
    if (count != nullptr) *count = std::min(listed, m_entryCount);
}

CCharaMakeScene::CCharaMakeScene() : CRUIBaseScene(Options{1, 1})
{
    // 2.
    m_charaCursor.Rebuild();
    // Has to be set before Rebuild, because BuildIndexList reads it.
    m_rowCursor.listed = 3;
    m_rowCursor.Rebuild();
    // 3. The character archives open in the character manager.
    const std::string& path = pel::GetResourcePath(kArchive, false);
    // A nothrow new may leave the loader null, and so does an empty path; the destructor tests for
    // it.
    if (!path.empty()) m_loader = new (std::nothrow) pel::CArcLoader(path, 0, nullptr, 0, 1);
    for (int32_t id : kCharaIds) {
        std::string name;
        CCharaBase::GetCharaArchivePath(id, 0, name);
    }
    // 5.
    if (pel::CControllerOld* input = pel::GetFirstPad()) {
        input->SetKeyRepeatDelay(kRepeatDelay);
        input->SetKeyRepeatInterval(kRepeatInterval);
    }
    // 6.
    if (PlayerProfile* profile = Profile()) profile->playerName.Set(u"");
    // 7.
    m_music = PlayBgm(kMusic);
    // The handle is kept in a member because StartEndFade needs it again to stop this very track.
    if (pel::CCrossSound* sound = pel::GetSoundSystem()) sound->SetVolume(m_music, kMusicVolume);
    // 8.
    if (pel::CTaskFade* fade = pel::CTaskFade::GetInstance()) fade->SetOnTop(true);
    FadeIn(30);
    m_camera = std::make_unique<CRMenuCharaCamera>();
}

CCharaMakeScene::~CCharaMakeScene()
{
    if (pel::CTaskFade* fade = pel::CTaskFade::GetInstance()) fade->SetOnTop(false);
    // The flag sits on the pad and would outlast the scene, so it is cleared here whatever row or
    // step the scene ended in.
    SetTextEntryFlag(false);
    if (CCharaMng* charas = CCharaMng::GetInstance()) {
        for (const char* name : kModelNames) charas->RemoveArchivesByName(name, true);
    }
    if (PlayerProfile* profile = Profile()) {
        // Runs however the scene ends: the rules mode goes from the profile into the play data
        // after a cancel too.
        if (CPlaydata* playdata = GetPlaydata()) playdata->Work().rulesMode = profile->making.rulesMode;
    }
    m_previews.Clear();
    m_camera.reset();
    m_cards.reset();
    m_skin.reset();
    m_confirm.reset();
    m_profile.reset();
    m_subtitle.reset();
    m_title.reset();
    m_birthday.reset();
    m_rules.reset();
    m_quit.reset();
    // The models came from the archive: they go before it.
    DeleteControls();
    ReleaseModels();
    if (m_loader != nullptr) pel::ReleaseDeferred(m_loader);
    m_loader = nullptr;
}

pel::CTask* CCharaMakeScene::Construct() { return new (std::nothrow) CCharaMakeScene(); }

uint32_t CCharaMakeScene::Pressed()
{
    const pel::CControllerOld* input = pel::GetFirstPad();
    return input != nullptr ? input->GetPressed() : 0;
}

bool CCharaMakeScene::IsEntryInProgress()
{
    // The name row keeps its entry open; only a composition holds the rows.
    pel::CTextInput* entry = pel::CTextInput::GetInstance();
    // An open entry without a composition returns false, so the rows can still be moved while the
    // name field merely has the focus.
    return entry != nullptr && entry->IsComposing();
}

void CCharaMakeScene::SetTextEntryFlag(bool on)
{
    if (pel::CControllerOld* input = pel::GetFirstPad()) input->m_hookDisabled = on;
}

int32_t CCharaMakeScene::GetStep() const
{
    int32_t step = 0;
    // The step lives in the first bytes of the raw m_work storage. Copying with memcpy avoids
    // alignment and aliasing trouble, and the memset in ChangeState makes every new state read
    // step 0.
    std::memcpy(&step, m_work, sizeof step);
    return step;
}

void CCharaMakeScene::SetStep(int32_t step) { std::memcpy(m_work, &step, sizeof step); }

void CCharaMakeScene::Update(float seconds)
{
    CRUIBaseScene::Update(seconds);
    // A state function may replace m_state while it runs; the new one is first called in the next
    // update. EndAfterFade sets it to null, hence the test.
    if (m_state != nullptr) (this->*m_state)();
    m_previews.Update();
    m_previews.Step(seconds);
}

void CCharaMakeScene::Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass)
{
    static constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Clears on the first pass only, since clearing on a later one would wipe what earlier passes
    // have drawn. It has to happen before the base class draws.
    if (pass == 0 && context.GetContext() != nullptr) {
        // Bounded by both the context's own count and the size limit of the view array; empty
        // slots are skipped.
        for (uint32_t i = 0; i < context.m_targetCount && i < pel::gfx::kMaxRenderTargets; ++i) {
            if (context.m_targetViews[i]) context.GetContext()->ClearRenderTargetView(context.m_targetViews[i], kBlack);
        }
        if (context.m_depthView) {
            context.GetContext()->ClearDepthStencilView(context.m_depthView,
                                                        pel::gfx::kClearDepth | pel::gfx::kClearStencil, 1.0f, 0);
        }
    }
    CRUIBaseScene::Draw(context, camera, pass);
}

void CCharaMakeScene::OnLoaded()
{
    // 1.
    CRUIBaseScene::OnLoaded();
    // 2.
    LoadModel("cm_bg.zem", 0);
    for (int32_t id : kCharaIds) m_previews.AddChara(id, SMenuCharaPose{});
    // 3.
    m_cards = std::make_shared<CUIObj_cm_chara_null>(this, 0);
    AddObject(m_cards);
    m_skin = std::make_shared<CUIObj_cm_flesh_select>(this, 0);
    AddObject(m_skin);
    m_confirm = std::make_shared<CUIObj_cm_window_01>(this, 0);
    AddObject(m_confirm);
    SProfileCallbacks callbacks;
    // The callbacks here and in the windows below capture a bare this, so they must not be called
    // after the scene has been destroyed.
    callbacks.recount = [this] { RecountProfileRows(); };
    callbacks.toFirstIncomplete = [this] { ToFirstIncompleteRow(); };
    m_profile = std::make_shared<CUIObj_cm_profile_null>(this, callbacks);
    AddObject(m_profile);
    m_subtitle = std::make_shared<CUIObj_cm_subtitle>(this);
    AddObject(m_subtitle);
    m_title = std::make_shared<CUIObj_cm_title>(this, kTitleSelect, 0);
    AddObject(m_title);
    m_birthday = std::make_shared<CUIObj_cm_window_02>(this, [this] {
        if (m_profile) m_profile->RefreshBirthdayRow();
    });
    AddObject(m_birthday);
    m_rules = std::make_shared<CUIObj_cm_base_black>(this, [this] {
        if (m_profile) m_profile->RefreshRulesRow();
    });
    AddObject(m_rules);
    SZakkaWindow04Desc quit;
    quit.messageId = 28000060;
    quit.firstCaptionId = 28000103;
    quit.secondCaptionId = 28000104;
    quit.initialChoice = 0;
    m_quit = std::make_shared<CShopObj_zakka_window_04>(this, quit);
    AddObject(m_quit);
    // 4.
    m_quit->SetVisible(false);
    m_confirm->SetVisible(false);
    m_profile->SetAlpha(0.0f);
    m_profile->SetVisible(false);
    m_birthday->SetVisible(false);
    m_rules->SetVisible(false);
    m_cards->SetFocus(true);
    // 5.
    if (PlayerProfile* profile = Profile()) profile->making.skinVariant = kSkinVariants[0];
    for (int32_t id : kCharaIds) {
        if (CRMenuChara* chara = m_previews.FindByCharaId(id)) chara->ApplyTextureVariant(kSkinVariants[0]);
    }
    m_skin->SetCursor(m_skinChoice);
    // 6.
    ReplaceGuideType(GetButtonGuide(), kGuideType);
    // 7.
    RecountProfileRows();
    // 8.
    GetUIManager().UpdateControls(Eigen::Matrix4f::Identity());
    FadeIn(15);
    // 9.
    ChangeState(&Scene::SelectStep);
}

void CCharaMakeScene::RecountProfileRows()
{
    const bool complete = m_profile && m_profile->IsComplete();
    // The fourth row, the one that finishes, is listed only while the profile is complete: 3 rows
    // before, 4 after. The profile window gets this method as its recount callback, so the list
    // can also shrink again.
    m_rowCursor.listed = 3 + (complete ? 1 : 0);
    m_rowCursor.Rebuild();
}

void CCharaMakeScene::MoveRow(int32_t row)
{
    // Cursor and profile window each hold the row, so both are set together; changing one alone
    // would highlight a different row from the one ProfileStep acts on.
    m_rowCursor.SelectItem(row);
    if (m_profile) m_profile->SetRow(row);
}

void CCharaMakeScene::ToFirstIncompleteRow()
{
    if (m_profile) MoveRow(m_profile->FirstIncompleteRow(GetRow()));
}

void CCharaMakeScene::ChangeState(StepFn step)
{
    m_state = step;
    // Zeroes the step along with any other data of the old state, so a state function must not
    // expect values in m_work to survive this call.
    std::memset(m_work, 0, sizeof m_work);
    const std::array<CRUIBaseObj*, 7> touched = {m_cards.get(),    m_skin.get(),  m_confirm.get(), m_profile.get(),
                                                 m_birthday.get(), m_rules.get(), m_quit.get()};
    // Touch is first switched off for all seven windows and then on again for the page that is
    // entered. This function does not turn it on for the dialogs or during the page fades, so the
    // cards cannot be tapped while they fade out.
    for (CRUIBaseObj* window : touched) {
        if (window != nullptr) window->SetTouchEnable(false);
    }
    if (step == &Scene::SelectStep) {
        if (m_cards) m_cards->SetTouchEnable(true);
        if (m_skin) m_skin->SetTouchEnable(true);
    } else if (step == &Scene::ProfileStep) {
        if (m_profile) m_profile->SetTouchEnable(true);
    }
}

void CCharaMakeScene::SelectSkin(int32_t n)
{
    // Wraps in both directions. C++ keeps the sign in a remainder, so -1 % 3 is -1; adding 3 and
    // taking the remainder again gives 2, the last skin. An n of 3 gives 0.
    const int32_t chosen = ((n % 3) + 3) % 3;
    if (chosen == m_skinChoice) return;
    PlaySe(SE_CURSOR_MOVE);
    m_skinChoice = chosen;
    const int32_t variant = kSkinVariants[size_t(chosen)];
    if (PlayerProfile* profile = Profile()) profile->making.skinVariant = variant;
    for (int32_t id : kCharaIds) {
        if (CRMenuChara* chara = m_previews.FindByCharaId(id)) chara->ApplyTextureVariant(variant);
    }
    if (m_skin) m_skin->SetCursor(chosen);
}

void CCharaMakeScene::DrawPreviewChara(int32_t charaId, pel::CBone* node, float verticalFactor, float alpha,
                                       float horizontalFactor)
{
    // Without a preview, a node or visibility nothing is drawn, and the camera and m_previewYaw
    // keep their former values.
    if (charaId == kNoPreview || node == nullptr || !pel::IsNodeVisible(node, true)) return;
    CRMenuChara* chara = m_previews.FindByCharaId(charaId);
    if (chara == nullptr) return;
    chara->SetAlpha(alpha);
    const float x = node->m_world(0, 3);
    const float yaw = x * kYawPerUnit;
    m_previewYaw = yaw;
    chara->SetYaw(yaw);
    const Eigen::Matrix4f world = node->m_world;
    Eigen::Matrix4f placed = world;
    // The translation is removed here and comes back as a camera offset below. The character is
    // thus drawn at the origin with the node's rotation and scale, and the camera shifts it to its
    // place on the screen.
    placed.block<3, 1>(0, 3).setZero();
    Eigen::Matrix4f turn = Eigen::Matrix4f::Identity();
    turn.block<3, 3>(0, 0) = Eigen::Quaternionf(Eigen::AngleAxisf(yaw, Eigen::Vector3f::UnitY())).toRotationMatrix();
    // With the turn on the right, the yaw is applied in the character's own space before the
    // node's rotation and scale.
    chara->SetWorld(placed * turn);
    CRMenuCharaCamera& camera = *m_camera;
    // Scales with the camera's width. At a width of 1000, a factor of 0.1 and x = 2 the offset is
    // 1000 * -0.2 * 1.8 = -360. The vertical offset has neither the sign change nor the 1.8.
    camera.m_offsetX = static_cast<float>(camera.m_width) * -(horizontalFactor * x) * 1.8f;
    camera.m_offsetY = static_cast<float>(camera.m_height) * world(1, 3) * verticalFactor;
    camera.Update();
    // The current UI camera is a global, so it is swapped just for this draw and put back.
    // Otherwise whatever is drawn next would go through the preview's camera.
    pel::CUICamera* const previous = pel::currentUICamera;
    pel::currentUICamera = &camera;
    chara->Draw();
    pel::currentUICamera = previous;
}

void CCharaMakeScene::SelectStep()
{
    const uint32_t pressed = Pressed();
    // Decide wins over cancel when both are pressed in one update. Each branch returns at once, so
    // the cursor and the skin cannot change after the step has been left.
    if (pressed & pel::kPadDecide) {
        if (m_cards) m_cards->SetFocus(false);
        PlaySe(SE_WINDOW_OPEN);
        ChangeState(&Scene::ConfirmStep);
        return;
    }
    if (pressed & pel::kPadCancel) {
        if (m_cards) m_cards->SetFocus(false);
        PlaySe(SE_WINDOW_OPEN);
        ChangeState(&Scene::CancelStep);
        return;
    }
    UpdateListCursor(&m_charaCursor, kCharaOptions, [this](int, int, int) {
        PlaySe(SE_CURSOR_MOVE);
        if (m_cards) m_cards->SetCursor(GetCharacterIndex());
    });
    if (pressed & pel::kPadL1) {
        SelectSkin(m_skinChoice - 1);
    } else if (pressed & pel::kPadR1) {
        SelectSkin(m_skinChoice + 1);
    }
}

template <class Window>
bool CCharaMakeScene::OpeningStep(Window& window, int32_t next)
{
    // Shared opening of the dialogs: step 0 opens, step 1 waits. It also returns true in the
    // update that sets the next step, so the caller's own switch first sees that step one update
    // later. The next value must be neither 0 nor 1.
    switch (GetStep()) {
    case 0:
        window.Open();
        SetStep(1);
        return true;
    case 1:
        if (window.IsOpenDone()) {
            window.OnOpenDone();
            SetStep(next);
        }
        return true;
    default:
        return false;
    }
}

void CCharaMakeScene::ConfirmStep()
{
    CUIObj_cm_window_01* window = m_confirm.get();
    if (window == nullptr) return;
    // Has to come before OpeningStep, which opens the window and leaves step 0 in the same call.
    if (GetStep() == 0) window->SetChara(GetCharacterIndex());
    if (OpeningStep(*window, 10)) return;
    switch (GetStep()) {
    case 10:
        if ((Pressed() & pel::kPadCancel) || window->IsDecided()) SetStep(1000);
        break;
    case 1000:
        window->Close();
        SetStep(1001);
        break;
    case 1001: {
        if (!window->IsCloseDone()) break;
        window->OnCloseDone();
        // Taken before Reset, so the branch below does not depend on what Reset leaves behind.
        const int32_t result = window->GetResult();
        window->Reset();
        // A result of 2 is the one that accepts the character. Any other value returns to the
        // cards with their focus restored.
        if (result == 2) {
            if (PlayerProfile* profile = Profile()) profile->making.characterIndex = GetCharacterIndex();
            ChangeState(&Scene::ToProfileStep);
        } else {
            if (m_cards) m_cards->SetFocus(true);
            window->SetVisible(false);
            ChangeState(&Scene::SelectStep);
        }
        break;
    }
    default:
        break;
    }
}

bool CCharaMakeScene::StepPageFade(bool toProfile, int32_t title)
{
    const bool running = RunTimer(m_timer);
    // Eased from what is left of the timer, so x falls as the value rises. Going to the profile, x
    // = 0.25 gives the selection page an alpha of 0.25 and the profile 0.75; going back, the two
    // swap. Their sum stays 1.
    const float x = EaseValue(kEaseCurve, 1.0f - m_timer.value);
    const float select = toProfile ? x : 1.0f - x;
    const float profile = toProfile ? 1.0f - x : x;
    for (CRUIBaseObj* window : {static_cast<CRUIBaseObj*>(m_cards.get()), static_cast<CRUIBaseObj*>(m_skin.get()),
                                static_cast<CRUIBaseObj*>(m_subtitle.get())}) {
        if (window != nullptr) window->SetAlpha(select);
    }
    if (m_profile) m_profile->SetAlpha(profile);
    // Gets 1 - x in both directions, as the title change runs forward whichever page is being
    // entered.
    if (m_title) m_title->SetTitle(1.0f - x, title);
    return running;
}

void CCharaMakeScene::ToProfileStep()
{
    switch (GetStep()) {
    case 0:
        // The rows are recounted before the cursor is reset, so the cursor starts on a list that
        // matches the current profile.
        RecountProfileRows();
        m_rowCursor.Reset();
        MoveRow(0);
        if (m_profile) {
            m_profile->SetChara(GetCharacterIndex());
            // Made visible before the fade starts; the alpha alone then brings the page in.
            m_profile->SetVisible(true);
        }
        StartTimer(m_timer, kPageFrames);
        SetStep(1);
        break;
    case 1:
        if (StepPageFade(true, kTitleProfile)) break;
        // Hidden only after the fade has ended, as hiding them earlier would cut it short.
        // BackToSelectStep makes them visible again before it fades.
        if (m_cards) m_cards->SetVisible(false);
        if (m_skin) m_skin->SetVisible(false);
        if (m_subtitle) m_subtitle->SetVisible(false);
        ChangeState(&Scene::ProfileStep);
        break;
    default:
        break;
    }
}

void CCharaMakeScene::BackToSelectStep()
{
    switch (GetStep()) {
    case 0:
        for (CRUIBaseObj* window : {static_cast<CRUIBaseObj*>(m_cards.get()), static_cast<CRUIBaseObj*>(m_skin.get()),
                                    static_cast<CRUIBaseObj*>(m_subtitle.get()),
                                    static_cast<CRUIBaseObj*>(m_profile.get())}) {
            if (window != nullptr) window->SetVisible(true);
        }
        StartTimer(m_timer, kPageFrames);
        SetStep(1);
        break;
    case 1:
        if (StepPageFade(false, kTitleSelect)) break;
        if (m_profile) m_profile->SetVisible(false);
        if (m_cards) m_cards->SetFocus(true);
        ChangeState(&Scene::SelectStep);
        break;
    default:
        break;
    }
}

void CCharaMakeScene::ProfileStep()
{
    const uint32_t pressed = Pressed();
    const int32_t row = GetRow();
    if (pressed & pel::kPadCancel) {
        PlaySe(SE_CANCEL);
        SetTextEntryFlag(false);
        ChangeState(&Scene::BackToSelectStep);
        return;
    }
    // Row 0 has no branch here: decide on the name row changes no state and just ends this update.
    if (pressed & pel::kPadDecide) {
        if (row == 1) {
            PlaySe(SE_WINDOW_OPEN);
            ChangeState(&Scene::BirthdayStep);
        } else if (row == 2) {
            PlaySe(SE_WINDOW_OPEN);
            ChangeState(&Scene::RulesStep);
        } else if (row == 3) {
            PlaySe(SE_DECIDE);
            ChangeState(&Scene::FinishStep);
        }
        return;
    }
    if (m_profile) {
        // Runs on every update, not only when the row changes, so the pad flag and the field's
        // focus follow the row even if it was moved by touch or by a callback.
        if (row == 0) {
            SetTextEntryFlag(true);
            m_profile->BeginNameEntry();
        } else {
            SetTextEntryFlag(false);
            m_profile->SetNameFieldFocus(false);
        }
    }
    // While text is being composed the cursor stands still, so keys used for the composition do
    // not move the rows as well.
    if (IsEntryInProgress()) return;
    UpdateListCursor(&m_rowCursor, kRowOptions, [this](int, int, int) {
        PlaySe(SE_CURSOR_MOVE);
        if (m_profile) m_profile->SetRow(GetRow());
    });
}

template <class Window>
void CCharaMakeScene::DialogStep(Window* window)
{
    if (window == nullptr) return;
    // Unlike ConfirmStep this does not close the window itself: it waits until the window reports
    // that it is closed and then until its closing is done. The next ProfileStep goes on with the
    // row cursor as it stands.
    if (OpeningStep(*window, 10)) return;
    switch (GetStep()) {
    case 10:
        if (window->IsClosed()) SetStep(1001);
        break;
    case 1001:
        if (!window->IsCloseDone()) break;
        window->OnCloseDone();
        ChangeState(&Scene::ProfileStep);
        break;
    default:
        break;
    }
}

void CCharaMakeScene::BirthdayStep() { DialogStep(m_birthday.get()); }

void CCharaMakeScene::RulesStep() { DialogStep(m_rules.get()); }

void CCharaMakeScene::StartEndFade(int32_t type, int32_t frames)
{
    // Comes before the test for the fade task, so the music stops even when there is no fade to
    // run.
    if (pel::CCrossSound* sound = pel::GetSoundSystem()) sound->StopByHandle(m_music, 1.0f);
    pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    if (fade == nullptr) return;
    fade->SetReverseToClear(false);
    fade->SetClosing(true);
    fade->StartFade(type, frames, pel::CTaskFade::kCodeAll, pel::CTaskFade::kCodeAll, 0);
}

void CCharaMakeScene::EndAfterFade(int32_t word)
{
    const pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    // Without a fade task there is nothing to wait for, and the scene ends at once.
    if (fade != nullptr && !fade->IsDone()) return;
    // Leaves the outcome to the scripts: FinishStep passes 0 and CancelStep passes 1.
    pel::ScriptGlobalVars[4] = word;
    pel::CTaskMng::KillTask(this);
    // With no state left, a further update before the task is gone does not write the word or kill
    // the task again.
    m_state = nullptr;
}

void CCharaMakeScene::FinishStep()
{
    switch (GetStep()) {
    case 0:
        StartTimer(m_timer, kSlideFrames);
        SetStep(1);
        break;
    case 1: {
        const bool running = RunTimer(m_timer);
        // Eased from the timer's value itself, not from its rest as in StepPageFade.
        const float x = EaseValue(kEaseCurve, m_timer.value);
        if (m_profile) m_profile->SetSlide(x, true);
        if (m_title) m_title->SetTitle(1.0f - x, kTitleFinish);
        if (!running) SetStep(10);
        break;
    }
    case 10:
        // The mask keeps the index within 0 to 3. The motion is started in its own step so that
        // step 11 first asks for its progress in a later update.
        if (CRMenuChara* chara = m_previews.FindByCharaId(kCharaIds[size_t(GetCharacterIndex() & 3)])) {
            chara->ChangeMotion(kFinishMotion);
        }
        SetStep(11);
        break;
    // Goes on as soon as the progress is above 0.6, so the fade to black begins while the motion
    // is still playing.
    case 11: {
        // A preview without that motion never gets there: go on at once.
        CRMenuChara* chara = m_previews.FindByCharaId(kCharaIds[size_t(GetCharacterIndex() & 3)]);
        // That motion's own track: the idle one may still be fading out.
        if (chara == nullptr || chara->GetMotionProgressOf(kFinishMotion, 1.0f) > kFinishProgress) SetStep(1000);
        break;
    }
    case 1000:
        StartEndFade(pel::CTaskFade::kToBlack, 60);
        SetStep(1001);
        break;
    case 1001:
        EndAfterFade(0);
        break;
    default:
        break;
    }
}

void CCharaMakeScene::CancelStep()
{
    CShopObj_zakka_window_04* window = m_quit.get();
    if (window == nullptr) return;
    // Prepares the window before OpeningStep opens it in this same update, as step 0 is over after
    // that call.
    if (GetStep() == 0) window->Init();
    if (OpeningStep(*window, 2)) return;
    switch (GetStep()) {
    case 2:
        if (!(Pressed() & pel::kPadCancel) && !window->IsFinished()) break;
        // The cancel sound belongs to the pad button; a window that has finished through its own
        // choice gets no second sound from here.
        if (!window->IsFinished()) PlaySe(SE_CANCEL);
        SetStep(3);
        break;
    case 3:
        window->Close(true);
        SetStep(4);
        break;
    case 4: {
        if (!window->IsCloseDone()) break;
        // Needs both flags: leaving with the pad's cancel does not set finished, so it counts as a
        // refusal whichever option was marked. Read before OnCloseDone, so that call cannot affect
        // the answer.
        const bool accepted = window->IsFinished() && window->IsAccepted();
        window->OnCloseDone();
        if (accepted) {
            SetStep(1000);
        } else {
            if (m_cards) m_cards->SetFocus(true);
            ChangeState(&Scene::SelectStep);
        }
        break;
    }
    case 1000:
        StartEndFade(pel::CTaskFade::kToWhite, 30);
        SetStep(1001);
        break;
    case 1001:
        EndAfterFade(1);
        break;
    default:
        break;
    }
}

void CCharaMakeScene::OnTouchEvent(int event, int /*param*/)
{
    // No branch asks which state is active. That rests on the touch switches set in ChangeState
    // and, for the shared buttons, on which window is visible.
    if (event == kSkinNext) {
        SelectSkin(m_skinChoice + 1);
    } else if (event == kSkinPrevious) {
        SelectSkin(m_skinChoice - 1);
    } else if (event >= kSkinDirect && event <= kSkinDirect + 2) {
        SelectSkin(event - kSkinDirect);
    } else if (event >= kCard && event < kCard + kCharacters) {
        // A tap selects and confirms in one go. The cursor has to be moved before ConfirmStep
        // runs, since its first step reads GetCharacterIndex.
        m_charaCursor.SelectItem(event - kCard);
        if (m_cards) {
            m_cards->SetCursor(event - kCard);
            m_cards->SetFocus(false);
        }
        PlaySe(SE_WINDOW_OPEN);
        ChangeState(&Scene::ConfirmStep);
    } else if (event == kNameRow) {
        SetTextEntryFlag(true);
        if (m_profile) m_profile->SetNameFieldFocus(true);
        MoveRow(0);
    } else if (event == kBirthdayRow || event == kRulesRow) {
        SetTextEntryFlag(false);
        if (m_profile) m_profile->SetNameFieldFocus(false);
        // Moves the cursor to the tapped row first, so closing the dialog returns to that row and
        // not to the one left behind.
        m_rowCursor.SelectItem(event - kNameRow);
        PlaySe(SE_WINDOW_OPEN);
        if (m_profile) m_profile->SetRow(event - kNameRow);
        ChangeState(event == kBirthdayRow ? &Scene::BirthdayStep : &Scene::RulesStep);
    } else if (event >= kSeason && event < kSeason + CUIObj_cm_window_02::kSeasons) {
        if (m_birthday) m_birthday->SelectSeason(event - kSeason);
    } else if (event >= kDay && event < kDay + CUIObj_cm_window_02::kDays) {
        if (m_birthday) m_birthday->SelectDay(event - kDay);
    } else if (event == kButton || event == kButton + 1) {
        // The dialogs share these two events, and the first visible window in the order below
        // takes the answer. The birthday window gets no answer value: either event confirms it.
        const int32_t answer = event - kButton;
        if (m_confirm && m_confirm->IsVisibleInTree()) {
            m_confirm->SetChoice(answer);
            m_confirm->Decide();
        } else if (m_birthday && m_birthday->IsVisibleInTree()) {
            m_birthday->ConfirmByTouch();
        } else if (m_rules && m_rules->IsVisibleInTree()) {
            m_rules->SetChoice(answer);
            m_rules->Decide();
        } else if (m_quit && m_quit->IsVisibleInTree()) {
            m_quit->SetChoice(answer);
            m_quit->Decide();
        }
    } else if (event == kDone) {
        // An incomplete profile ignores the tap. Row 3 is in the cursor's list only once the
        // profile is complete, so the test also keeps SelectItem(3) valid.
        if (!m_profile || !m_profile->IsComplete()) return;
        m_rowCursor.SelectItem(3);
        PlaySe(SE_DECIDE);
        if (m_profile) m_profile->SetRow(3);
        ChangeState(&Scene::FinishStep);
    }
}
