// The notice scene and its window: the message for its kind, shown until decide or cancel.
#include "game/scenes/hud/cerrorscene.h"

#include <iterator>
#include <new>

#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "render/model/cbone.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/uiscenelinks.h"

namespace {

// The scene factory's Construct takes no arguments, so the pair travels through these two
// variables: StartErrorScene writes them and the CErrorScene constructor reads them.
int32_t g_pendingKind = -1;
int32_t g_pendingValue = -1;

constexpr int kClipField = 4;
const pel::UIClipDef kClips[] = {
    {CErrorWindow::kAppearClip, 0.0f, 30.0f, 0, kClipField, CErrorWindow::kModelName},
    {CErrorWindow::kRepeatClip, 60.0f, 120.0f, 1, kClipField, CErrorWindow::kModelName},
    {CErrorWindow::kLeaveClip, 120.0f, 150.0f, 0, kClipField, CErrorWindow::kModelName},
};

// Parts of the conversation window a notice does without.
constexpr int32_t kHiddenNodes[] = {0, 2, 13, 16, 31, 46, 47, CErrorWindow::kLabelNode};
constexpr int32_t kNextMarkNode = 8;
constexpr int32_t kFrameNode = 4;

} // namespace

bool StartErrorScene(int32_t kind, int32_t value)
{
    g_pendingKind = kind;
    g_pendingValue = value;
    // A notice already open has built its text from the earlier pair, so the new values do not
    // change what it shows.
    if (pel::CTaskMng::ExistsTask(kErrorSceneTaskId)) return true;
    // The link may be unset, and the request then fails with false, though the pair stays stored.
    const auto open = GetUiSceneLinks().openSceneWithFade;
    return open != nullptr && open(kErrorSceneTaskId, 0, false);
}

// Most kinds map straight to a message: kind 3 gives 27000003. Kinds 5 and 6 fall to the
// placeholder because their text depends on the value, which the window's constructor looks up.
int32_t CErrorWindow::MessageOfKind(int32_t kind)
{
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
    case 9: return 27000000 + kind;
    case 10: return 7000042;
    default: return kPlaceholderMessage;
    }
}

// The first six ids follow 29000000 plus twice the value, as 13 gives 29000026, but 88 does not,
// so the table cannot be replaced by that formula.
int32_t CErrorWindow::FoundToolName(int32_t value)
{
    switch (value) {
    case 5: return 29000010;
    case 13: return 29000026;
    case 21: return 29000042;
    case 29: return 29000058;
    case 37: return 29000074;
    case 45: return 29000090;
    case 88: return 29000154;
    default: return kPlaceholderMessage;
    }
}

// The value splits into a family (value / 8) and a member (value % 8). Value 19 is member 3 of
// family 2 and gives 8000064; value 20 is member 4 and gives the placeholder. The range check
// comes first, so negative values and those from 48 up never reach the division.
int32_t CErrorWindow::ToolFamilyMessage(int32_t value)
{
    constexpr int32_t kFamilies = 6;
    constexpr int32_t kFamilySize = 8;
    if (value < 0 || value >= kFamilies * kFamilySize) return kPlaceholderMessage;
    const int32_t member = value % kFamilySize;
    if (member == 4 || member == 7) return kPlaceholderMessage;
    return 8000062 + value / kFamilySize;
}

