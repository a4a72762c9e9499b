#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/scenes/shopkit/cshopobjzakkaassign.h"
#include "game/talk/cadvuilabel.h"
#include "render/draw2d/drawcommon.h"
#include "ui/cuimanager.h"
#include "ui/cuimodel.h"
#include "ui/gamestate/gamestatetypes.h"

namespace pel {
class CBone;
class CContext;
class CControllerOld;
class CMaterial;
namespace geom {
class Camera;
}
} // namespace pel

class CMainHeroGauge;
class CRUIBaseScene;

// The count picker: a count from 1 to the source's count entered on the
// ones, tens and hundreds, stepping by 1, 10 and 100. A plain object its
// page owns, updates, draws and hands its touch events to.
class CTotalSelWindow {
public:
    static constexpr int kDigits = 3;
    static constexpr int kButtons = 9;
    static constexpr int32_t kFirstEvent = 0x41FD0000;
    static constexpr float kDigitWidth = 0.062f;
    static constexpr uint32_t kHighlight = 0xFFFFF84B;
    static constexpr uint32_t kRepeatDelay = 24;
    static constexpr uint32_t kRepeatInterval = 2;
    // Each button's event (button k: 0x41FD0000 + this).
    static constexpr std::array<int32_t, kButtons> kButtonEvents = {0, 3, 4, 1, 5, 6, 2, 7, 8};

    struct Digit {
        pel::CBone* touch = nullptr;
        pel::CBone* up = nullptr;
        pel::CBone* down = nullptr;
        pel::CBone* count = nullptr;
        pel::CMaterial* countMaterial = nullptr;
        int32_t value = 0;
        uint8_t maxDigit = 0;
        uint8_t step = 1;
    };
    struct MaxDigit {
        pel::CBone* node = nullptr;
        pel::CMaterial* material = nullptr;
    };

    CTotalSelWindow(const CTotalSelWindow&) = delete;
    CTotalSelWindow& operator=(const CTotalSelWindow&) = delete;

    virtual ~CTotalSelWindow();
    virtual void Draw(pel::CContext& context, const pel::geom::Camera& camera);
    virtual bool Update() { return true; }
    // A rucksack slot, a house stack or a tool slot as the source.
    virtual void SetSlot(const StockSlot& slot);
    virtual void SetStack(const StockSlot& stack);
    virtual void SetToolSlot(const StockSlot& slot);
    virtual void SetActive(bool on);
    virtual void CreateButtons(CRUIBaseScene* scene);

    void Reset();
    void ShowCountDigits();
    void CountUp();
    void CountDown();
    void SelectDigit(int32_t position);
    void HighlightDigit();
    // Whether a direction of the pad changed anything.
    bool HandleInput();

    std::unique_ptr<pel::CUIModel> model;
    std::array<Digit, kDigits> digits{};
    std::array<MaxDigit, kDigits> maxDigits{};
    pel::Color4f normalColour{1.0f, 1.0f, 1.0f, 1.0f};
    pel::Color4f highlightColour{};
    int32_t maximum = 0;
    uint16_t sourceCount = 0;
    int16_t count = 0;
    int32_t currentDigit = 0;
    int32_t previousDigit = 0;
    uint8_t topDigit = 0;
    uint32_t savedRepeatDelay = 0;
    uint32_t savedRepeatInterval = 0;
    std::array<std::shared_ptr<CShopObj_zakka_assign::CZakkaAssignBtn>, kButtons> buttons;

protected:
    // The layout's button nodes by button.
    CTotalSelWindow(const char* layout, const char* attachNode, pel::CBone* anchor,
                    const std::array<int, kButtons>& buttonNodes);
    void SetSource(int32_t n);
    // The HUD's gauge; null without one.
    static CMainHeroGauge* Gauge();
    pel::CControllerOld* input = nullptr;

private:
    void SetDigitImage(pel::CMaterial* material, int32_t n);
    void SetCountColour(int position, const pel::Color4f& colour);
    void ShowDigitMarks(int position, bool on);
    std::array<int, kButtons> m_buttonNodes{};
};

// The rucksack page's eat picker: the stamina and fatigue the count gives,
// previewed on the HUD's gauge.
class CTotalEatSelWindow : public CTotalSelWindow {
public:
    static constexpr const char* kLayout = "pp_assign_eat.zem";
    static constexpr std::array<int, kButtons> kNodes = {23, 27, 30, 19, 34, 37, 15, 41, 44};
    enum : int { kSlash, kFatigue, kStamina, kLabels };

    explicit CTotalEatSelWindow(pel::CBone* anchor);
    ~CTotalEatSelWindow() override;
    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    bool Update() override;
    void SetSlot(const StockSlot& slot) override;
    void SetStack(const StockSlot& stack) override;
    void RefreshTotals();

    std::vector<std::unique_ptr<CAdvUILabel>> labels;
    std::unique_ptr<pel::CUIManager> uiManager;
    int16_t staminaPerUnit = 0;
    int16_t fatiguePerUnit = 0;
    uint8_t variant = 255;
    int16_t staminaTotal = 0;
    int16_t fatigueTotal = 0;

private:
    void SetFood(const StockSlot& source);
};

// The plain picker: how many to discard or to move.
class CTotalTrashSelWindow : public CTotalSelWindow {
public:
    static constexpr const char* kLayout = "pp_assign_trash.zem";
    static constexpr std::array<int, kButtons> kNodes = {8, 20, 23, 12, 27, 30, 16, 34, 37};
    static constexpr int32_t kCaptionMessage = 19000001;

    // The anchor may be null: the layout then hangs nowhere.
    explicit CTotalTrashSelWindow(pel::CBone* anchor);
    ~CTotalTrashSelWindow() override;
    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    bool Update() override;
    void SetSlot(const StockSlot& slot) override;
    void SetStack(const StockSlot& stack) override;
    void SetToolSlot(const StockSlot& slot) override;
    void UpdateControls();

    std::vector<std::unique_ptr<CAdvUILabel>> labels;
    std::unique_ptr<pel::CUIManager> uiManager;
};

// The picker's select events as a digit position: the menu pages count
// them from the hundreds, the storage windows from the ones.
inline int32_t MenuPickerDigit(int32_t event) { return 2 - (event - CTotalSelWindow::kFirstEvent); }
inline int32_t StoragePickerDigit(int32_t event) { return event - CTotalSelWindow::kFirstEvent; }
