/*
 * Builds small floor collision files in memory, loads them into CHit bodies and drops a vertical
 * segment on them to see which body the sweep returns and at what height. Bodies enter shared
 * lists when they are constructed, so the fixture empties those lists around every test, and a
 * body on the stack takes part in sweeps until its scope ends. Group bits, flags, a followed
 * matrix and the chosen list decide whether a body is tested at all.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ctc/ctcwriter.h"
#include "game/chara/chit.h"
#include "geom/collision/ctgeom.h"

namespace {

// The quad spans -1 to 1 in x and z, so a probe at x 0 meets it, while one at x 20 meets it only
// after the body has been moved there.
std::vector<uint8_t> FloorFile(float y = 0.0f)
{
    pel::ctc::Writer w;
    w.AddAttr("COL_FLOOR_GROUND");
    pel::ctc::Part floor;
    pel::ctc::AddQuad(floor, {-1, y, -1}, {-1, y, 1}, {1, y, 1}, {1, y, -1}, 0);
    w.AddPart(floor);
    return w.Build();
}

// The height a downward segment from y 50 meets, or -1000 for none.
float GroundBelow(float x, uint32_t groups = 1u << 11)
{
    // The second vector is a displacement, not an end point: the segment runs straight down from y
    // 50 to y -50, and a floor outside that range would not be met.
    pel::CTSegment down(pel::CTVector(x, 50, 0, 0), pel::CTVector(0, -100, 0, 0));
    pel::CTCollider body(&down);
    return CHit::SweepAll(0xFFFFFFFFu, body, 0, groups) != nullptr ? body.GetHitResult().point.y() : -1000.0f;
}

class HitTest : public ::testing::Test {
protected:
    // The lists are shared by all bodies in the process, so they are emptied on both sides: a body
    // left listed by one test would change the sweeps of the next.
    void SetUp() override { CHit::ClearAllLists(); }
    void TearDown() override { CHit::ClearAllLists(); }
    const std::vector<uint8_t> file = FloorFile();
};

TEST_F(HitTest, AMeshBodyKeepsItsNameGroupAndValues)
{
    CHit hit;
    ASSERT_TRUE(hit.Init(file.data(), file.size(), 11, 3, 4));
    hit.SetName("col_floor.ctc");
    EXPECT_EQ(hit.GetName(), "col_floor.ctc");
    EXPECT_STREQ(hit.GetCollider().GetName(), "col_floor.ctc");
    EXPECT_EQ(hit.m_group, 11);
    EXPECT_EQ(hit.m_values[1], 4);
    EXPECT_EQ(GroundBelow(0), 0.0f);
    // Bit n of the mask admits group n, so a mask of bit 10 alone passes over this body in group
    // 11.
    EXPECT_EQ(GroundBelow(0, 1u << 10), -1000.0f);

    CHit bad;
    const std::vector<uint8_t> junk(7, 0xEE);
    EXPECT_FALSE(bad.Init(junk.data(), junk.size(), 11, 0, 0));
    // The rejected body is still alive here, yet the sweep meets the good floor as before.
    EXPECT_EQ(GroundBelow(0), 0.0f);
}

TEST_F(HitTest, ChairAndDoorValuesLeaveTheSweepAndTheLoadedValueDoesNot)
{
    CHit hit;
    ASSERT_TRUE(hit.Init(file.data(), file.size(), 11, 0, 0));
    struct Row {
        uint32_t flags;
        float ground;
    };
    // Either off flag removes the body even when the loaded flag is also set, and a body with no
    // flags at all is still swept.
    for (const Row& r : {Row{CHit::kFlagLoaded, 0.0f}, Row{CHit::kFlagChairOff, -1000.0f},
                         Row{CHit::kFlagDoorOpen | CHit::kFlagLoaded, -1000.0f}, Row{0, 0.0f}}) {
        hit.m_flags = r.flags;
        EXPECT_EQ(GroundBelow(0), r.ground) << r.flags;
        EXPECT_EQ(hit.IsEnabled(), r.ground == 0.0f);
    }
}

TEST_F(HitTest, AFollowedMatrixIsReadAgainAtEverySweep)
{
    CHit hit;
    ASSERT_TRUE(hit.Init(file.data(), file.size(), 11, 0, 0));
    // Column 3 holds the translation, so element (1, 3) is the height and (0, 3) the shift in x.
    Eigen::Matrix4f placement = Eigen::Matrix4f::Identity();
    placement(1, 3) = 10.0f;
    hit.FollowTransform(&placement);
    EXPECT_NEAR(GroundBelow(0), 10.0f, 1e-4f);
    placement(0, 3) = 20.0f;
    placement(1, 3) = 5.0f;
    // The matrix is changed through the address given earlier, without a new call; the floor now
    // covers x 19 to 21, so x 0 misses.
    EXPECT_EQ(GroundBelow(0), -1000.0f);
    EXPECT_NEAR(GroundBelow(20), 5.0f, 1e-4f);
    hit.FollowTransform(nullptr);
    EXPECT_EQ(hit.GetFollowedTransform(), nullptr);
}

TEST_F(HitTest, ClearingTheListsLeavesTheBodiesAlive)
{
    auto* hit = CHit::CHitWithFlags(CHit::kGlobalHitList);
    ASSERT_TRUE(hit->Init(file.data(), file.size(), 11, 0, 0));
    CHit offList(0);
    EXPECT_EQ(CHit::GetGlobalHitListSize(), 1u);
    CHit::ClearAllLists();
    EXPECT_EQ(CHit::GetGlobalHitListSize(), 0u);
    EXPECT_EQ(GroundBelow(0), -1000.0f);
    // The body is no longer listed at this point, so its destructor has to cope with finding no
    // entry.
    delete hit;
    EXPECT_EQ(CHit::GetGlobalHitListSize(), 0u);
}

TEST_F(HitTest, AnEmptyRegistryHitsNothingAndLeavesTheDistancesLarge)
{
    pel::CTSegment down(pel::CTVector(0, 50, 0, 0), pel::CTVector(0, -100, 0, 0));
    pel::CTCollider body(&down);
    // Both values start small so that the checks below can only pass if a sweep over nothing still
    // resets them.
    body.GetHitResult().bestDistance = 1.0f;
    body.GetHitResult().bestParameter = 1.0f;
    EXPECT_EQ(CHit::SweepAll(0xFFFFFFFFu, body, 0, 0xFFFFFFFFu), nullptr);
    uint32_t bits[2];
    std::memcpy(&bits[0], &body.GetHitResult().bestDistance, 4);
    std::memcpy(&bits[1], &body.GetHitResult().bestParameter, 4);
    EXPECT_EQ(bits[0], 0x7F7FFFFDu);
    EXPECT_EQ(bits[1], 0x7F7FFFFDu);
    EXPECT_EQ(body.GetHitResult().bestDistance, 3.4028230e38f);
}

TEST_F(HitTest, TheLaterHitWinsWithTheNearestContactOfBoth)
{
    const std::vector<uint8_t> high = FloorFile(10.0f);
    pel::CTSegment down(pel::CTVector(0, 50, 0, 0), pel::CTVector(0, -100, 0, 0));
    pel::CTCollider body(&down);
    {
        // The later floor is the nearer: both report contact, the later wins.
        CHit low;
        ASSERT_TRUE(low.Init(file.data(), file.size(), 11, 0, 0));
        CHit upper;
        ASSERT_TRUE(upper.Init(high.data(), high.size(), 11, 0, 0));
        // Bodies are tested in construction order: the floor at 0 is met at 50/100 of the segment,
        // then the one at 10 at 40/100, which is nearer and so replaces it.
        EXPECT_EQ(CHit::SweepAll(0xFFFFFFFFu, body, 0, 1u << 11), &upper);
        EXPECT_NEAR(body.GetHitResult().point.y(), 10.0f, 1e-4f);
    }
    // The nearest contact is kept over both: a farther later floor reports
    // none.
    CHit first;
    ASSERT_TRUE(first.Init(high.data(), high.size(), 11, 0, 0));
    CHit second;
    ASSERT_TRUE(second.Init(file.data(), file.size(), 11, 0, 0));
    EXPECT_EQ(CHit::SweepAll(0xFFFFFFFFu, body, 0, 1u << 11), &first);
    EXPECT_NEAR(body.GetHitResult().point.y(), 10.0f, 1e-4f);
    // The group is read at sweep time, so a change after Init counts at once.
    first.m_group = 12;
    EXPECT_EQ(CHit::SweepAll(0xFFFFFFFFu, body, 0, 1u << 11), &second);
    EXPECT_NEAR(body.GetHitResult().point.y(), 0.0f, 1e-4f);
    first.m_group = 11;

    // On GlobalHitListAux only, or out of the sweep: never tested.
    CHit listedElsewhere(CHit::kGlobalHitListAux);
    const std::vector<uint8_t> higher = FloorFile(20.0f);
    ASSERT_TRUE(listedElsewhere.Init(higher.data(), higher.size(), 11, 0, 0));
    EXPECT_EQ(CHit::SweepAll(0xFFFFFFFFu, body, 0, 1u << 11), &first);
    first.m_flags = CHit::kFlagDoorOpen;
    EXPECT_EQ(CHit::SweepAll(0xFFFFFFFFu, body, 0, 0xFFFFFFFFu), &second);
}

TEST_F(HitTest, ListSwitchesNameAndBothListsMark)
{
    CHit swept;
    EXPECT_EQ(swept.GetName(), "noname");
    EXPECT_FALSE(swept.m_inBothLists);
    CHit both(CHit::kGlobalHitList | CHit::kGlobalHitListAux);
    EXPECT_TRUE(both.m_inBothLists);
    CHit second(CHit::kGlobalHitListAux);
    EXPECT_FALSE(second.m_inBothLists);
    // A body that asks for both lists is counted in the main one only: swept and both make 2 here,
    // and second alone makes 1 in the other.
    EXPECT_EQ(CHit::GetGlobalHitListSize(), 2u);
    EXPECT_EQ(CHit::GetGlobalHitListAuxSize(), 1u);
    CHit::ClearAllLists();
    CHit::ClearAllLists();
    EXPECT_EQ(CHit::GetGlobalHitListSize(), 0u);
    EXPECT_EQ(CHit::GetGlobalHitListAuxSize(), 0u);
    CHit fresh;
    EXPECT_EQ(CHit::GetGlobalHitListSize(), 1u);
}

} // namespace
