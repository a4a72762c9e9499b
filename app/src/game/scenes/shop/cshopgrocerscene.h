#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <new>

#include "game/scenes/menu/cmenuruckwindow.h"
#include "game/scenes/shop/cshopgrocerbase.h"
#include "sys/csingleton.h"

class CShopGrocerScene;

// The field menu's rucksack page as the wrapping counter's grid: the
// cells the counter cannot work on are dimmed, and a chosen cell is only
// marked for the scene to read.
class CShopGrocerWindow : public CMenuRuckWindow {
public:
    // The rucksack page's index in the field menu.
    static constexpr int kPageIndex = 2;

    explicit CShopGrocerWindow(CShopGrocerScene* scene);

    void Update(float seconds) override;
    void Draw(pel::CContext& context, const pel::geom::Camera& camera) override;
    void DecideItem() override;

    void Open();
    // Dims the cells the counter cannot work on, all but the cursor cell
    // when `skipCursor` is set.
    void Refresh(bool skipCursor);

    bool IsShown() const { return m_shown; }
    bool IsDecided() const { return m_decided; }
    void ClearDecided() { m_decided = false; }
    // Whether the last refresh dimmed the cell.
    bool IsCellDimmed(int32_t cell) const;

private:
    void Dim(bool skipCursor);

    CShopGrocerScene* m_owner = nullptr;
    bool m_shown = true;
    bool m_decided = false;
    std::vector<bool> m_dimmed;
};

// The general store (task 2001). Kinds 0 and 1 are the counter flow; kind
// 2 is the wrapping counter over the rucksack's grid: tab 0 wraps a piece
// for 100 money, tab 1 unwraps one free of charge.
class CShopGrocerScene final : public CShopGrocerBase, public pel::CSingleton<CShopGrocerScene> {
public:
    static constexpr int kTaskId = 2001;
    static constexpr int32_t kWrapKind = 2;
    static constexpr int32_t kWrapFee = 100;
    static constexpr int32_t kInputDelay = 10;
    static constexpr int32_t kInputDelayFloor = -1001;
    static constexpr uint32_t kWrapTabText = 15000461;
    static constexpr uint32_t kUnwrapTabText = 15000462;
    static constexpr uint32_t kWrapQuestion = 15000559;
    static constexpr uint32_t kUnwrapQuestion = 15000560;
    static constexpr uint32_t kYesText = 15000489;
    static constexpr uint32_t kNoText = 15000490;

    using OwnState = void (CShopGrocerScene::*)(float seconds);
    struct OwnWork {
        int32_t step = 0;
    };

    CShopGrocerScene();
    ~CShopGrocerScene() override;
    static pel::CTask* Construct() { return new (std::nothrow) CShopGrocerScene; }
    static void RegisterSceneTask();

    void Update(float seconds) override;
    using CShopGrocerBase::Draw;
    void Draw(pel::CContext& context, const pel::geom::Camera& camera, int pass) override;
    void UpdateObjects(float /*seconds*/) override {}
    void OnLoaded() override;
    void OnTouchEvent(int event, int param) override;
    std::shared_ptr<CShopObj_zakka_menu> BuildTopMenu() override;

    void StepWrapList(float seconds);
    void StepWrap(float seconds);
    void StepUnwrap(float seconds);
    // Wraps (or unwraps) the selected slot.
    void ApplyWrap();
    // -1 no item, 0 refused, 1 the mode can work on the slot.
    int32_t CanWrapSlot(int32_t slot, bool unwrap);

    OwnState GetOwnState() const { return m_ownState; }
    bool IsUnwrapMode() const { return m_unwrap; }
    int32_t GetSelectedSlot() const { return m_selectedSlot; }
    int32_t GetInputDelay() const { return m_inputDelay; }
    CShopGrocerWindow* GetRuckWindow() const { return m_ruck.get(); }

private:
    void SetOwnState(OwnState state);
    bool HasEmptySlot() const;
    // The slot is one the mode may not work on (wrapped, special or not
    // wrapped), whatever its count and the money.
    bool RefusesSlot(int32_t slot, bool unwrap) const;

    std::shared_ptr<CShopGrocerWindow> m_ruck;
    OwnState m_ownState = nullptr;
    OwnWork m_ownWork;
    int32_t m_selectedSlot = 0;
    int32_t m_inputDelay = kInputDelay;
    bool m_unwrap = false;
};
