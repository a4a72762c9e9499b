// The window of a menu-style screen: labels, child windows, list items, clips, fades and events.
#include "ui/scene/cuiwindowobj.h"

#include <algorithm>
#include <cstring>

#include "game/talk/cadvuilabel.h"
#include "geom/mathkit.h"
#include "render/model/cbone.h"
#include "sys/input/cperipheral.h"
#include "sys/input/padbits.h"
#include "sys/releasedeferred.h"
#include "sys/sound/soundids.h"
#include "sys/string/messagetext.h"
#include "sys/string/strconv.h"
#include "ui/cuiscrollbar.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cobjtouch.h"
#include "ui/scene/cruibasescene.h"

namespace {

constexpr float kClipDoneProgress = 0.99f;

// Null for an empty pointer and for an object that is not a window; BroadcastEvent relies on this
// and returns on null.
CUIWindowObj* AsWindow(const std::shared_ptr<CRUIBaseObj>& object)
{
    return dynamic_cast<CUIWindowObj*>(object.get());
}

CUIButtonObj* AsButton(const std::shared_ptr<CRUIBaseObj>& object)
{
    return dynamic_cast<CUIButtonObj*>(object.get());
}

} // namespace

void SWindowObjDesc::Set(std::string model_, int32_t priority_, int32_t guideType_, float openWait_,
                         std::vector<pel::UIClipDef> clips_, std::string startClip_, std::string appearClip_,
                         std::string leaveClip_, std::vector<SWindowObjLabel> labels_,
                         std::vector<SWindowObjChild> children_, std::vector<SWindowObjChild> items_)
{
    model = std::move(model_);
    priority = priority_;
    guideType = guideType_;
    openWait = openWait_;
    clips = std::move(clips_);
    startClip = std::move(startClip_);
    appearClip = std::move(appearClip_);
    leaveClip = std::move(leaveClip_);
    labels = std::move(labels_);
    children = std::move(children_);
    items = std::move(items_);
}

// The four empty arguments are the clip table and the start, appear and leave clips. Such a window
// opens and closes without an animation.
void SWindowObjDesc::SetWithoutAnimNames(std::string model_, int32_t priority_, int32_t guideType_,
                                         float openWait_, std::vector<SWindowObjLabel> labels_,
                                         std::vector<SWindowObjChild> children_, std::vector<SWindowObjChild> items_)
{
    Set(std::move(model_), priority_, guideType_, openWait_, {}, {}, {}, {}, std::move(labels_),
        std::move(children_), std::move(items_));
}

CUIWindowObj::CUIWindowObj(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, const SWindowObjDesc& desc)
    : CRUIBaseObj(scene)
{
    input = pel::GetFirstPad();
    m_parent = parentWindow_;
    parentWindow = parentWindow_;

    int priority = desc.priority;
    // The priority is relative to the parent's model: 2 under a parent drawn at 10 gives 12.
    if (parentWindow != nullptr && parentWindow->GetModel() != nullptr) {
        priority += parentWindow->GetModel()->m_drawPriority;
    }
    if (scene != nullptr) m_model = scene->LoadObjModel({desc.model}, priority, this);
    openWait = desc.openWait;
    guideType = desc.guideType;

    if (m_model != nullptr) {
        // The table goes in before the clip names below are looked up.
        if (!desc.clips.empty()) m_model->SetClipTable(desc.clips.data(), static_cast<int>(desc.clips.size()));
        if (!desc.startClip.empty() && HasClip(desc.startClip)) {
            m_model->PlayClip(desc.startClip);
            m_model->SetClipActive(desc.startClip, true);
            // A step of zero seconds applies the clip's first pose without moving it on.
            m_model->UpdateClips(0.0f);
        }
        // A name the model does not know is dropped, so Open and Close see an empty clip and
        // finish at once instead of waiting for it.
        if (HasClip(desc.appearClip)) appearClip = desc.appearClip;
        if (HasClip(desc.leaveClip)) leaveClip = desc.leaveClip;
    }

    for (const SWindowObjLabel& entry : desc.labels) {
        SLabelDesc label = entry;
        label.model = m_model;
        windowLabels.push_back(CreateLabel(label));
        pel::CBone* node = m_model != nullptr && entry.textNodeIndex >= 0
                               ? m_model->GetNode(static_cast<size_t>(entry.textNodeIndex))
                               : nullptr;
        if (node != nullptr) pel::SetNodeVisible(node, entry.visible);
        // Pushed even when null, so that a label and its node share one index.
        labelNodes.push_back(node);
    }

    // An entry without a create function, or whose function returns null, leaves no slot: if the
    // second of three fails, the third gets index 1. The create function receives a window still
    // under construction, whose lists are partly filled and whose derived class parts do not exist
    // yet.
    const auto build = [&](const std::vector<SWindowObjChild>& entries, std::vector<std::shared_ptr<CRUIBaseObj>>& into) {
        for (const SWindowObjChild& entry : entries) {
            if (entry.create == nullptr) continue;
            std::shared_ptr<CRUIBaseObj> obj = entry.create(scene, this, entry.userData);
            if (!obj) continue;
            if (CUIWindowObj* window = AsWindow(obj)) window->attachNode = entry.attachNode;
            pel::CBone* at = m_model != nullptr && entry.attachNode >= 0
                                 ? m_model->GetNode(static_cast<size_t>(entry.attachNode))
                                 : nullptr;
            // Hanging the model's root under the node makes the sub-object move with this window's
            // model.
            if (at != nullptr && obj->GetModel() != nullptr) pel::geom::AddChildNode(at, &obj->GetModel()->m_root);
            into.push_back(obj);
            if (scene != nullptr) scene->AddObject(obj);
        }
    };
    build(desc.children, children);
    build(desc.items, items);

    active = true;
    SetVisible(true);
    // Comes after both lists are built, because it walks them to set their touch state.
    PropagateActive(true, true);
    SetState({});
}

