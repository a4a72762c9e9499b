#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "ui/cruisortbase.h"
#include "ui/cuimodel.h"
#include "ui/scene/cruibaseobj.h"

namespace pel {
class CControllerOld;
}

class CUIWindowObj;

// One text label of a window description: a label description whose
// model is not read (a window labels its own model), and whether the text
// node starts shown.
struct SWindowObjLabel : SLabelDesc {
    bool visible = true;
};

// A label on text node `node` showing `message`; align -1 keeps the
// label's own alignment.
inline SWindowObjLabel WindowLabel(int32_t node, int32_t message, int32_t align = -1)
{
    SWindowObjLabel label;
    label.textNodeIndex = node;
    label.messageId = message;
    label.align = align;
    return label;
}

using WindowObjFactory = std::shared_ptr<CRUIBaseObj> (*)(CRUIBaseScene* scene, CUIWindowObj* parent,
                                                           intptr_t userData);

// A sub-object of a window, made by its factory; its model hangs under the
// parent's node `attachNode` (-1: none).
struct SWindowObjChild {
    int32_t attachNode = -1;
    WindowObjFactory create = nullptr;
    intptr_t userData = 0;
};

struct SWindowObjTreeEntry {
    WindowObjFactory create = nullptr;
    intptr_t userData = 0;
    bool active = false;
};

struct SWindowObjTree {
    bool active = false;
    std::vector<SWindowObjTreeEntry> entries;
};

// What a window is built from.
struct SWindowObjDesc {
    std::string model;
    int32_t priority = 0;
    int32_t guideType = -1;
    float openWait = 0.0f;
    std::vector<pel::UIClipDef> clips;
    std::string startClip;
    std::string appearClip;
    std::string leaveClip;
    std::vector<SWindowObjLabel> labels;
    std::vector<SWindowObjChild> children;
    std::vector<SWindowObjChild> items;

    void Set(std::string model, int32_t priority, int32_t guideType, float openWait,
             std::vector<pel::UIClipDef> clips, std::string startClip, std::string appearClip, std::string leaveClip,
             std::vector<SWindowObjLabel> labels, std::vector<SWindowObjChild> children,
             std::vector<SWindowObjChild> items);
    void SetWithoutAnimNames(std::string model, int32_t priority, int32_t guideType, float openWait,
                             std::vector<SWindowObjLabel> labels, std::vector<SWindowObjChild> children,
                             std::vector<SWindowObjChild> items);
};

// The window of a menu-style screen: a layout model with labels, child
// windows and list items, opened and closed through its clips, faded,
// walked by a pad list cursor and told events that travel down its tree.
class CUIWindowObj : public CRUIBaseObj {
public:
    using StateFunc = std::function<void(float)>;
    using Callback = std::function<void()>;
    static constexpr size_t kStateWorkSize = 128;

    CUIWindowObj(CRUIBaseScene* scene, CUIWindowObj* parentWindow, const SWindowObjDesc& desc);
    // A window without a model: a group or the root of a tree.
    CUIWindowObj(CRUIBaseScene* scene, bool active);
    ~CUIWindowObj() override;

    static std::shared_ptr<CUIWindowObj> CreateTree(CRUIBaseScene* scene, const SWindowObjTree& tree);

    void Reserved() override {}
    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    void Update(float seconds) override;
    virtual void PreUpdate(float /*seconds*/) {}
    virtual void PostUpdate(float /*seconds*/) {}
    virtual void UpdateAppear(float seconds);
    virtual void UpdateWait(float seconds);
    virtual void UpdateLeave(float seconds);
    virtual void UpdateFade(float seconds);
    virtual void UpdateOpened(float /*seconds*/) {}
    virtual void OnEvent(CUIWindowObj* /*sender*/, int32_t /*event*/, int32_t /*parameter*/) {}
    virtual void OnOpened() {}
    virtual void OnClosed() {}
    virtual void Refresh(int /*mode*/) {}
    virtual void SetActive(bool active);

