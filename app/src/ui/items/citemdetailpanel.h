#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/talk/cadvuilabel.h"
#include "ui/cuimanager.h"
#include "ui/cuimodel.h"
#include "ui/gamestate/gamestatetypes.h"
#include "ui/scene/cruishopobj.h"

namespace pel {
class CBone;
class CContext;
class CMaterial;
class CTexture;
namespace geom {
class Camera;
}
} // namespace pel

class CListDisp_pp_item;
class CRShopSortData;

// The large panel beside the item grids on "pp_win_02.zem": name,
// explanation, stamina and fatigue of food, shipping value, big stars, the
// icon, the step counter's steps, the eat and trash buttons. Not a window
// object: its owner updates and draws it.
class CItemDetailPanel {
public:
    static constexpr const char* kLayoutName = "pp_win_02.zem";
    static constexpr int kLabels = 11;
    static constexpr int kStars = 5;
    static constexpr int32_t kStepCounterTool = 87;
    static constexpr int32_t kStepsMessage = 30000115;
    static constexpr int32_t kToolKeptMessage = 19000004;
    static constexpr int32_t kToolEquippedMessage = 19000005;
    static constexpr float kAlphabeticLineSpacing = 0.08f;
    // Label roles.
    enum : int {
        kLabelOwned = 0,
        kLabelCount = 1,
        kLabelFatigue = 2,
        kLabelStamina = 3,
        kLabelName = 4,
        kLabelExplanation = 5,
        kLabelToolState = 6,
        kLabelShipment = 7,
        kLabelSteps = 8,
        kLabelEat = 9,
        kLabelTrash = 10,
    };
    enum : uint8_t { kModeTools = 0, kModeItems = 1 };

    CItemDetailPanel() = default;
    CItemDetailPanel(const CItemDetailPanel&) = delete;
    CItemDetailPanel& operator=(const CItemDetailPanel&) = delete;
    ~CItemDetailPanel();

    // The layout from the archives; nothing without it.
    void Create(uint8_t mode);
    void Update();
    void Draw(pel::CContext& context, const pel::geom::Camera& camera);
    void Show();
    void Hide();
    void OnInputDeviceChanged();

    void ShowCell(const CListDisp_pp_item& cell);
    void ShowRucksackItem(int32_t index);
    void ShowStoredItem(HouseStore store, int32_t index);
    void ShowTool(const CListDisp_pp_item& cell);
    void Clear();
    void ShowShipmentValue(const CListDisp_pp_item& cell);
    // 87 shows the steps; any other tool or none clears the line.
    void SetStepsText(std::optional<int32_t> tool);

    void SetEatVisible(bool on);
    void SetTrashVisible(bool on);
    void SetNode52Visible(bool on);
    void SetPartsVisible(bool on);

    pel::CBone* Node(int index) const;
    CAdvUILabel& Label(int index) { return labels[static_cast<size_t>(index)]; }

    std::unique_ptr<pel::CUIModel> model;
    pel::CBone* root = nullptr;
    pel::CBone* node19 = nullptr;
    pel::CBone* icon = nullptr;
    pel::CBone* stars = nullptr;
    pel::CBone* eatButton = nullptr;
    pel::CBone* node50 = nullptr;
    pel::CBone* trashButton = nullptr;
    pel::CBone* node51 = nullptr;
    pel::CBone* node36 = nullptr;
    pel::CBone* node31 = nullptr;
    pel::CBone* node52 = nullptr;
    pel::CBone* node2 = nullptr;
    pel::CBone* shipping = nullptr;
    pel::CMaterial* material7 = nullptr;
    pel::CMaterial* material14 = nullptr;
    pel::CMaterial* iconMaterial = nullptr;
    pel::CTexture* starOn = nullptr;
    pel::CTexture* starOff = nullptr;
    std::array<pel::CBone*, kStars> starItems{};
    std::array<CAdvUILabel, kLabels> labels;
    std::unique_ptr<pel::CUIManager> uiManager;
    uint8_t eatState = 0;
    uint8_t trashState = 0;
    uint8_t mode = kModeItems;

private:
    // The icon's material keeps a view of its name: the text lives here.
    std::string boundIcon;
    void ShowItem(int32_t item, int32_t variant);
    void SetText(int label, const std::u16string& text);
    void SetIcon(const std::string& name);
    void SetBigStars(int32_t quality);
    void ShowButton(pel::CBone* button, bool on);
};

// What the shop detail window shows: a shop entry's goods or an item, and
// whether the whole panel shows.
struct SShopWin02Desc {
    const CRShopSortData* shopEntry = nullptr;
    std::optional<int32_t> item;
    bool full = false;
};

// "pp_win_02.zem" as a window object of the shop scenes: the name,
// explanation and icon of a shop entry or an item.
class CShopObj_pp_win_02 : public CRUIShopObj {
public:
    static constexpr const char* kModelName = CItemDetailPanel::kLayoutName;
    static constexpr int kNameNode = 41;
    static constexpr int kExplanationNode = 44;
    static constexpr int kIconNode = 21;
    static constexpr float kExplanationDrop = 0.15f;
    static constexpr size_t kStateWorkSize = 128;
    using StateFn = void (*)(CShopObj_pp_win_02& window, float seconds);

    CShopObj_pp_win_02(CRUIBaseScene* scene, const SShopWin02Desc& desc);

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float seconds) override;
    void SetItem(const CRShopSortData* entry);
    // Without an item (none or outside 0..420) the texts read message
    // 28000000 and the icon hides.
    void SetShipItem(std::optional<int32_t> item);
    void SetItemById(int32_t item);

    static void EmptyState(CShopObj_pp_win_02& /*window*/, float /*seconds*/) {}

    StateFn stateFn = &EmptyState;
    uint8_t stateWork[kStateWorkSize] = {};
};
