/*
 * Checks how the running game is written into a save slot and read back. The fixture starts a new
 * game with an in-memory save object and a recording object manager installed as the global ones,
 * and puts the previous ones back afterwards. SaveToSlot copies the game's record and the field's
 * stashes into a slot of CPlaydata and hands the packed slot to the save object; ProbeSaveSlots
 * reads the files back into the slots. The tests steer the save object through its public flags
 * and statuses to produce refused writes, stuck reads and missing files.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "escript/escript.h"
#include "game/chara/ccharamng.h"
#include "game/field/cobjmng.h"
#include "game/field/cobjstarmng.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/scenes/hud/cautosavingscene.h"
#include "render/camera/field/cfieldcamera.h"
#include "render/manager/crendermanager.h"
#include "rules/map/mapscene.h"
#include "rules/scenes/farmmain.h"
#include "rules/script/scripttable.h"
#include "storage/playdata/cplaydata.h"
#include "storage/save/csavemodel.h"
#include "storage/save/msgfields.h"
#include "storage/savefile/cwinsave.h"
#include "sys/appsystem/cpelappsystem.h"
#include "sys/input/cperipheral.h"
#include "sys/task/ctaskmng.h"

namespace {

// A save object that keeps its files in memory and answers at once; reads
// of the names in `stuck` never end.
class MemorySave : public pel::CWinSave {
public:
    bool RequestWrite(const std::string& name, const void* bytes, std::size_t length) override
    {
        // A refused write returns before the log, the files or the status change, so a failed
        // status seen afterwards was set by the caller.
        if (refuseWrite) return false;
        writes.push_back(name);
        const auto* b = static_cast<const uint8_t*>(bytes);
        // The bytes are copied, so the caller's buffer may go after the call. Writing a name twice
        // replaces its file but adds a second entry to `writes`.
        files[name].assign(b, b + length);
        writeStatus = pel::kSaveStatusDone;
        return true;
    }
    int GetWriteStatus() override { return writeStatus; }
    // No other member here makes a write status failed, so a test that finds one knows the game
    // reported the refusal itself.
    void SetWriteError(std::int64_t code) override
    {
        writeStatus = pel::kSaveStatusFailed;
        error = code;
    }
    bool RequestRead(const std::string& name) override
    {
        if (stuck.count(name) != 0) {
            // The request is accepted but the status stays pending, so the caller has to end the
            // wait itself, by cancelling.
            readStatus = pel::kSaveStatusPending;
            return true;
        }
        const auto it = files.find(name);
        if (it == files.end()) {
            // A missing file is still an accepted request; the failure is told through the status
            // and the error code, not the return value.
            readStatus = pel::kSaveStatusFailed;
            error = pel::kSaveErrorRead;
        } else {
            held = it->second;
            readStatus = pel::kSaveStatusReadWaiting;
        }
        return true;
    }
    int GetReadStatus() override { return readStatus; }
    void SetReadError(std::int64_t code) override
    {
        readStatus = pel::kSaveStatusFailed;
        error = code;
    }
    bool TakeReadData(std::vector<std::uint8_t>& out) override
    {
        // Data is handed over once per read, because the status then moves on to done. With
        // `refuseTake` the status stays at waiting, so a caller that keeps trying sees no
        // progress.
        if (readStatus != pel::kSaveStatusReadWaiting || refuseTake) return false;
        out = held;
        readStatus = pel::kSaveStatusDone;
        return true;
    }
    bool CancelRead() override
    {
        // Each call is counted, even with no read pending, so the tests can assert the exact
        // number of reads given up.
        ++cancels;
        readStatus = pel::kSaveStatusFailed;
        error = pel::kSaveErrorRead;
        return true;
    }
    std::int64_t GetErrorCode() override { return error; }

    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<std::string> writes;
    std::set<std::string> stuck;
    std::vector<uint8_t> held;
    int writeStatus = 0;
    int readStatus = 0;
    std::int64_t error = 0;
    int cancels = 0;
    bool refuseTake = false;
    bool refuseWrite = false;
};

// The placed objects and dropped items of the shown map, and the stashes
// kept by map.
class RecordingObjMng : public CObjMng {
public:
    void StashObjects(int mapId) override { Move(calls, "stash objects", placed, stashedPlaced[mapId]); }
    void StashDropItems(int mapId) override { Move(calls, "stash drops", dropped, stashedDropped[mapId]); }
    void RestoreObjects(int mapId) override { Move(calls, "restore objects", stashedPlaced[mapId], placed); }
    void RestoreDropItems(int mapId, const FARMMAIN::MAP::CollisionMapView&, CBgModel*) override
    {
        Move(calls, "restore drops", stashedDropped[mapId], dropped);
    }
    // Leaves `calls` alone, unlike the stash and restore methods. An empty log after a save
    // therefore shows that the field was copied and not stashed and restored.
    void CopyStashesWithShownMap(int mapId, StashLists& out) const override
    {
        // The stashed entries come first and the shown map's follow under `mapId`. With nothing
        // stashed, objects[0] is 11 and objects[1] is 12.
        CopyStashes(out);
        for (uint32_t kind : placed) out.objects.push_back({mapId, kind});
        for (uint32_t kind : dropped) out.dropped.push_back({mapId, kind});
    }
    void ReleaseListModels() override { calls.push_back("release lists"); }
    void ReleaseGroundItems() override { calls.push_back("release ground"); }
    void CopyStashes(StashLists& out) const override
    {
        // Earlier contents of `out` are dropped, so a list used twice does not collect duplicates.
        out = {};
        for (const auto& [key, kinds] : stashedPlaced) {
            for (uint32_t kind : kinds) out.objects.push_back({key, kind});
        }
        for (const auto& [key, kinds] : stashedDropped) {
            for (uint32_t kind : kinds) out.dropped.push_back({key, kind});
        }
    }

    // Back to the state it was made in (the manager itself is not copied).
    void Reset()
    {
        placed = {11, 12};
        dropped = {21};
        stashedPlaced.clear();
        stashedDropped.clear();
        calls.clear();
    }

    std::vector<uint32_t> placed{11, 12};
    std::vector<uint32_t> dropped{21};
    std::map<int, std::vector<uint32_t>> stashedPlaced;
    std::map<int, std::vector<uint32_t>> stashedDropped;
    std::vector<std::string> calls;

private:
    // Stashes copy and restores take back, so a stash outlives its restore.
    static void Move(std::vector<std::string>& calls, const char* what, std::vector<uint32_t>& from,
                     std::vector<uint32_t>& to)
    {
        // The target is replaced, not extended. Stashing map 5 puts {11, 12} under 5 and empties
        // `placed`; restoring 5 brings them back and leaves the stash. Restoring a map without a
        // stash empties the target, as the map lookup creates an empty list. The text of `what`
        // decides whether the source is cleared, so a stash label must begin with "stash".
        calls.push_back(what);
        to = from;
        if (std::string(what).rfind("stash", 0) == 0) from.clear();
    }
};

// Counts the two ways the mark can be shown instead of showing it. A test deletes the current
// instance before making one, after which the game's calls arrive here.
class CountingAutoSave : public CAutoSavingScene {
public:
    void Show() override { ++shows; }
    void ShowRefused() override { ++refusals; }
    int shows = 0;
    int refusals = 0;
};

std::string RecordBytes(const FARMMAIN::FarmMainData& d)
{
    // A fresh model around the record leaves its other fields at their defaults, so two results
    // differ only where the packed records differ. The length is passed on because packed data may
    // contain zero bytes.
    auto model = std::make_unique<CSaveModel>();
    model->FarmMain() = d;
    msgpack::sbuffer buffer;
    pel::save::Packer packer(buffer);
    model->Pack(packer);
    return std::string(buffer.data(), buffer.size());
}

class SaveGameTest : public ::testing::Test {
protected:
    SaveGameTest()
    {
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        new CCharaMng();
        CreateRenderManager();
        // Both replacements are installed before the task is made, so its start already runs
        // against them. The previous pointers are kept for the destructor.
        m_previousSave = pel::ExchangeWinSave(&save);
        m_previousObjects = CObjMng::GetInstance();
        CObjMng::SetInstance(&objects);
        m_previousLimits = CPelAppSystem::GetStartupLimits();
        playdata.Profile().newGame = 1;
        game = std::make_unique<CMainGameTask>();
        // Starting the task may already have moved objects or added to the log; each test begins
        // from {11, 12}, {21} and no calls.
        objects.Reset();
    }
    ~SaveGameTest() override
    {
        // The task is destroyed while `save` and `objects` are still the global instances. These
        // are put back before the members die, otherwise the globals would point at destroyed
        // objects.
        game.reset();
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        DeleteStarManager();
        CPelAppSystem::SetStartupLimits(m_previousLimits);
        CObjMng::SetInstance(m_previousObjects);
        pel::ExchangeWinSave(m_previousSave);
    }

    // The record being played. It is separate from every slot's record, which changes on a save or
    // a read.
    FARMMAIN::FarmMainData& Game() { return *game->GetFarmMainData(); }
    CSaveModel& Slot(int n) { return *playdata.Slot(n); }

    pel::CTaskMng tasks;
    pel::CPeripheral peripheral;
    CPlaydata playdata;
    MemorySave save;
    RecordingObjMng objects;
    std::unique_ptr<CMainGameTask> game;

private:
    pel::CWinSave* m_previousSave = nullptr;
    CObjMng* m_previousObjects = nullptr;
    CPelAppSystem::StartupLimits m_previousLimits;
};

TEST_F(SaveGameTest, OnlySlotZeroShowsTheAutoSavingMark)
{
    // The task deletes the mark it made and the one that stands in for it.
    delete CAutoSavingScene::GetInstance();
    auto* mark = new CountingAutoSave();
    // Slots 1 to 8 give eight writes without a mark; slot 0 adds the ninth write and the one mark.
    for (int slot = 1; slot < CPlaydata::kSlots; ++slot) game->SaveToSlot(slot);
    EXPECT_EQ(mark->shows, 0);
    game->SaveToSlot(0);
    EXPECT_EQ(mark->shows, 1);
    EXPECT_EQ(save.writes.size(), 9u);
    EXPECT_EQ(save.writes.back(), "DPlaydata_0");
}

TEST_F(SaveGameTest, TheCameraModeIsTheSlotsFirstReservedWord)
{
    ASSERT_NE(game->GetFieldCamera(), nullptr);
    game->GetFieldCamera()->m_cameraMode = 1;
    // The second word gets a value of its own to show that the save overwrites the first word and
    // leaves its neighbour.
    Slot(4).m_reserved[1] = 8;
    game->SaveToSlot(4);
    EXPECT_EQ(Slot(4).m_reserved[0], 1u);
    EXPECT_EQ(Slot(4).m_reserved[1], 8u);
}

TEST_F(SaveGameTest, TheFieldKeepsItsObjectsAndTheSlotTheirStash)
{
    const int32_t map = game->GetMapScene()->GetCurrentMapId();
    game->SaveToSlot(2);
    EXPECT_TRUE(objects.calls.empty()) << "a save only reads the field";
    EXPECT_EQ(objects.placed, (std::vector<uint32_t>{11, 12}));
    EXPECT_EQ(objects.dropped, (std::vector<uint32_t>{21}));
    ASSERT_EQ(Slot(2).m_stashes.objects.size(), 2u);
    EXPECT_EQ(Slot(2).m_stashes.objects[1].key, map);
    EXPECT_EQ(Slot(2).m_stashes.objects[1].kind, 12u);
    ASSERT_EQ(Slot(2).m_stashes.dropped.size(), 1u);
    EXPECT_EQ(Slot(2).m_stashes.dropped[0].kind, 21u);
}

// The real field objects: what lies on other maps reaches the slot.
class SavedObjects : public CObjMng {};

TEST_F(SaveGameTest, TheSlotTakesTheStashesOfEveryMap)
{
    SavedObjects real;
    const int32_t map = game->GetMapScene()->GetCurrentMapId();
    // The other map must differ from the shown one, so that its entries can come from the stashes
    // alone: 45 normally, 46 if 45 is shown.
    const int32_t other = map == 45 ? 46 : 45;
    StashLists lists;
    lists.objects = {{other, 100, 1, {1.0f, 2.0f, 3.0f}, {0.0f, 0.6f, 0.0f, 0.8f}}};
    lists.dropped = {{other, 321, 0, {3.0f, 4.0f, 0.0f}, {0.8f, 0.0f, 0.0f, 0.6f}}};
    real.ReplaceStashes(lists);
    CObjMng::SetInstance(&real);
    game->SaveToSlot(1);
    // Put back before the checks, because `real` is local and dies before the fixture's destructor
    // ends the task.
    CObjMng::SetInstance(&objects);
    EXPECT_EQ(Slot(1).m_stashes, lists);
    EXPECT_EQ(real.GetStashes(), lists) << "the shown map had nothing lying";
}

TEST_F(SaveGameTest, ASlotRoundTripsThroughItsFile)
{
    Game().farm.stock = 321;
    Game().money.Earn(4567);
    Slot(2).m_reserved[5] = 99;
    game->SaveToSlot(2);
    ASSERT_EQ(save.files.count("DPlaydata_2"), 1u);
    EXPECT_EQ(Slot(2).m_reserved[5], 99u) << "the other reserved words are left";
    const std::string saved = RecordBytes(Game());
    EXPECT_EQ(RecordBytes(Slot(2).FarmMain()), saved);

    // The copy in memory is spoilt first, so a match after the probe can come only from the file.
    Slot(2).FarmMain().farm.stock = 1;
    Slot(2).FarmMain().money = {};
    game->ProbeSaveSlots();
    EXPECT_EQ(RecordBytes(Slot(2).FarmMain()), saved);
    EXPECT_TRUE(Slot(2).IsUsed());
}

TEST_F(SaveGameTest, AMissingOrStuckSlotLeavesItEmptyAndTheOthersLoad)
{
    CPelAppSystem::StartupLimits limits;
    // A short limit, 40 ms, keeps the wait for the stuck slot from holding up the test.
    limits.slotReadMs = 40;
    CPelAppSystem::SetStartupLimits(limits);
    Game().farm.stock = 77;
    game->SaveToSlot(1);
    game->SaveToSlot(4);
    game->SaveToSlot(6);
    // Marked stuck after the saves, so slot 4 does have a file and it is the read that never ends.
    save.stuck.insert("DPlaydata_4");
    // A new start: nothing read yet.
    for (int slot = 0; slot < CPlaydata::kSlots; ++slot) {
        // A save count of zero makes the slot unused, so IsUsed turns true again only for a slot
        // whose file was loaded.
        Slot(slot).m_saveCount = 0;
        Slot(slot).FarmMain().farm.stock = 0;
    }
    game->ProbeSaveSlots();
    for (int slot = 0; slot < CPlaydata::kSlots; ++slot) {
        const bool loaded = slot == 1 || slot == 6;
        EXPECT_EQ(Slot(slot).IsUsed(), loaded) << slot;
        EXPECT_EQ(Slot(slot).FarmMain().farm.stock, loaded ? 77u : 0u) << slot;
    }
    // Slots without a file fail at once and need no cancel; slot 4 alone accounts for the count.
    EXPECT_EQ(save.cancels, 1) << "the stuck read is given up";
}

TEST_F(SaveGameTest, AReadThatCannotBeTakenIsGivenUpAfterTheLimit)
{
    CPelAppSystem::StartupLimits limits;
    limits.slotReadMs = 20;
    CPelAppSystem::SetStartupLimits(limits);
    game->SaveToSlot(7);
    // Slot 7 has the only file. Its read arrives but cannot be taken, so the 20 ms limit must also
    // cover a read that is no longer pending.
    save.refuseTake = true;
    game->ProbeSaveSlots();
    EXPECT_EQ(save.cancels, 1);
}

TEST_F(SaveGameTest, FreshFieldsOfTheRunningGameReachTheSlot)
{
    FARMMAIN::FarmMainData& d = Game();
    d.linkId = 77;
    d.linkPartnerId = 5;
    d.linkTradeFlags[3] = 0x40;
    d.storedNames[1].Set(u"Pal");
    d.runOption = 1;
    d.fieldSwitch = 0;
    d.faceSwitch = 0;
    d.nameSwitch = 0;
    d.countdown.SetFirstId(4);
    d.countdown.Begin();
    d.strayDog.strength = 3;
    game->SaveToSlot(3);
    // Reading the files back overwrites the slot, so the checks below cover packing and unpacking
    // as well as the copy.
    game->ProbeSaveSlots();

    const FARMMAIN::FarmMainData& s = Slot(3).FarmMain();
    EXPECT_EQ(s.linkId, 77u);
    EXPECT_EQ(s.linkPartnerId, 5);
    EXPECT_EQ(s.linkTradeFlags, d.linkTradeFlags);
    EXPECT_EQ(s.storedNames[1].Get(), u"Pal");
    EXPECT_EQ(s.runOption, 1);
    EXPECT_EQ(s.fieldSwitch, 0);
    EXPECT_EQ(s.faceSwitch, 0);
    EXPECT_EQ(s.nameSwitch, 0);
    EXPECT_EQ(s.countdown.GetFirstId(), d.countdown.GetFirstId());
    EXPECT_EQ(s.countdown.days, d.countdown.days);
    EXPECT_EQ(s.strayDog.GetStrength(), d.strayDog.GetStrength());

    // The slot holds these fields, but a copy made for play starts them at the values of a blank
    // record.
    const FARMMAIN::FarmMainData play = FARMMAIN::FarmMainData::CopyForPlay(s);
    const FARMMAIN::FarmMainData blank;
    EXPECT_EQ(play.linkPartnerId, blank.linkPartnerId);
    EXPECT_EQ(play.storedNames[1].Get(), u"");
    EXPECT_EQ(play.runOption, blank.runOption);
    EXPECT_EQ(play.faceSwitch, blank.faceSwitch);
    EXPECT_EQ(play.strayDog.GetStrength(), blank.strayDog.GetStrength());
}

TEST_F(SaveGameTest, TheSlotKeepsNoModelOfTheShownField)
{
    FARMMAIN::ForageEntry entry;
    entry.kind = 3;
    // An invented address that serves purely as a non-null mark; nothing may dereference it.
    entry.display = reinterpret_cast<CAppModel*>(uintptr_t{0x1000});
    Game().forage.areaLists[2].push_back(entry);
    game->SaveToSlot(1);
    ASSERT_EQ(Slot(1).FarmMain().forage.areaLists[2].size(), 1u);
    EXPECT_EQ(Slot(1).FarmMain().forage.areaLists[2][0].kind, 3);
    EXPECT_EQ(Slot(1).FarmMain().forage.areaLists[2][0].display, nullptr);
    EXPECT_NE(Game().forage.areaLists[2][0].display, nullptr);
    // The entry is removed before teardown, so that no cleanup can meet the invented pointer.
    Game().forage.areaLists[2].clear();
}

TEST_F(SaveGameTest, ASlotOutsideTheNineIsRefused)
{
    const std::string before = RecordBytes(Slot(0).FarmMain());
    // 9 is one past the last slot and -1 lies below the first. Status and error are reset on each
    // pass, so the failure found belongs to that call.
    for (int slot : {9, -1}) {
        save.writeStatus = pel::kSaveStatusDone;
        save.error = 0;
        game->SaveToSlot(slot);
        EXPECT_EQ(save.GetWriteStatus(), pel::kSaveStatusFailed) << slot;
        EXPECT_EQ(save.GetErrorCode(), pel::kSaveErrorNothing) << slot;
    }
    EXPECT_TRUE(save.writes.empty());
    EXPECT_TRUE(objects.calls.empty());
    for (int slot = 0; slot < CPlaydata::kSlots; ++slot) EXPECT_EQ(Slot(slot).m_saveCount, 0u) << slot;
    // Slot 0 is compared byte by byte to show that a bad number is not turned into the first slot.
    EXPECT_EQ(RecordBytes(Slot(0).FarmMain()), before);
}

TEST_F(SaveGameTest, ASaveWhileAWriteIsInFlightIsRefusedAndLeavesTheSlot)
{
    // The refusal has to come before the slot is touched and must not report an error, since that
    // would overwrite the status of the write still running.
    save.writeStatus = pel::kSaveStatusPending;
    const std::string before = RecordBytes(Slot(3).FarmMain());
    EXPECT_FALSE(game->SaveToSlot(3));
    EXPECT_TRUE(save.writes.empty());
    EXPECT_TRUE(objects.calls.empty());
    EXPECT_EQ(Slot(3).m_saveCount, 0u);
    EXPECT_EQ(RecordBytes(Slot(3).FarmMain()), before);
    // The write in flight keeps its own status.
    EXPECT_EQ(save.GetWriteStatus(), pel::kSaveStatusPending);

    save.writeStatus = pel::kSaveStatusDone;
    EXPECT_TRUE(game->SaveToSlot(3));
    EXPECT_EQ(save.writes, (std::vector<std::string>{"DPlaydata_3"}));
    EXPECT_EQ(Slot(3).m_saveCount, 1u);
}

TEST_F(SaveGameTest, AWriteNotTakenIsRefusedAndLeavesTheSlotsCountAndTime)
{
    save.refuseWrite = true;
    EXPECT_FALSE(game->SaveToSlot(2));
    // Here the save object itself turns the write down, so count and time must read as before the
    // attempt. The record's contents are not checked. In contrast to a write in flight, the status
    // ends as failed.
    EXPECT_EQ(Slot(2).m_saveCount, 0u);
    EXPECT_EQ(Slot(2).m_saveTime, 0);
    EXPECT_EQ(save.GetWriteStatus(), pel::kSaveStatusFailed);
    EXPECT_EQ(save.GetErrorCode(), pel::kSaveErrorNothing);
    save.refuseWrite = false;
    save.writeStatus = pel::kSaveStatusDone;
    EXPECT_TRUE(game->SaveToSlot(2));
    EXPECT_EQ(Slot(2).m_saveCount, 1u);
    // An accepted write is what sets the time and raises the count from 0 to 1.
    EXPECT_GT(Slot(2).m_saveTime, 0);
}

// The field scene's automatic save (the one after sleeping) says how it
// ended however it ends: a taken write through the mark's status read, a
// refused one through the mark's failure line.
TEST_F(SaveGameTest, TheFieldScenesAutomaticSaveIsReportedHoweverItEnds)
{
    delete CAutoSavingScene::GetInstance();
    auto* mark = new CountingAutoSave();
    enum Way { kTaken, kInFlight, kNotTaken };
    struct Case {
        const char* name;
        Way way;
    };
    const Case cases[] = {{"taken", kTaken}, {"another write in flight", kInFlight}, {"the write not taken", kNotTaken}};
    // Counters, log and statuses carry over in the shared objects, so each pass sets them anew. A
    // taken write gives one write, one show and no refusal; the other two ways give no write, no
    // show and one refusal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mark->shows = 0;
        mark->refusals = 0;
        save.writes.clear();
        save.writeStatus = c.way == kInFlight ? pel::kSaveStatusPending : pel::kSaveStatusDone;
        save.refuseWrite = c.way == kNotTaken;
        game->GetMapScene()->SaveGame();
        EXPECT_EQ(save.writes.size(), c.way == kTaken ? 1u : 0u);
        EXPECT_EQ(mark->shows, c.way == kTaken ? 1 : 0);
        EXPECT_EQ(mark->refusals, c.way == kTaken ? 0 : 1);
    }
    save.refuseWrite = false;
    save.writeStatus = pel::kSaveStatusDone;
}

TEST_F(SaveGameTest, TheDiaryAndTheFieldSceneSaveThroughTheTask)
{
    SaveGameToSlot(5);
    EXPECT_EQ(save.writes, (std::vector<std::string>{"DPlaydata_5"}));
    // The free function also makes slot 5 the current one in the profile, while the field scene's
    // save below goes to slot 0 whatever the current slot is.
    EXPECT_EQ(playdata.Profile().currentSlot, 5);
    game->GetMapScene()->SaveGame();
    EXPECT_EQ(save.writes.back(), "DPlaydata_0");
}

} // namespace

namespace {

TEST_F(SaveGameTest, TheTaskRunsTheMorningPassOverTheRunningGame)
{
    FARMMAIN::cPlayerFarm& player = FARMMAIN::FarmMain::GetInstance()->GetPlayer();
    // The variable is set through the FarmMain instance and not through the task, so its step from
    // 1 to 2 shows that the morning pass works on that same game.
    player.SetVar(136, 1);
    ASSERT_EQ(player.GetVar(136), 1);
    game->ApplyDayStartFlags();
    EXPECT_EQ(player.GetVar(136), 2);
}

} // namespace
