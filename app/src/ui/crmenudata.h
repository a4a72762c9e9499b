#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sys/csingleton.h"

// The item a crafted shop entry's material code (3..11) stands for; item
// 421 (no item) for any other code.
int GetMaterialItem(int code);

// One goods entry of the shop table. A slot no "SHOP" chunk filled is all
// zeros with `filled` false.
struct ShopParamRow {
    static constexpr int kWords = 32;
    // The words the system reads.
    enum : int {
        kLimited = 2,      // not 0: one unit at a time, sold out after a purchase
        kKind = 3,         // the shop scene (task parameter) that lists the entry
        kTab = 4,          // the list tab that shows it
        kUpgrade = 5,      // smithy: 1 marks a tool upgrade
        kPrice = 6,        // unit price
        kMaterial1 = 10,   // material code and required count
        kMaterial1Count = 11,
        kMaterial2 = 12,
        kMaterial2Count = 13,
        kOrder = 15,       // display order (also the animal variant)
        kGoods = 16,       // not 0: hands over an item or a tool
        kGoodsKind = 17,   // 1 item, 2 tool
        kGoodsId = 18,
        kHandler = 19,     // purchase handler 0..13
        kSpecial = 20,     // goods type 1..99 of the limit rules and the facility purchase
        kNameMessage = 21, // name and description when word 16 is 0
        kDescMessage = 22,
        kUnlock = 23,      // unlock condition code
        kPreview = 24,     // preview model; pet kind at the plaza peddler
        kFoodStamina = 25, // food eaten on the spot: stamina cost (unsigned 16 bits)
        kFoodFatigue = 26, // and fatigue modifier (unsigned 16 bits)
        kToolFamily = 27,  // smithy: tool family (mod 6); barn pets: pet kind index
        kToolGrade = 28,   // smithy: the grade at which an upgrade is no longer offered
    };
    static constexpr int kToolFamilies = 6;

    std::array<int32_t, 3> position{};
    std::array<int32_t, kWords> values{};
    // Copied out of the table, so rows outlive the archive.
    std::string name;
    bool hasName = false;
    bool filled = false;

    // Word `w`, 0 outside the row.
    int32_t Word(int w) const { return (w >= 0 && w < kWords) ? values[static_cast<std::size_t>(w)] : 0; }
    // The price and the display order are read unsigned, the food words
    // as their low 16 bits.
    uint32_t UnsignedWord(int w) const { return static_cast<uint32_t>(Word(w)); }
    uint16_t Word16(int w) const { return static_cast<uint16_t>(Word(w)); }
    // Word 27 as a tool family 0..5: content may hold a negative word.
    int32_t ToolFamily() const { return ((Word(kToolFamily) % kToolFamilies) + kToolFamilies) % kToolFamilies; }
};

// One recipe of the cooking table.
struct CookParamRow {
    static constexpr int kWords = 51;
    enum : int {
        kId = 0,           // bit of the recipe in the play data's recipe flags
        kHidden = 1,       // 1: never listed, learned or counted
        kDish = 2,         // item the recipe makes
        kRequirements = 10 // five (requirement, count) pairs, words 10..19
    };

    std::array<int32_t, kWords> values{};
    bool filled = false;

    int32_t Word(int w) const { return (w >= 0 && w < kWords) ? values[static_cast<std::size_t>(w)] : 0; }
};

// The shop and cooking tables, read once at start-up and kept for the run.
// The tables are content: every walk is bounded by the container, the
// chunk and the file's real size.
class CRMenuData : public pel::CSingleton<CRMenuData> {
public:
    static constexpr const char* kShopFile = "ZRShopParam.bin";
    static constexpr const char* kCookFile = "ZRCookParam.bin";

    // Reads the shop table, then the cooking table, and gives the play
    // data's recipe counters the cooking rows.
    CRMenuData();
    ~CRMenuData() override;

    // Rebuild a table from the named archive entry; a missing entry gives
    // an empty table and one log line.
    void LoadShopParam(std::string_view fileName);
    void LoadCookParam(std::string_view fileName);
    // Rebuild a table from a file image; the name is for the log.
    void ReadShopParam(std::span<const uint8_t> image, std::string_view fileName = kShopFile);
    void ReadCookParam(std::span<const uint8_t> image, std::string_view fileName = kCookFile);

    int GetShopRowCount() const { return static_cast<int>(m_shopRows.size()); }
    const std::vector<ShopParamRow>& GetShopRows() const { return m_shopRows; }
    // Null outside the table.
    const ShopParamRow* GetShopRow(int row) const;

    int GetRecipeRowCount() const { return static_cast<int>(m_cookRows.size()); }
    const std::vector<CookParamRow>& GetRecipeRows() const { return m_cookRows; }
    const CookParamRow* GetRecipeRow(int row) const;
    // Word 0 and word 1 of a recipe row; 0 for a row outside the table.
    int GetRecipeFirstValue(int row) const;
    int GetRecipeSecondValue(int row) const;

private:
    std::vector<ShopParamRow> m_shopRows;
    std::vector<CookParamRow> m_cookRows;
};
