#pragma once

#include <cstdint>

struct ShopParamRow;

// One goods entry a shop lists: its shop row and the marks of this visit.
class CRShopSortData {
public:
    static constexpr int kUnavailableKeyOffset = 1000;

    explicit CRShopSortData(const ShopParamRow* row = nullptr);

    const ShopParamRow* GetRow() const { return m_row; }
    bool IsSoldOut() const { return m_unavailable != 0; }
    void SetSoldOut(bool soldOut = true) { m_unavailable = soldOut ? 1 : 0; }
    // The list's sort key: the display order word, 1000 later while the
    // entry is unavailable.
    int32_t GetSortKey() const;
    // Until the goods rules come, no entry is limited and no daily choice
    // reports an entry.
    bool CheckLimit() const { return false; }
    bool IsAvailableToday() const { return false; }

    const ShopParamRow* m_row = nullptr;
    uint8_t m_unavailable = 0;
    uint8_t m_dailyChoice = 0;
    uint8_t m_sortFlag = 1;
    // The animal shops' entries that stand for an animal the player owns,
    // and that animal's stage value.
    uint8_t m_ownedAnimal = 0;
    int32_t m_animalStage = 0;
};
