/*
 * Drives CSpringBox, a body of eight corners tied together by springs, and checks it through its
 * public getters after one or more steps. A test places a matrix, passes it to Init and then calls
 * Step. Step writes its result back into that same matrix, so the matrix has to stay alive as long
 * as the box is stepped. With no probe set the ground is flat at height 0. Tests that need another
 * ground, or a look inside a step, install a static probe function, and LoggingProbe reaches its
 * log through the global g_log, which ScopedLog sets for the length of a scope.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include <Eigen/Geometry>

#include "game/field/cspringbox.h"
#include "geom/mathkit.h"
#include "sys/mem/cmemmng.h"

namespace springboxtest {

using Vector = CSpringBox::Vector;
using Matrix = Eigen::Matrix4f;

Matrix Placed(const Eigen::Vector3f& at, const Eigen::Matrix3f& rotation = Eigen::Matrix3f::Identity())
{
    Matrix m = Matrix::Identity();
    m.block<3, 3>(0, 0) = rotation;
    m.block<3, 1>(0, 3) = at;
    return m;
}

// A box of the given half extents placed by `m`, scale 1.
void InitBox(CSpringBox& box, Matrix& m, const Eigen::Vector3f& half)
{
    box.Init(m, -half, half, 1.0f);
}

// The probe's view of a step: what the ground probe saw, corner by corner.
struct ProbeLog {
    // Height handed back for whichever corner is being probed, so the ground is flat at this
    // level.
    float groundHeight = 0.0f;
    // Answer to the mode 1 question, whether the box touches ground at all.
    bool contact = true;
    // One row for each mode 0 call, in call order, holding the heights of all eight corners at
    // that moment. Row i belongs with corners[i].
    std::vector<std::array<float, 8>> heights;
    std::vector<int> corners;
};
// The probe is a plain function without captures, so the log has to reach it through a global.
ProbeLog* g_log = nullptr;

// Mode 1 is answered from the log and records nothing. In any other mode the probe works out which
// corner is being asked about by comparing the ray's origin with the corners, takes its snapshot,
// and answers by writing the ground height into the collider's hit result.
bool LoggingProbe(CSpringBox* box, uint8_t mode)
{
    if (mode == 1) return g_log->contact;
    std::array<float, 8> h{};
    // Stays -1 when no corner lies under the ray, which the order check in the tests would then
    // show.
    int corner = -1;
    for (int k = 0; k < CSpringBox::kCorners; ++k) {
        h[size_t(k)] = box->GetCorner(k).y();
        const Vector& c = box->GetCorner(k);
        const Vector& o = box->GetProbeRay().origin;
        // The origin's x and z must equal the corner's exactly. The height has the ray lift added
        // to it, so it is compared with a small tolerance for rounding.
        if (c.x() == o.x() && c.z() == o.z() && std::fabs(c.y() + CSpringBox::kRayLift - o.y()) < 1e-6f) corner = k;
    }
    g_log->heights.push_back(h);
    g_log->corners.push_back(corner);
    box->GetProbeCollider().GetHitResult().point.y() = g_log->groundHeight;
    return true;
}

// The destructor sets null instead of the former pointer, so two of these must not be nested.
// Declare the log first, so that it outlives the guard.
struct ScopedLog {
    explicit ScopedLog(ProbeLog& log) { g_log = &log; }
    ~ScopedLog() { g_log = nullptr; }
};

// The extents are scaled by 2, so 0.5 becomes 1.0 and 0.001 becomes 0.002, which is raised to the
// minimum. The expected radius uses 0.0004, the square of 0.02.
TEST(SpringBox, InitPlacesTheCornersAndTheSprings)
{
    CSpringBox box;
    EXPECT_FALSE(box.HasStorage());
    // Stepping a box that has no storage yet must return 0 and do nothing else that shows.
    EXPECT_EQ(box.Step(), 0.0f);
    Matrix m = Placed({0, 1, 0});
    box.Init(m, {-0.5f, -0.001f, -1.0f}, {0.5f, 0.001f, 1.0f}, 2.0f);
    ASSERT_TRUE(box.HasStorage());
    // 32-byte aligned corner storage.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&box.GetCorner(0)) % 32u, 0u);
    EXPECT_FLOAT_EQ(box.GetHalfExtents().x(), 1.0f);
    EXPECT_FLOAT_EQ(box.GetHalfExtents().y(), CSpringBox::kMinHalfExtent);
    EXPECT_FLOAT_EQ(box.GetHalfExtents().z(), 2.0f);
    EXPECT_FLOAT_EQ(box.GetRadius(), std::sqrt(1.0f + 0.0004f + 4.0f) + 0.01f);
    EXPECT_FLOAT_EQ(box.GetSmallestHalfExtent(), CSpringBox::kMinHalfExtent);
    // Corner 6 is (+, +, +): the transform applied to half extent / scale.
    EXPECT_TRUE(box.GetCorner(6).isApprox(Vector(0.5f, 1.01f, 1.0f, 0.0f)));
    EXPECT_TRUE(box.GetCorner(0).isApprox(Vector(-0.5f, 0.99f, -1.0f, 0.0f)));
    EXPECT_TRUE(box.GetCentre().isApprox(Vector(0, 1, 0, 0)));
    // Rest lengths are measured between the unscaled corners: 0.5 - (-0.5) = 1 along x and 2 along
    // z. The thin y side is 2 * 0.01 = 0.02 long, which gives the 0.0004 in the diagonal below.
    EXPECT_FLOAT_EQ(box.GetRestLength(0), 1.0f);              // (0, 1)
    EXPECT_FLOAT_EQ(box.GetRestLength(8), 2.0f);              // (0, 4)
    EXPECT_NEAR(box.GetRestLength(12), std::sqrt(1.0f + 0.0004f + 4.0f), 1e-5f); // (0, 6)
    EXPECT_FLOAT_EQ(box.GetGravity(), CSpringBox::kGravity);
    EXPECT_EQ(box.GetContactCount(), 0);
    EXPECT_EQ(box.GetStepCount(), 0);
    EXPECT_EQ(box.GetProbe(), nullptr);
    EXPECT_FALSE(box.landed || box.bounced || box.HasPendingVelocity());
}

TEST(SpringBox, ABoxDroppedOnFlatGroundRestsWithItsLowestCornersPinned)
{
    CSpringBox box;
    Matrix m = Placed({0, 2, 0});
    InitBox(box, m, {0.5f, 0.5f, 0.5f});
    // Long enough for the bounce to die down before anything is measured.
    for (int i = 0; i < 300; ++i) box.Step();
    // The contact count adds up over steps, so the contacts of a single step are the difference of
    // two readings.
    const int32_t before = box.GetContactCount();
    box.Step();
    // Four corners touch in every step.
    EXPECT_EQ(box.GetContactCount() - before, 4);
    for (int k : {0, 1, 4, 5}) {
        EXPECT_TRUE(box.IsGrounded(k)) << k;
        EXPECT_EQ(box.GetVelocity(k), Vector::Zero()) << k;
        EXPECT_NEAR(box.GetCorner(k).y(), 0.0f, 0.02f) << k;
    }
    for (int k : {2, 3, 6, 7}) EXPECT_FALSE(box.IsGrounded(k)) << k;
    EXPECT_NEAR(box.GetCentre().y(), 0.5f, 0.02f);

    // The next step's integration leaves the pinned corners without
    // gravity: seen from the probe's contact test, before any ground work.
    std::array<float, 8> was{};
    for (int k = 0; k < 8; ++k) was[size_t(k)] = box.GetCorner(k).y();
    ProbeLog log;
    log.contact = false;
    ScopedLog scoped(log);
    struct Seen {
        static bool Probe(CSpringBox* b, uint8_t mode)
        {
            if (mode == 1) {
                // Each pass appends a fresh row and fills just one entry in it, so corner k's
                // height ends up at heights[k][k]. Eight rows in total also prove that the contact
                // test ran exactly once in the step.
                for (int k = 0; k < 8; ++k) g_log->heights.emplace_back()[size_t(k)] = b->GetCorner(k).y();
            }
            // Reporting no contact keeps ground work out of this step, so the heights show the
            // integration alone.
            return false;
        }
    };
    box.SetProbe(&Seen::Probe);
    box.Step();
    ASSERT_EQ(log.heights.size(), 8u);
    // The limit of 0.01 separates a corner that stays put from one that took a step of gravity.
    for (int k : {0, 1, 4, 5}) EXPECT_GT(log.heights[size_t(k)][size_t(k)] - was[size_t(k)], -0.01f) << k;
    for (int k : {2, 3, 6, 7}) EXPECT_LT(log.heights[size_t(k)][size_t(k)] - was[size_t(k)], -0.01f) << k;
}

TEST(SpringBox, ThePinnedPassLeavesGroundedCornersWhereTheyAre)
{
    CSpringBox box;
    // The centre at 0.3 and a half height of 0.5 put the lower corners at -0.2, already under the
    // ground before the first step.
    Matrix m = Placed({0, 0.3f, 0});
    InitBox(box, m, {0.5f, 0.5f, 0.5f});
    box.Step(); // the lower corners go below the ground and are pinned
    for (int k : {0, 1, 4, 5}) ASSERT_TRUE(box.IsGrounded(k));
    // Stretch the box so that every spring pulls.
    for (int k : {2, 3, 6, 7}) box.CornerAt(k).y() += 0.5f;
    std::array<Vector, 8> was;
    for (int k = 0; k < 8; ++k) was[size_t(k)] = box.GetCorner(k);
    // With true, grounded corners act as fixed anchors and the free ones do all the moving. With
    // false, the same stretched springs also pull the grounded corners up.
    box.Relax(true);
    for (int k : {0, 1, 4, 5}) EXPECT_EQ(box.GetCorner(k), was[size_t(k)]) << k;
    for (int k : {2, 3, 6, 7}) EXPECT_LT(box.GetCorner(k).y(), was[size_t(k)].y()) << k;
    box.Relax(false);
    for (int k : {0, 1, 4, 5}) EXPECT_GT(box.GetCorner(k).y(), was[size_t(k)].y()) << k;
}

// A long box tilted so that two corners hang far below the others.
Eigen::Matrix3f Tilt()
{
    return (Eigen::AngleAxisf(std::numbers::pi_v<float> / 6, Eigen::Vector3f::UnitZ()) *
            Eigen::AngleAxisf(std::numbers::pi_v<float> / 18, Eigen::Vector3f::UnitX()))
        .toRotationMatrix();
}

TEST(SpringBox, TheLiftIsSharedAndLowerCornersSeeItFromTheHigherOnes)
{
    CSpringBox box;
    Matrix m = Placed({0, 0, 0}, Tilt());
    InitBox(box, m, {2.0f, 0.5f, 0.5f});
    // Without gravity, and with the springs at their rest lengths, the corners are still where
    // Init put them when probing starts, so the order worked out below holds during the step.
    box.SetGravity(0.0f);
    std::array<int, 8> order{0, 1, 2, 3, 4, 5, 6, 7};
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return box.GetCorner(a).y() > box.GetCorner(b).y(); });
    const int lowest = order[7], second = order[6], third = order[5];
    ProbeLog log;
    // The second-lowest corner lies 0.4 below the ground, the third above it.
    log.groundHeight = box.GetCorner(second).y() + 0.4f;
    ASSERT_GT(box.GetCorner(third).y(), log.groundHeight);
    ScopedLog scoped(log);
    box.SetProbe(&LoggingProbe);
    box.Step();

    // Highest to lowest.
    ASSERT_EQ(log.corners.size(), 8u);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(log.corners[i], order[i]) << i;
    const std::array<float, 8>& before = log.heights[6]; // at the second-lowest's turn
    const std::array<float, 8>& after = log.heights[7];  // at the lowest's turn
    // A corner 0.4 deep rises by 0.2 itself and takes each other corner up by 0.1. Row 6 was taken
    // before that lift and row 7 after it, so their difference is the lift alone.
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(after[size_t(k)] - before[size_t(k)], k == second ? 0.2f : 0.1f, 1e-4f) << k;
    // The lowest corner meets the ground already raised by 0.1.
    EXPECT_GT(after[size_t(lowest)], before[size_t(lowest)]);
    EXPECT_EQ(box.GetContactCount(), 2);
    EXPECT_TRUE(box.IsGrounded(second));
    EXPECT_TRUE(box.IsGrounded(lowest));
    EXPECT_FLOAT_EQ(box.GetGroundHeight(), log.groundHeight);
}

// The largest velocity difference between the two boxes, over all corners, shows whether the
// rebound was handed out.
TEST(SpringBox, AStillCornerGetsNoExtraImpulse)
{
    // Two boxes end the step in the same place; one got there by a tiny
    // velocity of its lowest corner, the other by moving that corner. Only
    // a velocity above 0.00001 hands a rebound to the box.
    for (float speed : {0.000009f, 0.001f}) {
        Matrix ma = Placed({0, 0, 0}, Tilt()), mb = Placed({0, 0, 0}, Tilt());
        CSpringBox a, b;
        InitBox(a, ma, {2.0f, 0.5f, 0.5f});
        InitBox(b, mb, {2.0f, 0.5f, 0.5f});
        a.SetGravity(0.0f);
        b.SetGravity(0.0f);
        int lowest = 0;
        for (int k = 1; k < 8; ++k) lowest = a.GetCorner(k).y() < a.GetCorner(lowest).y() ? k : lowest;
        // Towards the centre: up and inwards.
        const Vector towards = (a.GetCentre() - a.GetCorner(lowest)).normalized() * speed;
        a.VelocityAt(lowest) = towards;
        // Moves the corner by what the velocity adds in one step, so both boxes meet the ground in
        // the same pose and differ just in that velocity.
        b.CornerAt(lowest) += towards;
        ProbeLog log;
        log.groundHeight = a.GetCorner(lowest).y() + 0.3f;
        ScopedLog scoped(log);
        a.SetProbe(&LoggingProbe);
        b.SetProbe(&LoggingProbe);
        a.Step();
        b.Step();
        float difference = 0.0f;
        for (int k = 0; k < 8; ++k) difference = std::max(difference, (a.GetVelocity(k) - b.GetVelocity(k)).norm());
        if (speed < CSpringBox::kStillVelocity) {
            EXPECT_LT(difference, 1e-6f) << speed;
        } else {
            EXPECT_GT(difference, 1e-4f) << speed;
        }
    }
}

// Step writes the box's orientation into the matrix and clears the translation, even for a box
// placed at (3, 10, 4). An unrotated box does not give back the identity: its diagonal becomes
// (-1, -1, 1), while a half turn about y gives (-1, 1, -1).
TEST(SpringBox, TheRotationsFirstColumnTurnsWithTheZAxis)
{
    struct Case {
        Eigen::Matrix3f rotation;
        Eigen::Vector3f diagonal;
    };
    const Case cases[] = {
        {Eigen::Matrix3f::Identity(), {-1, -1, 1}},
        {Eigen::AngleAxisf(std::numbers::pi_v<float>, Eigen::Vector3f::UnitY()).toRotationMatrix(), {-1, 1, -1}},
    };
    for (const Case& c : cases) {
        CSpringBox box;
        Matrix m = Placed({3, 10, 4}, c.rotation);
        InitBox(box, m, {0.5f, 0.5f, 0.5f});
        box.Step();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(m(i, i), c.diagonal[i], 1e-5f) << i;
        EXPECT_TRUE((m.block<3, 1>(0, 3).isZero()));
        EXPECT_FLOAT_EQ(m(3, 3), 1.0f);
    }
}

// The pending velocity takes no part in the movement of the step that applies it: the centre still
// falls by one step of gravity, and the velocities are replaced afterwards. It is used up by that
// one step.
TEST(SpringBox, ThePendingVelocityReplacesEveryCornersAfterTheStep)
{
    CSpringBox box;
    Matrix m = Placed({0, 10, 0});
    InitBox(box, m, {0.5f, 0.5f, 0.5f});
    box.SetPendingVelocity(Vector(0.1f, 0.2f, 0.3f, 0));
    const float moved = box.Step();
    for (int k = 0; k < 8; ++k) EXPECT_EQ(box.GetVelocity(k), Vector(0.1f, 0.2f, 0.3f, 0)) << k;
    EXPECT_FALSE(box.HasPendingVelocity());
    // Falling in the air: each corner dropped by the gravity.
    EXPECT_NEAR(box.GetCentreMovement().y(), CSpringBox::kGravity, 1e-5f);
    // Step returns the squared distance the centre moved, not the distance.
    EXPECT_NEAR(moved, CSpringBox::kGravity * CSpringBox::kGravity, 1e-7f);
    EXPECT_EQ(box.GetStepCount(), 1);
}

TEST(SpringBox, TheTopBitsOfTheRandomValueChooseTheCorner)
{
    // 5 << 29 puts 5 in the top three bits, and the low bits are filled to show that they have no
    // say in the choice.
    SetRandomSource([] { return (5u << 29) | 0x1234u; });
    CSpringBox box;
    Matrix m = Placed({0, 0, 0});
    InitBox(box, m, {0.5f, 0.5f, 0.5f});
    box.AddImpulseToRandomCorner(Vector(1, 2, 3, 0));
    // The source is global, so the fixed one must not stay for later tests.
    SetRandomSource({});
    for (int k = 0; k < 8; ++k) EXPECT_EQ(box.GetVelocity(k), k == 5 ? Vector(1, 2, 3, 0) : Vector::Zero()) << k;
    box.AddVelocity(Vector(0, 1, 0, 0));
    EXPECT_EQ(box.GetVelocity(0), Vector(0, 1, 0, 0));
    EXPECT_EQ(box.GetVelocity(5), Vector(1, 3, 3, 0));
}

TEST(SpringBox, TheRadialImpulseWeighsTheHorizontalDistance)
{
    CSpringBox box;
    Matrix m = Placed({0, 0, 0});
    InitBox(box, m, {0.5f, 0.5f, 0.5f});
    // Corners 5 and 6 share (x, z) = (0.5, 0.5) one above the other.
    box.AddRadialImpulse(Vector(2, 4, 6, 0), Vector(0.5f - 1.4f, 30.0f, 0.5f, 0), 2.8f);
    EXPECT_TRUE(box.GetVelocity(5).isApprox(Vector(1, 2, 3, 0), 1e-5f));
    EXPECT_TRUE(box.GetVelocity(6).isApprox(Vector(1, 2, 3, 0), 1e-5f));
    box.ClearVelocities();
    // Corners 5 and 6 now lie right on the radius. Corners 1 and 2 are about 2.97 away, where an
    // unclamped weight would go negative and pull them.
    box.AddRadialImpulse(Vector(2, 4, 6, 0), Vector(0.5f - 2.8f, 0.0f, 0.5f, 0), 2.8f);
    for (int k : {1, 2, 5, 6}) EXPECT_NEAR(box.GetVelocity(k).norm(), 0.0f, 1e-5f) << k;
    for (int k : {0, 3, 4, 7}) EXPECT_GT(box.GetVelocity(k).norm(), 0.1f) << k;
    // No radius, no push.
    box.ClearVelocities();
    box.AddRadialImpulse(Vector(2, 4, 6, 0), Vector(0, 0, 0, 0), 0.0f);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(box.GetVelocity(k), Vector::Zero());
}

TEST(SpringBox, AStepAllocatesNothing)
{
    CSpringBox box;
    Matrix m = Placed({0, 1, 0});
    InitBox(box, m, {0.5f, 0.5f, 0.5f});
    ProbeLog log;
    ScopedLog scoped(log);
    // Keeps no records, because a growing log could allocate and blur the count.
    struct Quiet {
        static bool Probe(CSpringBox* b, uint8_t mode)
        {
            if (mode == 0) b->GetProbeCollider().GetHitResult().point.y() = 0.0f;
            return true;
        }
    };
    box.SetProbe(&Quiet::Probe);
    // One step runs before the count is read, so one-time set-up is left out of the measurement.
    box.Step();
    const uint64_t before = pel::GetHeapCounts().handedOut;
    for (int i = 0; i < 50; ++i) box.Step();
    EXPECT_EQ(pel::GetHeapCounts().handedOut, before);
}

} // namespace springboxtest
