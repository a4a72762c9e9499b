#pragma once

#include <cstdint>

struct ShopParamRow;

// One goods row a shop lists: its shop-table row and the row's state for
// one visit. Whether the player has already reached the row's limit is
// decided once, from the game state, when the row is made.
class CRShopSortData {
public:
    static constexpr int kUnavailableKeyOffset = 1000;
    // The shop kinds with limit rules of their own.
    static constexpr int32_t kSmithy = 3;
    static constexpr int32_t kCarpenter = 4;
    static constexpr int32_t kPlazaPeddler = 13;
    // Food eaten on the spot (word 19), and its goods type with a limit.
    static constexpr int32_t kFoodHandler = 11;
    static constexpr int32_t kLimitedFoodType = 1;
    static constexpr uint32_t kFoodVariable = 287;
    // Word 24's pets 1..10 are the animal kinds 58..67.
    static constexpr int32_t kFirstPetIndex = 1;
    static constexpr int32_t kLastPetIndex = 10;
    static constexpr int32_t kPetKindBase = 57;

    explicit CRShopSortData(const ShopParamRow* row = nullptr);

    const ShopParamRow* GetRow() const { return m_row; }
    bool IsSoldOut() const { return m_unavailable; }
    void SetSoldOut() { m_unavailable = true; }
    // The list's sort key: the display order word, 1000 later while the
    // row is unavailable and sinks.
    int32_t GetSortKey() const;
    // For variant rows: whether the carpenter's building job, or else the
    // house, has this variant.
    bool IsVariantTaken() const;
    // True when the player has already reached the row's limit; may mark
    // the goods row as a furnishing variant.
    static bool CheckLimit(CRShopSortData& entry, const ShopParamRow& row);

    const ShopParamRow* m_row = nullptr;
    bool m_unavailable = false;
    // The house already has this furnishing variant.
    bool m_installedVariant = false;
    // A furnishing variant row, installed or not.
    bool m_variantRow = false;
    // Variant rows keep their place in the list when unavailable.
    bool m_sinksWhenUnavailable = true;
    // The animal shops' rows that stand for an animal the player owns,
    // and that animal's growth value.
    bool m_ownedAnimal = false;
    int32_t m_animalStage = 0;

private:
    // The goods-type rule: food eaten on the spot by its own test, other
    // goods by the owned test of their type.
    static bool CheckGoodsType(CRShopSortData& entry, const ShopParamRow& row);
    // The owned test, which marks a furnishing variant row.
    static bool CheckOwned(CRShopSortData& entry, int32_t type);
};
