#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace FARMMAIN {

struct RecipeRow {
    uint16_t id = 0;
    std::array<uint8_t, 26> rest{};
};

// The rule layer's recipe list. The 3-D cooking scene decides recipes
// itself; only the construction and the byte accessors are used.
struct RecipeBook {
    static constexpr std::size_t kRowCount = 128;
    static constexpr std::size_t kKnownExtraCount = 6; // recipe ids 155..160

    std::array<RecipeRow, kRowCount> rows{};
    std::array<uint8_t, kKnownExtraCount> knownExtra{};
    uint8_t cookFlag = 0;
    uint8_t rowCount = 0;

    // From the built-in static recipe table.
    RecipeBook();
    // From a recipe-id column: one row per id in order, a run of the same id
    // counting once, up to the first id 0 or 128 rows.
    explicit RecipeBook(std::span<const uint16_t> tableIds);

    std::size_t GetRowCount() const { return rowCount; }
    // The recipe id of row i, 0 beyond the written rows.
    uint16_t GetRecipeId(std::size_t i) const { return i < rowCount && i < kRowCount ? rows[i].id : 0; }
    uint8_t GetCookFlag() const { return cookFlag; }
    void SetCookFlag(uint8_t value) { cookFlag = value; }
};

} // namespace FARMMAIN
