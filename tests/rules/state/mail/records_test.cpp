/*
 * Checks the record table, the play state and ownership list of a RecordSlot, and the SceneryFlags
 * bits together with the calls they send to the background model. FakeTaskBg registers itself as
 * the CTaskBG instance for as long as it lives, and its FakeModel logs each switch in order. The
 * scenery test can thus pass through three states: no task, a task with a model, and a task whose
 * model is not loaded.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/field/ctaskbg.h"
#include "mailfixture.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/recordslot.h"
#include "rules/state/sceneryflags.h"

using namespace FARMMAIN;

namespace {

struct Told {
    int index;
    bool shown;
    int value;
    bool operator==(const Told&) const = default;
};

class FakeModel : public CBgModel {
public:
    void SetScenerySwitch(int index, bool shown, int value) override { told.push_back({index, shown, value}); }
    std::vector<Told> told;
};

class FakeTaskBg : public CTaskBG {
public:
    FakeTaskBg() { CTaskBG::SetInstance(this); }
    // Puts null back so that later code does not reach a destroyed fake through the instance
    // pointer.
    ~FakeTaskBg() override { CTaskBG::SetInstance(nullptr); }
    CBgModel* GetBgModel() override { return loaded ? &model : nullptr; }
    FakeModel model;
    bool loaded = true;
};

} // namespace

TEST(RecordTest, TableRows)
{
    struct Case {
        int32_t index;
        int32_t music;
        int32_t item;
        int32_t name;
    };
    // Item and name ids run evenly with the index (338 + 14 = 352), but the music ids jump after
    // row 14: 14 + 20 = 34, then 15 + 25 = 40. The rows on both sides of the jump are therefore
    // checked.
    const Case cases[] = {{0, 20, 338, 29001022}, {14, 34, 352, 29001036}, {15, 40, 353, 29001037}, {19, 44, 357, 29001041}};
    for (const Case& c : cases) {
        ASSERT_NE(RecordTable::Row(c.index), nullptr);
        EXPECT_EQ(RecordTable::GetMusicId(c.index), c.music);
        EXPECT_EQ(RecordTable::Row(c.index)->itemId, c.item);
        EXPECT_EQ(RecordTable::Row(c.index)->nameId, c.name);
    }
    EXPECT_EQ(RecordTable::Row(20), nullptr);
    EXPECT_EQ(RecordTable::Row(-1), nullptr);
    EXPECT_EQ(RecordTable::GetMusicId(20), RecordSlot::kNoRecordMusic);
    FakeMessages messages;
    messages.Put(29001023, u"Song");
    EXPECT_EQ(RecordTable::GetNameText(1), u"Song");
    EXPECT_EQ(RecordTable::GetNameText(20), u"");
}

TEST(RecordTest, PlayingChoosesTheMusic)
{
    RecordSlot slot;
    EXPECT_FALSE(slot.HasRecord());
    EXPECT_EQ(slot.GetSoundId(), RecordSlot::kNoRecordMusic);
    slot.Play(16);
    EXPECT_TRUE(slot.HasRecord());
    EXPECT_EQ(slot.GetSoundId(), 41);
    // A refused index must leave record 16 playing; 20 is the first index past the table.
    for (int32_t bad : {20, -1, 1000}) {
        slot.Play(bad);
        EXPECT_EQ(slot.index, 16);
        EXPECT_EQ(slot.GetSoundId(), 41);
    }
    slot.Stop();
    EXPECT_FALSE(slot.HasRecord());
    EXPECT_EQ(slot.GetSoundId(), RecordSlot::kNoRecordMusic);
    // Only the first byte of the flag counts; a damaged index plays nothing.
    slot.playing = 0x100;
    EXPECT_FALSE(slot.HasRecord());
    slot.playing = 1;
    slot.index = 99;
    EXPECT_EQ(slot.GetSoundId(), RecordSlot::kNoRecordMusic);
}

TEST(RecordTest, SyncMarksUnlockedRecordsOwnedAndNew)
{
    FarmMainData data;
    RecordSlot slot;
    data.SetRecordUnlock(3, 1);
    slot.SyncOwnedRecords(data);
    for (int32_t i = 0; i < kMusicRecordCount; ++i) {
        EXPECT_EQ(slot.collection[i].owned, i == 3 ? 1 : 0);
        EXPECT_EQ(slot.collection[i].isNew, i == 3 ? 1 : 0);
    }
    slot.collection[3].isNew = 0;
    // The initialiser gives isNew first, then owned: record 5 is owned and already seen. The
    // second sync must not mark it or record 3 as new again.
    slot.collection[5] = {0, 1};
    data.SetRecordUnlock(FarmMainData::kAllRecordsFlag, 1);
    slot.SyncOwnedRecords(data);
    for (int32_t i = 0; i < kMusicRecordCount; ++i) {
        EXPECT_EQ(slot.collection[i].owned, 1);
        EXPECT_EQ(slot.collection[i].isNew, (i == 3 || i == 5) ? 0 : 1) << i;
    }
}

TEST(SceneryTest, SwitchesTellTheLoadedModel)
{
    SceneryFlags flags;
    flags.Set(2, 7); // no background task: only the bit
    EXPECT_FALSE(flags.IsClear(2));
    FakeTaskBg bg;
    flags.Set(14, 1);
    flags.Set(15, 3);
    flags.Set(-1, 4);
    flags.Clear(2, 5);
    // Bit 2 was set and then cleared. Indices 15 and -1 leave no bit, yet the model is still told
    // about them.
    EXPECT_EQ(flags.bits, 1u << 14);
    const std::vector<Told> want = {{14, true, 1}, {15, true, 3}, {-1, true, 4}, {2, false, 5}};
    EXPECT_EQ(bg.model.told, want);
    bg.loaded = false;
    // Value 0 still sets the bit, and without a model nothing is logged.
    flags.Set(3, 0);
    EXPECT_EQ(bg.model.told.size(), want.size());
    EXPECT_FALSE(flags.IsClear(3));
    for (int32_t i : {15, 31, 32, -1}) EXPECT_TRUE(flags.IsClear(i)) << i;
    flags.bits = 0xFFFFFFFFu;
    flags.ClearAll();
    // Runs past both ends of the 32-bit word, where an index must read clear.
    for (int32_t i = -1; i <= 33; ++i) EXPECT_TRUE(flags.IsClear(i)) << i;
}
