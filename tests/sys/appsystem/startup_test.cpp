/*
 * Covers start-up and small helpers around it: reading save slots, field messages, move keys, pad
 * hooks and shader planning. The slot tests write real files, let the system read them into a play
 * data object that records what it is handed, and compare the record. The field message tests use
 * a task manager with one resident task and read the message from its values 3 and 4. The input
 * tests set keys or wheel movement and run a frame before they look at the pad.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "appsystem_fixture.h"
#include "game/field/ctaskmaingame.h"
#include "storage/playdata/cplaydatabase.h"
#include "storage/savefile/cwinsave.h"
#include "storage/savefile/saveblob.h"
#include "storage/scene/capptask.h"
#include "sys/appsystem/cpelappsystem.h"
#include "sys/appsystem/shaderpreload.h"
#include "sys/input/inputfixture.h"
#include "sys/task/ctaskmng.h"

namespace {

using appsystem_test::AppSystemFixture;
using Bytes = std::vector<std::uint8_t>;

// Records the slot contents it receives; the other overrides return neutral values. It is passed
// to no one, so constructing it must be enough for the system to find it.
class SlotPlaydata : public pel::CPlaydataBase {
public:
    int DefaultLanguage() override { return 0; }
    int GetLanguage() override { return 0; }
    void SetLanguage(int) override {}
    const pel::PackResult* PackSystem() override { return nullptr; }
    bool UnpackSystem(const char*, std::size_t) override { return true; }
    const pel::PackResult* PackSlot(int) override { return nullptr; }
    bool UnpackSlot(int slot, const char* data, std::size_t length) override
    {
        // Stored before the refusal is decided, so a refused slot still appears in the map.
        unpacked[slot] = std::string(data, length);
        return slot != refusedSlot;
    }

    std::map<int, std::string> unpacked;
    int refusedSlot = -1;
};

class SlotLoadTest : public AppSystemFixture {
protected:
    void WriteSlot(int slot, const std::string& payload, bool corrupt = false)
    {
        Bytes blob = pel::MakePlainSaveBlob(payload.data(), payload.size());
        ASSERT_TRUE(pel::ScrambleSaveBlob(blob));
        // One bit is flipped after scrambling, so the damage is in the stored bytes and the slot
        // must not be unpacked.
        if (corrupt) blob.back() ^= 0x10;
        std::ofstream out(m_dir + "/DPlaydata_" + std::to_string(slot), std::ios::binary);
        out.write(reinterpret_cast<const char*>(blob.data()), std::streamsize(blob.size()));
    }
    void TearDown() override
    {
        pel::DestroyWinSave();
        AppSystemFixture::TearDown();
    }
};

TEST_F(SlotLoadTest, ReadsEachSlotFileIntoThePlaydata)
{
    SlotPlaydata playdata;
    playdata.refusedSlot = 5;
    WriteSlot(2, "two");
    WriteSlot(5, "five");
    WriteSlot(7, "seven", true);
    // Has to come before the system, whose constructor reads the slots only if a save object
    // exists.
    pel::CreateWinSave();
    CPelAppSystem system;
    // Slot 5 is present although refused, slot 7 is absent because it is damaged, and slots
    // without a file leave no entry.
    const std::map<int, std::string> want = {{2, "two"}, {5, "five"}};
    EXPECT_EQ(playdata.unpacked, want);
    // The refusal of slot 5 was recorded; slots read after it failed (no
    // file) with their own error.
    EXPECT_EQ(pel::GetWinSave()->GetReadStatus() & 0xFFFF, pel::kSaveStatusFailed);
}

TEST_F(SlotLoadTest, ALateSlotIsNeverTakenForTheNextOne)
{
    SlotPlaydata playdata;
    WriteSlot(0, "zero");
    WriteSlot(1, "one");
    CPelAppSystem system; // no save object yet: no slots read
    pel::CreateWinSave();
    pel::CWinSave* save = pel::GetWinSave();
    ASSERT_NE(save, nullptr);

    CPelAppSystem::StartupLimits limits;
    // Long enough for slot 1's read on a loaded machine; slot 0 is held
    // past it whatever the limit.
    limits.slotReadMs = 1000;
    CPelAppSystem::SetStartupLimits(limits);
    // Slot 0's read outlasts its limit: it finishes only once start-up has
    // given it up (its cancel leaves error 10).
    pel::SetSaveReadHook([save](const std::string& path) {
        // The size check keeps the subtraction from wrapping round; 11 is the length of the file
        // name compared.
        if (path.size() >= 11 && path.compare(path.size() - 11, 11, "DPlaydata_0") == 0) {
            for (int i = 0; i < 5000 && save->GetErrorCode() != pel::kSaveErrorRead; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return true;
    });
    system.LoadSaveSlots();
    // The late text of slot 0 must turn up neither under 0 nor under 1.
    const std::map<int, std::string> want = {{1, "one"}};
    EXPECT_EQ(playdata.unpacked, want);
}

class NoMainGame : public CTaskMainGame {};

class FieldMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pel::CTaskMng::SetTaskFactory([](int id) -> pel::CTask* {
            return id == pel::CAppTask::kResidentTaskId ? new pel::CAppTask : nullptr;
        });
        m_tasks = std::make_unique<pel::CTaskMng>();
        m_task = pel::CTaskMng::CreateTask(pel::CAppTask::kResidentTaskId, 100);
        ASSERT_NE(m_task, nullptr);
        // Marks that differ from what ShowFieldMessage writes, so both a write and its absence can
        // be seen.
        m_task->SetValue(3, -1);
        m_task->SetValue(4, 7);
    }
    void TearDown() override
    {
        // The instance may point to an object on the test's stack that is already gone.
        CTaskMainGame::SetInstance(nullptr);
        m_tasks.reset();
        pel::CTaskMng::SetTaskFactory(nullptr);
    }

    std::unique_ptr<pel::CTaskMng> m_tasks;
    pel::CTask* m_task = nullptr;
};

TEST_F(FieldMessageTest, OutsideTheFieldGameNothingIsShownAndItReadsClosed)
{
    ShowFieldMessage(1234);
    EXPECT_EQ(m_task->GetValue(3), -1);
    EXPECT_EQ(m_task->GetValue(4), 7);
    // In the field game 0 would mean open, yet without a main game the message still reads closed.
    m_task->SetValue(4, 0);
    EXPECT_TRUE(IsFieldMessageClosed());
}

TEST_F(FieldMessageTest, InTheFieldGameTheMessageTaskCarriesIt)
{
    NoMainGame main;
    CTaskMainGame::SetInstance(&main);
    ShowFieldMessage(1234);
    EXPECT_EQ(m_task->GetValue(3), 1234);
    EXPECT_EQ(m_task->GetValue(4), 0);
    EXPECT_FALSE(IsFieldMessageClosed());
    m_task->SetValue(4, 1);
    EXPECT_TRUE(IsFieldMessageClosed());
    // The main game is still set, so the closed answer comes from the missing task.
    pel::CTaskMng::KillTask(m_task);
    pel::CTaskMng::Sweep();
    EXPECT_TRUE(IsFieldMessageClosed());
}

class MoveKeyTest : public pel::test::InputFixture {};

TEST_F(MoveKeyTest, OverrideTable)
{
    static constexpr uint8_t kArrows[4] = {200, 208, 203, 205};
    static constexpr uint8_t kLetters[4] = {17, 31, 30, 32};
    static constexpr uint8_t kOther[4] = {0x10, 0x12, 0x13, 0x14};
    struct Case {
        const uint8_t* mapped;
        const uint8_t* fixed;
        int held; // -1 none
        bool want;
    };
    // The answer is true when the mapped codes already match the fixed ones, or when a fixed key
    // is held: 203 is in kArrows and gives true, 200 is not in kLetters and gives false.
    const Case cases[] = {
        {kArrows, kArrows, -1, true},  {kLetters, kArrows, -1, false}, {kOther, kArrows, -1, false},
        {kOther, kArrows, 203, true},  {kOther, kLetters, 31, true},    {kOther, kLetters, 200, false},
        {kLetters, kLetters, -1, true},
    };
    for (const Case& c : cases) {
        backend.ClearKeys();
        if (c.held >= 0) backend.SetKey(uint8_t(c.held), true);
        Frame();
        EXPECT_EQ(IsMoveKeyOverride(Pad(), c.mapped, c.fixed), c.want) << "held " << c.held;
    }
    // A code compared as a byte.
    const uint8_t mixed[4] = {0, 0, 0, 205};
    // No key is held here, and just the fourth code matches, so one match is enough.
    EXPECT_TRUE(IsMoveKeyOverride(Pad(), mixed, kArrows));
}

int32_t g_wheel = 0;

class PadHookTest : public pel::test::InputFixture {
protected:
    void SetUp() override
    {
        // The input fixture comes up first, since the system's constructor works on its pad.
        InputFixture::SetUp();
        char pattern[] = "/tmp/pel_appsystem_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        pel::SetSaveFolderOverride(m_dir);
        CPelAppSystem::StartupLimits limits;
        limits.messageWaitMs = 50;
        CPelAppSystem::SetStartupLimits(limits);
    }
    void TearDown() override
    {
        CPelAppSystem::SetStartupLimits({});
        pel::SetSaveFolderOverride("");
        delete CMessage::GetInstance();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
        InputFixture::TearDown();
    }
    std::string m_dir;
};

TEST_F(PadHookTest, WheelAndKeyboardReachTheFirstPad)
{
    Pad().m_rumbleSwitch = false;
    CPelAppSystem system;
    // No play data: the rumble switch follows the default option (on).
    EXPECT_TRUE(Pad().m_rumbleSwitch);
    EXPECT_TRUE(static_cast<bool>(Pad().m_keyboardHook));

    pel::CTouch::SetWheelSource([] { return g_wheel; });
    struct Case {
        int32_t delta;
        uint32_t bits;
    };
    for (const Case& c : {Case{120, pel::kPadWheelUp}, Case{-120, pel::kPadWheelDown}, Case{0, 0}}) {
        g_wheel = c.delta;
        // The delta is latched before the frame that turns it into pad bits; 120 gives up, -120
        // gives down and 0 leaves both clear.
        touch->LatchWheelDelta();
        Frame();
        EXPECT_EQ(Pad().GetCurrent() & (pel::kPadWheelUp | pel::kPadWheelDown), c.bits) << c.delta;
    }
    // The keyboard hook: Enter decides.
    backend.SetKey(0x1C, true);
    Frame();
    Frame();
    EXPECT_NE(Pad().GetCurrent() & pel::kPadDecide, 0u);
}

TEST(ShaderPreload, VariantsTakeTheBasePixelStage)
{
    const std::vector<std::string> names = {"a_vs.fxo",     "a_ps.fxo",  "a_skinning_vs.fxo", "b_vs.fxo",
                                            "b_ins_vs.fxo", "c_ps.fxo",  "d_vs.fxo.bak",       "e_vs.fxo"};
    const std::vector<std::string> existing = {"S\\a_skinning_vs.fxo", "S\\b_ins_vs.fxo"};
    auto exists = [&](const std::string& p) { return std::find(existing.begin(), existing.end(), p) != existing.end(); };
    const auto plans = PlanShaderPrograms("S\\", names, exists);

    using Loads = std::vector<std::pair<std::string, int>>;
    std::vector<Loads> got;
    for (const auto& plan : plans) {
        Loads loads;
        for (const auto& l : plan.loads) loads.emplace_back(l.path, l.stageMask);
        got.push_back(loads);
    }
    // Mask 7 loads all stages, 2 the pixel stage and 1 the vertex stage; a variant loads 2 from
    // its base, then 1 from itself. c has no vertex file and d has the wrong ending, so neither
    // gets a plan.
    const std::vector<Loads> want = {
        {{"S\\a", 7}},
        {{"S\\a", 2}, {"S\\a_skinning", 1}},
        {{"S\\b", 7}},
        {{"S\\b", 2}, {"S\\b_ins", 1}},
        {{"S\\e", 7}},
    };
    EXPECT_EQ(got, want);
}

} // namespace