// A window with no model, labels or sub-objects of its own; CreateTree uses it as the root that
// groups others.
CUIWindowObj::CUIWindowObj(CRUIBaseScene* scene, bool active_) : CRUIBaseObj(scene)
{
    input = pel::GetFirstPad();
    active = active_;
    SetVisible(active_);
    PropagateActive(active_, true);
    SetState({});
}

CUIWindowObj::~CUIWindowObj()
{
    // The scene may keep sub-objects of a dropped window: they become roots.
    for (const auto* list : {&children, &items}) {
        for (const std::shared_ptr<CRUIBaseObj>& obj : *list) {
            if (!obj) continue;
            // Only links that still point here are cut; an object that was given another parent
            // keeps it.
            if (obj->GetParent() == this) obj->SetParent(nullptr);
            if (CUIWindowObj* window = AsWindow(obj); window != nullptr && window->parentWindow == this) {
                window->parentWindow = nullptr;
            }
        }
    }
}

// The children are added to the scene but the root is not: it is handed to the caller. An entry's
// active flag counts only for sub-objects that are windows.
std::shared_ptr<CUIWindowObj> CUIWindowObj::CreateTree(CRUIBaseScene* scene, const SWindowObjTree& tree)
{
    auto root = std::make_shared<CUIWindowObj>(scene, tree.active);
    for (const SWindowObjTreeEntry& entry : tree.entries) {
        if (entry.create == nullptr) continue;
        std::shared_ptr<CRUIBaseObj> obj = entry.create(scene, root.get(), entry.userData);
        if (!obj) continue;
        root->children.push_back(obj);
        if (scene != nullptr) scene->AddObject(obj);
        if (CUIWindowObj* window = AsWindow(obj)) window->SetActive(entry.active);
    }
    return root;
}

void CUIWindowObj::Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) {}

// Under an inactive window or ancestor nothing runs: the state, its timers and the delayed sounds
// all stand still and go on from there later.
void CUIWindowObj::Update(float seconds)
{
    if (!active) return;
    if (parentWindow != nullptr && !parentWindow->IsActiveInTree()) return;
    // A state sees stateFirstFrame in its first full update. One set while an update runs raises
    // stateChanged again, so its first frame is the next update and not the rest of this one.
    if (stateChanged) stateFirstFrame = true;
    stateChanged = false;
    PreUpdate(seconds);
    if (stateFunc) {
        // A state may replace itself: keep it alive while it runs.
        const StateFunc state = stateFunc;
        state(seconds);
    }
    PostUpdate(seconds);
    stateFirstFrame = false;

    // Due sounds are collected first and played after the loop, so delayedSes is not being walked
    // while the scene's code runs. With steps of 0.04, a delay of 0.1 goes 0.06, 0.02, -0.02 and
    // plays in the third update.
    std::vector<int32_t> due;
    for (auto it = delayedSes.begin(); it != delayedSes.end();) {
        it->seconds -= seconds;
        if (it->seconds <= 0.0f) {
            due.push_back(it->soundId);
            it = delayedSes.erase(it);
        } else {
            ++it;
        }
    }
    for (int32_t id : due) {
        if (m_scene != nullptr) m_scene->PlaySe(static_cast<uint32_t>(id));
    }
}

// The work area holds the step, the elapsed time and the parameters of the built-in states.
// Clearing it starts a state from zero, and also means that parameters must be written after this
// call.
void CUIWindowObj::SetState(StateFunc state)
{
    stateFunc = std::move(state);
    std::memset(stateWork, 0, sizeof stateWork);
    stateChanged = true;
}

