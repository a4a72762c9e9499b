/*
 * Drives the page scroll environment and the ledger built on it through scripted key presses,
 * frame by frame, and checks what they show. A test fills a FarmMainData, builds a ledger over it,
 * lets a SceneDriver run the view until a key closes it or the frame budget ends, and then reads
 * map entries, sprites and page fields. The scroll tests use small stand-alone pages of a chosen
 * height, while the ledger tests share a fixture whose farm data, script variables and driver must
 * outlive the ledgers they build. Page contents come from the data as it was when the page was
 * made, so a test changes the data first and then opens a new ledger.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rules/runtime/keyrecord.h"
#include "rules/scenes/ledger/account.h"
#include "rules/scenes/scenedriver.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "sys/string/strconv.h"

using FARMMAIN::Account;
using FARMMAIN::AnimalRecord;
using FARMMAIN::FarmMainData;
using FARMMAIN::MapLocation;
using FARMMAIN::PageScrollEnv;

namespace {

using Impl = Account::Implement;
// A map cell that holds nothing. It is compared as a whole 16-bit value, never as a tile number.
constexpr uint16_t kEmpty = 0xFFFF;
constexpr uint16_t kDigit = PageScrollEnv::kDigitTile;
// The first frame whose keys the view reads after its fade-in.
constexpr int kBrowsing = 32;

// Script variables backed by a plain map, so a test sets exactly the ones a page should react to.
class LedgerVars : public FARMMAIN::ScriptVarTable {
public:
    // An unset variable reads as 0. The count check comes first because operator[] would insert an
    // entry on a mere read.
    int32_t GetVar(uint32_t id) override { return vars.count(id) != 0 ? vars[id] : 0; }
    void SetVar(uint32_t id, int32_t value) override { vars[id] = value; }
    std::map<uint32_t, int32_t> vars;
};

// Keeps the low ten bits, the tile number, so a test can ignore palette and flip bits. An empty
// cell is passed through whole, otherwise 0xFFFF would turn into 0x3FF and look like a real tile.
uint16_t Tile(uint16_t entry) { return entry == kEmpty ? kEmpty : static_cast<uint16_t>(entry & 0x3FF); }
// The palette is the top four bits of a map entry. An empty cell gives 15 here, so the tests ask
// for it at cells that hold a tile.
uint16_t Palette(uint16_t entry) { return static_cast<uint16_t>(entry >> 12); }

class LedgerTest : public ::testing::Test {
protected:
    LedgerTest() : data(FarmMainData::NewGame(u"Brookside", u"Ada", {0, 0}, u"Rex"))
    {
        // Noon keeps the tests clear of the rule that hours before 6 still belong to the previous
        // day. Tests of that rule set the hour themselves.
        data.calendar.hour = 12;
    }

    // Builds a ledger over the fixture's own data with no following scene. With closeFlag 1 Select
    // closes the view as well as B; with 0 Select does nothing.
    std::unique_ptr<Account> Ledger(int closeFlag = 0)
    {
        return std::make_unique<Account>(nullptr, &data, closeFlag);
    }
    // Runs the ledger; `scrolls[f]` is the page scroll once frame f's keys
    // were applied.
    scenetest::SceneRun Drive(Account& ledger)
    {
        // Records scroll and page kind by frame number, because both change during the run and the
        // ledger afterwards only shows the last state.
        driver.OnFrame([&](int frame) {
            scrolls[frame] = ledger.GetBody().GetPageScroll();
            kinds[frame] = Kind(ledger);
        });
        return driver.Run(ledger);
    }
    static int Kind(Account& ledger)
    {
        // The current entry is an index into the page list, not a kind. The list leaves out kinds
        // of animals the farm does not have, so the two numbers differ from farm to farm.
        const Impl& body = ledger.GetBody();
        return body.GetPageList()[body.GetCurrentEntry()].kind;
    }
    // Tile entries of a row from `first` to `last`.
    static std::vector<uint16_t> Tiles(const PageScrollEnv::Page& page, int row, int first, int last)
    {
        std::vector<uint16_t> t;
        for (int c = first; c <= last; ++c) {
            t.push_back(Tile(page.MapEntry(row, c)));
        }
        return t;
    }
    // Length of the unbroken run of one tile that starts at column `first`, ending at the first
    // other tile or after column 31. It is 0 when the first cell already differs, so it also
    // proves where a bar or row of hearts begins.
    static int Count(const PageScrollEnv::Page& page, int row, int first, uint16_t tile)
    {
        int n = 0;
        for (int c = first; c < 32 && Tile(page.MapEntry(row, c)) == tile; ++c) {
            ++n;
        }
        return n;
    }
    // Opens the ledger on `d`, turns right to the first page of `kind` and
    // closes it; the page stays the ledger's current one.
    std::unique_ptr<Account> Open(int kind, FarmMainData& d)
    {
        // The ledger gets a pointer to `d`, so `d` has to live at least as long as the ledger
        // returned.
        auto ledger = std::make_unique<Account>(nullptr, &d, 0);
        // Blanks the whole key script first. A test may call this several times with the same
        // driver, and keys left from the previous ledger would turn or close the new one.
        driver.Keys(1, 0, driver.Budget());
        const auto& list = ledger->GetBody().GetPageList();
        int f = kBrowsing;
        // One press per entry before the wanted one, two frames apart so that the key is released
        // in between and each press counts as new. For a kind at index 3 that is Right at frames
        // 32, 34 and 36, then B at 38. For a kind not in the list the kind check below fails.
        for (std::size_t i = 0; i < list.size() && list[i].kind != kind; ++i) {
            driver.Keys(f, kKeyRight);
            f += 2;
        }
        driver.Keys(f, kKeyB);
        EXPECT_FALSE(driver.Run(*ledger).stopped);
        EXPECT_EQ(Kind(*ledger), kind);
        return ledger;
    }
    template <class P>
    static P& PageOf(Account& ledger)
    {
        // The cast checks that the page really is of class P, which the kind in the page list
        // alone does not show.
        auto* p = dynamic_cast<P*>(ledger.GetBody().GetPage());
        EXPECT_NE(p, nullptr);
        return *p;
    }

    // Declared before varScope, which keeps a pointer to it: members are built in this order and
    // destroyed in reverse, so the table is there for as long as the scope is.
    LedgerVars vars;
    FARMMAIN::ScopedScriptVarTable varScope{&vars};
    // At most 400 frames. A run that reaches the limit comes back with `stopped` set, which is how
    // a test notices that the view did not close.
    scenetest::SceneDriver driver{400};
    FarmMainData data;
    std::map<int, int> scrolls;
    std::map<int, int> kinds;
};

// A page of the view with icon rows at chosen heights, over the real
// environment and page base.
class BandPage : public PageScrollEnv::Page {
public:
    // Each height in `ys` gets an icon row at x 40 and a scroll copy at the same y, so both can be
    // seen to come and go together. The page is given pointers to m_icon, which therefore has to
    // stay a member and not become a local.
    BandPage(PageScrollEnv* env, int height, const std::vector<int16_t>& ys, const std::string& title = "")
        : Page(env, nullptr, 64, title)
    {
        for (int16_t y : ys) {
            AddIconRow(y, 40, m_icon, m_icon);
            AddScrollCopy(y, m_icon, PageScrollEnv::TileAddress(600), 32);
        }
        SetHeight(height);
    }

private:
    uint8_t m_icon[128] = {};
};

// Notes the page turns asked for instead of making them, so the scroll tests can see the direction
// codes: 0 for Right and 1 for Left.
class BandEnv : public PageScrollEnv {
public:
    explicit BandEnv(int closeWithSelect) : PageScrollEnv(closeWithSelect) {}
    void TurnPage(int direction) override { turns.push_back(direction); }
    std::vector<int> turns;
};

// One environment with one page and its own driver, plus what the view looked like at each frame.
// The frame callback captures `this`, so a BandRun must not be copied or moved once built.
struct BandRun {
    explicit BandRun(int height, std::vector<int16_t> ys = {}, int closeWithSelect = 0) : env(closeWithSelect)
    {
        env.SetPage(new BandPage(&env, height, ys));
        driver.OnFrame([this](int frame) {
            scrolls[frame] = env.GetPageScroll();
            sprites[frame] = env.GetSpriteList().nextSprite;
            copies[frame] = env.GetFrameCopies().size();
            up[frame] = env.CanScrollUp();
            down[frame] = env.CanScrollDown();
        });
    }
    scenetest::SceneRun Run()
    {
        // The lambda returns null because no scene follows the environment; the run is over when
        // Run returns or the frame budget is spent.
        return driver.Run([this] {
            env.Run();
            return nullptr;
        });
    }
    scenetest::SceneDriver driver{300};
    BandEnv env;
    std::map<int, int> scrolls;
    std::map<int, int> sprites;
    std::map<int, size_t> copies;
    std::map<int, bool> up;
    std::map<int, bool> down;
};

} // namespace

// --- The page scroll environment -------------------------------------------

TEST(PageScrollEnv, APageOf160NeverScrollsNorShowsAVerticalArrow)
{
    // The band shows 160 pixels, so a page of exactly 160 has a scroll range of 0. Holding Down
    // for 20 frames and then Up must leave it at 0 with both arrows off.
    BandRun r(160);
    r.driver.Keys(kBrowsing, kKeyDown, 20);
    r.driver.Keys(kBrowsing + 20, kKeyUp, 5);
    r.driver.Keys(kBrowsing + 30, kKeyB);
    const scenetest::SceneRun run = r.Run();
    EXPECT_FALSE(run.stopped);
    for (const auto& [frame, scroll] : r.scrolls) {
        EXPECT_EQ(scroll, 0) << frame;
        EXPECT_FALSE(r.up[frame]);
        EXPECT_FALSE(r.down[frame]);
    }
}

TEST(PageScrollEnv, StepsClampAndCombinedKeys)
{
    // The range is the height less the visible 160 pixels: 216 - 160 = 56. Keys go in as
    // consecutive blocks, and after each one `f` is the first frame not yet used, which makes f -
    // 1 the last frame of the block just added.
    BandRun r(216); // at most 56
    int f = kBrowsing;
    r.driver.Keys(f, kKeyDown | kKeyL, 4); // 4 x half a pixel
    f += 4;
    r.driver.Keys(f, kKeyDown | kKeyR, 7); // 2 + 6 x 8 = 50, then clamped to 56
    f += 7;
    const int atEnd = f - 1;
    r.driver.Keys(f, kKeyDown, 2); // held at the end
    f += 2;
    // Plain steps are 4 pixels, so three frames of Up take 56 to 44.
    r.driver.Keys(f, kKeyUp | kKeyDown, 3); // up wins: 56 - 12
    f += 3;
    const int bothHeld = f - 1;
    // Two steps of 8 take 44 to 28. Were L to win over R, the scroll would only fall by one pixel
    // in all.
    r.driver.Keys(f, kKeyUp | kKeyR | kKeyL, 2); // R with L: the fast step
    f += 2;
    const int fastBoth = f - 1;
    // Four steps of 8 from 28 give 20, 12, 4 and then -4, which is held at 0.
    r.driver.Keys(f, kKeyUp | kKeyR, 4); // 28, 20, ... clamped to 0
    f += 4;
    r.driver.Keys(f, kKeyUp, 2);
    f += 2;
    r.driver.Keys(f + 1, kKeyB);
    ASSERT_FALSE(r.Run().stopped);
    // Four frames at half a pixel make 2. The fraction has to be carried from frame to frame;
    // cutting it off at each step would leave the scroll at 0.
    EXPECT_EQ(r.scrolls[kBrowsing + 3], 2);
    EXPECT_EQ(r.scrolls[kBrowsing + 9], 50);
    EXPECT_EQ(r.scrolls[atEnd], 56);
    // At the end of the range only the upward arrow may show. The arrows are read on the next
    // frame, while Down is still held against the end.
    EXPECT_TRUE(r.up[atEnd + 1]);
    EXPECT_FALSE(r.down[atEnd + 1]);
    EXPECT_EQ(r.scrolls[atEnd + 2], 56);
    EXPECT_EQ(r.scrolls[bothHeld], 44);
    EXPECT_EQ(r.scrolls[fastBoth], 28);
    // f - 3 is the last frame of the fast upward block and f - 1 the last of the plain one after
    // it, so the scroll must reach 0 and then stay there.
    EXPECT_EQ(r.scrolls[f - 3], 0);
    EXPECT_EQ(r.scrolls[f - 1], 0);
    EXPECT_TRUE(r.env.turns.empty());
}

TEST(PageScrollEnv, LeftAndRightTogetherTurnNoPageAndHeldScrollKeysNone)
{
    BandRun r(400);
    // Four presses two frames apart, of which only the last two may turn a page: Left with Right
    // cancels out, and Left with a scroll key held is ignored. Right then gives 0 and Left gives
    // 1.
    r.driver.Keys(kBrowsing, kKeyLeft | kKeyRight);
    r.driver.Keys(kBrowsing + 2, kKeyDown | kKeyLeft);
    r.driver.Keys(kBrowsing + 4, kKeyRight);
    r.driver.Keys(kBrowsing + 6, kKeyLeft);
    r.driver.Keys(kBrowsing + 8, kKeyB);
    ASSERT_FALSE(r.Run().stopped);
    EXPECT_EQ(r.env.turns, (std::vector<int>{0, 1}));
}

TEST(PageScrollEnv, SelectClosesOnlyWithTheFlagAndAKeyInTheFadeInIsLost)
{
    struct Case {
        int flag;
        uint16_t key;
        int frame;
        bool closes;
    };
    // The third case presses B one frame before keys are read. The press is not remembered, so the
    // view stays open until the budget of 300 frames runs out.
    for (const Case c : {Case{0, kKeySelect, kBrowsing, false}, Case{1, kKeySelect, kBrowsing, true},
                         Case{1, kKeyB, kBrowsing - 1, false}, Case{0, kKeyB, kBrowsing, true}}) {
        BandRun r(160, {}, c.flag);
        r.driver.Keys(c.frame, c.key);
        const scenetest::SceneRun run = r.Run();
        // `stopped` means that the budget ended the run, so it has to be the opposite of closing.
        EXPECT_EQ(run.stopped, !c.closes) << c.flag << " " << c.key << " " << c.frame;
        if (c.closes) {
            // The fade-out takes as many frames as the fade-in, then the view ends.
            EXPECT_EQ(run.frames, c.frame + 30);
        }
    }
}

TEST(PageScrollEnv, IconRowsAndScrollCopiesOnlyNearTheBand)
{
    BandRun r(400, {0, 8});
    // Fifteen steps of 4 pixels, so frame kBrowsing + n ends at 4 x (n + 1): 56 for n = 13 and 60
    // for n = 14.
    r.driver.Keys(kBrowsing, kKeyDown, 15); // to 60: both rows more than 48 above
    r.driver.Keys(kBrowsing + 20, kKeyB);
    ASSERT_FALSE(r.Run().stopped);
    // At the top both rows take sprite slots 2 and 3 with their copies.
    EXPECT_EQ(r.sprites[kBrowsing - 1], 2);
    // The two rows account for all six copies, since none are left once both rows are out of
    // reach.
    EXPECT_EQ(r.copies[kBrowsing - 1], 6u);
    EXPECT_EQ(r.scrolls[kBrowsing + 13], 56);
    // The row at y 0 is by now 56 pixels above the band and already dropped. The limit of 48 is
    // inclusive, and one more step makes the other row 52 above.
    EXPECT_EQ(r.sprites[kBrowsing + 13], 1); // y 8 is 48 above 56: still near
    EXPECT_EQ(r.scrolls[kBrowsing + 14], 60);
    EXPECT_EQ(r.sprites[kBrowsing + 14], 0);
    EXPECT_EQ(r.copies[kBrowsing + 14], 0u);
}

TEST(PageScrollEnv, IconSpritesTakeSlotsFromTwo)
{
    scenetest::SceneDriver driver(10);
    BandEnv env(0);
    env.SetPage(new BandPage(&env, 400, {0, 100}));
    // Draws a single frame directly, without the fade or the key loop, so the sprite list holds
    // just what one DrawFrame put there.
    driver.Run([&env] {
        env.DrawFrame();
        return nullptr;
    });
    const SpriteList& list = env.GetSpriteList();
    ASSERT_EQ(list.nextSprite, 2);
    // Each icon takes four tiles and a palette of its own. The first has tile 32 and palette 2,
    // the second tile 36 and palette 3, in the order in which the rows were added.
    EXPECT_EQ(list.entries[0].tile, 32);
    EXPECT_EQ(list.entries[0].palette, 2);
    EXPECT_EQ(list.entries[1].tile, 36);
    EXPECT_EQ(list.entries[1].palette, 3);
    // The low eight bits of attr0 are the sprite's y. At scroll 0 it equals the row's height on
    // the page.
    EXPECT_EQ(list.entries[1].attr0 & 0xFF, 100);
    EXPECT_EQ(list.entries[1].x, 40);
}

TEST(PageScrollEnv, TheTitleIsCentredAndALongOneLeavesTheBarEmpty)
{
    scenetest::SceneDriver driver(10);
    BandEnv env(0);
    // The font's one drawn glyph is the space.
    const std::string twentyTwo = " " + std::string(21, 'a');
    // One space and eleven double-byte characters make 23 bytes, one over the 22 that fit. The
    // title is measured in bytes of code page 932, not in characters.
    const std::string twentyThree = " " + pel::WideToCp932(u"あいうえおかきくけこさ");
    ASSERT_EQ(twentyThree.size(), 23u);
    BandPage fits(&env, 160, {}, twentyTwo);
    BandPage tooLong(&env, 160, {}, twentyThree);
    BandPage short20(&env, 160, {}, std::string(20, 'a'));
    EXPECT_EQ(fits.GetTitleX(), 0);
    // The bar is 22 columns of 8 pixels, or 176. Twenty characters take 160, and half of the 16
    // left over is 8.
    EXPECT_EQ(short20.GetTitleX(), 8);
    bool drawnInFirstTile = false;
    // The first 32 bytes are the first tile, where the leading space is drawn when the title
    // starts at x 0.
    for (int i = 0; i < 32; ++i) {
        drawnInFirstTile |= fits.GetTitleTiles()[size_t(i)] != 0;
    }
    EXPECT_TRUE(drawnInFirstTile);
    for (uint8_t b : tooLong.GetTitleTiles()) {
        ASSERT_EQ(b, 0);
    }
}

// --- The ledger ------------------------------------------------------------

TEST_F(LedgerTest, AFarmWithoutAnimalsHasFourPagesAndLeftShowsTheToolLevels)
{
    auto ledger = Ledger();
    const auto& list = ledger->GetBody().GetPageList();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].kind, FARMMAIN::kLedgerFirst);
    EXPECT_EQ(list[1].kind, FARMMAIN::kLedgerDwarfs);
    EXPECT_EQ(list[2].kind, FARMMAIN::kLedgerFinance);
    EXPECT_EQ(list[3].kind, FARMMAIN::kLedgerTools);
    // Left from the first page wraps round to the last one. The turn takes effect within the frame
    // of the key press, as the two kinds checked below show.
    driver.Keys(kBrowsing, kKeyLeft);
    driver.Keys(kBrowsing + 2, kKeyB);
    ASSERT_FALSE(Drive(*ledger).stopped);
    EXPECT_EQ(kinds[kBrowsing - 1], FARMMAIN::kLedgerFirst);
    EXPECT_EQ(kinds[kBrowsing], FARMMAIN::kLedgerTools);
    EXPECT_NE(dynamic_cast<Impl::ToolslevelPage*>(ledger->GetBody().GetPage()), nullptr);
}

TEST_F(LedgerTest, SheepWithoutCowsFollowTheOverviewAndTheListIsTakenOnce)
{
    data.farm.barn.AddSheep(AnimalRecord::MakeSheep(u"Wool", MapLocation{}, 3, 0, 0));
    auto ledger = Ledger();
    // Added after the ledger was built, so the hen must not get a page: the list is made once, in
    // the constructor, and stays at five entries through the run.
    data.farm.coop.AddHen(AnimalRecord::MakeHen(u"Hen", MapLocation{}, 3, 0, 0));
    const auto& list = ledger->GetBody().GetPageList();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[1].kind, FARMMAIN::kLedgerSheep);
    driver.Keys(kBrowsing, kKeyRight);
    driver.Keys(kBrowsing + 2, kKeyB);
    ASSERT_FALSE(Drive(*ledger).stopped);
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(PageOf<Impl::SheepPage>(*ledger).GetAnimalCount(), 1);
}

TEST_F(LedgerTest, APageTurnedAwayFromAndBackKeepsItsScrollAndGoesOnFromIt)
{
    // Each page list entry keeps its own scroll. The first page is left at 5 x 4 = 20, the dwarf
    // page starts at 0 and is left at 8, and coming back restores 20 so that the next step gives
    // 24.
    auto ledger = Ledger();
    int f = kBrowsing;
    driver.Keys(f, kKeyDown, 5); // 20
    f += 5;
    driver.Keys(f, kKeyRight); // dwarfs, first shown at the top
    driver.Keys(f + 1, kKeyDown, 2);
    driver.Keys(f + 3, kKeyLeft); // back
    driver.Keys(f + 4, kKeyDown);
    driver.Keys(f + 6, kKeyB);
    ASSERT_FALSE(Drive(*ledger).stopped);
    EXPECT_EQ(scrolls[f - 1], 20);
    EXPECT_EQ(kinds[f], FARMMAIN::kLedgerDwarfs);
    EXPECT_EQ(scrolls[f], 0);
    EXPECT_EQ(scrolls[f + 2], 8);
    EXPECT_EQ(kinds[f + 3], FARMMAIN::kLedgerFirst);
    EXPECT_EQ(scrolls[f + 3], 20);
    EXPECT_EQ(scrolls[f + 4], 24);
    EXPECT_EQ(ledger->GetBody().GetPageList()[1].scroll, 8);
}

TEST_F(LedgerTest, TheSceneHandsBackItsGeneratorOnce)
{
    struct Next : SceneGenerator {
        std::unique_ptr<Scene> Generate() override { return nullptr; }
    };
    // The flag 1 lets Select close the scene. The generator passes its following scene on when it
    // makes the ledger and holds none afterwards; the ledger hands the same object back when it
    // ends.
    Account::CustomGenerator generator(std::make_unique<Next>(), &data, 1);
    std::unique_ptr<Scene> scene = generator.Generate();
    EXPECT_FALSE(generator.HoldsNext());
    driver.Keys(kBrowsing, kKeySelect);
    scenetest::SceneRun run = driver.Run(*scene);
    ASSERT_FALSE(run.stopped);
    EXPECT_NE(dynamic_cast<Next*>(run.generator.get()), nullptr);
}

// --- First page ------------------------------------------------------------

TEST_F(LedgerTest, FirstPageMovesTheHorseRowWithThePartnerCondition)
{
    // An affection of 249 is one short of the tenth heart. With a heart for each 25 points, 249
    // gives 9 and 250 gives 10.
    data.farm.StoreHorse(AnimalRecord::MakeHorse(MapLocation{}, 0, 249));
    {
        // No partner and no child, so the horse block begins at row 11. The ledger is scoped
        // because the data changes below and a page does not follow later changes.
        auto ledger = Ledger();
        auto& page = PageOf<Impl::FirstPage>(*ledger);
        EXPECT_EQ(page.GetHorseRow(), 11);
        EXPECT_EQ(page.GetHeight(), 216);
        EXPECT_EQ(Count(page, 13, 19, Impl::FirstPage::kHeartTile), 9);
    }
    // Nine raises bring the candidate to the stage at which the page counts her as partner.
    for (int i = 0; i < 9; ++i) {
        data.villagers.rec02.RaiseStage();
    }
    data.villagers.rec02.SetPoints(65535);
    data.farm.GetHorse()->AddAffection(1);
    ASSERT_EQ(data.farm.GetHorse()->GetAffection(), 250u);
    auto ledger = Ledger();
    auto& page = PageOf<Impl::FirstPage>(*ledger);
    // The partner row pushes the horse block down by five rows, from 11 to 16, and the page grows
    // by the same 40 pixels, from 216 to 256. The horse's hearts stay two rows below its first
    // row, so they move from row 13 to row 18.
    EXPECT_EQ(page.GetHorseRow(), 16);
    EXPECT_EQ(page.GetHeight(), 256);
    EXPECT_EQ(Count(page, 18, 19, Impl::FirstPage::kHeartTile), 10);
    EXPECT_EQ(Count(page, 13, 4, Impl::FirstPage::kHeartTile), 10);
    EXPECT_EQ(Palette(page.MapEntry(13, 4)), 2);
}

TEST_F(LedgerTest, FirstPagePartnerHeartsAndRowsByCandidate)
{
    data.villagers.CreateChild({0, 0});
    data.villagers.child.SetFriendship(100);
    // Candidates without an icon show no partner row; the child shows.
    for (int32_t id : {3, 12, 19, 21, 25, 31, 37, 38}) {
        // A fresh copy for each candidate, so the stages raised for one do not carry over to the
        // next.
        FarmMainData d = data;
        for (int i = 0; i < 9; ++i) {
            d.villagers.GetRelationRecord(id)->RaiseStage();
        }
        auto ledger = Open(FARMMAIN::kLedgerFirst, d);
        auto& page = PageOf<Impl::FirstPage>(*ledger);
        // The child alone is enough to move the horse block down, even though the partner's half
        // of the row stays blank.
        EXPECT_EQ(page.GetHorseRow(), 16) << id;
        EXPECT_EQ(Tile(page.MapEntry(11, 2)), kEmpty) << id;
        EXPECT_EQ(Tile(page.MapEntry(11, 17)), Impl::kNameTile + 48) << id;
        // 100 points of friendship at 25 a heart make 4.
        EXPECT_EQ(Count(page, 13, 19, Impl::FirstPage::kHeartTile), 4) << id;
        int partnerIcons = 0;
        int childIcons = 0;
        for (const auto& row : page.GetIconRows()) {
            // Partner and child share the row at y 88, which is map row 11, and are told apart by
            // x: 0 on the left and 120 on the right. Each comparison adds 0 or 1.
            partnerIcons += row.y == 88 && row.x == 0;
            childIcons += row.y == 88 && row.x == 120;
        }
        EXPECT_EQ(partnerIcons, 0) << id;
        EXPECT_EQ(childIcons, 1) << id;
    }
    for (int i = 0; i < 9; ++i) {
        data.villagers.rec07.RaiseStage();
    }
    // Partner hearts go by steps of 6553 points: 6552 gives none, 6553 gives one and 65535 gives
    // the full ten.
    for (const auto& [points, hearts] : std::vector<std::pair<uint32_t, int>>{{6552, 0}, {6553, 1}, {65535, 10}}) {
        data.villagers.rec07.SetPoints(points);
        auto ledger = Ledger();
        auto& page = PageOf<Impl::FirstPage>(*ledger);
        EXPECT_EQ(Tile(page.MapEntry(11, 2)), Impl::kNameTile + 24);
        EXPECT_EQ(Count(page, 13, 4, Impl::FirstPage::kHeartTile), hearts) << points;
    }
}

TEST_F(LedgerTest, FirstPageNumbersFlagsAndSteps)
{
    ASSERT_TRUE(data.money.Spend(data.money.GetBalance()));
    for (int i = 0; i < 3; ++i) {
        data.player.AddStaminaStep();
    }
    data.player.SetFatigueHalving();
    // Two variables with different nonzero values, 1 and 5, both make their marks appear. Their
    // cells are at columns 16 and 22 of row 7, and columns 18 and 19 between them stay empty.
    vars.vars[944] = 1;
    vars.vars[947] = 5;
    data.farm.coop.AddFeedStock(120);
    auto ledger = Ledger();
    auto& page = PageOf<Impl::FirstPage>(*ledger);
    // A balance of 0 still shows one digit, with blanks before it. A digit is two cells wide and
    // two high, four tiles in a row from kDigit + 4 x digit: the first two on the upper map row,
    // the other two on the lower.
    EXPECT_EQ(Tiles(page, 4, 19, 22), (std::vector<uint16_t>{kEmpty, kEmpty, kDigit, kDigit + 1}));
    EXPECT_EQ(Tiles(page, 5, 21, 22), (std::vector<uint16_t>{kDigit + 2, kDigit + 3}));
    EXPECT_EQ(Count(page, 9, 4, Impl::FirstPage::kStepTile), 3);
    EXPECT_EQ(Tile(page.MapEntry(9, 2)), Impl::FirstPage::kHalvingTile);
    EXPECT_EQ(Tiles(page, 7, 16, 19), (std::vector<uint16_t>{92, 93, kEmpty, kEmpty}));
    EXPECT_EQ(Tiles(page, 7, 22, 23), (std::vector<uint16_t>{104, 105}));
    EXPECT_EQ(Palette(page.MapEntry(7, 22)), 8);
    // Coop feed 120 with its units at columns 24-25, row r + 4.
    EXPECT_EQ(Tiles(page, 15, 20, 25),
              (std::vector<uint16_t>{kDigit + 4, kDigit + 5, kDigit + 8, kDigit + 9, kDigit, kDigit + 1}));
}

TEST_F(LedgerTest, TheTitleTakesTheFarmNameThenWhatFitsOfTheSuffix)
{
    // A three-letter suffix makes the cut visible: 22 bytes of name leave no room for it, 20 leave
    // room for two letters, and a longer name is itself cut to 22.
    driver.Texts().texts[Impl::FirstPage::kTitleMessage] = u"XYZ";
    for (const auto& [name, title] : std::vector<std::pair<std::u16string, std::u16string>>{
             {u"abcdefghijklmnopqrstuv", u"abcdefghijklmnopqrstuv"},
             {u"abcdefghijklmnopqrst", u"abcdefghijklmnopqrstXY"},
             {u"abcdefghijklmnopqrstuvwxyz", u"abcdefghijklmnopqrstuv"}}) {
        TextBuffer23 buffer;
        FARMMAIN::MakeLedgerTitle(buffer, pel::WideToCp932(name));
        EXPECT_EQ(buffer.Get(), title);
    }
    data.farm.farmName.Set(u"abcdefghijklmnopqrst");
    auto ledger = Ledger();
    // The 20 letters of the name and the two that fit of the suffix fill all 22 columns, so the
    // title starts at x 0.
    EXPECT_EQ(ledger->GetBody().GetPage()->GetTitleX(), 0);
}

// --- Animal pages ----------------------------------------------------------

TEST_F(LedgerTest, TheHenPageWalksTheCapacityAndNumbersBlocksByAnimalsShown)
{
    FARMMAIN::CoopState& coop = data.farm.coop;
    // The higher level is only needed to take in the fifth hen. Lowering it again leaves that hen
    // in a slot past the capacity, which the page must not reach.
    coop.level = 1;
    for (int i = 0; i < 5; ++i) {
        coop.AddHen(AnimalRecord::MakeHen(u"Hen", MapLocation{}, 10, 0, 0));
    }
    coop.level = 0;
    {
        auto ledger = Open(FARMMAIN::kLedgerHens, data);
        Impl& body = ledger->GetBody();
        auto* page = dynamic_cast<Impl::HenPage*>(body.GetPage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetAnimalCount(), 4);
        // Four blocks of 40 pixels below a first one that starts at y 40: 40 + 4 x 40 = 200.
        EXPECT_EQ(page->GetHeight(), 200);
    }
    // Removing a hen frees its slot without moving the others, so the one hen still shown sits in
    // slot 3. It must nevertheless take block 0, with the first icon position and the first name
    // tiles.
    coop.Remove(0);
    coop.Remove(1);
    coop.Remove(2);
    auto ledger = Open(FARMMAIN::kLedgerHens, data);
    Impl& body = ledger->GetBody();
    const PageScrollEnv::Page& page = *body.GetPage();
    ASSERT_EQ(page.GetIconRows().size(), 1u);
    EXPECT_EQ(page.GetIconRows()[0].y, 40);
    ASSERT_EQ(page.GetScrollCopies().size(), 1u);
    EXPECT_EQ(page.GetScrollCopies()[0].y, 40);
    EXPECT_EQ(page.GetScrollCopies()[0].destination, PageScrollEnv::TileAddress(Impl::kNameTile));
    // One block would end at y 80; the height is never below the 160 of the visible band.
    EXPECT_EQ(page.GetHeight(), 160);
}

TEST_F(LedgerTest, BirthdaysAndYearsOfTheAnimalPages)
{
    struct Case {
        uint32_t age;
        int season;
        int day; // from 0
        int hour;
        int shownSeason;
        uint32_t shownDay;
        uint32_t years;
    };
    // The birthday is today less the age, in a year of 4 seasons of 30 days. On day index 9 of
    // season 0 an age of 45 gives -36, which wraps to 84: season 2, day 25. At 120 the date is
    // today's again and the years go to 1. The second case has hour 5, so its date is one day
    // earlier than in the first.
    for (const Case c : {Case{0, 1, 3, 8, 1, 4, 0}, Case{0, 1, 3, 5, 1, 3, 0}, Case{45, 0, 9, 12, 2, 25, 0},
                         Case{119, 0, 9, 12, 0, 11, 0}, Case{120, 0, 9, 12, 0, 10, 1}}) {
        FarmMainData d = data;
        d.calendar.season = c.season;
        d.calendar.day = c.day;
        d.calendar.hour = static_cast<uint8_t>(c.hour);
        d.farm.coop.AddHen(AnimalRecord::MakeHen(u"Hen", MapLocation{}, c.age, 0, 0));
        auto ledger = Open(FARMMAIN::kLedgerHens, d);
        Impl& body = ledger->GetBody();
        const PageScrollEnv::Page& page = *body.GetPage();
        // Block 0: rows 5 (age) and 7 (birthday).
        EXPECT_EQ(Tile(page.MapEntry(7, 21)), Impl::DomesticAnimalPage::kSeasonTile + 4 * c.shownSeason) << c.age;
        // Checks the upper right tile of the units digit, hence the + 1. The tens digit lies two
        // columns to the left and is left blank for days below 10.
        EXPECT_EQ(Tile(page.MapEntry(7, 26)), kDigit + 4 * (c.shownDay % 10) + 1) << c.age;
        if (c.shownDay >= 10) {
            EXPECT_EQ(Tile(page.MapEntry(7, 24)), kDigit + 4 * (c.shownDay / 10) + 1);
        } else {
            EXPECT_EQ(Tile(page.MapEntry(7, 24)), kEmpty);
        }
        EXPECT_EQ(Tile(page.MapEntry(5, 25)), kDigit + 4 * c.years) << c.age;
    }
}

TEST_F(LedgerTest, AnimalIconsMarksAndHearts)
{
    FARMMAIN::BarnState& barn = data.farm.barn;
    AnimalRecord calf = AnimalRecord::MakeCow(u"Calf", MapLocation{}, 25, 0, 0);  // stage 1
    AnimalRecord cow = AnimalRecord::MakeCow(u"Cow", MapLocation{}, 40, 0, 0);    // stage 2
    barn.AddCow(calf);
    barn.AddCow(cow);
    // Only the second cow gets a prize and affection, so the first block serves as the counterpart
    // without mark or hearts.
    barn.GetCow(1)->SetPrize(1);
    barn.GetCow(1)->AddAffection(250);
    auto ledger = Open(FARMMAIN::kLedgerCows, data);
    Impl& body = ledger->GetBody();
    const PageScrollEnv::Page& page = *body.GetPage();
    ASSERT_EQ(page.GetIconRows().size(), 2u);
    EXPECT_EQ(Impl::CowPage::IconOf(calf), 59u);
    EXPECT_EQ(Impl::CowPage::IconOf(cow), 57u);
    // Block 1 at rows 10 to 12: the mark two rows up, hearts by affection.
    EXPECT_EQ(Tile(page.MapEntry(8, 1)), Impl::DomesticAnimalPage::kMarkTile);
    EXPECT_EQ(Tile(page.MapEntry(3, 1)), kEmpty);
    EXPECT_EQ(Count(page, 12, 5, Impl::DomesticAnimalPage::kHeartTile), barn.GetCow(1)->GetHeartCount());
    // Keeps the comparison above from passing with 0 hearts on both sides.
    EXPECT_GT(barn.GetCow(1)->GetHeartCount(), 0);
    EXPECT_EQ(Count(page, 7, 5, Impl::DomesticAnimalPage::kHeartTile), 0);
}

// --- Dwarf page ------------------------------------------------------------

TEST_F(LedgerTest, DwarfGaugesAssignmentsAndTheFixedHeight)
{
    // Skills of 255, 0 and 128 cover a full, an empty and a half gauge. They are set out of order
    // because the page shows byte 1 on the first gauge row and byte 0 on the second.
    FARMMAIN::DwarfRecord& first = data.villagers.dwarfs[0];
    first.SetSkill(1, 255);
    first.SetSkill(0, 0);
    first.SetSkill(2, 128);
    first.Assign(3, 0);
    first.SetFriendship(249);
    data.villagers.dwarfs[1].Assign(4, 2);
    data.villagers.dwarfs[2].Assign(1, 7);
    auto ledger = Open(FARMMAIN::kLedgerDwarfs, data);
    Impl& body = ledger->GetBody();
    auto& page = *dynamic_cast<Impl::DwarfPage*>(body.GetPage());
    // Blocks are six rows high, so the dwarfs start at rows 4, 10, 16 and so on. The height does
    // not depend on the records.
    EXPECT_EQ(page.GetHeight(), 376);
    EXPECT_EQ(page.GetIconRows().size(), 7u);
    // Three markers for each of the seven dwarfs, one beside each gauge.
    EXPECT_EQ(page.GetMarkers().size(), 21u);
    EXPECT_EQ(Count(page, 6, 5, Impl::DwarfPage::kHeartTile), 9);
    // Dwarf 0, A = 4: gauges of bytes 1, 0 and 2 on rows 7, 8, 9.
    EXPECT_EQ(Count(page, 7, 5, 136), 10);
    EXPECT_EQ(Tile(page.MapEntry(7, 15)), kEmpty);
    EXPECT_EQ(Count(page, 8, 5, 137), 10);
    // A gauge has ten cells of eight steps, 80 in all. 128 of 255 comes to 40 steps, which is five
    // full cells of tile 154 followed by five empty ones of tile 146.
    EXPECT_EQ(Count(page, 9, 5, 154), 5);
    EXPECT_EQ(Count(page, 9, 10, 146), 5);
    EXPECT_EQ(Palette(page.MapEntry(9, 10)), 3);
    // Assignment 3: its text and no number.
    EXPECT_EQ(Tiles(page, 8, 17, 18), (std::vector<uint16_t>{Impl::DwarfPage::kIdleTextTile,
                                                             Impl::DwarfPage::kIdleTextTile + 1}));
    // Dwarf 1 (A = 10), id 4: nothing in row 14 from column 17.
    EXPECT_EQ(Count(page, 14, 17, kEmpty), 15);
    // Dwarf 2 (A = 16), id 1: icon 115, label, 7 and the day glyph.
    EXPECT_EQ(Tiles(page, 20, 17, 26),
              (std::vector<uint16_t>{115, 116, Impl::DwarfPage::kLabelTile, Impl::DwarfPage::kLabelTile + 1,
                                     Impl::DwarfPage::kLabelTile + 2, Impl::DwarfPage::kLabelTile + 3, kDigit + 28,
                                     kDigit + 29, Impl::DwarfPage::kDayTile, Impl::DwarfPage::kDayTile + 1}));
}

TEST_F(LedgerTest, DwarfMarkersAndNameCopiesFollowTheBand)
{
    auto ledger = Ledger();
    std::vector<int> markerSprites;
    size_t nameCopies = 0;
    driver.Keys(kBrowsing, kKeyRight);
    driver.Keys(kBrowsing + 3, kKeyB);
    driver.OnFrame([&](int frame) {
        // The page is turned on frame kBrowsing, and the lists are read one frame later, once the
        // dwarf page has been drawn.
        if (frame == kBrowsing + 1) {
            const SpriteList& list = ledger->GetBody().GetSpriteList();
            for (int i = 0; i < list.nextSprite; ++i) {
                // Tile 5 is the marker's, which separates the markers from icons and arrows in the
                // same sprite list.
                if (list.entries[i].tile == 5) {
                    markerSprites.push_back(list.entries[i].attr0 & 0xFF);
                }
            }
            for (const auto& copy : ledger->GetBody().GetFrameCopies()) {
                nameCopies += copy.bytes == Impl::kNameBlockBytes;
            }
        }
    });
    ASSERT_FALSE(driver.Run(*ledger).stopped);
    // Blocks 0 to 2 lie in 0..160: their markers from y 57 to 153.
    EXPECT_EQ(markerSprites, (std::vector<int>{57, 65, 73, 105, 113, 121, 153}));
    EXPECT_EQ(nameCopies, 3u);
}

// --- Finance page ----------------------------------------------------------

TEST_F(LedgerTest, FinanceBeforeSixOnTheFirstDayOfSpringShowsLastWinter)
{
    data.calendar.yearLow = 3;
    data.calendar.season = 0;
    data.calendar.day = 0;
    data.calendar.hour = 5;
    // More days than a season has, to show that the page stops at 30 blocks.
    for (int i = 0; i < 40; ++i) {
        data.money.RollDay();
    }
    {
        auto ledger = Open(FARMMAIN::kLedgerFinance, data);
        Impl& body = ledger->GetBody();
        auto& page = *dynamic_cast<Impl::FinancePage*>(body.GetPage());
        // Before 6 o'clock the page shows the day before, here the last day of winter in year 2.
        // Tile offset 9 is 4 x 2 + 1, the right half of a 2, and season offset 12 is 4 x 3.
        EXPECT_EQ(Tile(page.MapEntry(4, 6)), kDigit + 9);
        EXPECT_EQ(Tile(page.MapEntry(4, 13)), Impl::FinancePage::kSeasonTile + 12);
        EXPECT_EQ(page.GetDayBlockCount(), 30);
        // The newest day comes first: block 0 reads 30, and block 29, at three rows a block, reads
        // 1.
        EXPECT_EQ(Tiles(page, 15, 1, 4), (std::vector<uint16_t>{kDigit + 12, kDigit + 13, kDigit, kDigit + 1}));
        EXPECT_EQ(Tile(page.MapEntry(15 + 3 * 29, 4)), kDigit + 5);
    }
    data.calendar.hour = 6;
    auto ledger = Open(FARMMAIN::kLedgerFinance, data);
    Impl& body = ledger->GetBody();
    auto& page = *dynamic_cast<Impl::FinancePage*>(body.GetPage());
    // One hour later the new season has begun, and only its first day is listed although the
    // records go back further.
    EXPECT_EQ(page.GetDayBlockCount(), 1);
    EXPECT_EQ(Tile(page.MapEntry(15, 4)), kDigit + 5);
}

TEST_F(LedgerTest, FinanceBarsAndMultiples)
{
    {
        FarmMainData d = data;
        d.calendar.day = 5;
        // Earned before the day is rolled, so it counts as yesterday's. The two amounts lie on
        // either side of the scale: 9999 is just under one multiple and 10000 exactly one.
        d.money.Earn(9999);
        d.money.RollDay();
        d.money.Earn(10000);
        auto ledger = Open(FARMMAIN::kLedgerFinance, d);
        Impl& body = ledger->GetBody();
        auto& page = *dynamic_cast<Impl::FinancePage*>(body.GetPage());
        EXPECT_EQ(page.GetScale(), 10000u);
        // Today (block 0): the mark, 1 and an empty bar.
        EXPECT_EQ(Tile(page.MapEntry(15, 10)), Impl::FinancePage::kMultipleTile);
        EXPECT_EQ(Tile(page.MapEntry(15, 13)), Impl::FinancePage::kSmallDigitTile + 1);
        // 10000 is one whole multiple with nothing left over, so the multiple is written as a
        // number and the bar for the rest is empty.
        EXPECT_EQ(Count(page, 16, 8, Impl::FinancePage::kIncomeBarTile), 10);
        // Yesterday (block 1, rows 18 and 19): no mark, nine full and a partial 7.
        EXPECT_EQ(Tile(page.MapEntry(18, 10)), kEmpty);
        // 9999 of 10000 on a bar of 80 steps gives 79: nine full cells and one with 7. The income
        // bar grows from right to left, so the partial cell is the leftmost, at column 8.
        EXPECT_EQ(Tile(page.MapEntry(19, 8)), Impl::FinancePage::kIncomeBarTile + 7);
        EXPECT_EQ(Count(page, 19, 9, Impl::FinancePage::kIncomeBarTile + 8), 9);
        EXPECT_EQ(Count(page, 19, 18, Impl::FinancePage::kExpenseBarTile), 10);
        EXPECT_EQ(Palette(page.MapEntry(19, 8)), 2);
        EXPECT_EQ(page.GetMoneyIcons().size(), 1u + 2 * 2);
    }
    FarmMainData d = data;
    d.calendar.day = 5;
    // Oldest first: 101, 100, 11 and 10 times the scale of a large day.
    for (uint32_t times : {101u, 100u, 11u, 10u}) {
        d.money.RollDay();
        d.money.Earn(times * 100000);
    }
    auto ledger = Open(FARMMAIN::kLedgerFinance, d);
    Impl& body = ledger->GetBody();
    auto& page = *dynamic_cast<Impl::FinancePage*>(body.GetPage());
    EXPECT_EQ(page.GetScale(), 100000u);
    const uint16_t one = Impl::FinancePage::kSmallDigitTile + 1;
    const uint16_t zero = Impl::FinancePage::kSmallDigitTile;
    // The latest day is on top, so the rows read 10, 11, 100 and 101. The first digit is at column
    // 12 for 10 and 100 and at column 13 for 11 and 101.
    EXPECT_EQ(Tiles(page, 15, 12, 14), (std::vector<uint16_t>{one, zero, kEmpty}));
    EXPECT_EQ(Tiles(page, 18, 13, 15), (std::vector<uint16_t>{one, one, kEmpty}));
    EXPECT_EQ(Tiles(page, 21, 12, 15), (std::vector<uint16_t>{one, zero, zero, kEmpty}));
    EXPECT_EQ(Tiles(page, 24, 13, 15), (std::vector<uint16_t>{one, zero, one}));
}

TEST_F(LedgerTest, FinanceEarlierSeasonsAndHeight)
{
    for (int i = 0; i < 3; ++i) {
        data.money.RollSeason();
    }
    data.calendar.season = 0;
    data.calendar.day = 2;
    auto ledger = Open(FARMMAIN::kLedgerFinance, data);
    Impl& body = ledger->GetBody();
    auto& page = *dynamic_cast<Impl::FinancePage*>(body.GetPage());
    // One day entry after the season roll: one block; r = 18.
    EXPECT_EQ(page.GetDayBlockCount(), 1);
    const uint16_t seasons = Impl::FinancePage::kSeasonTile;
    // Earlier seasons run backwards from spring: winter, autumn, summer, five rows apart. They
    // start at 18 because the day blocks begin at row 15 and the one block takes three rows.
    EXPECT_EQ(Tile(page.MapEntry(18, 2)), seasons + 12);
    EXPECT_EQ(Tile(page.MapEntry(23, 2)), seasons + 8);
    EXPECT_EQ(Tile(page.MapEntry(28, 2)), seasons + 4);
    EXPECT_EQ(page.GetHeight(), 8 * (18 + 15));
}

// --- Tool level page -------------------------------------------------------

TEST_F(LedgerTest, ToolGaugesStatesAndStars)
{
    struct Case {
        int32_t experience;
        int32_t level;
        bool pending;
        int full;
        int partial; // -1 none
        int percent; // -1 none
        int text;    // 0 none, 1 earned, 2 pending
        int stars;
    };
    // Gauge steps are the progress within the current band out of 120, for 15 cells of 8. 5999 of
    // 6000 gives 119, so 14 full and 7 over; 20000 is 2000 into a band of 18000, giving 13, so 1
    // full and 5 over. The stars follow the experience, not the level reached: 6000 at level 0
    // already has one.
    const Case cases[] = {
        {5999, 0, false, 14, 7, 99, 0, 0},  {6000, 0, false, 0, 0, -1, 1, 1},
        {6000, 1, false, 0, 0, 0, 0, 1},    {65535, 4, false, 15, -1, -1, 0, 4},
        {65535, 3, false, 15, -1, -1, 1, 4}, {100, 0, true, 0, 2, -1, 0, 0},
        {20000, 1, true, 1, 5, -1, 2, 2},
    };
    for (const Case& c : cases) {
        FarmMainData d = data;
        FARMMAIN::ToolSkill& skill = d.player.GetToolSkill(1);
        skill.SetExperience(c.experience);
        skill.SetPendingLevel(c.level);
        // A level is set by making it pending and applying it. A second pending level set after
        // this is not applied, which gives the pending state.
        skill.ApplyPendingLevel();
        if (c.pending) {
            skill.SetPendingLevel(c.level + 1);
        }
        auto ledger = Open(FARMMAIN::kLedgerTools, d);
        Impl& body = ledger->GetBody();
        auto& page = *dynamic_cast<Impl::ToolslevelPage*>(body.GetPage());
        // The tools begin at row 4 and take three rows each, so this is the row of tool 1, the one
        // changed above.
        const int R = 4 + 3;
        const int band = c.experience < 6000 ? 0 : (c.experience < 18000 ? 1 : (c.experience < 36000 ? 2 : 3));
        // Every band has nine gauge tiles of its own, from empty to full, so `empty + n` is a cell
        // with n steps filled and `empty + 8` a full one.
        const uint16_t empty = static_cast<uint16_t>(Impl::ToolslevelPage::kGaugeTile + 9 * band);
        const std::string what = std::to_string(c.experience) + "/" + std::to_string(c.level);
        EXPECT_EQ(Count(page, R, 5, empty + 8), c.full) << what;
        if (c.partial >= 0) {
            EXPECT_EQ(Tile(page.MapEntry(R, 5 + c.full)), empty + c.partial) << what;
        }
        // The gauge covers columns 5 to 19, and even a full one must not run on into column 20.
        EXPECT_EQ(Tile(page.MapEntry(R, 20)), kEmpty);
        if (c.percent >= 0) {
            EXPECT_EQ(Tile(page.MapEntry(R, 25)), kDigit + 4 * (c.percent % 10) + 1) << what;
            EXPECT_EQ(Tile(page.MapEntry(R, 26)), Impl::ToolslevelPage::kPercentTile) << what;
        } else {
            // The percent sign must be missing when a level is earned or pending, and also at the
            // top level.
            EXPECT_EQ(Tile(page.MapEntry(R, 26)) == Impl::ToolslevelPage::kPercentTile, false) << what;
        }
        const uint16_t state = Tile(page.MapEntry(R, 21));
        EXPECT_EQ(state == Impl::ToolslevelPage::kEarnedTile, c.text == 1) << what;
        EXPECT_EQ(state == Impl::ToolslevelPage::kPendingTile, c.text == 2) << what;
        int stars = 0;
        for (int s = 0; s < 4; ++s) {
            stars += Tile(page.MapEntry(R + 1, 5 + s)) == Impl::ToolslevelPage::kStarTile + s;
        }
        EXPECT_EQ(stars, c.stars) << what;
    }
}

TEST_F(LedgerTest, ToolFiveOnlyWithVariable515AndIconsByLevel)
{
    data.player.GetToolSkill(2).SetPendingLevel(5);
    data.player.GetToolSkill(2).ApplyPendingLevel();
    data.player.GetToolSkill(3).SetPendingLevel(6);
    data.player.GetToolSkill(3).ApplyPendingLevel();
    // With the variable at 1 the sixth tool, index 5, is left out; with 2 it is there and the list
    // starts one row higher to make room.
    for (const auto& [value, tools] : std::vector<std::pair<int32_t, int>>{{1, 5}, {2, 6}}) {
        vars.vars[515] = value;
        auto ledger = Open(FARMMAIN::kLedgerTools, data);
        Impl& body = ledger->GetBody();
        auto& page = *dynamic_cast<Impl::ToolslevelPage*>(body.GetPage());
        EXPECT_EQ(page.GetToolCount(), tools);
        EXPECT_EQ(page.GetFirstRow(), tools == 6 ? 3 : 4);
        EXPECT_EQ(page.GetHeight(), 160);
        // Tool 3 is at a level without an icon, reported as animation -1. It still counts as a
        // tool but adds no icon row.
        EXPECT_EQ(page.GetIconRows().size(), static_cast<size_t>(tools - 1));
        EXPECT_EQ(page.GetIconAnimation(0), 237);
        EXPECT_EQ(page.GetIconAnimation(2), 20);
        EXPECT_EQ(page.GetIconAnimation(3), -1);
        EXPECT_EQ(page.GetIconAnimation(5), tools == 6 ? 151 : -1);
    }
}

// --- A record out of every range ---------------------------------------------

TEST_F(LedgerTest, ARecordOutOfRangeStaysInsideEveryPage)
{
    // Written straight into the fields, past the setters, so that the pages themselves have to
    // hold indices and sizes within bounds.
    data.calendar.yearLow = -5;
    data.calendar.season = 17;
    data.calendar.day = 77;
    data.calendar.hour = 200;
    data.money.days.entries.resize(1000, {123456789, 987654321});
    data.money.seasons.entries.resize(1000, {4000000000u, 4000000000u});
    data.money.bigDay = 1;
    data.player.staminaSteps = 60000;
    data.player.toolSkills[0].experience = -100;
    data.player.toolSkills[1].experience = 70000;
    data.player.toolSkills[2].level = -3;
    data.player.toolSkills[3].level = 99;
    data.villagers.dwarfs[0].job = -1;
    data.villagers.dwarfs[1].jobDays = 255;
    data.villagers.dwarfs[1].job = 0;
    data.farm.coop.level = 99;
    data.farm.barn.level = 1000;
    // The counter passes the 8 coop and 16 barn slots and writes some of them twice. Since 16 is
    // even, a repeated slot gets the same kind again, and the barn is left with cows and sheep in
    // turn. Together with the hens that makes three animal pages beside the four fixed ones.
    for (int i = 0; i < 20; ++i) {
        data.farm.coop.slots[size_t(i % 8)] = {1, 1, AnimalRecord::MakeHen(u"H", MapLocation{}, 5000, 0, 0)};
        data.farm.barn.slots[size_t(i % 16)] = {1, uint8_t(i % 2), AnimalRecord::MakeCow(u"C", MapLocation{}, 9999, 0, 0)};
    }
    auto ledger = Ledger();
    ASSERT_EQ(ledger->GetBody().GetPageList().size(), 7u);
    for (int kind = 0; kind <= 7; ++kind) {
        Impl& body = ledger->GetBody();
        // Makes the page by kind directly, without the page list or keys, so that all kinds from 0
        // to 7 are built from the same broken record.
        body.MakePage(kind);
        const PageScrollEnv::Page& page = *body.GetPage();
        EXPECT_GE(page.GetHeight(), 160);
        // A page may not be taller than its map, or scrolling to the end would read rows that do
        // not exist.
        EXPECT_LE(page.GetHeight(), page.GetRowCount() * 8);
        // Both ends of the scroll range are drawn, because they bring different rows near the
        // band. On a page of height 160 both are 0.
        for (int scroll : {0, page.GetHeight() - 160}) {
            body.SetPageScroll(scroll);
            driver.Run([&body] {
                body.DrawFrame();
                body.WaitFrame();
                return nullptr;
            });
            EXPECT_LE(body.GetSpriteList().nextSprite, SpriteList::kEntryCount);
        }
    }
    Impl& body = ledger->GetBody();
    body.MakePage(FARMMAIN::kLedgerFinance);
    // A day index of 77 and a thousand entries must still give no more than the 30 blocks of one
    // season.
    EXPECT_EQ(dynamic_cast<Impl::FinancePage&>(*body.GetPage()).GetDayBlockCount(), 30);
}