CErrorWindow::CErrorWindow(CRUIBaseScene* scene, int32_t kind, int32_t value) : CRUIBaseObj(scene)
{
    m_controller = pel::GetFirstPad();
    if (scene != nullptr) m_model = scene->LoadModel(kModelName, kPriority);

    SLabelDesc desc;
    desc.model = m_model;
    desc.textNodeIndex = kLabelNode;
    desc.messageId = MessageOfKind(kind);
    desc.align = kLabelAlign;
    desc.sizeOption = kLabelSize;
    // The label asks for m_labelShown through this callback, so clearing the flag in the leave
    // step is enough to hide the text.
    if (m_model != nullptr) m_label = CreateLabel(desc, [this] { return m_labelShown; });
    CMessage* store = CMessage::GetInstance();
    if (m_label != nullptr) {
        m_label->SetRuby(true);
        m_label->SetClipEnabled(true);
        if (store != nullptr && store->GetLanguage() == kKoreanLanguage) {
            m_label->SetTextScale(m_label->m_textScaleX, m_label->m_textScaleY * 1.1f);
        }
    }

    if (m_model != nullptr) {
        // The clip table has to be in place before a clip is started by name.
        m_model->SetClipTable(kClips, static_cast<int>(std::size(kClips)));
        m_model->SetClipActive(kAppearClip, true);
    }
    // The label's node is among the hidden ones, so the text stays away until the appear clip has
    // ended.
    for (int32_t node : kHiddenNodes) ShowNode(node, false);

    // A value of -1 means none was given: the text chosen by kind stays, which for kinds 5 and 6
    // is the placeholder.
    if (m_label == nullptr || value == -1) return;
    if (kind == 5) {
        // The format comes from the archive: only the typed formatter
        // reads it, with the one text.
        if (store != nullptr) {
            m_label->SetTextW(store->Format(kFoundToolFormat, store->GetText(FoundToolName(value))));
        }
    } else if (kind == 6) {
        m_label->SetMessage(static_cast<uint32_t>(ToolFamilyMessage(value)));
    }
    m_label->Invalidate();
}

CErrorWindow::~CErrorWindow() = default;

// A missing model or clip counts as not running, so a layout without the appear clip goes straight
// on to the waiting step.
bool CErrorWindow::IsClipRunning(const char* name)
{
    const pel::UIClipState* clip = m_model != nullptr ? m_model->FindClip(name) : nullptr;
    return clip != nullptr && clip->running != 0;
}

void CErrorWindow::ShowNode(int32_t node, bool shown)
{
    if (m_model != nullptr) pel::SetNodeVisible(m_model->GetNode(static_cast<size_t>(node)), shown);
}

// Stopping everything first keeps two clips from running together; a null name leaves the model
// with none.
void CErrorWindow::SwitchClip(const char* name)
{
    if (m_model == nullptr) return;
    m_model->StopAllClips();
    if (name != nullptr) m_model->SetClipActive(name, true);
}

// One case runs per update, so the opening sound and the first look at the appear clip fall in
// different updates.
void CErrorWindow::Update(float /*seconds*/)
{
    switch (m_step) {
    case kStepOpen:
        MenuSePlay(SE_WINDOW_OPEN);
        m_step = kStepAppear;
        break;
    case kStepAppear:
        if (IsClipRunning(kAppearClip)) break;
        SwitchClip(kRepeatClip);
        ShowNode(kLabelNode, true);
        m_step = kStepWait;
        break;
    case kStepWait:
        // The pad is read in this step alone, so the notice cannot be dismissed before its text is
        // shown.
        if (m_controller == nullptr || (m_controller->GetPressed() & kPadPress) == 0) break;
        SwitchClip(kLeaveClip);
        ShowNode(kNextMarkNode, false);
        MenuSePlay(SE_WINDOW_OPEN);
        m_step = kStepLeave;
        break;
    case kStepLeave:
        if (m_done) break;
        SwitchClip(nullptr);
        ShowNode(kFrameNode, false);
        ShowNode(kLabelNode, false);
        m_labelShown = false;
        // The scene tests this right after the window's update and ends its task in the same
        // frame.
        m_done = true;
        break;
    default:
        break;
    }
}

CErrorScene::CErrorScene() : CRUIBaseScene(Options{})
{
    m_window = std::make_unique<CErrorWindow>(this, g_pendingKind, g_pendingValue);
}

CErrorScene::~CErrorScene() = default;

pel::CTask* CErrorScene::Construct() { return new (std::nothrow) CErrorScene; }

void CErrorScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CErrorScene::Construct); }

int32_t CErrorScene::GetPendingKind() { return g_pendingKind; }

int32_t CErrorScene::GetPendingValue() { return g_pendingValue; }

void CErrorScene::Update(float seconds)
{
    CRUIBaseScene::Update(seconds);
    // The window is not stepped before loading is done, so its opening sound and steps wait for
    // the layout.
    if (!IsLoaded() || !m_window) return;
    m_window->Update(seconds);
    if (m_window->IsDone()) pel::CTaskMng::KillTask(this);
}

void CErrorScene::Draw() { Render(); }

void CErrorScene::Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass)
{
    if (pass != 0) return;
    CRUIBaseScene::Draw(context, camera, pass);
}