int32_t CUIWindowObj::GetStep() const
{
    int32_t v = 0;
    std::memcpy(&v, stateWork + kStepOffset, sizeof v);
    return v;
}

void CUIWindowObj::SetStep(int32_t step) { std::memcpy(stateWork + kStepOffset, &step, sizeof step); }

float CUIWindowObj::GetElapsed() const { return GetWorkFloat(kElapsedOffset); }

void CUIWindowObj::SetElapsed(float seconds) { SetWorkFloat(kElapsedOffset, seconds); }

// An offset that does not fit the work area reads as 0, and SetWorkFloat ignores a write there.
// With memcpy the offset need not be aligned.
float CUIWindowObj::GetWorkFloat(size_t offset) const
{
    float v = 0.0f;
    if (offset + sizeof v <= kStateWorkSize) std::memcpy(&v, stateWork + offset, sizeof v);
    return v;
}

void CUIWindowObj::SetWorkFloat(size_t offset, float value)
{
    if (offset + sizeof value <= kStateWorkSize) std::memcpy(stateWork + offset, &value, sizeof value);
}

bool CUIWindowObj::HasClip(const std::string& name) const
{
    return !name.empty() && m_model != nullptr && m_model->FindClip(name) != nullptr;
}

// Needs a model: Open and Close test for one before calling, PlayNamedClip through HasClip.
void CUIWindowObj::StopAndRestart(const std::string& clip)
{
    m_model->StopAllClips();
    m_model->PlayClip(clip);
    m_model->SetClipActive(clip, true);
}

// Leaves the model in the clip's last pose with no clip running. The zero-second update applies
// the pose, so it has to come between the jump and the final stop.
void CUIWindowObj::PutClipAtEnd(const std::string& clip)
{
    if (clip.empty() || m_model == nullptr) return;
    m_model->StopAllClips();
    m_model->JumpClipToEnd(clip);
    m_model->SetClipActive(clip, true);
    m_model->UpdateClips(0.0f);
    m_model->StopAllClips();
}

void CUIWindowObj::Open(Callback onOpened, bool playSound, bool immediate)
{
    onOpenedFunc = std::move(onOpened);
    // A window that is already active gets no sound, second guide or opening wait, but its
    // callback still runs.
    if (active) {
        FinishOpen(false);
        return;
    }
    SetActive(true);
    // A guide type of -1 means that the window has no button guide. FinishClose removes what is
    // pushed here.
    if (guideType != -1 && m_scene != nullptr && m_scene->GetButtonGuide() != nullptr) {
        m_scene->GetButtonGuide()->PushGuide(guideType);
    }
    if (playSound) PlaySeWindowOpen();
    if (appearClip.empty() || immediate || m_model == nullptr) {
        FinishOpen(true);
        return;
    }
    StopAndRestart(appearClip);
    // From here the opening is carried by Update: UpdateAppear watches the clip and calls
    // FinishOpen when it is done.
    SetState(AppearState());
}

void CUIWindowObj::UpdateAppear(float /*seconds*/)
{
    if (IsClipDone(appearClip)) FinishOpen(true);
}

// The state is set before the callback runs, so a callback that closes the window or sets another
// state has the last word. The callback is moved out and the member emptied first, so one passed
// to a new Open from inside it is not lost.
void CUIWindowObj::FinishOpen(bool withWait)
{
    PutClipAtEnd(appearClip);
    SetState(withWait && openWait > 0.0f ? WaitState() : OpenedState());
    if (onOpenedFunc) {
        Callback call = std::move(onOpenedFunc);
        onOpenedFunc = nullptr;
        call();
    }
}

// The elapsed time starts at 0 because SetState cleared it. With an openWait of 0.1 and steps of
// 0.04 the third update, at 0.12, ends the wait.
void CUIWindowObj::UpdateWait(float seconds)
{
    SetElapsed(GetElapsed() + seconds);
    if (GetElapsed() >= openWait) SetState(OpenedState());
}

void CUIWindowObj::Close(Callback onClosed, bool immediate)
{
    onClosedFunc = std::move(onClosed);
    // Closing an inactive window still runs the callback but leaves the button guide alone.
    if (!active) {
        FinishClose(false);
    } else if (leaveClip.empty() || immediate || m_model == nullptr) {
        FinishClose(true);
    } else {
        StopAndRestart(leaveClip);
        // The window stays active while the leave clip plays; otherwise Update would return early
        // and UpdateLeave could never finish the closing.
        SetState(LeaveState());
    }
}

