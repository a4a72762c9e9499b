// The income report after the shipment is paid: category rows and money counting up.
#include "game/scenes/hud/cincomescene.h"

#include <algorithm>
#include <new>

#include "game/scenes/hud/formatnumber.h"
#include "geom/mathkit.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/cperipheral.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/gamestate/recordsview.h"
#include "ui/scene/cbtnguide.h"

namespace {

constexpr int32_t kNoText = 28000000;
constexpr unsigned kCountCurve = 2;
constexpr float kCountOvershoot = 1.05f;

// The child and tree entries of this file take their factory from here; the user data of an entry
// is ignored.
template <class T>
std::shared_ptr<CRUIBaseObj> Make(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t /*userData*/)
{
    return std::make_shared<T>(scene, parent);
}

// Null both for an index past the end and for a child of another type, so callers test the result
// before using it.
template <class T>
T* ChildAs(const std::vector<std::shared_ptr<CRUIBaseObj>>& list, size_t index)
{
    return index < list.size() ? dynamic_cast<T*>(list[index].get()) : nullptr;
}

} // namespace

// The figures.

CIncomeCounter::CIncomeCounter(CRUIBaseScene* scene, CUIWindowObj* parent, const SWindowObjDesc& desc)
    : CUIWindowObj(scene, parent, desc)
{
}

// Label 1 is the value in the rows and in the total alike: both descriptions list the name label
// first and the value label second.
void CIncomeCounter::ShowValue(int64_t value) { SetLabelText(1, FormatNumberW(value, 3, true)); }

// Progress lives in the state's work memory as a share from 0 to 1, not in seconds. A duration of
// 0 or less finishes on the first frame instead of dividing by it.
bool CIncomeCounter::StepCount(float seconds)
{
    float progress = GetWorkFloat(kProgressOffset);
    progress = m_duration > 0.0f ? std::min(1.0f, progress + seconds / m_duration) : 1.0f;
    SetWorkFloat(kProgressOffset, progress);
    if (progress >= 1.0f) {
        // The end writes the stored amount itself, not a product of rounded floats, and then
        // clears the state so that no further step runs.
        ShowValue(m_amount);
        SetState({});
        return true;
    }
    const double eased = static_cast<double>(EaseValue(kCountCurve, progress) * kCountOvershoot);
    // The cast drops the fraction, so the running figure stays at or below the exact product. From
    // 1.0 on the amount is shown directly, which keeps the stretched curve from passing it.
    ShowValue(eased < 1.0 ? static_cast<int64_t>(eased * static_cast<double>(m_amount)) : m_amount);
    return false;
}

CIncomeObjItemBar::CIncomeObjItemBar(CRUIBaseScene* scene, CUIWindowObj* parent)
    : CIncomeCounter(scene, parent, Desc())
{
    for (int item : {3, 5, 7, 9, 25, 20, 23}) SetItemVisible(item, false);
}

SWindowObjDesc CIncomeObjItemBar::Desc()
{
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames(kModel, 0, -1, 0.0f, {WindowLabel(14, CIncomeObjCenter::kRows[0].nameMessage), WindowLabel(17, kNoText)},
                             {}, {});
    return desc;
}

// Only prepares the row: the value label reads just "G" until the start event has come and the
// delay is over. Without an icon name a different item is hidden than with one.
void CIncomeObjItemBar::Setup(const std::string& icon, int32_t nameMessage, int64_t amount, float duration,
                              float delay)
{
    if (!icon.empty()) {
        SetItemTexture(11, icon);
        SetItemVisible(12, false);
    } else {
        SetItemVisible(10, false);
    }
    SetLabelTextById(0, nameMessage);
    m_amount = amount;
    m_duration = duration;
    m_delay = delay;
    SetLabelText(1, u"G");
}

// A skip ends the row at once, whether it still waits or is already counting: the full amount is
// written and the state that would have counted is replaced by none. The total treats the same
// event differently.
void CIncomeObjItemBar::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    if (event == income::kEventStart) {
        SetStateAfter(m_delay, CountState(), nullptr, nullptr);
    } else if (event == income::kEventSkip) {
        ShowValue(m_amount);
        SetState({});
    }
}

void CIncomeObjItemBar::StepCountUp(float seconds)
{
    // Queued on the first frame of the state only; without the test each frame of the count would
    // add another sound.
    if (IsStateFirstFrame()) AddDelayedSe(static_cast<int32_t>(SE_COUNT_UP), kSoundDelay);
    StepCount(seconds);
}

CIncomeObjMoney::CIncomeObjMoney(CRUIBaseScene* scene, CUIWindowObj* parent) : CIncomeCounter(scene, parent, Desc())
{
}

SWindowObjDesc CIncomeObjMoney::Desc()
{
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames(kModel, 0, -1, 0.0f, {WindowLabel(4, kTitleMessage), WindowLabel(7, kNoText)}, {}, {});
    return desc;
}

void CIncomeObjMoney::Setup(int64_t amount, float duration, float delay)
{
    SetLabelTextById(0, kTitleMessage);
    m_amount = amount;
    m_duration = duration;
    m_delay = delay;
    SetLabelText(1, u"G");
}

