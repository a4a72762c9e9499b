#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "game/talk/cadvuilabel.h"
#include "sys/csingleton.h"
#include "sys/input/padbits.h"
#include "ui/scene/cruibasescene.h"

namespace pel {
class CContext;
class CMaterial;
class CUIManager;
class CUIModel;
class CUITapButton;
} // namespace pel

// The minigame overlay scene over every game: made by the first game when
// none exists, deleted when the field is given back. It is never a task:
// the game updates and draws it.
class CMinigameGuideScene : public CRUIBaseScene, public pel::CSingleton<CMinigameGuideScene> {
public:
    static constexpr int32_t kFieldGuide = 0;

    CMinigameGuideScene();
    ~CMinigameGuideScene() override;

    void Update(float seconds) override;
    void OnLoaded() override;
};

// The window that explains a game before it starts, page by page.
class CMinigameTutorialWindow {
public:
    enum State : uint8_t { kBuilt = 0, kOpening = 1, kOpen = 2, kClosing = 3, kClosed = 4 };
    static constexpr int32_t kReadingGuide = 23;
    static constexpr const char* kWindowModel = "tutorial_window.zem";
    static constexpr const char* kLeftModel = "tuto_btn_l.zem";
    static constexpr const char* kRightModel = "tuto_btn_r.zem";
    static constexpr int32_t kNoTutorial = -1;
    // Pad words of the reading step.
    static constexpr uint32_t kPrevKeys = pel::kPadLeft | pel::kPadL1;
    static constexpr uint32_t kNextKeys = pel::kPadRight | pel::kPadR1 | pel::kPadDecide;

    CMinigameTutorialWindow();
    virtual ~CMinigameTutorialWindow();
    CMinigameTutorialWindow(const CMinigameTutorialWindow&) = delete;
    CMinigameTutorialWindow& operator=(const CMinigameTutorialWindow&) = delete;

    // The tutorial a game of this kind explains (0..5); kNoTutorial else.
    static int32_t TutorialIdForKind(int32_t kind);

    // Builds the window from the open archives and marks its tutorial
    // seen. The manager (may be null) gets the labels and buttons and must
    // outlive the window.
    void Create(pel::CUIManager* manager, int32_t kind);
    void Open();
    void Close();
    void Reset();
    void PrevPage();
    void NextPage();
    // Shows the current page.
    void SetPage();

    virtual void Update(float dt);
    virtual void Draw(pel::CContext& context, const Eigen::Matrix4f& viewProjection);

    // The step every game runs while the window is open: after Open (and
    // Reset for a re-read) call it once a frame; it waits for the open
    // clip, then turns the pad's pages and closes on cancel. True once the
    // window is done.
    bool UpdateReading();

    bool IsShown() const { return !m_hidden; }
    void SetShown(bool shown) { m_hidden = !shown; }
    bool IsDone() const { return m_done; }
    bool IsHidden() const { return m_hidden; }
    uint8_t GetState() const { return m_state; }
    uint8_t GetPage() const { return m_page; }
    uint8_t GetPageCount() const { return m_pageCount; }
    bool IsLastPageReached() const { return m_lastPageReached; }
    int32_t GetTutorialId() const { return m_tutorialId; }
    bool IsReadingInput() const { return m_readingInput; }
    // Progress of the window clip last played (1 without a layout).
    float GetClipProgress() const;

    pel::CUIModel* GetWindowModel() const { return m_window.get(); }
    pel::CUIModel* GetLeftModel() const { return m_left.get(); }
    pel::CUIModel* GetRightModel() const { return m_right.get(); }
    CAdvUILabel& GetTitleLabel() { return m_title; }
    CAdvUILabel& GetTextLabel() { return m_text; }
    CAdvUILabel& GetCounterLabel() { return m_counter; }
    pel::CUITapButton* GetLeftButton() const { return m_leftButton.get(); }
    pel::CUITapButton* GetRightButton() const { return m_rightButton.get(); }
    const std::vector<int32_t>& GetPageRows() const { return m_pageRows; }

private:
    void PlayWindowClip(const char* name);
    void SetButtonsLive(bool live);
    void SetGuide(int32_t type);
    void SetStickAsDpad(bool on);
    // Settles a pending button colour; whether it was settled.
    bool SettleButton(pel::CUIModel* model, uint8_t endPage);

    std::unique_ptr<pel::CUIModel> m_window;
    std::unique_ptr<pel::CUIModel> m_left;
    std::unique_ptr<pel::CUIModel> m_right;
    CAdvUILabel m_title;
    CAdvUILabel m_text;
    CAdvUILabel m_counter;
    std::unique_ptr<pel::CUITapButton> m_leftButton;
    std::unique_ptr<pel::CUITapButton> m_rightButton;
    pel::CMaterial* m_image = nullptr;
    std::string m_lastClip;
    uint8_t m_page = 1;
    uint8_t m_pageCount = 1;
    uint8_t m_state = kBuilt;
    bool m_hidden = true;
    bool m_done = false;
    bool m_lastPageReached = false;
    bool m_leftPending = false;
    bool m_rightPending = false;
    std::vector<int32_t> m_pageRows;
    pel::CUIManager* m_manager = nullptr;
    int32_t m_tutorialId = kNoTutorial;
    bool m_readingInput = false;
};

// The score sheet of the dwarf games.
class CMinigameResultWindow {
public:
    static constexpr int kLabelCount = 16;
    static constexpr const char* kModel = "cl_game_window_04.zem";
    static constexpr uint32_t kLineMessage = 31000011;

    CMinigameResultWindow();
    virtual ~CMinigameResultWindow();
    CMinigameResultWindow(const CMinigameResultWindow&) = delete;
    CMinigameResultWindow& operator=(const CMinigameResultWindow&) = delete;

    // Kinds 0 watering, 1 harvest, 2 breeding; any other shows no line of
    // its own. The manager (may be null) gets the labels and must outlive
    // the window.
    void Create(pel::CUIManager* manager, int32_t kind);
    void Open();
    void Close();
    void ShowResult(bool success);
    // An index above 15 is ignored.
    void SetLine(int index, int32_t value);

    virtual void Update(float dt);
    virtual void Draw(pel::CContext& context, const Eigen::Matrix4f& viewProjection);

    bool IsShown() const { return m_shown; }
    void SetShown(bool shown) { m_shown = shown; }
    pel::CUIModel* GetModel() const { return m_model.get(); }
    // Null outside 0..15.
    CAdvUILabel* GetLabel(int index);

private:
    void PlayClip(const char* name);

    std::unique_ptr<pel::CUIModel> m_model;
    std::array<CAdvUILabel, kLabelCount> m_labels;
    pel::CUIManager* m_manager = nullptr;
    bool m_shown = false;
};