    void Open(Callback onOpened, bool playSound, bool immediate);
    void Close(Callback onClosed, bool immediate);
    void StartFade(float from, float to, float seconds, unsigned easing, StateFunc stateAfter, Callback onDone,
                   bool playSound);
    void FinishOpen(bool withWait);
    void FinishClose(bool popGuide);

    void SetState(StateFunc state);
    // The delayed state: after `delay` seconds the callback, then the next
    // state with the saved work area (zeros without one).
    void SetStateAfter(float delay, StateFunc next, Callback callback, const uint8_t* savedWork);
    bool IsClipDone(const std::string& name);
    // Bound to this window, for SetState.
    StateFunc AppearState() { return [this](float s) { UpdateAppear(s); }; }
    StateFunc WaitState() { return [this](float s) { UpdateWait(s); }; }
    StateFunc LeaveState() { return [this](float s) { UpdateLeave(s); }; }
    StateFunc FadeState() { return [this](float s) { UpdateFade(s); }; }
    StateFunc OpenedState() { return [this](float s) { UpdateOpened(s); }; }

    void SendEvent(int32_t event, int32_t parameter);
    // Nothing for a null target.
    static void SendEventTo(CUIWindowObj* target, CUIWindowObj* sender, int32_t event, int32_t parameter,
                            bool deliver, int childDepth, int itemDepth);
    // A depth of -1 is unlimited; items' children and children's items are
    // not entered.
    static void BroadcastEvent(CUIWindowObj* window, CUIWindowObj* sender, int32_t event, int32_t parameter,
                               bool deliver, int childDepth, int itemDepth);

    CUIWindowObj* GetRoot();
    bool IsActiveInTree() const;
    void PropagateActive(bool active, bool onlyActive);
    void SetActiveInTree(bool active, int depth);
    void SetActiveInTreeChildren(bool active, int depth);
    void SetItemsActive(bool active);

    void CreateListSort(int rows, int columns, int entryCount, bool stepKeys, bool rowKeys, bool edgeStops);
    bool MoveListCursor(bool decideSound, bool cursorSound, int32_t* eventId, CRUIBaseObj** item, int* index);
    void SelectListIndex(int entry);
    int GetListIndex() const;
    void UpdateScrollArrows(const CRUISortBase* sorter, int upNode, int downNode);

    void AddDelayedSe(int32_t soundId, float seconds);
    void PlayNamedClip(const std::string& name);

    // Window labels by index; nothing past the list.
    void SetLabelMode(size_t index, bool markup);
    void SetLabelTextById(size_t index, int32_t messageId);
    void SetLabelText(size_t index, const std::u16string& text);
    void SetLabelTextUtf8(size_t index, const std::string& text);
    void SetLabelTextRaw(size_t index, const std::u16string& text);
    void SetLabelColor(size_t index, const pel::UIColor& colour);
    void ResetLabelColor(size_t index);
    pel::UIColor GetLabelColor(size_t index) const;
    void SetLabelAlign(size_t index, int align);
    void SetLabelOutlineColor(size_t index, const pel::UIColor& colour);
    void SetSubItemVisible(size_t index, bool visible);

    // Model nodes by index; nothing without a model or node.
    void SetItemTexture(int node, const std::string& name);
    using CRUIBaseObj::SetItemTexture;
    void SetItemVisible(int node, bool visible);
    void SetItemColorAlpha(int node, const pel::UIColor& colour);
    void SetNodeAlpha(int node, float alpha);
    void MoveNodeUnder(int node, int newParent);
    // The model's own disabled look: drawn dimmed, not inherited by the
    // children, input untouched.
    void SetModelDisabled(bool disabled);

    void DestroyTree();
    static void DestroyNow(std::shared_ptr<CUIWindowObj>& window);
    static void DestroyLater(std::shared_ptr<CUIWindowObj>& window);

    void PlaySeDecide();
    void PlaySeCancel();
    void PlaySeWarning();
    void PlaySeWindowOpen();
    void PlaySeMessageOpen();
    void PlaySePageChange();
    void PlaySeCursorMove();