void CUIWindowObj::UpdateLeave(float /*seconds*/)
{
    if (IsClipDone(leaveClip)) FinishClose(true);
}

void CUIWindowObj::FinishClose(bool popGuide)
{
    PutClipAtEnd(leaveClip);
    if (popGuide && guideType != -1 && m_scene != nullptr && m_scene->GetButtonGuide() != nullptr) {
        m_scene->GetButtonGuide()->RemoveGuide(guideType);
    }
    // The window is inactive and has no state before the callback runs, so the callback may open
    // it again.
    SetActive(false);
    SetState({});
    if (onClosedFunc) {
        Callback call = std::move(onClosedFunc);
        onClosedFunc = nullptr;
        call();
    }
}

// A missing clip and one that is no longer running both count as done, so a window cannot get
// stuck waiting in its appear or leave state.
bool CUIWindowObj::IsClipDone(const std::string& name)
{
    if (!HasClip(name)) return true;
    const pel::UIClipState* clip = m_model->FindClip(name);
    if (clip->running == 0) return true;
    return m_model->GetClipProgress(name) > kClipDoneProgress;
}

// Also activates the window, since a fade advances only through Update. A fade out to 0 does not
// deactivate it: that is left to the next state or the callback.
void CUIWindowObj::StartFade(float from, float to, float seconds, unsigned easing, StateFunc stateAfter,
                             Callback onDone, bool playSound)
{
    SetActive(true);
    m_alpha = from;
    if (playSound) PlaySeWindowOpen();
    SetState(FadeState());
    // Written after SetState, which has just cleared the work area.
    SetWorkFloat(kFromOffset, from);
    SetWorkFloat(kToOffset, to);
    SetWorkFloat(kDurationOffset, seconds);
    const auto kind = static_cast<int32_t>(easing);
    std::memcpy(stateWork + kEasingOffset, &kind, sizeof kind);
    onFadeDoneFunc = std::move(onDone);
    afterFadeState = std::move(stateAfter);
}

void CUIWindowObj::UpdateFade(float seconds)
{
    const float elapsed = GetElapsed() + seconds;
    SetElapsed(elapsed);
    const float from = GetWorkFloat(kFromOffset);
    const float to = GetWorkFloat(kToOffset);
    const float duration = GetWorkFloat(kDurationOffset);
    int32_t easing = 0;
    std::memcpy(&easing, stateWork + kEasingOffset, sizeof easing);
    // A duration of 0 skips the tween and lands on the target in the first update. The last step
    // sets the target itself, so the alpha does not depend on where the time steps fall.
    if (elapsed < duration) {
        m_alpha = TweenValue(static_cast<unsigned>(easing), from, to, duration, elapsed, 0.0f);
        return;
    }
    m_alpha = to;
    // The next state goes in before the callback, so a state set by the callback wins.
    SetState(afterFadeState);
    if (onFadeDoneFunc) {
        Callback call = std::move(onFadeDoneFunc);
        onFadeDoneFunc = nullptr;
        call();
    }
}

void CUIWindowObj::SetStateAfter(float delay, StateFunc next, Callback callback, const uint8_t* savedWork)
{
    auto call = std::make_unique<DelayedCall>();
    call->next = std::move(next);
    call->callback = std::move(callback);
    // The bytes are copied before SetState below, because the caller may pass this window's own
    // work area, which that call clears.
    if (savedWork != nullptr) {
        call->hasSaved = true;
        std::memcpy(call->saved, savedWork, kStateWorkSize);
    }
    SetState([this](float s) { UpdateDelayed(s); });
    SetWorkFloat(kDelayOffset, delay);
    // The work area gets a plain copy of the pointer; m_delayed owns the call and is what
    // UpdateDelayed uses.
    DelayedCall* raw = call.get();
    std::memcpy(stateWork + kDelayedOffset, &raw, sizeof raw);
    m_delayed = std::move(call);
}

void CUIWindowObj::UpdateDelayed(float seconds)
{
    SetElapsed(GetElapsed() + seconds);
    if (GetElapsed() < GetWorkFloat(kDelayOffset) || !m_delayed) return;
    // Taken out of the member, so the call stays alive to the end of this method even if the
    // callback schedules another.
    const std::unique_ptr<DelayedCall> call = std::move(m_delayed);
    if (call->callback) call->callback();
    // Unlike after a fade, the callback has already run here, so a state it set is replaced by
    // this one. The saved work bytes go in last, since SetState clears them.
    SetState(call->next);
    if (call->hasSaved) std::memcpy(stateWork, call->saved, kStateWorkSize);
}

// Switches at once, without clips, sound or button guide; Open and Close build on it.
void CUIWindowObj::SetActive(bool value)
{
    active = value;
    SetVisible(value);
    PropagateActive(value, true);
}

