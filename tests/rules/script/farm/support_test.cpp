/*
 * Calls helpers of cPlayerFarm directly, without running a script, and compares each result with a
 * value worked out in the test. The trade-flag methods act on the FarmMainData handed to the
 * constructor, while the random, play-data and object-manager helpers are static and work on
 * global state that a test has to set up first. Small recording subclasses note what was forwarded
 * to them, so skipped calls show up as gaps in the record.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "game/field/cobjmng.h"
#include "geom/mathkit.h"
#include "rules/script/cplayerfarm.h"
#include "rules/state/farmmaindata.h"
#include "storage/playdata/cplaydata.h"
#include "storage/script/cscripthelpertask.h"
#include "sys/task/ctask.h"

using FARMMAIN::cPlayerFarm;
using FARMMAIN::FarmMainData;

namespace {

TEST(FarmSupportTest, RandomBelow)
{
    SetRandomSeed(1, 2, 3, 4);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(cPlayerFarm::RandomBelow(1), 0u);
    }
    for (uint32_t n : {0u, 2u, 10u, 1000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(n);
        SetRandomSeed(5, 6, 7, 8);
        std::vector<uint32_t> raw;
        for (int i = 0; i < 64; ++i) {
            raw.push_back(Random());
        }
        // The same four seeds replay the same sequence, so call i of RandomBelow meets raw[i]. A
        // helper that drew twice would fall out of step here.
        SetRandomSeed(5, 6, 7, 8);
        for (uint32_t r : raw) {
            // The high half of the 64-bit product scales the draw into 0..n-1: n = 10 with r =
            // 0x80000000 gives 5. Widening has to come before the multiplication, or the high half
            // is lost. A limit of 0 returns the draw unchanged.
            const uint32_t want = n == 0 ? r : static_cast<uint32_t>((uint64_t{n} * r) >> 32);
            const uint32_t got = cPlayerFarm::RandomBelow(n);
            EXPECT_EQ(got, want);
            if (n != 0) {
                EXPECT_LT(got, n);
            }
        }
    }
}

TEST(FarmSupportTest, TradeFlagArrays)
{
    FarmMainData data;
    cPlayerFarm p(&data);
    // The first array is bytes 0..7, so bit 63 is the top bit of byte 7. Byte 12 is filled because
    // bit 32 of the second array would land there if the range check were missing.
    data.linkTradeFlags = {0x01, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0x00, 0x00, 0x00, 0xFF};
    struct ReadCase {
        int32_t bit;
        bool a;
        bool b;
    };
    const ReadCase reads[] = {{0, true, false}, {1, false, false}, {63, true, false}, {64, false, false},
                              {-1, false, false}, {0x7FFFFFFF, false, false}, {32, false, false}};
    for (const ReadCase& c : reads) {
        SCOPED_TRACE(c.bit);
        EXPECT_EQ(p.TestTradeFlagA(c.bit), c.a);
        EXPECT_EQ(p.TestTradeFlagB(c.bit), c.b);
    }

    const std::array<uint8_t, 13> before = data.linkTradeFlags;
    // The second array is bytes 8..11, lowest bit first.
    const std::pair<int32_t, std::size_t> writes[] = {{0, 8}, {9, 9}, {31, 11}};
    for (const auto& [bit, byte] : writes) {
        SCOPED_TRACE(bit);
        p.SetTradeFlagB(bit);
        EXPECT_TRUE(p.TestTradeFlagB(bit));
        // Comparing the whole byte also proves that no neighbouring bit changed: bit 9 must leave
        // exactly 2 in byte 9.
        EXPECT_EQ(data.linkTradeFlags[byte], 1u << (bit % 8));
        p.ClearTradeFlagB(bit);
        EXPECT_FALSE(p.TestTradeFlagB(bit));
        EXPECT_EQ(data.linkTradeFlags, before);
    }
    // Bits outside the array write nothing, neither set nor cleared.
    for (int32_t bit : {32, 33, 40, -1, -8, 0x7FFFFFFF}) {
        p.SetTradeFlagB(bit);
        EXPECT_EQ(data.linkTradeFlags, before) << bit;
    }
    // With all bits set, a stray clear becomes visible, which the zero bytes above could not show.
    data.linkTradeFlags.fill(0xFF);
    for (int32_t bit : {32, 40, -1}) {
        p.ClearTradeFlagB(bit);
    }
    for (uint8_t b : data.linkTradeFlags) {
        EXPECT_EQ(b, 0xFF);
    }
}

TEST(FarmSupportTest, PlaydataFlags)
{
    EXPECT_FALSE(cPlayerFarm::TestPlaydataFlag6(3));
    // Constructing the object is enough for the static queries to find it, so the query without
    // play data has to come first.
    auto pd = std::make_unique<CPlaydata>();
    ASSERT_TRUE(pd->SetFlag(6, 3, true));
    ASSERT_TRUE(pd->SetFlag(2, 5, true));
    EXPECT_TRUE(cPlayerFarm::TestPlaydataFlag6(3));
    EXPECT_FALSE(cPlayerFarm::TestPlaydataFlag2(3));
    EXPECT_TRUE(cPlayerFarm::TestPlaydataFlag2(5));
    EXPECT_FALSE(cPlayerFarm::TestPlaydataFlag6(5));
    EXPECT_FALSE(cPlayerFarm::TestPlaydataFlag6(-1));
    EXPECT_FALSE(cPlayerFarm::TestPlaydataFlag6(1 << 20));
}

class RecordingObjMng : public CObjMng {
public:
    void SetFlag(int n, bool on) override { calls.emplace_back(n, on); }
    std::vector<std::pair<int, bool>> calls;
};

TEST(FarmSupportTest, ObjMngFlagsZeroToEight)
{
    cPlayerFarm::SetObjMngFlag(0, false); // no manager: nothing
    RecordingObjMng mng;
    // The manager is registered by address and lives on this stack frame, so it is unregistered
    // before the test returns.
    CObjMng::SetInstance(&mng);
    // The numbers 9, -1 and 0x7FFFFFFF must leave no entry. Switching off just number 4 shows that
    // the flag value is passed on too.
    for (int32_t n : {0, 8, 9, -1, 0x7FFFFFFF, 4}) {
        cPlayerFarm::SetObjMngFlag(n, n != 4);
    }
    CObjMng::SetInstance(nullptr);
    EXPECT_EQ(mng.calls, (std::vector<std::pair<int, bool>>{{0, true}, {8, true}, {4, false}}));
}

} // namespace

namespace {

class ArgsTask : public pel::CScriptHelperTask {
public:
    void SetScriptArgs(int a, int b, int c, int d) override { got = {a, b, c, d}; }
    std::array<int, 4> got{};
};

TEST(FarmSupportTest, ScriptArgsReachOnlyHelperTasks)
{
    const int32_t args[4] = {4, -3, 2, 1};
    ArgsTask helper;
    cPlayerFarm::ForwardScriptArgs(&helper, const_cast<int32_t*>(args));
    EXPECT_EQ(helper.got, (std::array<int, 4>{4, -3, 2, 1}));
    pel::CTask plain;
    cPlayerFarm::ForwardScriptArgs(&plain, const_cast<int32_t*>(args)); // not a helper: skipped
    cPlayerFarm::ForwardScriptArgs(nullptr, const_cast<int32_t*>(args));
}

} // namespace