    // The work area: step, elapsed seconds, easing, then the fade's start
    // alpha (the delayed state's delay), end alpha and duration.
    int32_t GetStep() const;
    void SetStep(int32_t step);
    float GetElapsed() const;
    void SetElapsed(float seconds);
    float GetWorkFloat(size_t offset) const;
    void SetWorkFloat(size_t offset, float value);
    static constexpr size_t kStepOffset = 0;
    static constexpr size_t kElapsedOffset = 4;
    static constexpr size_t kEasingOffset = 8;
    static constexpr size_t kFromOffset = 12;
    static constexpr size_t kDelayOffset = 12;
    static constexpr size_t kToOffset = 16;
    static constexpr size_t kDurationOffset = 20;
    static constexpr size_t kDelayedOffset = 24;

    bool IsActive() const { return active; }
    bool IsStateFirstFrame() const { return stateFirstFrame; }
    bool HasState() const { return static_cast<bool>(stateFunc); }
    CUIWindowObj* GetParentWindow() const { return parentWindow; }
    const std::vector<std::shared_ptr<CRUIBaseObj>>& GetChildren() const { return children; }
    const std::vector<std::shared_ptr<CRUIBaseObj>>& GetItems() const { return items; }
    const std::vector<CAdvUILabel*>& GetWindowLabels() const { return windowLabels; }
    const std::vector<pel::CBone*>& GetLabelNodes() const { return labelNodes; }
    const std::string& GetAppearClip() const { return appearClip; }
    const std::string& GetLeaveClip() const { return leaveClip; }
    int32_t GetGuideType() const { return guideType; }
    int32_t GetAttachNode() const { return attachNode; }
    void SetAttachNode(int32_t node) { attachNode = node; }
    CRUISortBase* GetListSort() const { return listSort.get(); }
    ListCursorOptions& GetCursorOptions() { return cursorOptions; }
    const uint8_t* GetStateWork() const { return stateWork; }

protected:
    void OnListCursorMoved();

    pel::CControllerOld* input = nullptr;
    uint8_t stateWork[kStateWorkSize] = {};
    CUIWindowObj* parentWindow = nullptr;
    std::vector<std::shared_ptr<CRUIBaseObj>> children;
    std::vector<std::shared_ptr<CRUIBaseObj>> items;
    std::vector<CAdvUILabel*> windowLabels;
    std::vector<pel::CBone*> labelNodes;
    std::string appearClip;
    std::string leaveClip;
    float openWait = 0.0f;
    int32_t guideType = -1;
    int32_t attachNode = -1;
    bool active = false;
    StateFunc stateFunc;
    bool stateChanged = false;
    bool stateFirstFrame = false;
    Callback onOpenedFunc;
    Callback onClosedFunc;
    Callback onFadeDoneFunc;
    StateFunc afterFadeState;
    std::unique_ptr<CRUISortBase> listSort;
    ListCursorOptions cursorOptions{true, true, false, true, true, false, false, false, true, false, false};
    bool cursorSe = false;
    int32_t previousIndex = 0;
    struct DelayedSe {
        int32_t soundId;
        float seconds;
    };
    std::list<DelayedSe> delayedSes;

private:
    // What the delayed state owns; the work area names it.
    struct DelayedCall {
        StateFunc next;
        Callback callback;
        bool hasSaved = false;
        uint8_t saved[kStateWorkSize] = {};
    };
    void UpdateDelayed(float seconds);
    void HandleBuiltInEvent(int32_t event);
    void StopAndRestart(const std::string& clip);
    void PutClipAtEnd(const std::string& clip);
    bool HasClip(const std::string& name) const;
    CAdvUILabel* LabelOf(size_t index) const;

    std::unique_ptr<DelayedCall> m_delayed;
};

// A window meant as an item of a list: the cursor shows its selected look
// and the decide button takes its event id; both are its subclasses'.
class CUIButtonObj : public CUIWindowObj {
public:
    using CUIWindowObj::CUIWindowObj;
    virtual void SetSelected(bool /*selected*/) {}
    virtual int32_t OnTap() { return 0; }
};