// The length of the wait is read back from the state's work memory, which holds it only while the
// waiting state runs; hence the test of the phase first. With a delay of 2.2 and 0.5 seconds
// elapsed, 1.7 are left.
float CIncomeObjMoney::GetWaitLeft() const
{
    if (m_phase != kWaiting || !HasState()) return 0.0f;
    return std::max(0.0f, GetWorkFloat(kDelayOffset) - GetElapsed());
}

void CIncomeObjMoney::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    if (event == income::kEventStart) {
        m_phase = kWaiting;
        SetStateAfter(m_delay, CountState(), nullptr, nullptr);
    } else if (event == income::kEventSkip) {
        // A skip shortens the wait but never lengthens it, and leaves a running or finished count
        // alone. One second into the 2.2 second delay 1.2 are left, so the wait restarts at 0.3;
        // after 2.0 seconds only 0.2 are left and the old wait stays.
        if (m_phase == kNotStarted || (m_phase == kWaiting && GetWaitLeft() > kSkipWait)) {
            SetStateAfter(kSkipWait, CountState(), nullptr, nullptr);
        }
    }
}

void CIncomeObjMoney::StepCountUp(float seconds)
{
    if (IsStateFirstFrame()) {
        AddDelayedSe(static_cast<int32_t>(SE_CASHIER), 0.0f);
        // The phase leaves kWaiting here, on the first counted frame, and from then on skips have
        // no effect.
        m_phase = kCounting;
    }
    if (!StepCount(seconds)) return;
    m_phase = kDone;
    // The total hangs below the body, not directly below the report, so the way up is searched for
    // the first window of the report's type. Its finished flag is what turns the next decide press
    // from a skip into a close.
    for (CUIWindowObj* at = GetParentWindow(); at != nullptr; at = at->GetParentWindow()) {
        if (auto* report = dynamic_cast<CIncomeObj*>(at)) {
            SendEventTo(report, this, income::kEventFinished, 0, true, 0, 0);
            break;
        }
    }
}

// The frame.

CIncomeObjHeader::CIncomeObjHeader(CRUIBaseScene* scene, CUIWindowObj* parent) : CUIWindowObj(scene, parent, Desc())
{
    for (int item : {0, 22, 23, 29}) SetItemVisible(item, false);
    MoveNodeUnder(28, 11);
    SetItemTexture(32, kIcon);
    SetItemVisible(16, false);
}

SWindowObjDesc CIncomeObjHeader::Desc()
{
    pel::UIClipDef clip;
    // Start and end are the same frame, so the clip holds one pose instead of moving.
    clip.name = kClip;
    clip.start = 1.0f;
    clip.end = 1.0f;
    clip.loop = 0;
    clip.auxValue = 28;
    clip.auxText = kModel;
    SWindowObjDesc desc;
    desc.Set(kModel, 0, -1, 0.0f, {clip}, kClip, "", "", {WindowLabel(19, kTitleMessage)}, {}, {});
    return desc;
}

CIncomeObjCenter::CIncomeObjCenter(CRUIBaseScene* scene, CUIWindowObj* parent) : CUIWindowObj(scene, parent, Desc())
{
    for (int item : {12, 16}) SetItemVisible(item, false);
    RecordsView* view = GetRecordsView();
    const int64_t factor = view->IsReportDoubled() ? 2 : 1;
    int64_t total = 0;
    // The total is the sum of the amounts as the rows show them, doubling included: 100 and 50 in
    // a doubled report appear as 200 and 100 and add 300. A row that can't be found is left out of
    // the display, but its amount still counts.
    for (int i = 0; i < income::kRowCount; ++i) {
        // Widened before the multiplication, so that doubling is done in 64 bits too.
        const int64_t amount = static_cast<int64_t>(view->GetShipmentReport(i)) * factor;
        total += amount;
        if (CIncomeObjItemBar* row = GetRow(i)) {
            const Row& r = kRows[static_cast<size_t>(i)];
            row->Setup(r.icon, r.nameMessage, amount, CIncomeObjItemBar::kDuration, r.delay);
        }
    }
    if (CIncomeObjMoney* sum = GetTotal()) sum->Setup(total, CIncomeObjMoney::kDuration, CIncomeObjMoney::kDelay);
    // The report is used up here. These calls have to stay after the loop and after the doubling
    // was read, since both come from the same view.
    view->ClearShipmentReport();
    view->ClearReportDoubled();
    view->ClearReportPending();
}

SWindowObjDesc CIncomeObjCenter::Desc()
{
    std::vector<SWindowObjChild> children;
    // The order is what GetRow and GetTotal rely on: rows take children 0 to 4 and slots 7 to 11,
    // the total follows as child 5.
    for (int i = 0; i < income::kRowCount; ++i) children.push_back({kFirstRowSlot + i, &Make<CIncomeObjItemBar>, i});
    children.push_back({-1, &Make<CIncomeObjMoney>, 0});
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames(kModel, 0, -1, 0.0f, {}, std::move(children), {});
    return desc;
}

