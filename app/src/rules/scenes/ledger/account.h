#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rules/runtime/namebuffer.h"
#include "rules/runtime/objfile.h"
#include "rules/runtime/scene/scene.h"
#include "rules/runtime/tiletext.h"
#include "rules/scenes/ledger/pagescrollenv.h"

namespace FARMMAIN {

struct AnimalRecord;
struct FarmMainData;

// The farm's books as a ring of scrolling pages over the game-state
// record, which it only reads: the overview, hens, cows, sheep, dwarfs,
// finances and tool levels. Hands back the generator it was given.
class Account : public Scene {
public:
    class Implement;

    // Builds the ledger with the next scene's generator, the record and the
    // close flag; it holds no generator afterwards.
    class CustomGenerator : public SceneGenerator {
    public:
        CustomGenerator(std::unique_ptr<SceneGenerator> next, FarmMainData* data, int closeFlag)
            : m_next(std::move(next)), m_data(data), m_closeFlag(closeFlag)
        {
        }
        std::unique_ptr<Scene> Generate() override;
        bool HoldsNext() const { return m_next != nullptr; }

    private:
        std::unique_ptr<SceneGenerator> m_next;
        FarmMainData* m_data;
        int m_closeFlag;
    };

    Account(std::unique_ptr<SceneGenerator> next, FarmMainData* data, int closeFlag);
    ~Account() override;

    // Until the reader closes the view and its fade-out has ended; then
    // the held generator.
    std::unique_ptr<SceneGenerator> Run() override;

    Implement& GetBody() { return *m_body; }

private:
    std::unique_ptr<Implement> m_body;
    std::unique_ptr<SceneGenerator> m_next;
};

// Page kinds in ring order.
enum LedgerPageKind : int32_t {
    kLedgerFirst = 0,
    kLedgerHens = 1,
    kLedgerCows = 2,
    kLedgerSheep = 3,
    kLedgerDwarfs = 4,
    kLedgerFinance = 5,
    kLedgerTools = 6,
};

struct LedgerPageEntry {
    int32_t kind = 0;
    int16_t scroll = 0;
};

// Composes the ledger's title: at most 22 characters of the farm's name,
// then as much of the suffix message as still fits in 22.
void MakeLedgerTitle(TextBuffer23& destination, const std::string& farmName);

class Account::Implement : public PageScrollEnv {
public:
    using Base = PageScrollEnv::Page;

    // Background tiles and glyph blocks shared by the pages.
    static constexpr uint16_t kNameTile = 384; // + 24 x slot, 12 x 2 tiles a block
    static constexpr uint16_t kTextTile = 480; // each page's own glyphs and text blocks
    static constexpr int kNameBlockBytes = 12 * 2 * 32;

    class FirstPage;
    class DomesticAnimalPage;
    class HenPage;
    class CowPage;
    class SheepPage;
    class DwarfPage;
    class FinancePage;
    class ToolslevelPage;

    Implement(FarmMainData* data, int closeFlag);
    ~Implement() override;

    void TurnPage(int direction) override;
    // Kinds outside 0..6 make no page.
    void MakePage(int kind);

    const std::vector<LedgerPageEntry>& GetPageList() const { return m_pages; }
    uint32_t GetCurrentEntry() const { return m_current; }

private:
    FarmMainData* m_data;
    std::vector<LedgerPageEntry> m_pages;
    uint32_t m_current = 0;
};

// A page's text blocks: Shift-JIS texts drawn into tiles once and copied to
// background tiles.
class LedgerTextBlock {
public:
    LedgerTextBlock(int columns, int rows) : m_page{uint32_t(columns), uint32_t(rows)}, m_tiles(size_t(columns) * rows * 32) {}
    void Write(const std::string& text);
    const uint8_t* Data() const { return m_tiles.data(); }
    uint32_t Bytes() const { return static_cast<uint32_t>(m_tiles.size()); }
    int Columns() const { return static_cast<int>(m_page.width); }
    int Rows() const { return static_cast<int>(m_page.height); }

private:
    TilePage m_page;
    std::vector<uint8_t> m_tiles;
};

class Account::Implement::FirstPage : public PageScrollEnv::Page {
public:
    static constexpr uint32_t kTitleMessage = 33000000;
    // Icon graphics of the partner candidates that have one.
    struct PartnerIcon {
        int32_t id;
        uint32_t graphic;
    };
    static constexpr std::array<PartnerIcon, 8> kPartnerIcons{
        {{2, 51}, {7, 147}, {20, 69}, {23, 55}, {26, 137}, {29, 129}, {30, 87}, {32, 125}}};
    static constexpr uint16_t kMarkTile = 84, kHeartTile = 88, kStepTile = 89, kHalvingTile = 90, kFlagTile = 92;

    FirstPage(PageScrollEnv* env, FarmMainData* data);
    // Row of the horse and everything below it: 16 with a partner, else 11.
    int GetHorseRow() const { return m_r; }

private:
    void PutHearts(int row, int column, uint32_t hearts);
    void PutName(int slot, int row, int column, const std::string& name);
    void PutGlyph(int unit, int row, int column);

    std::vector<LedgerTextBlock> m_glyphs;
    std::vector<LedgerTextBlock> m_names;
    int m_r = 11;
};

class Account::Implement::DomesticAnimalPage : public PageScrollEnv::Page {
public:
    static constexpr int kNameBlocks = 16;
    static constexpr uint16_t kMarkTile = 116, kHeartTile = 120;
    static constexpr uint16_t kStatusTile = kTextTile, kSeasonTile = kTextTile + 12, kAgeTile = kTextTile + 28,
                              kDayTile = kTextTile + 32;