// Events 0 and 2 open the window with and without the sound, and 1 and 3 both close it. Events 4
// and 5 switch it directly, without clips or callbacks.
void CUIWindowObj::HandleBuiltInEvent(int32_t event)
{
    switch (event) {
    case 0:
        Open([this] { OnOpened(); }, true, false);
        break;
    case 2:
        Open([this] { OnOpened(); }, false, false);
        break;
    case 1:
    case 3:
        Close([this] { OnClosed(); }, false);
        break;
    case 4:
        SetActive(true);
        break;
    case 5:
        SetActive(false);
        break;
    case 6:
        Refresh(0);
        break;
    default:
        break;
    }
}

// Starts at the root, not at this window, so the sender itself can receive its own event. Depths
// of -1 set no limit.
void CUIWindowObj::SendEvent(int32_t event, int32_t parameter)
{
    CUIWindowObj* root = parentWindow != nullptr ? parentWindow->GetRoot() : this;
    BroadcastEvent(root, this, event, parameter, true, -1, -1);
}

void CUIWindowObj::SendEventTo(CUIWindowObj* target, CUIWindowObj* sender, int32_t event, int32_t parameter,
                               bool deliver, int childDepth, int itemDepth)
{
    // With deliver false the target itself is passed over, but the sub-windows the depths reach
    // still get the event.
    if (target == nullptr) return;
    BroadcastEvent(target, sender, event, parameter, deliver, childDepth, itemDepth);
}

// A depth of 0 stops, a positive one counts down per level and a negative one never runs out. A
// child depth of 1 reaches the children but not their children; -1 reaches them all.
void CUIWindowObj::BroadcastEvent(CUIWindowObj* window, CUIWindowObj* sender, int32_t event, int32_t parameter,
                                  bool deliver, int childDepth, int itemDepth)
{
    if (window == nullptr) return;
    // A handler may destroy windows of the tree, this one too: the lists are
    // copied first, and the copies hold their windows.
    const std::vector<std::shared_ptr<CRUIBaseObj>> itemList = itemDepth != 0 ? window->items
                                                                              : std::vector<std::shared_ptr<CRUIBaseObj>>{};
    const std::vector<std::shared_ptr<CRUIBaseObj>> childList =
        childDepth != 0 ? window->children : std::vector<std::shared_ptr<CRUIBaseObj>>{};
    if (deliver) {
        // The built-in handling goes first, so OnEvent meets a window whose opening or closing has
        // already begun.
        window->HandleBuiltInEvent(event);
        window->OnEvent(sender, event, parameter);
    }
    for (const std::shared_ptr<CRUIBaseObj>& item : itemList) {
        // Items are sent on with child depth 0 and children with item depth 0: the walk goes down
        // through items or down through children, but does not change from one to the other below
        // the starting window.
        BroadcastEvent(AsWindow(item), sender, event, parameter, true, 0, itemDepth > 0 ? itemDepth - 1 : itemDepth);
    }
    for (const std::shared_ptr<CRUIBaseObj>& child : childList) {
        BroadcastEvent(AsWindow(child), sender, event, parameter, true, childDepth > 0 ? childDepth - 1 : childDepth,
                       0);
    }
}

CUIWindowObj* CUIWindowObj::GetRoot()
{
    CUIWindowObj* at = this;
    while (at->parentWindow != nullptr) at = at->parentWindow;
    return at;
}

bool CUIWindowObj::IsActiveInTree() const
{
    for (const CUIWindowObj* at = this; at != nullptr; at = at->parentWindow) {
        if (!at->active) return false;
    }
    return true;
}

// With onlyActive, inactive windows are skipped and keep their touch setting. Without it, an
// inactive item has its touch turned off whatever the value, while a child simply takes the value.
// Objects that are not windows count as active.
void CUIWindowObj::PropagateActive(bool value, bool onlyActive)
{
    for (const std::shared_ptr<CRUIBaseObj>& item : items) {
        CUIWindowObj* window = AsWindow(item);
        const bool itemActive = window == nullptr || window->active;
        if (onlyActive && !itemActive) continue;
        item->SetTouchEnable(value && itemActive);
    }
    for (const std::shared_ptr<CRUIBaseObj>& child : children) {
        CUIWindowObj* window = AsWindow(child);
        if (onlyActive && window != nullptr && !window->active) continue;
        child->SetTouchEnable(value);
    }
}

// Depth counts the levels below the direct children: 0 switches this window and its children, 1
// their children too. Items keep their own active flag.
void CUIWindowObj::SetActiveInTree(bool value, int depth)
{
    SetActive(value);
    SetActiveInTreeChildren(value, depth);
}