CIncomeObjItemBar* CIncomeObjCenter::GetRow(int index) const
{
    // The range is tested while the index is still signed; a negative one would turn into a huge
    // size_t.
    return index >= 0 && index < income::kRowCount ? ChildAs<CIncomeObjItemBar>(children, size_t(index)) : nullptr;
}

CIncomeObjMoney* CIncomeObjCenter::GetTotal() const { return ChildAs<CIncomeObjMoney>(children, income::kRowCount); }

CIncomeObj::CIncomeObj(CRUIBaseScene* scene, CUIWindowObj* parent) : CUIWindowObj(scene, parent, Desc()) {}

SWindowObjDesc CIncomeObj::Desc()
{
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames(kModel, 0, -1, 0.0f, {},
                             {{-1, &Make<CIncomeObjHeader>, 0}, {-1, &Make<CIncomeObjCenter>, 0}}, {});
    return desc;
}

CIncomeObjHeader* CIncomeObj::GetHeader() const { return ChildAs<CIncomeObjHeader>(children, 0); }

CIncomeObjCenter* CIncomeObj::GetCenter() const { return ChildAs<CIncomeObjCenter>(children, 1); }

// Opening and closing are the same fade in opposite directions. The first leads into the opened
// state, the second into no state, and sets the closed flag when it ends; the scene polls that
// flag to end its task.
void CIncomeObj::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    switch (event) {
    case income::kEventOpen:
        StartFade(0.0f, 1.0f, kFadeSeconds, kFadeEasing, OpenedState(), nullptr, false);
        break;
    case income::kEventClose:
        StartFade(1.0f, 0.0f, kFadeSeconds, kFadeEasing, {}, [this] { m_closed = true; }, false);
        break;
    case income::kEventFinished:
        m_finished = true;
        break;
    default:
        break;
    }
}

void CIncomeObj::UpdateOpened(float /*seconds*/)
{
    // The figures start with the first opened frame, after the fade in, so their delays don't run
    // during it. The start goes out before the input is read, so a decide on this very frame skips
    // figures that were told to start.
    if (IsStateFirstFrame()) BroadcastEvent(this, this, income::kEventStart, 0, false, -1, -1);
    if (input == nullptr || (input->GetPressed() & pel::kPadDecide) == 0) return;
    if (m_finished) {
        SendEventTo(this, this, income::kEventClose, 0, true, 0, 0);
    } else if (stateWork[kSkipSentOffset] == 0) {
        // One skip per opened state: further presses do nothing until the total reports that it
        // has finished.
        stateWork[kSkipSentOffset] = 1;
        BroadcastEvent(this, this, income::kEventSkip, 0, false, -1, -1);
    }
}

// The scene.

CIncomeScene::CIncomeScene() : CRUIBaseScene(Options{1, 0})
{
    if (pel::CControllerOld* pad = pel::GetFirstPad()) {
        pad->SetKeyRepeatDelay(kRepeatDelay);
        pad->SetKeyRepeatInterval(kRepeatInterval);
    }
}

CIncomeScene::~CIncomeScene()
{
    // Points into the tree without owning it, so it is dropped before the tree is destroyed.
    m_report = nullptr;
    CUIWindowObj::DestroyNow(m_tree);
}

// Gives null instead of throwing when there is no memory.
pel::CTask* CIncomeScene::Construct() { return new (std::nothrow) CIncomeScene; }

void CIncomeScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CIncomeScene::Construct); }

void CIncomeScene::Update(float seconds)
{
    CRUIBaseScene::Update(seconds);
    if (!m_tree) {
        RecordsView* view = GetRecordsView();
        // Asked before the loading test, so a scene without a report ends without waiting for its
        // archives.
        if (!view->IsReportPending()) {
            pel::CTaskMng::KillTask(this);
            return;
        }
        // The windows need the scene's archives.
        if (!IsLoaded()) return;
        BuildTree();
        // From here on the tree's existence keeps the scene going; the pending flag isn't looked
        // at again.
        view->ClearReportPending();
        return;
    }
    const pel::CControllerOld* pad = pel::GetFirstPad();
    const uint32_t pressed = pad != nullptr ? pad->GetPressed() : 0;
    // Start and cancel end the task at once, without the fade out; decide goes through the report
    // and gets here by its closed flag.
    if ((m_report != nullptr && m_report->IsClosed()) || (pressed & (pel::kPadStart | pel::kPadCancel)) != 0) {
        pel::CTaskMng::KillTask(this);
    }
}

void CIncomeScene::BuildTree()
{
    SWindowObjTree tree;
    tree.active = true;
    tree.entries.push_back({&Make<CIncomeObj>, 0, true});
    m_tree = CUIWindowObj::CreateTree(this, tree);
    // The tree owns the report; this is a plain pointer to its first child.
    m_report = ChildAs<CIncomeObj>(m_tree->GetChildren(), 0);
    CUIWindowObj::SendEventTo(m_report, nullptr, income::kEventOpen, 0, true, 0, 0);
    if (CBtnGuide* guide = GetButtonGuide()) guide->PushGuide(kGuideType);
}

void CIncomeScene::Draw()
{
    if (m_tree) CRUIBaseScene::Draw();
}
