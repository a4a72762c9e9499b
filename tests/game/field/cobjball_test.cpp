/*
 * Drives thrown balls and items frame by frame through scripted sweeps and a fake rule view, then
 * reads back the body, the model and what the rules were told. Most tests place an object with
 * Make, script the sweep answers and call Frame until something happens; the manager tests let
 * CObjMng run the frames instead. Views, the current stage, the main game and the sweep function
 * are globals, so each fixture installs them before a test and takes them out again before its
 * members die. The tests at the end swap the fake view for the live one, first over a bare data
 * record and then with real ball and dog objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "support/memoryarc.h"
#include "../../render/model/modelfixture.h"
#include "disc/arcbuilder.h"
#include "game/chara/charafakes.h"
#include "game/chara/chit.h"
#include "game/field/cball.h"
#include "game/field/cobjball.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/fieldmap.h"
#include "game/field/fieldsweep.h"
#include "game/field/scenegamestate.h"
#include "geom/collision/ctcollider.h"
#include "mapfakes/quietfarmmapmanager.h"
#include "rules/map/dogobject.h"
#include "rules/map/livecharaservices.h"
#include "rules/map/mapprops.h"
#include "rules/state/animalrecord.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livegamestateview.h"
#include "rules/state/livescenestate.h"
#include "storage/arc/carcmng.h"
#include "ui/gamestateview.h"
#include "zem/zemwriter.h"

namespace objballtest {

namespace zw = pel::zemw;
using Vector = CBall::Vector;
using Vec3 = Eigen::Vector3f;

constexpr int32_t kBallMap = 2;
// Stage 0 shows map 2; its origin.
constexpr int32_t kBallStage = 0;
// World coordinates of the corner of tile (0, 0). OverTile adds 5 units per tile to it, and the
// blocked tile test subtracts it to get a tile number back.
constexpr float kOriginX = -320.0f;
constexpr float kOriginZ = -220.0f;

// A box of half extents 1 with one mesh.
zw::Bytes BallImage()
{
    zw::NodeDesc root;
    root.name = "root";
    zw::NodeDesc mesh;
    mesh.name = "mesh";
    root.children.push_back(mesh);
    zw::Chunk modl("MODL");
    // The box fixes the radii the tests expect: its half diagonal is sqrt(3), about 1.732. A ball
    // takes that plus 0.01, an ordinary thrown item half of it plus 0.01.
    modl.Add(zw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    modl.Add(modeltest::Material("m", "prog"));
    modl.Add(modeltest::Mesh(1, 0));
    return zw::Image({zw::Version(3, 1.0f), modl});
}

// The hit registry as the ball sweeps it: each query noted by its shape,
// answered by the script.
class Sweeps {
public:
    struct Hit {
        // The defaults describe level ground without attributes, so an answer that gives just a
        // point means a floor hit.
        Vec3 point = Vec3::Zero();
        Vec3 normal = Vec3::UnitY();
        uint32_t group = 0;
    };
    using Answer = std::function<std::optional<Hit>(uint32_t type, pel::CTGeom& shape)>;

    Sweeps()
    {
        // The lambda captures this, so a Sweeps must stay where it was built while it is
        // installed, and the destructor has to take the function out again.
        SetFieldSweep([this](uint32_t query, pel::CTCollider& shape, int, uint32_t groups) -> CHit* {
            pel::CTGeom* geom = shape.GetWorldShape();
            // Noted before the script is asked, so misses are logged too and Count tells how often
            // a shape was swept, not how often it hit.
            queries.push_back({query, groups, shape.GetType()});
            // Cleared before any early return, so that a miss can't leave the hit of an earlier
            // sweep in the collider.
            shape.GetHitResult().Reset();
            if (!answer || geom == nullptr) return nullptr;
            const std::optional<Hit> hit = answer(shape.GetType(), *geom);
            if (!hit) return nullptr;
            pel::CTHitResult& r = shape.GetHitResult();
            // The fourth component is 1 for the point and 0 for the normal, a position and a
            // direction in homogeneous coordinates.
            r.point = pel::CTVector(hit->point.x(), hit->point.y(), hit->point.z(), 1);
            r.normal = pel::CTVector(hit->normal.x(), hit->normal.y(), hit->normal.z(), 0);
            r.group = hit->group;
            r.found = true;
            // The caller gets a pointer to a member that stays owned here; a non-null result marks
            // the hit and the details travel in the collider's result.
            return &m_hit;
        });
    }
    ~Sweeps() { SetFieldSweep({}); }

    // Flat ground at `height` for spheres and downward rays.
    static Answer Ground(float height)
    {
        return [height](uint32_t type, pel::CTGeom& shape) -> std::optional<Hit> {
            if (type == pel::kCTRay) {
                const auto& ray = static_cast<pel::CTRay&>(shape);
                // Only the origin's height is compared; the ray's direction is taken to be
                // downward and isn't read. An origin exactly on the ground still hits.
                if (ray.origin.y() < height) return std::nullopt;
                return Hit{{ray.origin.x(), height, ray.origin.z()}};
            }
            const auto& s = static_cast<pel::CTSphere&>(shape);
            // A sphere hits once its lowest point reaches the ground. With a radius of 1.742 over
            // ground at 0, a centre at 6 misses and one at 1.7 hits.
            if (s.centre.y() - s.radius > height) return std::nullopt;
            return Hit{{s.centre.x(), height, s.centre.z()}};
        };
    }
    // Spheres below `height` are in water.
    static Answer Water(float height)
    {
        return [height](uint32_t type, pel::CTGeom& shape) -> std::optional<Hit> {
            // Rays find nothing in water, and a sphere counts as in it by its centre, not its
            // lowest point. A centre exactly at the height is still outside.
            if (type != pel::kCTSphere || static_cast<pel::CTSphere&>(shape).centre.y() >= height) return std::nullopt;
            return Hit{Vec3::Zero(), Vec3::UnitY(), CObjBall::kWaterAttribute};
        };
    }

    size_t Count(uint32_t type) const
    {
        size_t n = 0;
        for (const Query& q : queries) n += q.type == type ? 1 : 0;
        return n;
    }

    struct Query {
        uint32_t query;
        uint32_t groups;
        uint32_t type;
    };
    // May be left empty, in which case every sweep misses. It is looked up at each sweep, so a
    // test can change it between frames.
    Answer answer;
    std::vector<Query> queries;

private:
    CHit m_hit{0};
};

// The rules as the ball reads them.
class BallView : public SceneGameState {
public:
    bool AddSpawnPoint(std::span<const uint8_t>) override { return false; }
    void ClearSpawnPoints() override {}
    int32_t GetLateNightSeason() const override { return 0; }
    int32_t GetHoneySlotState(int32_t) const override { return -1; }
    void SetHoneySlotPosition(int32_t, int16_t, int16_t) override {}
    int32_t GetClockHour() const override { return hour; }

    MapTileGrid GetMapData(int32_t mapId) const override
    {
        // Any other map gets an empty grid, so tiles can block only on the ball's own map.
        if (mapId != kBallMap) return {};
        return {cells, index, width, height};
    }
    using SceneGameState::GetStageMapId;
    int32_t GetStageMapId(int32_t mapId) const override { return mapId == kBallMap ? kBallStage : 0; }
    bool GetBallPosition(MapPosition& out) const override
    {
        out = stored;
        return true;
    }
    void SetBallPosition(const MapPosition& at) override
    {
        stored = at;
        ++writes;
    }
    bool SetBallObjectPosition(int32_t x, int32_t y) override
    {
        // Refuses without touching fixedX or fixedY, which lets a test see that a missing object
        // 89 left them alone.
        if (!hasBallObject) return false;
        fixedX = x;
        fixedY = y;
        return true;
    }
    bool IsBallObjectMoving() const override { return moving; }
    void StopBallObject() override { moving = false; }
    void NotifyBallThrown(int32_t index, const MapPosition& at) override { notices.push_back({index, at}); }
    void RequestBallRemoval(int32_t value) override { removals.push_back(value); }

    // A grid of width x height free tiles, records tile by tile.
    void Free(int32_t w, int32_t h)
    {
        width = w;
        height = h;
        // Zeroed records are free tiles. The index table is emptied as well, so that Block can
        // find a record from its row and column alone.
        cells.assign(size_t(w) * size_t(h) * MapTileGrid::kCellSize, 0);
        index.clear();
    }
    void Block(int32_t column, int32_t row)
    {
        const size_t at = (size_t(row) * size_t(width) + size_t(column)) * MapTileGrid::kCellSize;
        // A nonzero byte 4 blocks the tile. With records of 6 bytes and a grid 10 wide, tile (3,
        // 2) is record 23 and its byte lies at 23 * 6 + 4 = 142. Free must have sized the grid
        // first.
        cells[at + 4] = 1;
    }

    std::vector<uint8_t> cells;
    std::vector<uint8_t> index;
    int32_t width = 0;
    int32_t height = 0;
    // Noon lies inside the hours in which pets are told, so a test has to change it to silence
    // them.
    int32_t hour = 12;
    MapPosition stored{kBallMap, 0.0f, 0.0f};
    int writes = 0;
    bool hasBallObject = true;
    int32_t fixedX = 0;
    int32_t fixedY = 0;
    // Starts set, as for a ball in flight. StopBallObject clears it for good, so a test that
    // throws again has to set it itself.
    bool moving = true;
    std::vector<std::pair<int32_t, MapPosition>> notices;
    std::vector<int32_t> removals;
};

class PetCount : public GameStateView {
public:
    int32_t GetPetCapacity() const override { return capacity; }
    // Sets how many pets are told of a landed ball: 3 gives the indices 53, 54 and 55.
    int32_t capacity = 3;
};

// One frame as the object manager runs it.
void Frame(CObjBall& ball)
{
    // The step moves the object first and the matrices follow; in the reverse order they would lag
    // one frame behind m_translation.
    ball.Update(1.0f / 60.0f);
    ball.UpdateTransformsFromParent(true);
}

// The world point over tile (column, row) of stage 0.
Vec3 OverTile(int32_t column, int32_t row, float y)
{
    // Tiles are 5 units wide and 2.5 leads to the centre. Tile (3, 2) gives x = -320 + 15 + 2.5 =
    // -302.5 and z = -220 + 10 + 2.5 = -207.5.
    return {kOriginX + 5.0f * float(column) + 2.5f, y, kOriginZ + 5.0f * float(row) + 2.5f};
}

class BallTest : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The same program name that BallImage gives its material.
        modeltest::ProgramDesc d{"prog"};
        d.fixedSize = 388;
        Program(d);
        SetSceneGameState(&view);
        SetGameStateView(&pets);
        services.mapId = kBallMap;
        SetCurrentStage(kBallStage, kBallStage);
        CTaskMainGame::SetInstance(&game);
    }
    void TearDown() override
    {
        // The globals point at members of this fixture, so they are cleared here, while those
        // members still exist.
        CTaskMainGame::SetInstance(nullptr);
        ClearCurrentStage();
        SetGameStateView(nullptr);
        SetSceneGameState(nullptr);
        ModelTest::TearDown();
    }

    template <class T = CObjBall, class... Args>
    std::unique_ptr<T> Make(const Vec3& at, bool noProbe, Args... args)
    {
        auto made = std::make_unique<T>(image, args..., false);
        // The place and the map are set before StartPhysics, since the body starts from where the
        // model stands. The limit under which it counts as lost derives from that height too.
        made->m_root.m_translation = at;
        made->UpdateTransformsFromParent(true);
        made->SetMapId(kBallMap);
        // With noProbe the body gets no probe and begins at 25 contacts, past the point at which
        // pets are told.
        made->StartPhysics(noProbe);
        return made;
    }
    zw::Bytes image = BallImage();
    BallView view;
    PetCount pets;
    charatest::FakeCharaServices services;
    CTaskMainGame game;
    Sweeps sweeps;
};

TEST_F(BallTest, TheModelStandsHalfARadiusBelowTheBodysPreviousPositionAThrownItemAtIt)
{
    auto ball = Make({4, 50, 6}, false);
    CBall& body = *ball->GetBody();
    EXPECT_EQ(body.owner, ball.get());
    EXPECT_EQ(body.GetProbe(), &CObjBall::BallProbe);
    body.AddVelocity(Vector(1, 0, 0, 0));
    for (int i = 0; i < 3; ++i) {
        Frame(*ball);
        // The previous position is read after the frame, so the model trails the body by one step.
        // With a radius of about 1.742 the ball's model stands some 0.871 lower.
        const Vec3 expected = body.GetPreviousPosition().head<3>() - Vec3(0, body.GetRadius() * 0.5f, 0);
        EXPECT_TRUE(ball->m_root.m_translation.isApprox(expected)) << i;
    }
    // No answer is scripted, so these sweeps all miss and the ball moves undisturbed while still
    // sweeping at least once a frame.
    EXPECT_TRUE(sweeps.queries.size() >= 3);
    EXPECT_EQ(sweeps.queries[0].query, CObjBall::kSweepQuery);
    EXPECT_EQ(sweeps.queries[0].groups, CObjBall::kContactGroups);

    auto thrown = Make<CObjItemThrow>({4, 50, 6}, false, 29);
    EXPECT_EQ(thrown->GetBody()->GetProbe(), &CObjItemThrow::ThrowProbe);
    Frame(*thrown);
    EXPECT_EQ(thrown->m_root.m_translation, Vec3(thrown->GetBody()->GetPreviousPosition().head<3>()));
}

TEST_F(BallTest, ThrownItemsOfTheLargeKindsHaveRadiusFiveOthersTheirHalfBox)
{
    // For these two kinds the box of the image plays no part in the radius.
    for (int32_t item : {190, 23}) {
        EXPECT_EQ(Make<CObjItemThrow>({0, 0, 0}, false, item)->GetBody()->GetRadius(), 5.0f) << item;
    }
    auto own = Make<CObjItemThrow>({0, 0, 0}, false, 29);
    // Half of the box's half diagonal: sqrt(3) / 2 equals sqrt(0.75), about 0.866, so the radius
    // is about 0.876. The ball below keeps the whole diagonal and comes to about 1.742.
    EXPECT_FLOAT_EQ(own->GetBody()->GetRadius(), std::sqrt(0.75f) + 0.01f);
    EXPECT_FLOAT_EQ(Make({0, 0, 0}, false)->GetBody()->GetRadius(), std::sqrt(3.0f) + 0.01f);
}

// Frames of a ball moving at `velocity` without gravity until its body
// has collided; the displacement of the frame before the rebound.
std::optional<Vec3> RunToRebound(CObjBall& ball, int frames)
{
    CBall& body = *ball.GetBody();
    for (int i = 0; i < frames && !body.collided; ++i) {
        // Both positions are taken before the frame because the step overwrites them. A body that
        // has collided before the call yields no value, as does one that never collides.
        const Vec3 previous = body.GetPreviousPosition().head<3>();
        const Vec3 start = body.GetPosition().head<3>();
        Frame(ball);
        if (body.collided) return start - previous;
    }
    return std::nullopt;
}

TEST_F(BallTest, ABlockedTileSendsItStraightBackAtThreeTenthsOfItsLastDisplacement)
{
    view.Free(10, 10);
    view.Block(3, 2);
    auto ball = Make(OverTile(2, 2, 50), false);
    CBall& body = *ball->GetBody();
    // Without gravity the displacement stays level and equals the velocity, so the rebound can be
    // computed exactly.
    body.SetGravity(0.0f);
    body.AddVelocity(Vector(0.75f, 0, 0.25f, 0));
    const std::optional<Vec3> moved = RunToRebound(*ball, 20);
    ASSERT_TRUE(moved.has_value());
    // The last displacement is (0.75, 0, 0.25), which makes the velocity after the rebound
    // (-0.225, 0, -0.075). All components turn round, not just the one across the tile's edge.
    EXPECT_TRUE(body.GetVelocity().head<3>().isApprox(-0.3f * *moved));
    // The tile seen was the blocked one, under the previous position.
    EXPECT_EQ(int32_t(body.GetPreviousPosition().x() - 0.75f - kOriginX) / 5, 3);
    // Accepts an empty log or one that ends in a ray, and rejects one in which a sphere sweep came
    // last.
    EXPECT_TRUE(sweeps.queries.empty() || sweeps.queries.back().type == pel::kCTRay);

    // Without a main game no tile is read.
    CTaskMainGame::SetInstance(nullptr);
    auto free = Make(OverTile(2, 2, 50), false);
    free->GetBody()->SetGravity(0.0f);
    free->GetBody()->AddVelocity(Vector(0.75f, 0, 0, 0));
    // Twenty frames of 0.75 are 15 units, which would take it right across the blocked tile, so a
    // tile read would show as a rebound.
    EXPECT_FALSE(RunToRebound(*free, 20).has_value());
}

TEST_F(BallTest, ASecondWallHitKeepsTheVelocityButTheStepStillHandlesTheGround)
{
    auto ball = Make({0, 1, 0}, false);
    CBall& body = *ball->GetBody();
    body.SetGravity(0.0f);
    body.AddVelocity(Vector(1, 0, 0, 0));
    Frame(*ball);
    EXPECT_EQ(body.GetContactCount(), 0);
    sweeps.answer = [](uint32_t type, pel::CTGeom&) -> std::optional<Sweeps::Hit> {
        if (type != pel::kCTSphere) return std::nullopt;
        // The normal is 2 long on purpose of the check below: the rebound is still 0.3 of the last
        // step, so the normal's length must not scale it.
        return Sweeps::Hit{Vec3::Zero(), Vec3(-2, 0, 0), 0};
    };
    Frame(*ball);
    EXPECT_TRUE(body.collided);
    // The displacement before the hit was (1, 0, 0), and -0.3 times that is the new velocity.
    EXPECT_TRUE(body.GetVelocity().isApprox(Vector(-0.3f, 0, 0, 0)));
    EXPECT_EQ(body.GetContactCount(), 1);
    Frame(*ball);
    // Only the ground's halving, no second rebound.
    EXPECT_TRUE(body.GetVelocity().isApprox(Vector(-0.15f, 0, 0, 0)));
    EXPECT_EQ(body.GetContactCount(), 2);
    // Rays miss under this script but are logged all the same. Their number matches the two
    // contacts counted.
    EXPECT_EQ(sweeps.Count(pel::kCTRay), 2u);
}

TEST_F(BallTest, ABallIsLostTwentyBelowItsReferencePointOnce)
{
    struct Case {
        bool water;
        // Read only for the dry case. The reference point begins 30 below the start, so a ball
        // from 100 has it at 70 and is lost under 50.
        float lostBelow; // the height it is lost under
    };
    for (const Case& c : {Case{false, 50.0f}, Case{true, 0.0f}}) {
        view.removals.clear();
        sweeps.answer = c.water ? Sweeps::Water(90.0f) : Sweeps::Answer{};
        auto ball = Make({0, 100, 0}, false);
        CBall& body = *ball->GetBody();
        float before = 0.0f, earlier = 0.0f;
        for (int i = 0; i < 3000 && body.active; ++i) {
            earlier = before;
            // Taken before the frame, because the loss is judged on the height at which the frame
            // begins. Keeping the height before that too shows that the limit was crossed just
            // then and not earlier.
            before = body.GetPosition().y();
            Frame(*ball);
        }
        ASSERT_FALSE(body.active) << c.water;
        EXPECT_EQ(body.IsInWater(), c.water);
        // Entering water moves the reference point to the place of entry, so the limit moves with
        // it: an entry at 89 means lost under 69.
        const float limit = c.water ? body.GetReferencePoint().y() - 20.0f : c.lostBelow;
        if (c.water) {
            // The entry point, just under the water line.
            EXPECT_LT(body.GetReferencePoint().y(), 90.0f);
            EXPECT_GT(body.GetReferencePoint().y(), 88.0f);
        }
        EXPECT_LT(before, limit) << c.water;
        EXPECT_GE(earlier, limit) << c.water;
        EXPECT_EQ(body.GetProbe(), nullptr);
        EXPECT_EQ(ball->GetMapId(), CObjBall::kNoMap);
        // Further frames of a lost ball must not ask for its removal again, hence exactly one
        // entry in the list.
        for (int i = 0; i < 10; ++i) Frame(*ball);
        EXPECT_EQ(view.removals, std::vector<int32_t>{0}) << c.water;
    }
}

TEST_F(BallTest, ThePetsAreToldOnceAtTwentyFourContactsFromSixToTwentyFiftyNine)
{
    struct Case {
        int32_t hour;
        bool told;
    };
    // The hours on either side of both limits: 6 and 20 are inside, 5 and 21 outside.
    for (const Case& c : {Case{5, false}, Case{6, true}, Case{20, true}, Case{21, false}}) {
        view.notices.clear();
        view.moving = true;
        view.hour = c.hour;
        sweeps.answer = Sweeps::Ground(0.0f);
        auto ball = Make({0, 6, 0}, false);
        CBall& body = *ball->GetBody();
        int toldAt = -1;
        for (int i = 0; i < 300; ++i) {
            const size_t before = view.notices.size();
            // Sampled before the frame to catch the very frame in which the flag drops; the
            // contact count is compared while it still has that frame's value.
            const bool movingBefore = view.moving;
            Frame(*ball);
            if (movingBefore && !view.moving) {
                EXPECT_EQ(body.GetContactCount(), 24) << c.hour;
                toldAt = body.GetContactCount();
            }
            if (view.notices.size() != before) {
                EXPECT_EQ(body.GetContactCount(), 24) << c.hour;
            }
        }
        EXPECT_GT(body.GetContactCount(), 100);
        // The probe goes once the ball has settled, yet the contact count keeps rising past 100
        // without it.
        EXPECT_EQ(body.GetProbe(), nullptr);
        EXPECT_EQ(toldAt, 24) << c.hour;
        // The ball object is stopped at every hour; only the notices depend on the clock.
        EXPECT_FALSE(view.moving) << c.hour;
        if (!c.told) {
            EXPECT_TRUE(view.notices.empty()) << c.hour;
            continue;
        }
        ASSERT_EQ(view.notices.size(), 3u) << c.hour;
        for (int32_t k = 0; k < 3; ++k) {
            // One notice per pet in rising order, beginning at object index 53.
            EXPECT_EQ(view.notices[size_t(k)].first, 53 + k);
            EXPECT_EQ(view.notices[size_t(k)].second.mapId, view.stored.mapId);
        }
    }
    // Without the flag set nobody is told.
    view.notices.clear();
    // view.moving is still false from the last case, so at noon the cleared flag alone separates
    // this ball from those that were announced.
    view.hour = 12;
    auto quiet = Make({0, 6, 0}, false);
    for (int i = 0; i < 100; ++i) Frame(*quiet);
    EXPECT_TRUE(view.notices.empty());
}

TEST_F(BallTest, ABallWithoutAProbeLiesStillAndTellsNoPet)
{
    auto ball = Make({0, 6, 0}, true);
    CBall& body = *ball->GetBody();
    EXPECT_EQ(body.GetProbe(), nullptr);
    // Starting one above 24 means the count never equals it while rising, so neither the notices
    // nor the stop of the ball object are set off.
    EXPECT_EQ(body.GetContactCount(), 25);
    for (int i = 0; i < 100; ++i) Frame(*ball);
    EXPECT_GT(body.GetContactCount(), 25);
    EXPECT_TRUE(view.notices.empty());
    EXPECT_TRUE(view.moving);
    EXPECT_TRUE(sweeps.queries.empty());
}

TEST_F(BallTest, ThePositionIsWrittenOnlyWhileItsMapIsTheCurrentArea)
{
    auto ball = Make(OverTile(20, 30, 6), false);
    Frame(*ball);
    EXPECT_EQ(view.writes, 1);
    const Vec3& model = ball->m_root.m_translation;
    // The expected position comes from the model, which stands half a radius under the body, and
    // not from the body itself.
    const MapPosition expected = WorldToMapPosIn(kBallStage, {model.x(), model.y(), model.z()});
    EXPECT_EQ(view.stored.mapId, expected.mapId);
    EXPECT_EQ(view.stored.x, expected.x);
    EXPECT_EQ(view.stored.y, expected.y);
    // Object 89 takes 16.16 fixed point: a map coordinate of 10 becomes 10 * 65536 = 655360.
    EXPECT_EQ(view.fixedX, int32_t(expected.x * 65536.0f));
    EXPECT_EQ(view.fixedY, int32_t(expected.y * 65536.0f));

    // Another area: the stored position stays and still places object 89.
    view.stored = {kBallMap, 10.0f, 20.0f};
    SetCurrentStage(4, 4);
    Frame(*ball);
    EXPECT_EQ(view.writes, 1);
    EXPECT_EQ(view.fixedX, 10 * 65536);
    EXPECT_EQ(view.fixedY, 20 * 65536);
    // Without object 89 nothing else is asked of it.
    view.hasBallObject = false;
    view.fixedX = 0;
    Frame(*ball);
    EXPECT_EQ(view.fixedX, 0);
}

TEST_F(BallTest, ABallOfAnotherMapDrawsNothing)
{
    auto ball = Make({0, 0, 0}, true);
    auto thrown = Make<CObjItemThrow>({0, 0, 0}, true, 29);
    const Eigen::Matrix4f identity = Eigen::Matrix4f::Identity();
    for (CObjBall* model : {ball.get(), static_cast<CObjBall*>(thrown.get())}) {
        Log().Clear();
        model->DrawWithMatrices(*ctx, identity, identity);
        EXPECT_EQ(DrawCount(), 1u);
        // The object keeps map 2 while the shown map becomes 5. That mismatch suppresses both the
        // normal draw and the silhouette.
        services.mapId = 5;
        Log().Clear();
        model->DrawWithMatrices(*ctx, identity, identity);
        model->DrawSilhouette(*ctx, identity, identity);
        EXPECT_EQ(DrawCount(), 0u);
        // Put back so that the second model's first draw is again on the shown map.
        services.mapId = kBallMap;
    }
}

TEST_F(BallTest, MalformedMapDataBlocksNothing)
{
    struct Case {
        const char* what;
        int32_t width, height;
        size_t records;
        std::vector<uint8_t> index;
        float x;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Every tile refers to record 7 while the grid holds just 2 records.
    const std::vector<uint8_t> pastCells(16, 7);
    for (const Case& c : {Case{"an index past the cells", 4, 4, 2, pastCells, 0.0f},
                          Case{"fewer records than tiles", 4, 4, 2, {}, 0.0f}, Case{"width 0", 0, 4, 16, {}, 0.0f},
                          Case{"a position not a number", 4, 4, 16, {}, nan}}) {
        view.width = c.width;
        view.height = c.height;
        view.cells.assign(c.records * SceneGameState::MapTileGrid::kCellSize, 0);
        // With all existing records blocking, a lookup that strayed into any of them would show up
        // as a collision.
        for (size_t r = 0; r < c.records; ++r) view.cells[r * 6 + 4] = 1; // every record blocks
        view.index = c.index;
        // Tile (3, 3) of a grid 4 wide is number 15, beyond a table of 2 records. Three steps of
        // 0.5 from its centre stay within it.
        Vec3 at = OverTile(3, 3, 50);
        at.x() += c.x;
        auto ball = Make(at, false);
        ball->GetBody()->SetGravity(0.0f);
        ball->GetBody()->AddVelocity(Vector(0.5f, 0, 0, 0));
        for (int i = 0; i < 3; ++i) Frame(*ball);
        EXPECT_FALSE(ball->GetBody()->collided) << c.what;
        EXPECT_FALSE(ball->GetBody()->HasPendingVelocity()) << c.what;
    }
    // The same grid whole blocks: the index table is read.
    view.width = 4;
    view.height = 4;
    // The cells are still the 16 blocking records of the last case, so every index of 1 now refers
    // to a record that exists.
    view.index.assign(16, 1);
    auto ball = Make(OverTile(1, 1, 50), false);
    Frame(*ball);
    Frame(*ball);
    EXPECT_TRUE(ball->GetBody()->collided);
}

TEST_F(BallTest, AThrownItemFallsUntilLostReportsWhereAndIsRemovedThen)
{
    struct Case {
        bool water;
    };
    for (const Case& c : {Case{false}, Case{true}}) {
        sweeps.queries.clear();
        // Both surfaces lie under the start at 40, so the item meets either one on its way down;
        // only the water changes its reference point.
        sweeps.answer = c.water ? Sweeps::Water(30.0f) : Sweeps::Ground(35.0f);
        auto item = Make<CObjItemThrow>({1, 40, 2}, false, 29);
        CBall& body = *item->GetBody();
        std::vector<Vec3> landed;
        body.landingCallback = [&](const WorldPos& at) { landed.push_back({at.x, at.y, at.z}); };
        std::vector<Vec3> destroyed;
        item->SetDestroyCallback([&](const WorldPos& at) { destroyed.push_back({at.x, at.y, at.z}); });
        float before = 0.0f, earlier = 0.0f;
        int frames = 0;
        while (frames < 3000 && !item->pendingRemoval) {
            earlier = before;
            before = body.GetPosition().y();
            Frame(*item);
            ++frames;
            // Active and not landed: it stays.
            if (body.active) {
                EXPECT_FALSE(item->pendingRemoval);
            }
        }
        ASSERT_TRUE(item->pendingRemoval) << c.water;
        EXPECT_FALSE(body.active);
        EXPECT_TRUE(item->HasLanded());
        // No ground ever stops it.
        EXPECT_EQ(sweeps.Count(pel::kCTRay), 0u);
        EXPECT_EQ(body.GetContactCount(), 0);
        // Without water the reference point is 30 below the start, 40 - 30 = 10, so this item is
        // lost under -10.
        const Vec3 reference = c.water ? body.GetReferencePoint() : Vec3(1, 10, 2);
        EXPECT_EQ(body.GetReferencePoint(), reference);
        if (c.water) {
            EXPECT_GT(reference.y(), 28.0f);
        }
        EXPECT_LT(before, reference.y() - 20.0f);
        EXPECT_GE(earlier, reference.y() - 20.0f);
        // The landing callback gets the reference point, not the place where the item was lost,
        // which is over 20 units lower.
        EXPECT_EQ(landed, std::vector<Vec3>{reference}) << c.water;
        EXPECT_EQ(item->GetLastPosition(), item->m_root.m_translation);
        for (int i = 0; i < 5; ++i) Frame(*item);
        EXPECT_EQ(landed.size(), 1u);
        // Copied because the item is gone after the reset, while the destroy callback's argument
        // is still to be compared with it.
        const Vec3 last = item->GetLastPosition();
        item.reset();
        EXPECT_EQ(destroyed, std::vector<Vec3>{last}) << c.water;
    }
}

TEST_F(BallTest, TheManagerRunsADestroyCallbackBeforeItReleasesTheItem)
{
    CObjMng objects;
    // The unique_ptr gives up ownership here because the manager releases the item when it takes
    // it off the list.
    auto* item = Make<CObjItemThrow>({0, 0, 0}, false, 29).release();
    std::vector<Vec3> destroyed;
    item->SetDestroyCallback([&](const WorldPos& at) { destroyed.push_back({at.x, at.y, at.z}); });
    objects.GetObjectSets().thrownItems.push_back(item);
    for (int i = 0; i < 3000 && !objects.GetObjectSets().thrownItems.empty(); ++i) objects.Update(1.0f / 60.0f);
    EXPECT_TRUE(objects.GetObjectSets().thrownItems.empty());
    ASSERT_EQ(destroyed.size(), 1u);
    // From a start at 0 the reference point is -30, so the item is lost under -50.
    EXPECT_LT(destroyed[0].y(), -50.0f);
}

TEST(BallRecord, TheLiveViewKeepsWholePixelsAndSaturates)
{
    auto data = std::make_unique<FARMMAIN::FarmMainData>();
    // The live view is built without arguments and reaches the data through this scope, so the
    // scope has to last as long as the view is used.
    FARMMAIN::ScopedLiveGame live(data.get());
    FARMMAIN::LiveSceneGameState view;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    view.SetBallPosition({kBallMap, -2.5f, 7.75f});
    // Rounded down and not toward zero: -2.5 becomes -3, where a plain cast would give -2.
    EXPECT_EQ(data->ball.x, -3);
    EXPECT_EQ(data->ball.y, 7);
    view.SetBallPosition({kBallMap, nan, 1e20f});
    // A value that isn't a number is stored as 0, and one too large for the field as the largest
    // int32_t.
    EXPECT_EQ(data->ball.x, 0);
    EXPECT_EQ(data->ball.y, std::numeric_limits<int32_t>::max());
    MapPosition back;
    ASSERT_TRUE(view.GetBallPosition(back));
    EXPECT_EQ(back.mapId, kBallMap);
    EXPECT_EQ(back.x, 0.0f);
    // Without a map manager there is no object 89 and no grid.
    EXPECT_FALSE(view.SetBallObjectPosition(1, 2));
    EXPECT_FALSE(view.IsBallObjectMoving());
    EXPECT_TRUE(view.GetMapData(kBallMap).cells.empty());
}

// The rules' map manager holding the dog and the ball objects.
class RoadManager : public mapfakes::QuietFarmMapManager {
public:
    RoadManager() { shownMap = kBallMap; }
    MapObject* GetObject(int index) override
    {
        const auto it = objects.find(index);
        // An unknown index gives null, so of the pets only those a test registers can react.
        return it != objects.end() ? it->second : nullptr;
    }
    FARMMAIN::MAP::CollisionMapView GetMapData(int32_t) override { return {cells.data(), nullptr, 200, 200, 0}; }
    void RequestBallRemoval(int32_t value) override { removals.push_back(value); }

    std::map<int, MapObject*> objects;
    // All zero, so no tile blocks and the ball comes down where it was dropped. The same grid is
    // returned for every map number.
    std::vector<uint8_t> cells = std::vector<uint8_t>(200 * 200 * 6);
    std::vector<int32_t> removals;
};

class BallMainRoad : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        // The ball spawned by the manager gets its model from the archive, so the image goes in
        // here instead of through a constructor.
        ASSERT_TRUE(b.AddData("it_common_015_00.zem", 0, BallImage()));
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        // Inside the hours from 6 to 20, otherwise the dog would not be told of the ball.
        data->calendar.hour = 12;
        SetSceneGameState(&view);
        SetGameStateView(&states);
        SetCharaServices(&services);
        FARMMAIN::MAP::MapManager::SetInstance(&manager);
        SetCurrentStage(kBallStage, kBallStage);
        CTaskMainGame::SetInstance(&game);
        CObjMng::SetInstance(&objects);
    }
    void TearDown() override
    {
        CObjMng::SetInstance(nullptr);
        CTaskMainGame::SetInstance(nullptr);
        ClearCurrentStage();
        FARMMAIN::MAP::MapManager::SetInstance(nullptr);
        SetCharaServices(nullptr);
        SetGameStateView(nullptr);
        SetSceneGameState(nullptr);
        // The archive was registered after the manager was created, so it goes first and the
        // manager after it.
        arc.reset();
        pel::DestroyArcMng();
        ModelTest::TearDown();
    }

    std::unique_ptr<FARMMAIN::FarmMainData> data = std::make_unique<FARMMAIN::FarmMainData>();
    // Declared after data because it is initialised from data's pointer, and so destroyed before
    // it.
    FARMMAIN::ScopedLiveGame live{data.get()};
    std::unique_ptr<pel_test::MemoryArc> arc;
    FARMMAIN::LiveSceneGameState view;
    FARMMAIN::LiveGameStateView states;
    FARMMAIN::MAP::LiveCharaServices services;
    RoadManager manager;
    CTaskMainGame game;
    CObjMng objects;
    Sweeps sweeps;
};

TEST_F(BallMainRoad, ABallTheRulesDropLandsAndSendsTheDogAfterIt)
{
    data->ball = {kBallMap, 100, 100};
    FARMMAIN::AnimalRecord record = FARMMAIN::AnimalRecord::MakeDog(u"Rex", 60, {kBallMap, 110.0f, 100.0f, 0});
    // The first index the ball notifies, which links this record to the dog.
    record.SetObjectIndex(53);
    FARMMAIN::MAP::DogObject dog(&manager, &record);
    FARMMAIN::MAP::BallObject ballObject(&manager, &data->ball);
    manager.objects[53] = &dog;
    manager.objects[89] = &ballObject;
    // Sets the moving flag; a ball that lands without it would tell nobody.
    ballObject.StartThrow(0);
    ASSERT_TRUE(ballObject.IsMoving());
    sweeps.answer = Sweeps::Ground(0.0f);

    ballObject.Drop();
    auto* ball = dynamic_cast<CObjBall*>(objects.GetObjectSets().ball);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->GetMapId(), kBallMap);
    EXPECT_EQ(ball->GetBody()->GetGravity(), -0.05f);
    int landedAt = -1;
    for (int i = 0; i < 300 && landedAt < 0; ++i) {
        objects.Update(1.0f / 60.0f);
        // Reads the contact count in the first frame after which the object has stopped, and the
        // loop ends there.
        if (!ballObject.IsMoving()) landedAt = ball->GetBody()->GetContactCount();
    }
    EXPECT_EQ(landedAt, 24);
    EXPECT_EQ(record.GetPetState(), FARMMAIN::MAP::DogObject::kStateChase);
    // The record and object 89 hold where it lies.
    EXPECT_EQ(data->ball.mapId, kBallMap);
    // The record holds whole pixels, rounded down, so a position that comes back from world
    // coordinates as 99.99 is stored as 99.
    EXPECT_NEAR(data->ball.x, 100, 1);
    EXPECT_NEAR(data->ball.y, 100, 1);
    EXPECT_EQ(ballObject.GetPixelX(), data->ball.x);
    EXPECT_EQ(ballObject.GetPixelY(), data->ball.y);
    EXPECT_TRUE(manager.removals.empty());

    // A second spawn replaces the first.
    objects.SpawnBall(kBallMap, {0, 0, 0}, {1, 0, 0});
    // The pointer ball refers to the first ball and must not be used from here on.
    EXPECT_NE(objects.GetObjectSets().ball, nullptr);
    objects.ReleaseBall();
    EXPECT_EQ(objects.GetObjectSets().ball, nullptr);
}

} // namespace objballtest