    DomesticAnimalPage(PageScrollEnv* env, FarmMainData* data, int rows, const std::string& title);
    void AddAnimalRow(uint32_t k, const AnimalRecord& animal, const uint8_t* iconTiles, const uint8_t* iconPalette);
    int GetAnimalCount() const { return m_count; }

protected:
    // Walks the slots in order, a block for each record found.
    template <class Get, class Icon>
    void Walk(int capacity, Get get, Icon icon)
    {
        m_count = 0;
        for (int slot = 0; slot < capacity; ++slot) {
            if (const AnimalRecord* a = get(slot)) {
                const uint32_t graphic = icon(*a);
                AddAnimalRow(static_cast<uint32_t>(m_count), *a, GraphicTiles(graphic, 128), GraphicTiles(graphic + 1, 32));
                ++m_count;
            }
        }
        SetHeight(40 * m_count + 40);
    }
    static const uint8_t* GraphicTiles(uint32_t graphic, uint32_t bytes);

private:
    LedgerTextBlock m_status{6, 2};
    std::vector<LedgerTextBlock> m_seasons;
    LedgerTextBlock m_age{2, 2};
    LedgerTextBlock m_day{2, 2};
    std::vector<LedgerTextBlock> m_names;
    int m_count = 0;
};

class Account::Implement::HenPage : public DomesticAnimalPage {
public:
    HenPage(PageScrollEnv* env, FarmMainData* data);
    static uint32_t IconOf(const AnimalRecord& a);
};

class Account::Implement::CowPage : public DomesticAnimalPage {
public:
    CowPage(PageScrollEnv* env, FarmMainData* data);
    static uint32_t IconOf(const AnimalRecord& a);
};

class Account::Implement::SheepPage : public DomesticAnimalPage {
public:
    SheepPage(PageScrollEnv* env, FarmMainData* data);
    static uint32_t IconOf(const AnimalRecord& a);
};

class Account::Implement::DwarfPage : public PageScrollEnv::Page {
public:
    static constexpr uint16_t kHeartTile = 108, kGaugeTile = 128; // + 9 x gauge
    static constexpr uint16_t kDayTile = kTextTile, kLabelTile = kTextTile + 4, kHeadingTile = kTextTile + 12,
                              kIdleTextTile = kTextTile + 28;
    static constexpr std::array<uint16_t, 3> kLabelTiles{112, 113, 114};
    static constexpr std::array<uint16_t, 3> kAssignmentTiles{119, 115, 123};

    DwarfPage(PageScrollEnv* env, FarmMainData* data);
    bool Draw() override;
    const std::vector<Base::IconRow>& GetMarkers() const { return m_markers; }

private:
    LedgerTextBlock m_dayGlyph{2, 2};
    LedgerTextBlock m_label{4, 2};
    LedgerTextBlock m_heading{8, 2};
    LedgerTextBlock m_idleText{12, 2};
    std::vector<LedgerTextBlock> m_names;
    std::vector<Base::IconRow> m_markers;
};

class Account::Implement::FinancePage : public PageScrollEnv::Page {
public:
    static constexpr uint16_t kSmallDigitTile = 336, kMultipleTile = 346, kScaleTile = 347;
    static constexpr uint16_t kIncomeBarTile = 128, kExpenseBarTile = 137;
    static constexpr uint16_t kDayTile = kTextTile, kMoneyTile = kTextTile + 4, kIncomeTile = kTextTile + 8,
                              kExpenseTile = kTextTile + 12, kSeasonTile = kTextTile + 16, kYearLabelTile = kTextTile + 32,
                              kSeasonLabelTile = kTextTile + 40, kIncomeHeadingTile = kTextTile + 48,
                              kExpenseHeadingTile = kTextTile + 56;

    FinancePage(PageScrollEnv* env, FarmMainData* data);
    bool Draw() override;
    int GetDayBlockCount() const { return m_dayBlocks; }
    uint32_t GetScale() const { return m_scale; }
    const std::vector<Base::IconRow>& GetMoneyIcons() const { return m_moneyIcons; }
    const std::vector<Base::IconRow>& GetBarEnds() const { return m_barEnds; }

private:
    std::vector<LedgerTextBlock> m_glyphs;
    std::vector<Base::IconRow> m_moneyIcons;
    std::vector<Base::IconRow> m_barEnds;
    int m_dayBlocks = 0;
    uint32_t m_scale = 10000;
};

class Account::Implement::ToolslevelPage : public PageScrollEnv::Page {
public:
    static constexpr uint16_t kStarTile = 88, kGaugeTile = 128; // + 9 x band
    static constexpr uint16_t kEarnedTile = kTextTile, kPendingTile = kTextTile + 16, kPercentTile = kTextTile + 28;
    static constexpr uint32_t kIconGraphic = 166;

    ToolslevelPage(PageScrollEnv* env, FarmMainData* data);
    int GetToolCount() const { return m_tools; }
    int GetFirstRow() const { return m_firstRow; }
    // The icon file's animation shown for tool i; -1 for none.
    int GetIconAnimation(int tool) const { return tool >= 0 && tool < 6 ? m_iconAnimations[size_t(tool)] : -1; }

private:
    AOBCONV::cObjFile m_icons;
    std::array<int, 6> m_iconAnimations{-1, -1, -1, -1, -1, -1};
    LedgerTextBlock m_earned{8, 2};
    LedgerTextBlock m_pending{6, 2};
    LedgerTextBlock m_percent{2, 2};
    int m_tools = 5;
    int m_firstRow = 4;
};

} // namespace FARMMAIN
