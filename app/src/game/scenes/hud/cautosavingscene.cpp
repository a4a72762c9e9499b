/*
 * Shows the progress and outcome of an automatic save as a small mark that opens and closes by
 * itself. The scene only sends show events to its one window; the window fades in, opens, and from
 * then on polls the save file's write status. A finished or failed write switches it to a second
 * state that shows the result for a moment, and both states end by sending the window its own hide
 * event. A refused save takes the same path but is told apart by the event's parameter, so the
 * write status is not consulted for it.
 */
#include "game/scenes/hud/cautosavingscene.h"

#include <cstring>
#include <string>

#include "render/model/cbone.h"
#include "storage/savefile/cwinsave.h"
#include "ui/cuishopmodel.h"

namespace {

constexpr unsigned kLinearFade = 0;

SWindowObjDesc MarkDesc()
{
    const char* model = CAutoSavingObj::kModelName;
    const std::vector<pel::UIClipDef> clips = {
        {CAutoSavingObj::kAppearClip, 0.0f, 40.0f, 0, 0, model},
        {CAutoSavingObj::kRepeatClip, 40.0f, 120.0f, 1, 0, model},
        {CAutoSavingObj::kLeaveClip, 120.0f, 160.0f, 0, 0, model},
    };
    SWindowObjDesc desc;
    desc.Set(model, 0, -1, 0.0f, clips, "", CAutoSavingObj::kAppearClip, CAutoSavingObj::kLeaveClip, {}, {}, {});
    return desc;
}

// With no save object the answer is the "none" status, which UpdateOpened treats as nothing to
// report and hides the mark.
int SaveStatus()
{
    pel::CWinSave* save = pel::GetWinSave();
    return save != nullptr ? save->GetWriteStatus() : pel::kSaveStatusNone;
}

} // namespace

CAutoSavingObj::CAutoSavingObj(CRUIBaseScene* scene, CUIWindowObj* parent) : CUIWindowObj(scene, parent, MarkDesc())
{
    if (m_model == nullptr) return;
    // The mark's one text sits on the layout's first text node.
    for (size_t i = 0; i < m_model->m_nodes.size(); ++i) {
        pel::CBone* node = m_model->m_nodes[i].get();
        if (node == nullptr || node->GetName().find("pos_txt") == std::string::npos) continue;
        SLabelDesc label;
        label.model = m_model;
        label.textNodeIndex = static_cast<int32_t>(i);
        label.messageId = kSavingMessage;
        windowLabels.push_back(CreateLabel(label));
        labelNodes.push_back(node);
        break;
    }
}

CAutoSavingObj::~CAutoSavingObj() = default;

std::shared_ptr<CRUIBaseObj> CAutoSavingObj::Create(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t)
{
    return std::make_shared<CAutoSavingObj>(scene, parent);
}

void CAutoSavingObj::ShowMessage(int32_t messageId)
{
    m_shownMessage = messageId;
    SetLabelTextById(0, messageId);
}

void CAutoSavingObj::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t parameter)
{
    switch (event) {
    case kEventShow:
        // Both flags are set anew for each show, so a refusal or a result from an earlier save
        // does not carry over to this one.
        m_showingResult = false;
        m_refused = parameter == kRefused;
        ShowMessage(kSavingMessage);
        StartFade(0.0f, 1.0f, kFadeSeconds, kLinearFade, {}, [this] {
            // The fade made the window active; opening plays its clip only
            // from closed.
            SetActive(false);
            Open({}, false, false);
        }, false);
        break;
    case kEventHide:
        StartFade(1.0f, 0.0f, kFadeSeconds, kLinearFade, {}, [this] { Close({}, false); }, false);
        break;
    default:
        break;
    }
}

void CAutoSavingObj::UpdateOpened(float seconds)
{
    const float elapsed = GetElapsed() + seconds;
    SetElapsed(elapsed);
    // The limit is tested before the status, so a write still pending after 10 seconds hides the
    // mark without an outcome.
    if (elapsed >= kLimitSeconds) {
        SendEventTo(this, this, kEventHide, 0, true, 0, 0);
        return;
    }
    if (elapsed < kFirstReadSeconds) return;
    if (m_refused) {
        ShowResult(kFailedMessage);
        return;
    }
    switch (SaveStatus()) {
    case pel::kSaveStatusPending: break;
    case pel::kSaveStatusDone: ShowResult(kSavedMessage); break;
    case pel::kSaveStatusFailed: ShowResult(kFailedMessage); break;
    // A status that is neither pending, done nor failed has no outcome to tell, so the mark goes
    // away without a result text.
    default: SendEventTo(this, this, kEventHide, 0, true, 0, 0); break;
    }
}

void CAutoSavingObj::ShowResult(int32_t messageId)
{
    SetState([this](float s) { StepResult(s); });
    // The id is stored after SetState, so nothing that call does to the state's work bytes can
    // overwrite it. StepResult reads it back from the same offset on its first frame.
    std::memcpy(stateWork + kResultMessageOffset, &messageId, sizeof messageId);
}

void CAutoSavingObj::StepResult(float seconds)
{
    // The text changes once, on the state's first frame; later frames only count the time up to
    // kResultSeconds.
    if (IsStateFirstFrame()) {
        int32_t messageId = 0;
        std::memcpy(&messageId, stateWork + kResultMessageOffset, sizeof messageId);
        m_showingResult = true;
        ShowMessage(messageId);
    }
    const float elapsed = GetElapsed() + seconds;
    SetElapsed(elapsed);
    if (elapsed >= kResultSeconds) SendEventTo(this, this, kEventHide, 0, true, 0, 0);
}

CAutoSavingScene::CAutoSavingScene() : CRUIBaseScene(Options{})
{
    // The root stays active: the mark itself opens and closes.
    m_root = CUIWindowObj::CreateTree(this, {true, {{&CAutoSavingObj::Create, 0, false}}});
    if (!m_root->GetChildren().empty()) m_window = dynamic_cast<CAutoSavingObj*>(m_root->GetChildren().front().get());
}

CAutoSavingScene::~CAutoSavingScene()
{
    // m_window points into the tree that m_root owns, so it is cleared before the tree goes.
    m_window = nullptr;
    CUIWindowObj::DestroyNow(m_root);
}

void CAutoSavingScene::Show()
{
    CUIWindowObj::SendEventTo(m_window, m_root.get(), CAutoSavingObj::kEventShow, 0, true, 0, 0);
}

void CAutoSavingScene::ShowRefused()
{
    CUIWindowObj::SendEventTo(m_window, m_root.get(), CAutoSavingObj::kEventShow, CAutoSavingObj::kRefused, true, 0, 0);
}

void CAutoSavingScene::Hide()
{
    // This closes the window directly, without the fade that the hide event starts.
    if (m_window != nullptr && m_window->IsActive()) m_window->Close({}, false);
}

void CAutoSavingScene::Update(float seconds) { CRUIBaseScene::Update(seconds); }

void CAutoSavingScene::Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass)
{
    CRUIBaseScene::Draw(context, camera, pass);
}
