// The record a year of day rollovers leaves: through the slot's bytes and
// through a slot file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "rules/state/day/rolloverscenario.h"
#include "rules/state/farmmaindata.h"
#include "storage/save/csavemodel.h"
#include "storage/save/rules/farmmainlayout.h"
#include "storage/savefile/cwinsave.h"
#include "storage/savefile/savefolder.h"

namespace {

// Only serializes. Unlike CPlaydata::PackSlot it does not touch the slot number or save count, so
// the test sets those by hand.
std::string PackSlot(const CSaveModel& m)
{
    msgpack::sbuffer buf;
    pel::save::Packer pk(buf);
    m.Pack(pk);
    return std::string(buf.data(), buf.size());
}

// Polls at most 10000 times with a 1 ms pause, and returns the last status even if still busy, so
// the caller's comparison fails instead of hanging. Read-waiting ends the wait too, since that
// state lasts until the data is taken.
template <class Status>
int WaitWhileBusy(Status status)
{
    int value = status();
    for (int i = 0; i < 10000 && pel::IsSaveBusy(value) && value != pel::kSaveStatusReadWaiting; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        value = status();
    }
    return value;
}

class RolloverSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/pel_rolloversave_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        pel::SetSaveFolderOverride(m_dir);
    }
    void TearDown() override
    {
        pel::SetSaveFolderOverride("");
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing out of TearDown.
        std::filesystem::remove_all(m_dir, ec);
    }

    std::string m_dir;
};

} // namespace

TEST_F(RolloverSaveTest, ScenarioRecordSurvivesSlotAndFile)
{
    const std::unique_ptr<FARMMAIN::FarmMainData> record = daytest::RunRolloverScenario();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->calendar.GetYear(), 2);
    // The whole record as bytes is the yardstick for both ways back, so a saved field that is lost
    // or altered shows without being named here.
    const std::string recordBytes = pel::save::PackToBytes(*record);

    auto model = std::make_unique<CSaveModel>();
    model->FarmMain() = *record;
    model->m_slot = 1;
    model->m_saveCount = 1;
    model->m_saveTime = 1700000000;
    const std::string first = PackSlot(*model);

    // Read into a fresh slot: every saved field comes back, and packs to
    // the same bytes again.
    auto back = std::make_unique<CSaveModel>();
    back->Unpack(first.data(), first.size());
    EXPECT_EQ(pel::save::PackToBytes(back->FarmMain()), recordBytes);
    EXPECT_EQ(PackSlot(*back), first);
    EXPECT_EQ(back->FarmMain().calendar.GetYear(), record->calendar.GetYear());
    EXPECT_EQ(back->FarmMain().money.balance, record->money.balance);
    EXPECT_EQ(back->FarmMain().farm.itemLog.GetCount(0), record->farm.itemLog.GetCount(0));

    // The same bytes through a slot file on disk.
    pel::CWinSave save;
    ASSERT_TRUE(save.Write("DPlaydata_1", first.data(), first.size()));
    // Write only starts the job. The read below must not begin until the file is complete under
    // its name.
    ASSERT_EQ(WaitWhileBusy([&] { return save.GetWriteStatus(); }), pel::kSaveStatusDone);
    ASSERT_TRUE(save.Read("DPlaydata_1"));
    ASSERT_EQ(WaitWhileBusy([&] { return save.GetReadStatus(); }), pel::kSaveStatusReadWaiting);
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(save.TakeReadData(data));
    auto loaded = std::make_unique<CSaveModel>();
    loaded->Unpack(reinterpret_cast<const char*>(data.data()), data.size());
    EXPECT_EQ(pel::save::PackToBytes(loaded->FarmMain()), recordBytes);
    // Both the save count and the save time came back, so the slot counts as used.
    EXPECT_TRUE(loaded->IsUsed());
}
