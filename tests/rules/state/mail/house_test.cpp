/*
 * Tests the house state and the achievement unlocks that end in the system save. The house tests
 * drive a HouseState directly, writing its level by hand where a limit depends on it, and a fake
 * object manager records the stash moves. An unlock needs a service installed; it is then stamped
 * in the play data, and a system save is written only when the achievement is new and the file may
 * be overwritten.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/field/cobjmng.h"
#include "mailfixture.h"
#include "rules/state/achievements.h"
#include "rules/state/housestate.h"
#include "storage/playdata/cplaydata.h"
#include "storage/savefile/csystemsave.h"
#include "storage/savefile/savefolder.h"

using namespace FARMMAIN;

namespace {

struct Arrange {
    int key;
    int column;
    int row;
};

// Installs itself as the object manager for as long as it lives and clears the instance on the way
// out, so a house raised outside its scope finds none.
class FakeObjMng : public CObjMng {
public:
    FakeObjMng() { CObjMng::SetInstance(this); }
    ~FakeObjMng() override { CObjMng::SetInstance(nullptr); }
    void ArrangeStashedItems(int key, int column, int row) override { calls.push_back({key, column, row}); }
    std::vector<Arrange> calls;
};

} // namespace

TEST(HouseTest, ConstructionGivesTheFreshHouse)
{
    const HouseState h;
    EXPECT_EQ(h.GetLevel(), 0);
    EXPECT_EQ(h.GetRefrigeratorLevel(), 0);
    EXPECT_EQ(h.GetShelfLevel(), 0);
    EXPECT_EQ(h.GetRefrigerator(), nullptr);
    EXPECT_EQ(h.GetShelf(), nullptr);
    // The refrigerator has its 72 slots from the start, yet GetRefrigerator gives null until the
    // first raise; the shelf starts with no slots.
    EXPECT_EQ(h.refrigerator.Size(), 72);
    EXPECT_EQ(h.shelf.Size(), 0);
    EXPECT_EQ(h.GetRecordShelf(), nullptr);
    EXPECT_EQ(h.GetPlacedItem(), kItemNone);
    EXPECT_EQ(h.GetDisplayedItem(), kItemNone);
    for (int32_t flag = 1; flag <= HouseState::kFlagCount; ++flag) {
        EXPECT_EQ(h.GetFlag(flag), flag == 11 ? 1 : 0) << flag;
    }
    const int32_t tools[] = {0, 16, 8, 24, 32, 87};
    for (int32_t slot = 0; slot < 6; ++slot) {
        EXPECT_EQ(h.GetToolBox().GetSlotAt(slot).GetId(), tools[slot]);
        EXPECT_EQ(h.GetToolBox().GetSlotAt(slot).GetCount(), 1);
    }
    EXPECT_TRUE(h.GetToolBox().GetSlotAt(6).IsEmpty());
    EXPECT_EQ(h.mail.arrival.size(), 225u);
}

TEST(HouseTest, ShelfNeedsAHouseForItsThirdLevel)
{
    HouseState h;
    h.RaiseShelfLevel();
    ASSERT_EQ(h.GetShelfLevel(), 1);
    h.shelf.MutableStack(0)->count = 5;
    EXPECT_EQ(h.RaiseShelfLevel(), 2);
    EXPECT_EQ(h.RaiseShelfLevel(), 2);
    EXPECT_EQ(h.shelf.Size(), 144);
    EXPECT_EQ(h.shelf.GetStack(0).GetCount(), 5);
    // House level 0 holds the shelf at 2; level 1 opens the third, where it stops again.
    h.level = 1;
    EXPECT_EQ(h.RaiseShelfLevel(), 3);
    EXPECT_EQ(h.RaiseShelfLevel(), 3);
    EXPECT_EQ(h.shelf.Size(), 216);
    ASSERT_NE(h.GetShelf(), nullptr);

    for (int32_t level = 1; level <= 3; ++level) {
        EXPECT_EQ(h.RaiseRefrigeratorLevel(), level);
        EXPECT_EQ(h.refrigerator.Size(), 72 * level);
    }
    EXPECT_EQ(h.RaiseRefrigeratorLevel(), 3);
    EXPECT_NE(h.GetRefrigerator(), nullptr);
}

TEST(HouseTest, KitchenComesBeforeUtensils)
{
    HouseState h;
    // Both calls come too early: the utensil has no kitchen and the kitchen needs house level 1,
    // so neither leaves a trace.
    h.AddUtensil3();
    h.BuildKitchen();
    EXPECT_EQ(h.GetUtensil(3), 0);
    EXPECT_FALSE(h.HasKitchen());
    h.level = 1;
    h.BuildKitchen();
    h.AddUtensil3();
    h.AddUtensil(8);
    h.AddUtensil(-1);
    EXPECT_TRUE(h.HasKitchen());
    EXPECT_EQ(h.GetUtensil(3), 1);
    EXPECT_EQ(h.GetUtensil(2), 0);
    EXPECT_EQ(h.GetUtensil(8), 0);
}

TEST(HouseTest, ChoicesAndFlagsFollowTheHouseLevel)
{
    // Per house level 0, 1, 2: which of choices A..E and flags 1..13 take.
    const char* choices[] = {"-----", "A----", "ABCDE"};
    // Column n of a row stands for flag n, written as its last digit, and a dot means refused: at
    // level 0 the row accepts 4, 6 and 10 to 13. Flag 8 is refused at all three levels.
    const char* flags[] = {"...4.6...0123", ".234.6..90123", "1234567.90123"};
    for (int32_t level = 0; level <= 2; ++level) {
        HouseState h;
        h.level = static_cast<uint8_t>(level);
        for (int32_t c = 0; c < HouseState::kChoiceCount; ++c) {
            const bool want = choices[level][c] != '-';
            EXPECT_EQ(h.SetChoice(c, 2), want) << level << " " << c;
            EXPECT_EQ(h.GetChoice(c), want ? 2 : 0);
        }
        for (int32_t flag = 1; flag <= HouseState::kFlagCount; ++flag) {
            const bool want = flags[level][flag - 1] != '.';
            EXPECT_EQ(h.SetFlag(flag), want) << level << " " << flag;
            EXPECT_EQ(h.GetFlag(flag), (want || flag == 11) ? 1 : 0) << level << " " << flag;
        }
        EXPECT_FALSE(h.SetChoice(5, 1));
        EXPECT_FALSE(h.SetFlag(0));
        EXPECT_FALSE(h.SetFlag(14));
        EXPECT_NE(h.GetRecordShelf(), nullptr);
        h.SetLevel2Mark();
        EXPECT_EQ(h.GetLevel2Mark(), level == 2 ? 1 : 0);
    }
}

TEST(HouseTest, EachScriptVariableFlagReadsItsOwnFlag)
{
    using Getter = uint8_t (HouseState::*)() const;
    const std::pair<Getter, int32_t> getters[] = {
        {&HouseState::GetVar24Flag, 1},  {&HouseState::GetVar28Flag, 9},  {&HouseState::GetVar29Flag, 5},
        {&HouseState::GetVar30Flag, 11}, {&HouseState::GetVar31Flag, 12}, {&HouseState::GetVar32Flag, 10},
        {&HouseState::GetVar34Flag, 13},
    };
    for (const auto& [get, flag] : getters) {
        HouseState h;
        h.level = 2;
        // A fresh house has flag 11 set, which would make GetVar30Flag read 1 in each round, so
        // both arrays are emptied first.
        h.flags.fill(0);
        h.lateFlags.fill(0);
        ASSERT_TRUE(h.SetFlag(flag));
        for (const auto& [other, otherFlag] : getters) {
            EXPECT_EQ((h.*other)(), otherFlag == flag ? 1 : 0) << flag << " " << otherFlag;
        }
    }
}

// With an object manager present a raise rearranges the stash, even at level 2 where the level
// stays put. The column follows the level reached, 18 for level 2 and 10 for level 1, which gives
// 18, 18, 10.
TEST(HouseTest, RaisingTheHouseRearrangesTheStash)
{
    HouseState h;
    EXPECT_EQ(h.RaiseHouseLevel(), 1); // no object manager: only the level
    // Reaching level 1 builds the kitchen as well, with no call to BuildKitchen.
    EXPECT_TRUE(h.HasKitchen());
    FakeObjMng objects;
    EXPECT_EQ(h.RaiseHouseLevel(), 2);
    EXPECT_EQ(h.RaiseHouseLevel(), 2);
    h.level = 0;
    h.kitchen = 0;
    EXPECT_EQ(h.RaiseHouseLevel(), 1);
    ASSERT_EQ(objects.calls.size(), 3u);
    const int columns[] = {18, 18, 10};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(objects.calls[i].key, 30);
        EXPECT_EQ(objects.calls[i].column, columns[i]);
        EXPECT_EQ(objects.calls[i].row, 10);
    }
    // An out-of-range level comes back unchanged and moves nothing, so the call count stays at 3.
    h.level = 9; // from a damaged save
    EXPECT_EQ(h.RaiseHouseLevel(), 9);
    EXPECT_EQ(objects.calls.size(), 3u);
}

TEST(HouseTest, SmallSetters)
{
    struct Case {
        int32_t item;
        int32_t days;
    };
    const Case cases[] = {{256, 7}, {257, 5}, {258, 10}, {259, 5}, {260, 5}, {261, 2}, {262, 0}, {kItemNone, 0}};
    HouseState h;
    for (const Case& c : cases) {
        h.SetPlacedItem(c.item);
        EXPECT_EQ(h.GetPlacedItem(), c.item);
        EXPECT_EQ(h.GetPlacedItemDays(), c.days) << c.item;
    }
    for (int i = 0; i < 6; ++i) h.RaiseUpgradeA();
    EXPECT_EQ(h.GetUpgradeA(), 4);
    h.SetDisplayedItem(12);
    EXPECT_EQ(h.GetDisplayedItem(), 12);
}

namespace {

// Gives a test its own save folder and play data. The folder override is dropped before the folder
// is deleted, and the deletion reports through an error code, so a failing cleanup does not throw.
class AchievementsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so the pattern must be a writable
        // array.
        char pattern[] = "/tmp/pel_mail_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        pel::SetSaveFolderOverride(m_dir);
    }
    void TearDown() override
    {
        pel::SetSaveFolderOverride("");
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    // One bit per id, lowest bit first: id 36 is bit 4 of byte 4.
    bool Stamped(int id) const { return (playdata->SystemModel().m_stamps.mask[id / 8] >> (id % 8) & 1) != 0; }

    std::string m_dir;
    std::unique_ptr<CPlaydata> playdata = std::make_unique<CPlaydata>();
};

// Waits for a write the bridge queued, bounded so a stuck thread fails.
int WaitForWrite(pel::CWinSave& save)
{
    // At most 500 waits of 10 ms, about 5 seconds; the status is returned even if still busy, for
    // the caller to judge.
    for (int i = 0; i < 500 && pel::IsSaveBusy(save.GetWriteStatus()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return save.GetWriteStatus();
}

} // namespace

TEST_F(AchievementsTest, NothingWithoutTheService)
{
    // With no service installed an unlock is dropped whole: not even the stamp in the play data is
    // set.
    Achievements::Unlock(5);
    EXPECT_FALSE(Achievements::IsUnlocked(5));
    EXPECT_FALSE(Stamped(5));
}

TEST_F(AchievementsTest, OnlyRuleIdsPass)
{
    FakeAchieve service;
    // The service claims to have 36, yet IsUnlocked still says no: the check on the id outranks
    // the service's answer.
    service.unlocked.insert(36);
    for (int id : {0, 36, -1, 40}) {
        Achievements::Unlock(id);
        EXPECT_FALSE(Achievements::IsUnlocked(id)) << id;
    }
    EXPECT_EQ(service.unlockCalls, 0);
    EXPECT_FALSE(Stamped(0));
    EXPECT_FALSE(Stamped(36));
}

TEST_F(AchievementsTest, OnlyANewUnlockSavesTheSystemBlob)
{
    FakeAchieve service;
    pel::CCrossCSystemSave system;
    ASSERT_NE(system.GetSave(), nullptr);
    // The start-up load found no file: the system save may be written.
    system.LoadAndWait();
    ASSERT_TRUE(system.MayOverwrite());
    // The service already has 7, so the unlock is still passed on and stamped but no write is
    // queued; 8 is new and queues one.
    service.unlocked.insert(7);
    Achievements::Unlock(7);
    EXPECT_EQ(service.unlockCalls, 1);
    EXPECT_TRUE(Stamped(7));
    EXPECT_EQ(system.GetSave()->GetWriteStatus(), pel::kSaveStatusNone);

    Achievements::Unlock(8);
    EXPECT_TRUE(Achievements::IsUnlocked(8));
    EXPECT_TRUE(Stamped(8));
    EXPECT_EQ(WaitForWrite(*system.GetSave()), pel::kSaveStatusDone);
    EXPECT_TRUE(std::filesystem::exists(m_dir + "/SystemSave"));
}

// Every writer of the system save: a file that could not be read (a disk
// error, a file the system may not read), or one no load has settled, is
// left byte for byte.
TEST_F(AchievementsTest, NoWriterReplacesASystemSaveThatWasNotRead)
{
    FakeAchieve service;
    const std::string path = m_dir + "/SystemSave";
    const std::vector<char> bytes = {'n', 'o', 't', ' ', 'r', 'e', 'a', 'd', 0, 7};
    enum Writer { kSave, kSaveAndWait, kUnlock };
    struct Case {
        const char* name;
        Writer writer;
        bool load;
    };
    const Case cases[] = {
        {"Save after a failed read", kSave, true},
        {"SaveAndWait after a failed read", kSaveAndWait, true},
        {"a new unlock after a failed read", kUnlock, true},
        {"Save before any load", kSave, false},
        {"a new unlock before any load", kUnlock, false},
    };
    // Raised before use, so each unlock case takes a fresh id. The service and the stamps outlive
    // a case, and a repeated id would count as already unlocked and prove nothing.
    int id = Achievements::kFirst;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        // Makes the load fail although the file is there. The hook is gone before the writers run,
        // so their refusal rests on what the load left behind.
        pel::SetSaveReadHook([](const std::string&) { return false; });
        pel::CCrossCSystemSave system;
        ASSERT_NE(system.GetSave(), nullptr);
        if (c.load) system.LoadAndWait();
        pel::SetSaveReadHook(nullptr);
        EXPECT_FALSE(system.MayOverwrite());
        switch (c.writer) {
        case kSave: EXPECT_FALSE(system.Save()); break;
        case kSaveAndWait: EXPECT_FALSE(system.SaveAndWait()); break;
        case kUnlock:
            Achievements::Unlock(++id);
            EXPECT_TRUE(Stamped(id)) << "the unlock itself stands";
            break;
        }
        // A write queued by mistake would still be under way; waiting lets it finish before the
        // file is compared.
        WaitForWrite(*system.GetSave());
        EXPECT_EQ(system.GetSave()->GetWriteStatus(), pel::kSaveStatusNone);
        std::ifstream in(path, std::ios::binary);
        const std::vector<char> kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, bytes);
        EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
    }
}
