// The farm's books: pages of the overview, animals, dwarfs, finances and tool levels.
#include "rules/scenes/ledger/account.h"

#include <algorithm>

#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handhelddma.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "storage/playdata/cplaydata.h"
#include "sys/string/messagetext.h"
#include "sys/string/strconv.h"

namespace FARMMAIN {

namespace {

// The bytes of a graphic table entry, or null when it holds fewer.
const uint8_t* GraphicBytes(uint32_t graphic, uint32_t bytes)
{
    return HandheldAssetBytes(HandheldGraphicTable(graphic), 0, bytes);
}

// Tiles of a graphic into background tiles from `tile`, at most `bytes`.
void LoadTiles(uint32_t graphic, uint16_t tile, uint32_t bytes)
{
    // A graphic shorter than `bytes` copies just what it has, so the remaining tiles keep what an
    // earlier page left there.
    const HandheldAssetBlock block = HandheldGraphicTable(graphic);
    DmaCopyFrom(block.data, PageScrollEnv::TileAddress(tile), std::min(block.size, bytes));
}

void LoadPalette(uint32_t graphic, uint32_t bank)
{
    // A bank is 32 bytes long, so bank n starts 32 * n bytes into palette memory.
    DmaCopyFrom(GraphicBytes(graphic, 32), kHandheldPaletteBase + bank * 32, 32);
}

// The palette is taken from the table entry right after the tiles (graphic + 1), so `graphic` must
// be the first entry of such a pair.
void LoadSpriteGraphic(uint32_t graphic, uint16_t spriteTile, uint32_t bytes, uint32_t bank)
{
    const HandheldAssetBlock block = HandheldGraphicTable(graphic);
    DmaCopyFrom(block.data, PageScrollEnv::SpriteTileAddress(spriteTile), std::min(block.size, bytes));
    DmaCopyFrom(GraphicBytes(graphic + 1, 32), PageScrollEnv::SpritePaletteAddress(bank), 32);
}

std::u16string Message(uint32_t id) { return GetMessageText(id); }

std::string MessageBytes(uint32_t id) { return pel::WideToCp932(Message(id)); }

// Whole hearts for a point total, capped at ten; a started heart does not count. With 6553 points
// per heart, 40000 points give 6. `per` must not be zero.
uint32_t Hearts(uint32_t points, uint32_t per) { return std::min<uint32_t>(points / per, 10); }

// Season index 0..3 of any value.
int32_t SeasonOf(int64_t season) { return static_cast<int32_t>(((season % 4) + 4) % 4); }

// v / 8 full tiles from `column` in `direction`, then the partial tile
// (empty + v mod 8) and empty tiles to `count` tiles in all.
template <class PutTile>
void Gauge(uint32_t v, int count, uint16_t emptyTile, PutTile put)
{
    // With v = 20 and count = 10 there are two full tiles, then the partial tile emptyTile + 4,
    // then seven empty ones. The graphic must therefore be nine consecutive tiles, from empty (+0)
    // to full (+8).
    const int full = std::min<int>(static_cast<int>(v / 8), count);
    for (int i = 0; i < full; ++i) {
        put(i, static_cast<uint16_t>(emptyTile + 8));
    }
    // A value that fills the whole gauge has no partial tile; without this test v = 80 with ten
    // tiles would write an eleventh.
    if (full < count) {
        put(full, static_cast<uint16_t>(emptyTile + v % 8));
        for (int i = full + 1; i < count; ++i) {
            put(i, emptyTile);
        }
    }
}

} // namespace

// --- Text blocks -----------------------------------------------------------

void LedgerTextBlock::Write(const std::string& text)
{
    // Clearing first keeps the tail of a longer, earlier text from showing behind a shorter one.
    std::fill(m_tiles.begin(), m_tiles.end(), uint8_t{0});
    TileText::WriteText(m_page, m_tiles.data(), 0, 0, text.c_str());
}

// --- Scene -----------------------------------------------------------------

std::unique_ptr<Scene> Account::CustomGenerator::Generate()
{
    // The next generator is moved into the scene, so a second call would build an Account with
    // nothing to follow it.
    return std::make_unique<Account>(std::move(m_next), m_data, m_closeFlag);
}

Account::Account(std::unique_ptr<SceneGenerator> next, FarmMainData* data, int closeFlag)
    : m_body(std::make_unique<Implement>(data, closeFlag)), m_next(std::move(next))
{
}

Account::~Account()
{
    m_next.reset();
    m_body.reset();
}

// Runs the ledger to its end, then gives the following scene's generator to the caller. m_next is
// empty afterwards, so the scene is meant for one run.
std::unique_ptr<SceneGenerator> Account::Run()
{
    m_body->Run();
    return std::move(m_next);
}

// Appends the fixed title message to the farm name. The name arrives as CP932 and is widened
// first, because the buffer joins wide text.
void MakeLedgerTitle(TextBuffer23& destination, const std::string& farmName)
{
    destination.AssignText(pel::Cp932ToWide(farmName));
    destination.AppendText(Message(Account::Implement::FirstPage::kTitleMessage));
}

Account::Implement::Implement(FarmMainData* data, int closeFlag) : PageScrollEnv(closeFlag), m_data(data)
{
    // The page list is settled here once: the order of the pushes is the order of turning, and an
    // animal page is left out when its count is zero. The first, dwarf, finance and tool pages are
    // always present, so the list is never empty and m_pages[0] and size() - 1 hold good.
    const FarmStock& farm = data->farm;
    m_pages.push_back({kLedgerFirst, 0});
    if (farm.coop.CountAnimals() != 0) {
        m_pages.push_back({kLedgerHens, 0});
    }
    if (farm.barn.CountAnimals() != 0) {
        m_pages.push_back({kLedgerCows, 0});
    }
    if (farm.barn.CountSheep() != 0) {
        m_pages.push_back({kLedgerSheep, 0});
    }
    m_pages.push_back({kLedgerDwarfs, 0});
    m_pages.push_back({kLedgerFinance, 0});
    m_pages.push_back({kLedgerTools, 0});
    m_current = 0;
    MakePage(m_pages[0].kind);
}

Account::Implement::~Implement()
{
    // The page was built with a pointer to this environment, so it is released before the
    // environment's own members go.
    ReleasePage();
    m_pages.clear();
}

// Leaves the current page and builds its neighbour. Direction 0 goes forward and 1 goes back, both
// wrapping round at the ends; another value rebuilds the same page.
void Account::Implement::TurnPage(int direction)
{
    // The scroll position has to be saved before ReleasePage, while the page it belongs to still
    // exists. It is kept in the list entry, so it outlasts the page object.
    m_pages[m_current].scroll = static_cast<int16_t>(GetPageScroll());
    ReleasePage();
    const auto last = static_cast<uint32_t>(m_pages.size() - 1);
    if (direction == 0) {
        m_current = m_current == last ? 0 : m_current + 1;
    } else if (direction == 1) {
        m_current = m_current == 0 ? last : m_current - 1;
    }
    MakePage(m_pages[m_current].kind);
    // Restored after the new page is in place. A page not visited before has the 0 it was listed
    // with and so opens at its top.
    SetPageScroll(m_pages[m_current].scroll);
}

// Builds the page for a kind and hands it to SetPage; an unknown kind leaves the environment as it
// was. The constructors load tiles and palettes straight into video memory and reuse the same
// places (bank 1 takes graphic 50 on the first page, 90 on the dwarf page), so the old page must
// be gone before the new one is built.
void Account::Implement::MakePage(int kind)
{
    Page* page = nullptr;
    switch (kind) {
    case kLedgerFirst: page = new FirstPage(this, m_data); break;
    case kLedgerHens: page = new HenPage(this, m_data); break;
    case kLedgerCows: page = new CowPage(this, m_data); break;
    case kLedgerSheep: page = new SheepPage(this, m_data); break;
    case kLedgerDwarfs: page = new DwarfPage(this, m_data); break;
    case kLedgerFinance: page = new FinancePage(this, m_data); break;
    case kLedgerTools: page = new ToolslevelPage(this, m_data); break;
    default: return;
    }
    SetPage(page);
}

// --- First page ------------------------------------------------------------

namespace {

// Builds the heading as CP932 text for the base class. It is a free function because it runs in
// the initializer list, before the page's members exist.
std::string LedgerTitle(FarmMainData* data)
{
    pel::WideName stored = data->farm.farmName;
    TextBuffer23 title;
    MakeLedgerTitle(title, pel::WideToCp932(stored.Get()));
    title.SyncNarrow();
    return pel::WideToCp932(title.Get());
}

// Indexed by Unit below, so the two lists must keep the same order. The index also fixes the
// glyph's place in tile memory.
constexpr std::array<uint32_t, 6> kUnitMessages{33000001, 33000002, 33000004, 33000005, 33000006, 33000007};
enum Unit { kUnitHens, kUnitHead, kUnitRecipes, kUnitFeed, kUnitStock, kUnitMoney };

} // namespace

Account::Implement::FirstPage::FirstPage(PageScrollEnv* env, FarmMainData* data)
    : Page(env, data, 64, LedgerTitle(data))
{
    // One tile takes 32 bytes, so 128 bytes are the four tiles of a 2x2 block and 32 bytes a
    // single tile.
    LoadTiles(49, kMarkTile, 128);
    LoadPalette(50, 1);
    LoadTiles(89, kHeartTile, 32);
    LoadPalette(90, 2);
    LoadTiles(133, kStepTile, 32);
    LoadPalette(134, 3);
    LoadTiles(149, kHalvingTile, 32);
    LoadPalette(150, 4);
    // Tiles and palettes alternate in the table from 111 on. For i = 6 the tiles are graphic 123
    // and the palette graphic 124, which goes to bank 11.
    for (uint32_t i = 0; i < 7; ++i) {
        LoadTiles(111 + 2 * i, static_cast<uint16_t>(kFlagTile + 4 * i), 128);
        LoadPalette(112 + 2 * i, 5 + i);
    }
    // Each unit is written once and uploaded to its own four tiles; PutGlyph then just refers to
    // them, so this loop must come before the first PutGlyph.
    for (std::size_t i = 0; i < kUnitMessages.size(); ++i) {
        m_glyphs.emplace_back(2, 2);
        m_glyphs.back().Write(MessageBytes(kUnitMessages[i]));
        DmaCopyFrom(m_glyphs.back().Data(), TileAddress(kTextTile + 4 * uint32_t(i)), m_glyphs.back().Bytes());
    }
    // One block for each name the page can show: slot 0 the player, 1 the partner, 2 the child, 3
    // the horse.
    for (int i = 0; i < 4; ++i) {
        m_names.emplace_back(12, 2);
    }

    auto icon = [](uint32_t graphic) { return GraphicBytes(graphic, 128); };
    auto iconPalette = [](uint32_t graphic) { return GraphicBytes(graphic + 1, 32); };
    // Rows are given in tiles and turned into pixels here, while x is already in pixels: row 4
    // with x = 120 is pixel 32 down, level with column 15.
    auto addIcon = [&](int row, int32_t x, uint32_t graphic) {
        AddIconRow(static_cast<int16_t>(8 * row), x, icon(graphic), iconPalette(graphic));
    };

    // Money.
    addIcon(4, 0, 131);
    PutDigits2x2(4, 22, data->money.GetBalance());
    PutGlyph(kUnitMoney, 4, 23);

    // The player.
    PlayerRecord& player = data->player;
    addIcon(7, 0, 47);
    PutName(0, 7, 2, pel::WideToCp932(player.GetName()));
    if (player.GetFatigueHalving() != 0) {
        Put(9, 2, kHalvingTile, 4);
    }
    // The cap keeps the row of step tiles within its place even if the record holds a larger
    // number.
    const int steps = std::min<int>(player.GetStaminaSteps(), PlayerRecord::kMaxStaminaSteps);
    for (int i = 0; i < steps; ++i) {
        Put(9, 4 + i, kStepTile, 3);
    }
    for (int i = 0; i < 7; ++i) {
        // Script variables 944 to 950 switch the seven pictures one by one. Each has a fixed
        // column, so an unset one leaves a gap and the others do not move up.
        if (GetScriptVar(944 + static_cast<uint32_t>(i)) != 0) {
            PutBlock(7, 16 + 2 * i, 2, 2, static_cast<uint16_t>(kFlagTile + 4 * i), static_cast<uint16_t>(5 + i));
        }
    }

    // The partner and the child.
    VillagerTable& villagers = data->villagers;
    const bool partner = villagers.HasPartner();
    if (partner) {
        const int32_t id = villagers.FindPartnerOverStage8();
        const RelationRecord* relation = villagers.GetRelationRecord(id);
        const auto found = std::find_if(kPartnerIcons.begin(), kPartnerIcons.end(),
                                        [id](const PartnerIcon& p) { return p.id == id; });
        // The partner is drawn only when both an icon and a relation record are found. Otherwise
        // the rows stay blank, but they are still reserved, because m_r below depends on
        // HasPartner alone.
        if (found != kPartnerIcons.end() && relation != nullptr) {
            addIcon(11, 0, found->graphic);
            PutName(1, 11, 2, villagers.GetNameForDisplay(id));
            PutHearts(13, 4, Hearts(relation->GetPoints(), 6553));
        }
        // The child is looked up inside the partner branch, so without a partner it is not shown
        // at all.
        if (ChildRecord* child = villagers.GetChildRecordB()) {
            addIcon(11, 120, 53);
            PutName(2, 11, 17, pel::WideToCp932(child->GetName()));
            PutHearts(13, 19, child->GetHearts());
        }
    }
    // Everything from here down is placed relative to this row, so the rest of the page moves up
    // five rows when there is no partner.
    m_r = partner ? 16 : 11;
    const int r = m_r;

    // The horse.
    addIcon(r, 0, 67);
    // The icon at the left is drawn with or without a horse; the second icon, prize mark, name and
    // hearts need the record.
    if (const AnimalRecord* horse = data->farm.GetHorse()) {
        addIcon(r, 120, 97);
        if (horse->HasPrize()) {
            // The mark sits directly above the horse's icon: x = 120 is column 15, and the block
            // is two rows high.
            PutBlock(r - 2, 15, 2, 2, kMarkTile, 1);
        }
        PutName(3, r, 17, pel::WideToCp932(horse->GetName()));
        PutHearts(r + 2, 19, static_cast<uint32_t>(horse->GetHeartCount()));
    }

    // The animals, their feed, the recipes and the stock.
    const FarmStock& farm = data->farm;
    addIcon(r + 4, 32, 91);
    addIcon(r + 4, 148, 95);
    PutDigits2x2(r + 4, 9, static_cast<uint32_t>(farm.coop.CountAnimals()));
    PutGlyph(kUnitHens, r + 4, 10);
    PutDigits2x2(r + 4, 25, farm.coop.GetFeedStock());
    PutGlyph(kUnitFeed, r + 4, 26);

    addIcon(r + 7, 32, 57);
    addIcon(r + 7, 148, 85);
    PutDigits2x2(r + 7, 9, static_cast<uint32_t>(farm.barn.CountAnimals()));
    PutGlyph(kUnitHead, r + 7, 10);
    PutDigits2x2(r + 7, 25, farm.barn.GetFeedStock());
    PutGlyph(kUnitFeed, r + 7, 26);

    addIcon(r + 10, 32, 139);
    PutDigits2x2(r + 10, 9, static_cast<uint32_t>(farm.barn.CountSheep()));
    PutGlyph(kUnitHead, r + 10, 10);

    // The learned recipes as the record counts them, from the play data.
    CPlaydata* playdata = GetPlaydata();
    // Without play data the count shows as 0. The max() below keeps a negative count from becoming
    // a huge unsigned number.
    const int recipes = playdata != nullptr ? playdata->CountLearnedRecipes() : 0;
    addIcon(r + 13, 32, 135);
    addIcon(r + 13, 148, 127);
    PutDigits2x2(r + 13, 11, static_cast<uint32_t>(std::max(recipes, 0)));
    PutGlyph(kUnitRecipes, r + 13, 12);
    PutDigits2x2(r + 13, 25, farm.GetStock());
    PutGlyph(kUnitStock, r + 13, 26);

    // The last line starts at r + 13 and is two rows high, which leaves one blank row. The page is
    // 256 pixels high with a partner and 216 without.
    SetHeight((r + 16) * 8);
}

void Account::Implement::FirstPage::PutHearts(int row, int column, uint32_t hearts)
{
    // The limit is applied here again because the child's and the horse's counts do not pass
    // through Hearts().
    for (uint32_t i = 0; i < std::min<uint32_t>(hearts, 10); ++i) {
        Put(row, column + static_cast<int>(i), kHeartTile, 2);
    }
}

// Writes a name into its slot, uploads it and places it on the page. A block of 12 by 2 tiles
// takes 24, so slot 3 begins at kNameTile + 72. Slots must be 0 to 3 and used for one name at a
// time, or the later name replaces the earlier in both places.
void Account::Implement::FirstPage::PutName(int slot, int row, int column, const std::string& name)
{
    LedgerTextBlock& block = m_names[static_cast<std::size_t>(slot)];
    block.Write(name);
    const auto tile = static_cast<uint16_t>(kNameTile + 24 * slot);
    DmaCopyFrom(block.Data(), TileAddress(tile), block.Bytes());
    PutBlock(row, column, 12, 2, tile, 0);
}

void Account::Implement::FirstPage::PutGlyph(int unit, int row, int column)
{
    PutBlock(row, column, 2, 2, static_cast<uint16_t>(kTextTile + 4 * unit), 0);
}

// --- Animal pages ----------------------------------------------------------

Account::Implement::DomesticAnimalPage::DomesticAnimalPage(PageScrollEnv* env, FarmMainData* data, int rows,
                                                           const std::string& title)
    : Page(env, data, rows, title)
{
    LoadTiles(49, kMarkTile, 128);
    LoadPalette(50, 1);
    LoadTiles(89, kHeartTile, 32);
    LoadPalette(90, 2);
    auto load = [](LedgerTextBlock& block, uint32_t message, uint16_t tile) {
        block.Write(MessageBytes(message));
        DmaCopyFrom(block.Data(), TileAddress(tile), block.Bytes());
    };
    load(m_status, 33000008, kStatusTile);
    // The four season names lie one after another, four tiles each, so a season index 0..3 leads
    // straight to its tile.
    for (uint32_t s = 0; s < 4; ++s) {
        m_seasons.emplace_back(2, 2);
        load(m_seasons.back(), 33000011 + s, static_cast<uint16_t>(kSeasonTile + 4 * s));
    }
    load(m_age, 33000015, kAgeTile);
    load(m_day, 30000011, kDayTile);
    // The blocks are all made before any row is added, because AddAnimalRow registers pointers
    // into their tiles for later copies.
    for (int k = 0; k < kNameBlocks; ++k) {
        m_names.emplace_back(12, 2);
    }
}

const uint8_t* Account::Implement::DomesticAnimalPage::GraphicTiles(uint32_t graphic, uint32_t bytes)
{
    return GraphicBytes(graphic, bytes);
}

void Account::Implement::DomesticAnimalPage::AddAnimalRow(uint32_t k, const AnimalRecord& animal,
                                                          const uint8_t* iconTiles, const uint8_t* iconPalette)
{
    // Each animal takes five rows, starting at row 5: k = 0 is at row 5 and k = 7 at row 40. A
    // page of 45 rows thus has room for eight animals, one of 85 rows for sixteen.
    const int R = 5 * (static_cast<int>(k) + 1);
    AddIconRow(static_cast<int16_t>(8 * R), 8, iconTiles, iconPalette);
    if (animal.HasPrize()) {
        PutBlock(R - 2, 1, 2, 2, kMarkTile, 1);
    }
    for (int i = 0; i < animal.GetHeartCount(); ++i) {
        Put(R + 2, 5 + i, kHeartTile, 2);
    }
    // Animals past the last name block still get their icon, hearts, age and birthday, but no
    // name.
    if (k < kNameBlocks) {
        LedgerTextBlock& block = m_names[k];
        block.Write(pel::WideToCp932(animal.GetName()));
        // Four tile slots serve every block in turn, each brought in while
        // its block is near the screen.
        const auto tile = static_cast<uint16_t>(kNameTile + 24 * (k % 4));
        PutBlock(R, 3, 12, 2, tile, 0);
        // Animals k and k + 4 use the same tiles and lie 20 rows, or 160 pixels, apart. The copy
        // reads the block when it is due, not now, so the block has to live and keep its text as
        // long as the page.
        AddScrollCopy(static_cast<int16_t>(8 * R), block.Data(), TileAddress(tile), kNameBlockBytes);
    }
    PutBlock(R, 16, 6, 2, kStatusTile, 0);
    const uint32_t age = animal.GetAge();
    // Age is counted in days and a year has 4 seasons of 30 days, so an age of 250 shows as 2.
    PutDigits2x2(R, 26, age / 120);
    PutBlock(R, 27, 2, 2, kAgeTile, 0);

    // The birthday, stepped back from today; before 06:00 it is still
    // the day before.
    const CalendarRecord& today = m_data->calendar;
    // Counts back w days as whole seasons (q) and a remainder. With age 40 at noon on day index 5
    // of season 2, q is 1 and day is -5; the borrow below makes that day 25 and q 2, so the
    // birthday is in season 0 and prints as 26. At 03:00 w is 41 and it prints as 25.
    const int64_t w = int64_t{age} + (today.hour < 6 ? 1 : 0);
    int64_t q = w / 30;
    int64_t day = int64_t{today.day} - w % 30;
    // The remainder is at most 29, so borrowing a single season is enough to bring the day back
    // into range.
    if (day < 0) {
        day += 30;
        q += 1;
    }
    // The difference goes below zero for births in an earlier year; SeasonOf wraps it, so season 0
    // less 1 gives 3.
    const int32_t season = SeasonOf(int64_t{today.season} - q);
    PutBlock(R + 2, 21, 2, 2, static_cast<uint16_t>(kSeasonTile + 4 * season), 0);
    // Days are stored from 0 and shown from 1.
    PutDigits2x2(R + 2, 26, static_cast<uint32_t>(std::max<int64_t>(day + 1, 0)));
    PutBlock(R + 2, 27, 2, 2, kDayTile, 0);
}

Account::Implement::HenPage::HenPage(PageScrollEnv* env, FarmMainData* data)
    : DomesticAnimalPage(env, data, 45, MessageBytes(33000016))
{
    // The coop is walked by slot up to its capacity, with the record lookup and the choice of icon
    // passed in; the barn pages below do the same with their own pair.
    CoopState& coop = data->farm.coop;
    Walk(coop.GetCapacity(), [&coop](int slot) { return coop.GetHenRecord(slot); }, &HenPage::IconOf);
}

// The result is a tile graphic; its palette is the entry after it, as with the other icon choices
// here.
uint32_t Account::Implement::HenPage::IconOf(const AnimalRecord& a) { return a.IsAgeOver6() ? 91 : 93; }

Account::Implement::CowPage::CowPage(PageScrollEnv* env, FarmMainData* data)
    : DomesticAnimalPage(env, data, 85, MessageBytes(33000017))
{
    BarnState& barn = data->farm.barn;
    Walk(barn.GetCapacity(), [&barn](int slot) { return barn.GetCowRecord(slot); }, &CowPage::IconOf);
}

uint32_t Account::Implement::CowPage::IconOf(const AnimalRecord& a)
{
    // Stage 1 and the stages outside 1 and 2 have one icon each. In stage 2 pregnancy is tested
    // first, so a pregnant cow whose product was also taken shows 63, not 65.
    switch (a.GetGrowthStage()) {
    case 1: return 59;
    case 2:
        if (a.IsPregnant()) return 63;
        if (a.WasProductTaken()) return 65;
        return 57;
    default: return 61;
    }
}

Account::Implement::SheepPage::SheepPage(PageScrollEnv* env, FarmMainData* data)
    : DomesticAnimalPage(env, data, 85, MessageBytes(33000018))
{
    BarnState& barn = data->farm.barn;
    Walk(barn.GetCapacity(), [&barn](int slot) { return barn.GetSheepRecord(slot); }, &SheepPage::IconOf);
}

uint32_t Account::Implement::SheepPage::IconOf(const AnimalRecord& a)
{
    // The order decides when several states hold: a sheep not yet grown shows 143 whatever else is
    // true, and pregnancy comes before growing wool.
    if (!a.IsGrowthAtLeast20()) return 143;
    if (a.IsPregnant()) return 145;
    if (a.IsSheepWoolGrowing()) return 141;
    return 139;
}

// --- Dwarf page ------------------------------------------------------------

Account::Implement::DwarfPage::DwarfPage(PageScrollEnv* env, FarmMainData* data)
    : Page(env, data, 53, MessageBytes(33000019))
{
    // Indexed by dwarf; each icon's palette is the following graphic. The three-entry tables are
    // indexed by gauge, except the assignment graphics, which go by job number.
    static constexpr std::array<uint32_t, 7> kIcons{79, 73, 81, 71, 83, 77, 75};
    static constexpr std::array<uint32_t, 3> kLabelGraphics{110, 103, 101};
    static constexpr std::array<uint32_t, 3> kAssignmentGraphics{102, 109, 99};
    static constexpr std::array<uint32_t, 3> kGaugeGraphics{162, 153, 151};
    // Status bytes in the order of the gauges.
    static constexpr std::array<int, 3> kGaugeBytes{1, 0, 2};

    LoadTiles(89, kHeartTile, 32);
    LoadPalette(90, 1);
    for (std::size_t g = 0; g < 3; ++g) {
        LoadTiles(kLabelGraphics[g], kLabelTiles[g], 32);
        LoadTiles(kAssignmentGraphics[g], kAssignmentTiles[g], 128);
        // Each gauge has its own strip of nine tiles, empty to full, as Gauge() expects, so the
        // strips are nine tiles apart.
        LoadTiles(kGaugeGraphics[g], static_cast<uint16_t>(kGaugeTile + 9 * g), 9 * 32);
    }
    LoadPalette(100, 2);
    LoadPalette(152, 3);
    LoadSpriteGraphic(163, 5, 32, 1);
    auto load = [](LedgerTextBlock& block, uint32_t message, uint16_t tile) {
        block.Write(MessageBytes(message));
        DmaCopyFrom(block.Data(), TileAddress(tile), block.Bytes());
    };
    load(m_dayGlyph, 30000011, kDayTile);
    load(m_label, 33000020, kLabelTile);
    load(m_heading, 33000021, kHeadingTile);
    load(m_idleText, 33000022, kIdleTextTile);

    VillagerTable& villagers = data->villagers;
    for (int i = 0; i < kDwarfCount; ++i) {
        // Six rows per dwarf from row 4 on, so the seventh starts at row 40.
        const int A = 4 + 6 * i;
        const DwarfRecord* dwarf = villagers.GetDwarfByIndex(i);
        AddIconRow(static_cast<int16_t>(8 * A), 8, GraphicBytes(kIcons[size_t(i)], 128),
                   GraphicBytes(kIcons[size_t(i)] + 1, 32));
        m_names.emplace_back(12, 2);
        m_names.back().Write(villagers.GetNameForDisplay(kFirstDwarfId + i));
        // Four tile slots serve the names in turn, as on the animal pages. Dwarfs sharing a slot
        // are 24 rows, or 192 pixels, apart.
        const auto nameTile = static_cast<uint16_t>(kNameTile + 24 * (i % 4));
        PutBlock(A, 3, 12, 2, nameTile, 0);
        AddScrollCopy(static_cast<int16_t>(8 * A), m_names.back().Data(), TileAddress(nameTile), kNameBlockBytes);
        // Without a record the icon and name remain, but hearts, gauges and job are left out.
        if (dwarf == nullptr) {
            continue;
        }
        for (uint32_t h = 0; h < dwarf->GetHearts(); ++h) {
            Put(A + 2, 5 + static_cast<int>(h), kHeartTile, 1);
        }
        PutBlock(A + 2, 17, 8, 2, kHeadingTile, 0);
        for (int g = 0; g < 3; ++g) {
            const int row = A + 3 + g;
            Put(row, 4, kLabelTiles[size_t(g)], 2);
            // Scales a status byte to the 80 steps of ten tiles: 255 fills the gauge, 128 gives
            // 40, which is five full tiles.
            const uint32_t v = uint32_t{dwarf->GetFlagByte(kGaugeBytes[size_t(g)])} * 80 / 255;
            const auto empty = static_cast<uint16_t>(kGaugeTile + 9 * g);
            Gauge(v, 10, empty, [&](int i2, uint16_t tile) { Put(row, 5 + i2, tile, 3); });
            // The marker stands at the right end of its gauge: the tiles cover columns 5 to 14, so
            // x = 120 is the first pixel after them. The 25 is three rows down plus one pixel.
            m_markers.push_back({static_cast<int16_t>(8 * A + 25 + 8 * g), 120, nullptr, nullptr});
        }
        // Jobs 0 to 2 pick a picture and are followed by a number with the day glyph; 3 shows the
        // idle text, and other values leave the space blank.
        const int32_t job = dwarf->GetAssignedId();
        if (job >= 0 && job <= 2) {
            PutBlock(A + 4, 17, 2, 2, kAssignmentTiles[size_t(job)], 2);
            PutBlock(A + 4, 19, 4, 2, kLabelTile, 0);
            PutDigits2x2(A + 4, 24, dwarf->GetAssignedFlag());
            PutBlock(A + 4, 25, 2, 2, kDayTile, 0);
        } else if (job == 3) {
            PutBlock(A + 4, 17, 12, 2, kIdleTextTile, 0);
        }
    }
    // The 7 is the number of dwarfs and has to agree with kDwarfCount, or the scroll range will
    // not fit the rows.
    SetHeight(8 * (4 + 6 * 7 + 1));
}

bool Account::Implement::DwarfPage::Draw()
{
    Page::Draw();
    // Markers are kept in page coordinates, so the scroll is taken off at each draw. Tile 5 and
    // palette bank 1 are those loaded by the constructor.
    ForBand(m_markers, [&](const IconRow& m) { AddSprite(m.x, m.y - GetScroll(), 5, 1, 0); });
    return true;
}

// --- Finance page ----------------------------------------------------------

Account::Implement::FinancePage::FinancePage(PageScrollEnv* env, FarmMainData* data)
    : Page(env, data, 150, MessageBytes(33000023))
{
    LoadTiles(165, kSmallDigitTile, 13 * 32);
    LoadTiles(160, kIncomeBarTile, 9 * 32);
    LoadTiles(159, kExpenseBarTile, 9 * 32);
    LoadPalette(161, 2);
    // This is the money icon of the first page, loaded here as sprite tiles because Draw() repeats
    // it beside every bar.
    LoadSpriteGraphic(131, 16, 128, 2);
    LoadSpriteGraphic(163, 5, 32, 1);
    struct Glyph {
        uint32_t message;
        int columns;
        uint16_t tile;
    };
    // Message, width in tiles and target tile. The season names must stay in order and four tiles
    // apart, since they are found by kSeasonTile + 4 * season; a glyph four columns wide takes
    // eight tiles.
    const std::array<Glyph, 12> glyphs{{{30000011, 2, kDayTile},
                                        {33000007, 2, kMoneyTile},
                                        {33000024, 2, kIncomeTile},
                                        {33000025, 2, kExpenseTile},
                                        {33000011, 2, kSeasonTile},
                                        {33000012, 2, kSeasonTile + 4},
                                        {33000013, 2, kSeasonTile + 8},
                                        {33000014, 2, kSeasonTile + 12},
                                        {33000027, 4, kYearLabelTile},
                                        {33000026, 4, kSeasonLabelTile},
                                        {33000028, 4, kIncomeHeadingTile},
                                        {33000029, 4, kExpenseHeadingTile}}};
    for (const Glyph& g : glyphs) {
        m_glyphs.emplace_back(g.columns, 2);
        m_glyphs.back().Write(MessageBytes(g.message));
        DmaCopyFrom(m_glyphs.back().Data(), TileAddress(g.tile), m_glyphs.back().Bytes());
    }

    const FarmMoney& money = data->money;
    const CalendarRecord effective = data->calendar.GetEffectiveDate();
    const int32_t year = std::min(effective.GetYear(), kYearCap);
    const int32_t season = SeasonOf(effective.season);
    // The amount one full bar stands for, used for all days on the page so that their bars can be
    // compared. It is also a divisor below and is never zero.
    m_scale = money.IsBigDay() ? 100000 : 10000;

    PutDigits2x2(4, 6, static_cast<uint32_t>(std::max(year, 0)));
    PutBlock(4, 7, 4, 2, kYearLabelTile, 0);
    PutBlock(4, 13, 2, 2, static_cast<uint16_t>(kSeasonTile + 4 * season), 0);
    PutBlock(4, 15, 4, 2, kSeasonLabelTile, 0);

    // Entry 0 is the running season; the earlier ones follow from entry 1 at the foot of the page.
    const LedgerEntry thisSeason = money.GetSeasonEntry(0);
    PutBlock(7, 5, 2, 2, kIncomeTile, 0);
    PutDigits2x2(7, 26, thisSeason.income);
    PutBlock(7, 27, 2, 2, kMoneyTile, 0);
    PutBlock(9, 5, 2, 2, kExpenseTile, 0);
    PutDigits2x2(9, 26, thisSeason.expense);
    PutBlock(9, 27, 2, 2, kMoneyTile, 0);

    m_moneyIcons.push_back({96, 16, nullptr, nullptr});
    Put(13, 4, kScaleTile, 0);
    // The larger scale has one more digit, so its column is one further right.
    PutDigits1x1(13, m_scale == 10000 ? 9 : 10, m_scale, kSmallDigitTile, 0);
    PutBlock(13, 12, 4, 2, kIncomeHeadingTile, 0);
    PutBlock(13, 20, 4, 2, kExpenseHeadingTile, 0);

    // Newest day first, down to the first day of the effective season.
    const auto dayCount = static_cast<int>(std::min(money.days.entries.size(), FarmMoney::kDayEntries));
    // Keeps the day index inside the season, so the loop below runs at most kDaysPerSeason times
    // and the printed day stays at 1 or more.
    const int effectiveDay = std::clamp(effective.day, 0, kDaysPerSeason - 1);
    int i = 0;
    // i counts days back from today. On day index 4 with enough entries there are five blocks,
    // labelled 5 down to 1; with fewer entries the list simply ends sooner.
    for (; i < dayCount && i <= effectiveDay; ++i) {
        const int b = 16 + 3 * i;
        PutDigits2x2(b - 1, 4, static_cast<uint32_t>(effectiveDay - i + 1));
        PutBlock(b - 1, 5, 2, 2, kDayTile, 0);
        m_moneyIcons.push_back({static_cast<int16_t>(8 * (b - 2)), 64, nullptr, nullptr});
        m_moneyIcons.push_back({static_cast<int16_t>(8 * (b - 2)), 208, nullptr, nullptr});
        // These sit at the outer ends of the two bars: income covers columns 8 to 17 and so ends
        // at pixel 64 on the left, expense covers 18 to 27 and ends at 224 on the right.
        m_barEnds.push_back({static_cast<int16_t>(8 * b), 64, nullptr, nullptr});
        m_barEnds.push_back({static_cast<int16_t>(8 * b), 224, nullptr, nullptr});

        const LedgerEntry day = money.GetDayEntry(static_cast<uint32_t>(i));
        // An amount is split into whole bars, shown as a number, and a remainder, shown as the
        // bar. At a scale of 10000, an income of 25000 gives the number 2 and a bar of 40 steps,
        // five full tiles. Exactly 10000 gives 1 and an empty bar.
        const uint32_t incomeTimes = day.income / m_scale;
        if (incomeTimes != 0) {
            Put(b - 1, 10, kMultipleTile, 0);
            const int units = incomeTimes <= 10 ? 13 : (incomeTimes <= 100 ? 14 : 15);
            PutDigits1x1(b - 1, units, incomeTimes, kSmallDigitTile, 0);
        }
        // Income is drawn from column 17 leftwards and expense from 18 rightwards, so both grow
        // out from the middle. The remainder is below the scale, so the result is at most 79 and
        // the product fits easily in 32 bits.
        Gauge(day.income % m_scale * 80 / m_scale, 10, kIncomeBarTile,
              [&](int n, uint16_t tile) { Put(b, 17 - n, tile, 2); });
        const uint32_t expenseTimes = day.expense / m_scale;
        if (expenseTimes != 0) {
            Put(b - 1, 25, kMultipleTile, 0);
            PutDigits1x1(b - 1, 24, expenseTimes, kSmallDigitTile, 0);
        }
        Gauge(day.expense % m_scale * 80 / m_scale, 10, kExpenseBarTile,
              [&](int n, uint16_t tile) { Put(b, 18 + n, tile, 2); });
    }
    m_dayBlocks = i;

    // The season list starts right below the last day block, so its place varies with the day:
    // five blocks put it at row 30.
    const int r = 15 + 3 * m_dayBlocks;
    const auto seasonCount = static_cast<int>(std::min(money.seasons.entries.size(), FarmMoney::kSeasonEntries));
    for (int j = 1; j < seasonCount; ++j) {
        const int A = r + 5 * (j - 1);
        const LedgerEntry earlier = money.GetSeasonEntry(static_cast<uint32_t>(j));
        // Seasons are named by counting back from the current one: in season 1, entry 3 gives -2,
        // which wraps to season 2.
        PutBlock(A, 2, 2, 2, static_cast<uint16_t>(kSeasonTile + 4 * SeasonOf(int64_t{season} - j)), 0);
        PutBlock(A, 5, 2, 2, kIncomeTile, 0);
        PutDigits2x2(A, 26, earlier.income);
        PutBlock(A, 27, 2, 2, kMoneyTile, 0);
        PutBlock(A + 2, 5, 2, 2, kExpenseTile, 0);
        PutDigits2x2(A + 2, 26, earlier.expense);
        PutBlock(A + 2, 27, 2, 2, kMoneyTile, 0);
    }
    // With no earlier season the page ends after the days. Five day blocks and four season entries
    // give 8 * (30 + 15) = 360 pixels.
    SetHeight(seasonCount > 1 ? 8 * (r + 5 * (seasonCount - 1)) : 8 * r);
}

bool Account::Implement::FinancePage::Draw()
{
    Page::Draw();
    // The last two arguments before the size are the sprite tile and palette bank from the
    // constructor: 16 and 2 for the money icon, 5 and 1 for the bar ends.
    ForBand(m_moneyIcons, [&](const IconRow& m) { AddSprite(m.x, m.y - GetScroll(), 16, 2, 1); });
    ForBand(m_barEnds, [&](const IconRow& m) { AddSprite(m.x, m.y - GetScroll(), 5, 1, 0); });
    return true;
}

// --- Tool level page -------------------------------------------------------

namespace {

constexpr int kToolLevels = 6;
// Animation numbers in the icon file, by tool and then by level 0 to 5. The sixth row is used only
// when the page shows six tools.
constexpr std::array<std::array<int, kToolLevels>, 6> kToolIcons{{{237, 238, 239, 240, 241, 244},
                                                                  {413, 414, 415, 416, 417, 420},
                                                                  {13, 14, 15, 16, 17, 20},
                                                                  {226, 227, 228, 229, 230, 233},
                                                                  {473, 474, 475, 476, 477, 480},
                                                                  {151, 152, 153, 154, 155, 158}}};

struct Band {
    uint32_t low;   // first experience of the band
    uint32_t width; // its divisor
};
// The bands join without gaps: each low plus its width is the next low, and the last ends at
// 65535. The lows are repeated as plain numbers in the constructor's band choice and star tests,
// so a change has to be made in all three places.
constexpr std::array<Band, 4> kBands{{{0, 6000}, {6000, 12000}, {18000, 18000}, {36000, 29535}}};

} // namespace

Account::Implement::ToolslevelPage::ToolslevelPage(PageScrollEnv* env, FarmMainData* data)
    : Page(env, data, 32, MessageBytes(33000030))
{
    const HandheldAssetBlock file = HandheldGraphicTable(kIconGraphic);
    m_icons = AOBCONV::cObjFile(file.data, file.size);
    static constexpr std::array<uint32_t, 4> kStarGraphics{104, 106, 107, 108};
    for (uint32_t s = 0; s < 4; ++s) {
        LoadTiles(kStarGraphics[s], static_cast<uint16_t>(kStarTile + s), 32);
    }
    LoadPalette(105, 1);
    for (uint32_t b = 0; b < 4; ++b) {
        // Gives graphics 154, 156, 157 and 158; 155 is skipped because it is the palette loaded
        // just below.
        LoadTiles(154 + (b == 0 ? 0 : b + 1), static_cast<uint16_t>(kGaugeTile + 9 * b), 9 * 32);
    }
    LoadPalette(155, 2);
    auto load = [](LedgerTextBlock& block, uint32_t message, uint16_t tile) {
        block.Write(MessageBytes(message));
        DmaCopyFrom(block.Data(), TileAddress(tile), block.Bytes());
    };
    load(m_earned, 33000032, kEarnedTile);
    load(m_pending, 33000031, kPendingTile);
    load(m_percent, 33000033, kPercentTile);

    // The sixth tool appears only while script variable 515 is exactly 2. The list then starts one
    // row higher, and its last tool is at row 18 instead of 16.
    const bool sixTools = GetScriptVar(515) == 2;
    m_tools = sixTools ? 6 : 5;
    m_firstRow = sixTools ? 3 : 4;
    const PlayerRecord& player = data->player;
    int lastRow = m_firstRow;
    for (int i = 0; i < m_tools; ++i) {
        const int R = m_firstRow + 3 * i;
        lastRow = R;
        const ToolSkill& skill = player.GetToolSkillConst(i);
        // Clamping to zero or more makes the cast sound, and the upper limit lets the equality
        // tests against kMaxExperience below catch anything beyond it.
        const auto e = static_cast<uint32_t>(std::clamp(skill.GetExperience(), 0, ToolSkill::kMaxExperience));
        const int32_t level = skill.GetLevel();
        const bool pending = skill.HasPendingLevel();

        // A level outside the icon table leaves the tool without an icon, while its gauge and text
        // are still drawn.
        if (level >= 0 && level < kToolLevels) {
            const int animation = kToolIcons[size_t(i)][size_t(level)];
            m_iconAnimations[size_t(i)] = animation;
            const ObjClasses::AnimationRef a = m_icons.GetAnimation(static_cast<uint32_t>(animation));
            // The first step of the animation names the frame used as a still picture. An
            // animation without steps gives an empty frame, and tile or palette data too short for
            // a 2x2 icon is passed on as null.
            const ObjClasses::FrameRef frame =
                a.steps != nullptr && a.stepCount != 0 ? m_icons.GetFrame(ReadObjU16(a.steps)) : ObjClasses::FrameRef{};
            AddIconRow(static_cast<int16_t>(8 * R), 16, frame.tileBytes >= 128 ? frame.tiles : nullptr,
                       frame.paletteBytes >= 32 ? frame.palettes : nullptr);
        }

        // 4 stands for full experience. It lies above the last index of kBands, so the percentage
        // branch below tests band <= 3 before it reads the table.
        int band = 4;
        if (e == ToolSkill::kMaxExperience) {
            for (int n = 0; n < 15; ++n) {
                // Offset 27 is the strip of the last band and 8 its full tile, so the whole gauge
                // is drawn full without a division.
                Put(R, 5 + n, static_cast<uint16_t>(kGaugeTile + 9 * 3 + 8), 2);
            }
        } else {
            band = e < 6000 ? 0 : (e < 18000 ? 1 : (e < 36000 ? 2 : 3));
            const Band& bd = kBands[size_t(band)];
            // Maps the progress within the band to the 120 steps of 15 tiles. For e = 9000 this is
            // (1080000 - 720000) / 12000 = 30: three full tiles and one at 6. The band was chosen
            // so that e is not below its low, so the unsigned difference cannot wrap.
            const uint32_t v = (e * 120 - bd.low * 120) / bd.width;
            Gauge(v, 15, static_cast<uint16_t>(kGaugeTile + 9 * band),
                  [&](int n, uint16_t tile) { Put(R, 5 + n, tile, 2); });
        }

        // A pending level takes precedence over the other two texts. In band 0 it shows nothing,
        // not even the percentage.
        if (pending) {
            if (band >= 1) {
                PutBlock(R, 21, 6, 2, kPendingTile, 0);
            }
        } else if (level < band) {
            // Reached when the experience lies in a higher band than the tool's level and no level
            // is pending. A level above the band matches no branch and leaves the space empty.
            PutBlock(R, 21, 8, 2, kEarnedTile, 0);
        } else if (level == band && band <= 3) {
            const Band& bd = kBands[size_t(band)];
            // Progress towards the next band in whole percent, rounded down: e = 9000 shows 25.
            // Since e is below the next band's low, 100 is not reached.
            PutDigits2x2(R, 25, (e * 100 - bd.low * 100) / bd.width);
            PutBlock(R, 26, 2, 2, kPercentTile, 0);
        }

        // The stars add up, one for each band boundary passed and a last one for full experience:
        // e = 20000 shows the first two.
        if (e >= 6000) {
            Put(R + 1, 5, kStarTile, 1);
        }
        if (e >= 18000) {
            Put(R + 1, 6, kStarTile + 1, 1);
        }
        if (e >= 36000) {
            Put(R + 1, 7, kStarTile + 2, 1);
        }
        if (e == ToolSkill::kMaxExperience) {
            Put(R + 1, 8, kStarTile + 3, 1);
        }
    }
    // A tool takes its own row and the star row below it, so the height ends right after the last
    // stars: 160 pixels for six tools, 144 for five.
    SetHeight(8 * (lastRow + 2));
}

} // namespace FARMMAIN
