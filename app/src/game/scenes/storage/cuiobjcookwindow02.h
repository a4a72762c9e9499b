#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "game/scenes/storage/cuiobjcookwindow01.h"

// One utensil slot of a recipe: its name and icon, red while the house
// lacks it. It shows no count.
class CUIObj_cook_window_02_select : public CUIObj_cook_window_01_select {
public:
    CUIObj_cook_window_02_select(CRUIBaseScene* scene, const SCookRowDesc& desc);

    void SetData(const SCookRowInfo& info, bool display = true, cook::StockClaims* claims = nullptr) override;
    bool IsOwned() const { return m_owned; }

    // The name message and icon of utensil kind 1..8; a kind outside them
    // shows no name and the first icon.
    static int32_t UtensilNameMessage(int32_t kind);
    static const char* UtensilIcon(int32_t kind);

private:
    bool m_owned = true;
};

// The utensil window of the recipe window: six utensil rows.
class CUIObj_cook_window_02 : public CRUIBaseObj {
public:
    static constexpr const char* kModelName = "cook_window_02.zem";
    static constexpr int kRows = cook::kUtensilSlots;
    static constexpr int kFirstRowNode = 11;

    CUIObj_cook_window_02(CRUIBaseScene* scene, const SCookWindowDesc& desc);

    void Draw(pel::CContext& /*context*/, const pel::geom::Camera& /*camera*/) override {}
    void Update(float seconds) override;

    void SetRecipe(const SCookRowInfo& info);
    bool AllOwned() const;
    CUIObj_cook_window_02_select* GetRow(int index) const;

private:
    std::array<std::shared_ptr<CUIObj_cook_window_02_select>, kRows> m_rows;
    std::function<void(float)> m_update;
};