void CUIWindowObj::SetActiveInTreeChildren(bool value, int depth)
{
    for (const std::shared_ptr<CRUIBaseObj>& child : children) {
        CUIWindowObj* window = AsWindow(child);
        if (window == nullptr) continue;
        window->SetActive(value);
        if (depth > 0) window->SetActiveInTreeChildren(value, depth - 1);
    }
}

void CUIWindowObj::SetItemsActive(bool value)
{
    for (const std::shared_ptr<CRUIBaseObj>& item : items) {
        if (CUIWindowObj* window = AsWindow(item)) window->SetActive(value);
    }
}

void CUIWindowObj::CreateListSort(int rows, int columns, int entryCount, bool stepKeys, bool rowKeys, bool edgeStops)
{
    listSort = std::make_unique<CRUISortBase>(rows, columns, entryCount);
    listSort->Rebuild(0, -1, -1);
    cursorOptions.stepKeys = stepKeys;
    cursorOptions.pageKeys = false;
    // Wrapping and the mouse wheel are on and the paging keys off for lists made here; the caller
    // chooses just the three remaining options.
    cursorOptions.wrap = true;
    cursorOptions.rowKeys = rowKeys;
    cursorOptions.edgeStops = edgeStops;
    cursorOptions.sideKeysPage = false;
    cursorOptions.wheelMoves = true;
    cursorOptions.altPageKeys = false;
}

// True means that decide was pressed this frame, not that an item was chosen. The outputs are
// written only when the cursor stands on an existing item, and the event id only for a button, so
// callers should preset them.
bool CUIWindowObj::MoveListCursor(bool decideSound, bool cursorSound, int32_t* eventId, CRUIBaseObj** item, int* index)
{
    if (!listSort || m_scene == nullptr) return false;
    cursorSe = cursorSound;
    // Recorded before the cursor moves, because OnListCursorMoved uses it to deselect the old
    // button.
    previousIndex = listSort->GetIndex(-1);
    m_scene->UpdateListCursor(listSort.get(), cursorOptions, [this](int, int, int) { OnListCursorMoved(); });
    if (input == nullptr || (input->GetPressed() & pel::kPadDecide) == 0) return false;
    const int at = listSort->GetIndex(-1);
    if (at >= 0 && static_cast<size_t>(at) < items.size()) {
        // Holds the item through OnTap, which may change the list.
        const std::shared_ptr<CRUIBaseObj> chosen = items[static_cast<size_t>(at)];
        // Only a button answers an event id.
        if (CUIButtonObj* button = AsButton(chosen)) {
            const int32_t id = button->OnTap();
            if (eventId != nullptr) *eventId = id;
        }
        if (item != nullptr) *item = chosen.get();
        if (index != nullptr) *index = at;
    }
    if (decideSound) PlaySeDecide();
    return true;
}

// Deselects before it selects, so a cursor that ends on the same item leaves it selected.
// Positions without an item are ignored.
void CUIWindowObj::OnListCursorMoved()
{
    const auto select = [this](int at, bool on) {
        if (at < 0 || static_cast<size_t>(at) >= items.size()) return;
        if (CUIButtonObj* button = AsButton(items[static_cast<size_t>(at)])) button->SetSelected(on);
    };
    select(previousIndex, false);
    if (listSort) select(listSort->GetIndex(-1), true);
    if (cursorSe) PlaySeCursorMove();
}

// Sets the selection of every button, not just the old and new ones, and plays no sound. The entry
// number goes to the sorter, which gives back the position in items to highlight.
void CUIWindowObj::SelectListIndex(int entry)
{
    if (!listSort) return;
    listSort->SelectItem(entry);
    const int at = listSort->GetIndex(-1);
    for (size_t i = 0; i < items.size(); ++i) {
        if (CUIButtonObj* button = AsButton(items[i])) button->SetSelected(static_cast<int>(i) == at);
    }
}

int CUIWindowObj::GetListIndex() const { return listSort ? listSort->GetIndex(-1) : -1; }

void CUIWindowObj::UpdateScrollArrows(const CRUISortBase* sorter, int upNode, int downNode)
{
    if (sorter == nullptr) return;
    const int entries = sorter->GetEntryCount();
    const int rows = sorter->GetVisibleRows();
    bool up = false;
    bool down = false;
    // With 10 entries and 4 rows, up shows from first row 1 on and down until first row 5; at 6
    // the end is in view. A list that fits shows neither arrow.
    if (entries > rows) {
        up = sorter->GetFirstRow() > 0;
        down = sorter->GetFirstRow() < entries - rows;
    }
    SetItemVisible(upNode, up);
    SetItemVisible(downNode, down);
}

