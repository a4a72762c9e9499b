#pragma once

#include <array>
#include <memory>

#include "game/scenes/shop/cshopobjzakkaselect.h"
#include "ui/scene/cruibaseobj.h"

// The frame's first goods rows and the node it hangs under (or none).
struct SZakkaWindow01Desc {
    std::array<const CRShopSortData*, 5> firstRows{};
    pel::CBone* parentNode = nullptr;
};

// The frame of a shop's goods list: five rows, and the note a selling
// shop shows when it has nothing to offer.
class CShopObj_zakka_window_01 : public CRUIBaseObj {
public:
    static constexpr const char* kModelName = "zakka_window_01.zem";
    static constexpr int kRows = 5;
    static constexpr int kFirstRowNode = 2;
    static constexpr int kNoteNode = 12;
    static constexpr int32_t kEmptyNote = 15000510;

    CShopObj_zakka_window_01(CRUIBaseScene* scene, const SZakkaWindow01Desc& desc);

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float /*seconds*/) override {}
    void SetTouchEnable(bool enable) override;

    // Owners call it after rebuilding the list.
    void RefreshListState();
    // Applies pending visibility and colour changes; after a tab change.
    void RefreshModel();

    CShopObj_zakka_select* GetRow(int index) const;

private:
    bool ShowsEmptyNote() const;

    std::array<std::shared_ptr<CShopObj_zakka_select>, kRows> m_rows;
};
