#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "game/scenes/shop/cshopobjzakkaselect.h"
#include "ui/scene/cruishopobj.h"

class CRShopSortData;

// How a smithy list window is built: its first goods row and the test
// that shows a row's name in red.
struct SSmithListDesc {
    const CRShopSortData* firstRow = nullptr;
    std::function<bool(const CRShopSortData*)> refuse;
};

// A list window of the smithy: goods rows on nodes 2, 3, ...; the scene
// fills them, steps their blink and switches their touch.
class CShopObjSmithList : public CRUIShopObj {
public:
    static constexpr int kFirstRowNode = 2;

    CShopObjSmithList(CRUIBaseScene* scene, const SSmithListDesc& desc, const char* modelName, int rows);

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}
    // Each row on when asked and shown in the tree.
    void SetTouchEnable(bool enable) override;

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    CShopObj_zakka_select* GetRow(int index) const;
    // Every row shows the list row of its position and the cursor; the
    // list remembers the row under the cursor.
    void ShowRows(const std::vector<const CRShopSortData*>& rows, int32_t cursorRow, const CRShopSortData* cursorEntry);
    void UpdateCursorBlink();
    void UpdateNewBadges();

private:
    std::vector<std::shared_ptr<CShopObj_zakka_select>> m_rows;
};

// The six tool kinds of the upgrade tab.
class CShopObj_smith_window_01 : public CShopObjSmithList {
public:
    static constexpr const char* kModelName = "smith_window_01.zem";
    static constexpr int kRows = 6;
    static constexpr int kCaptionNode = 10;
    static constexpr int32_t kCaption = 15000745;
    CShopObj_smith_window_01(CRUIBaseScene* scene, const SSmithListDesc& desc);
};

// The seven special orders.
class CShopObj_smith_window_04 : public CShopObjSmithList {
public:
    static constexpr const char* kModelName = "smith_window_04.zem";
    static constexpr int kRows = 7;
    CShopObj_smith_window_04(CRUIBaseScene* scene, const SSmithListDesc& desc);
};
