#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/talk/cadvscene.h"
#include "sys/input/padbits.h"
#include "ui/cuibutton.h"

class CAdvUILabel;
namespace pel {
class CBone;
class CContext;
class CUIManager;
class CUIModel;
namespace geom {
class Camera;
}
} // namespace pel

// The answers under a conversation's question: two to six buttons on the
// slots of one layout, five slots for odd counts and six for even ones so
// the answers stay centred, with a cursor moved by the pad and taps.
class CSelectWindow {
public:
    static constexpr int kOddSlots = 5;
    static constexpr int kEvenSlots = 6;
    static constexpr int kMaxOptions = CAdvScene::kMaxChoices;
    static constexpr int32_t kNoOption = CAdvScene::kNoChoiceId;
    static constexpr uint32_t kUpKeys = pel::kPadUp | pel::kPadWheelUp;
    static constexpr uint32_t kDownKeys = pel::kPadDown | pel::kPadWheelDown;
    static constexpr const char* kLayoutName = "adv_select_pos.zem";
    static constexpr const char* kButtonName = "zakka_btn_lapping.zem";
    static constexpr int kLabelCapacity = 50;
    static constexpr float kButtonPoseFrame = 15.0f;

    // A tap target that knows its slot.
    class SelectButton : public pel::CUITapButton {
    public:
        explicit SelectButton(int slot) : m_slot(slot) {}
        ~SelectButton() override;
        int GetSlot() const { return m_slot; }

    private:
        int m_slot;
    };

    struct ChoiceButton {
        ChoiceButton();
        ~ChoiceButton();
        std::unique_ptr<pel::CUIModel> model;
        std::unique_ptr<CAdvUILabel> label;
        pel::CBone* anchor = nullptr;
        pel::CBone* selected = nullptr;
        pel::CBone* unselected = nullptr;
        pel::CBone* frame = nullptr;
        std::unique_ptr<SelectButton> tap;
    };

    // Builds all eleven buttons, closed, auto-close on.
    CSelectWindow();
    ~CSelectWindow();
    CSelectWindow(const CSelectWindow&) = delete;
    CSelectWindow& operator=(const CSelectWindow&) = delete;

    // Options up to the first kNoOption, at most six.
    void ShowOptions(const std::array<int32_t, kMaxOptions>& ids);
    // The leading non-empty texts.
    void ShowOptionTexts(const std::array<std::u16string, kMaxOptions>& texts);
    // Cursor input from the pad, then the active buttons' models.
    void Update();
    void Draw(pel::CContext& context, const pel::geom::Camera& camera);
    // Only while auto-close is set.
    void Close();
    // Empties everything whatever auto-close says.
    void Reset();
    void ShowRoot();
    // Setting it closes at once.
    void SetAutoClose(bool on);
    bool GetAutoClose() const { return m_autoClose; }
    bool IsOpen() const { return m_open; }
    void OnTap(pel::CUIButton& tapped);
    // The eleven tap targets go to the owner's control manager.
    void AddButtonsTo(pel::CUIManager& manager);

    int32_t GetOptionCount() const { return m_count; }
    int32_t GetCursorSlot() const { return m_cursor; }
    int32_t GetFirstSlot() const { return m_firstSlot; }
    int32_t GetLastSlot() const { return m_lastSlot; }
    bool IsOddLayout() const { return m_odd; }
    // The 1-based option under the cursor; 0 for counts outside 2..6.
    int32_t GetAnswer() const { return CAdvScene::ChoiceAnswer(m_count, m_cursor); }
    // Slot `slot` of the five- or six-slot layout; null outside it.
    ChoiceButton* GetButton(bool odd, int slot);
    pel::CUIModel* GetLayout() const { return m_layout.get(); }

private:
    void Fill(int count, const std::array<std::u16string, kMaxOptions>& texts);
    void SetButtonSelected(ChoiceButton* button, bool selected);
    void EmptyButton(ChoiceButton& button);
    void EmptyLayout(bool odd);
    void MoveCursor(int slot);
    std::vector<std::unique_ptr<ChoiceButton>>& Active() { return m_odd ? m_oddButtons : m_evenButtons; }

    std::vector<std::unique_ptr<ChoiceButton>> m_oddButtons;
    std::vector<std::unique_ptr<ChoiceButton>> m_evenButtons;
    ChoiceButton* m_previous = nullptr;
    bool m_odd = false;
    bool m_open = false;
    std::unique_ptr<pel::CUIModel> m_layout;
    pel::CBone* m_oddRoot = nullptr;
    pel::CBone* m_evenRoot = nullptr;
    bool m_autoClose = true;
    int32_t m_cursor = -1;
    int32_t m_count = 0;
    int32_t m_firstSlot = -1;
    int32_t m_lastSlot = -1;
};