void CUIWindowObj::AddDelayedSe(int32_t soundId, float seconds) { delayedSes.push_back({soundId, seconds}); }

void CUIWindowObj::PlayNamedClip(const std::string& name)
{
    if (!HasClip(name)) return;
    StopAndRestart(name);
    m_model->UpdateClips(0.0f);
}

// Null past the end of the list, which is why the label setters below quietly do nothing for a bad
// index.
CAdvUILabel* CUIWindowObj::LabelOf(size_t index) const
{
    return index < windowLabels.size() ? windowLabels[index] : nullptr;
}

void CUIWindowObj::SetLabelMode(size_t index, bool markup)
{
    if (CAdvUILabel* label = LabelOf(index)) label->m_markupEnabled = markup;
}

void CUIWindowObj::SetLabelTextById(size_t index, int32_t messageId)
{
    if (LabelOf(index) != nullptr) SetLabelText(index, GetMessageText(static_cast<uint32_t>(messageId)));
}

void CUIWindowObj::SetLabelText(size_t index, const std::u16string& text)
{
    CAdvUILabel* label = LabelOf(index);
    if (label == nullptr) return;
    // ApplyMarkup works on this copy, so the caller's string stays as it was. The old runs are
    // cleared first, or they would mix with those of the new text.
    std::u16string shown = text;
    label->ClearMarkupRuns();
    label->ApplyMarkup(shown, nullptr);
    label->SetTextW(shown);
}

void CUIWindowObj::SetLabelTextUtf8(size_t index, const std::string& text)
{
    SetLabelText(index, pel::MultiByteToWide(text));
}

void CUIWindowObj::SetLabelTextRaw(size_t index, const std::u16string& text)
{
    if (CAdvUILabel* label = LabelOf(index)) label->SetTextW(text);
}

void CUIWindowObj::SetLabelColor(size_t index, const pel::UIColor& c)
{
    if (CAdvUILabel* label = LabelOf(index)) label->SetColor(c.r, c.g, c.b, c.a);
}

void CUIWindowObj::ResetLabelColor(size_t index)
{
    if (LabelOf(index) != nullptr) SetLabelColor(index, GetLabelColor(index));
}

pel::UIColor CUIWindowObj::GetLabelColor(size_t index) const
{
    if (CAdvUILabel* label = LabelOf(index)) {
        // The window's labels are its object's labels, in the same order.
        const auto& all = GetLabels();
        // The colours are kept by position in the object's own label list, so the label is
        // searched there by pointer instead of reusing the window's index.
        const auto at = std::find(all.begin(), all.end(), label);
        const pel::Color4f c = GetLabelModelColor(static_cast<size_t>(at - all.begin()));
        return {c.r, c.g, c.b, c.a};
    }
    return {216.0f / 255.0f, 216.0f / 255.0f, 191.0f / 255.0f, 1.0f};
}

void CUIWindowObj::SetLabelAlign(size_t index, int align)
{
    if (CAdvUILabel* label = LabelOf(index)) label->SetAlign(align);
}

void CUIWindowObj::SetLabelOutlineColor(size_t index, const pel::UIColor& colour)
{
    if (CAdvUILabel* label = LabelOf(index)) SetOutlineColor(label, colour);
}

// Takes a label's index, not a node number; the node was looked up once in the constructor.
void CUIWindowObj::SetSubItemVisible(size_t index, bool visible)
{
    if (index < labelNodes.size() && labelNodes[index] != nullptr) pel::SetNodeVisible(labelNodes[index], visible);
}

void CUIWindowObj::SetItemTexture(int node, const std::string& name) { CRUIBaseObj::SetItemTexture(name, node); }

void CUIWindowObj::SetItemVisible(int node, bool visible)
{
    pel::CBone* bone = m_model != nullptr && node >= 0 ? m_model->GetNode(static_cast<size_t>(node)) : nullptr;
    if (bone != nullptr) pel::SetNodeVisible(bone, visible);
}

void CUIWindowObj::SetItemColorAlpha(int node, const pel::UIColor& colour)
{
    if (m_model != nullptr) m_model->SetNodeColor(node, colour);
}

void CUIWindowObj::SetNodeAlpha(int node, float alpha)
{
    if (m_model != nullptr) m_model->SetNodeAlpha(node, alpha);
}

void CUIWindowObj::SetModelDisabled(bool disabled)
{
    if (m_model != nullptr) m_model->m_dimmed = disabled ? 1 : 0;
}

