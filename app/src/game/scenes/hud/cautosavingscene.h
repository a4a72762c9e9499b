#pragma once

#include <cstdint>
#include <memory>

#include "sys/csingleton.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cuiwindowobj.h"

// The auto-saving mark's window: "saving" while the slot write runs, then
// the outcome for a second, and it closes by itself.
class CAutoSavingObj : public CUIWindowObj {
public:
    static constexpr const char* kModelName = "auto_save.zem";
    static constexpr const char* kAppearClip = "Appear";
    static constexpr const char* kRepeatClip = "Repeat";
    static constexpr const char* kLeaveClip = "Leave";
    static constexpr int32_t kEventShow = 0x40000000;
    static constexpr int32_t kEventHide = 0x40000001;
    static constexpr int32_t kSavingMessage = 28000008;
    static constexpr int32_t kSavedMessage = 28000009;
    static constexpr int32_t kFailedMessage = 28000010;
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr float kLimitSeconds = 10.0f;
    // The status is not read before this, so "saving" always shows a while.
    static constexpr float kFirstReadSeconds = 1.0f;
    static constexpr float kResultSeconds = 1.0f;
    static constexpr size_t kResultMessageOffset = 32;
    // The show event's parameter for a save that was refused: the mark
    // says it failed without reading a status that belongs to no write.
    static constexpr int32_t kRefused = 1;

    CAutoSavingObj(CRUIBaseScene* scene, CUIWindowObj* parent);
    ~CAutoSavingObj() override;

    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t userData);

    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void UpdateOpened(float seconds) override;

    // The shown text's message id; 0 before any.
    int32_t GetShownMessage() const { return m_shownMessage; }
    bool IsShowingResult() const { return m_showingResult; }

private:
    void ShowMessage(int32_t messageId);
    void ShowResult(int32_t messageId);
    void StepResult(float seconds);

    int32_t m_shownMessage = 0;
    bool m_showingResult = false;
    bool m_refused = false;
};

// The auto-saving mark of the field HUD, reached through its global
// pointer, which is null while there is none. The main game owns, updates
// and draws it; it is no task.
class CAutoSavingScene : public CRUIBaseScene, public pel::CSingleton<CAutoSavingScene> {
public:
    CAutoSavingScene();
    ~CAutoSavingScene() override;

    // Opens the mark after a write to the automatic slot was queued.
    virtual void Show();
    // Opens the mark for an automatic save that was refused: "saving",
    // then the failure, as for a write that failed.
    virtual void ShowRefused();
    // Closes an open mark at once with its close clip; nothing when closed.
    virtual void Hide();
    void Update(float seconds) override;
    using CRUIBaseScene::Draw;
    void Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass) override;

    CAutoSavingObj* GetWindow() const { return m_window; }

private:
    std::shared_ptr<CUIWindowObj> m_root;
    CAutoSavingObj* m_window = nullptr;
};