void CUIWindowObj::MoveNodeUnder(int node, int newParent)
{
    if (m_model == nullptr || node < 0 || newParent < 0 || node == newParent) return;
    pel::CBone* bone = m_model->GetNode(static_cast<size_t>(node));
    pel::CBone* parent = m_model->GetNode(static_cast<size_t>(newParent));
    // Nothing is done when the bone already hangs there, so repeated calls do not disturb the
    // order of the parent's nodes.
    if (bone == nullptr || parent == nullptr || bone->GetParent() == parent) return;
    pel::geom::AddChildNode(parent, bone);
}

// Takes the subtree down first, then this window's controls, its model and last its place in the
// scene.
void CUIWindowObj::DestroyTree()
{
    // Handlers of the subtree may reach this window again: hold the lists.
    const std::vector<std::shared_ptr<CRUIBaseObj>> itemList = items;
    const std::vector<std::shared_ptr<CRUIBaseObj>> childList = children;
    for (const std::shared_ptr<CRUIBaseObj>& item : itemList) {
        if (CUIWindowObj* window = AsWindow(item)) window->DestroyTree();
    }
    for (const std::shared_ptr<CRUIBaseObj>& child : childList) {
        if (CUIWindowObj* window = AsWindow(child)) window->DestroyTree();
    }
    // Turned off and left without a state, so a window that somebody still holds no longer runs
    // anything in Update.
    SetActive(false);
    SetState({});
    if (m_scene == nullptr) return;
    if (auto* touch = dynamic_cast<CObjTouch*>(this)) touch->DestroyTapButton();
    pel::CUIManager& manager = m_scene->GetUIManager();
    // The bar and labels are deleted later, but their nodes come off the
    // model handed over below at once (DeleteControlLater).
    if (m_scrollBar != nullptr) {
        manager.RemoveControl(m_scrollBar);
        m_scene->DeleteControlLater(m_scrollBar);
        m_scrollBar = nullptr;
    }
    for (CAdvUILabel* label : m_labels) {
        if (label == nullptr) continue;
        manager.RemoveControl(label);
        m_scene->DeleteControlLater(label);
    }
    // The labels are now waiting for deletion, so no list may keep their pointers. With
    // windowLabels empty, LabelOf gives null and later label calls do nothing.
    m_labels.clear();
    m_labelModelColours.clear();
    windowLabels.clear();
    if (m_model != nullptr) {
        // The root may hang under a node of the parent window's model; it is unhooked before the
        // release so that node keeps no link to it.
        if (pel::geom::Transform* parent = m_model->m_root.GetParent()) {
            pel::geom::RemoveChildNode(parent, &m_model->m_root);
        }
        m_scene->RemoveModel(m_model);
        pel::ReleaseDeferred(m_model);
        // Cleared because the release comes later: methods that test m_model now treat the window
        // as having none.
        m_model = nullptr;
    }
    // Must stay last: the scene may hold the last reference to this window, so no member is
    // touched afterwards.
    m_scene->RemoveObject(this);
}

// Without a scene nothing is destroyed and the caller's pointer is not reset.
void CUIWindowObj::DestroyNow(std::shared_ptr<CUIWindowObj>& window)
{
    if (!window || window->m_scene == nullptr) return;
    // The caller's pointer may be the last one: keep the window through it.
    const std::shared_ptr<CUIWindowObj> keep = window;
    keep->DestroyTree();
    window.reset();
}

void CUIWindowObj::DestroyLater(std::shared_ptr<CUIWindowObj>& window)
{
    if (!window || window->m_scene == nullptr) return;
    std::shared_ptr<CUIWindowObj> keep = window;
    // The lambda's copy keeps the window alive until the scene runs the call. The caller's pointer
    // is emptied at once, but the window stays in the scene and can still update until then.
    window->m_scene->AddPendingCall([keep] { keep->DestroyTree(); });
    window.reset();
}

void CUIWindowObj::PlaySeDecide() { if (m_scene != nullptr) m_scene->PlaySe(SE_DECIDE); }
void CUIWindowObj::PlaySeCancel() { if (m_scene != nullptr) m_scene->PlaySe(SE_CANCEL); }
void CUIWindowObj::PlaySeWarning() { if (m_scene != nullptr) m_scene->PlaySe(SE_WARNING); }
void CUIWindowObj::PlaySeWindowOpen() { if (m_scene != nullptr) m_scene->PlaySe(SE_WINDOW_OPEN); }
void CUIWindowObj::PlaySeMessageOpen() { if (m_scene != nullptr) m_scene->PlaySe(SE_MESSAGE_OPEN); }
void CUIWindowObj::PlaySePageChange() { if (m_scene != nullptr) m_scene->PlaySe(SE_PAGE_CHANGE); }
void CUIWindowObj::PlaySeCursorMove() { if (m_scene != nullptr) m_scene->PlaySe(SE_CURSOR_MOVE); }
