/*
 * Feeds hand-built scene chunks to the background task's parser and checks what its lookups then
 * return, from area triggers and named points to camera and sound areas. The usual path is Parse
 * with a few chunks, then a lookup by position and yaw or by name. Some records act on the shared
 * game data or the object manager instead, so those tests read the effect there, and the
 * decoration tests set the calendar before parsing. Malformed sizes are tried as well, with the
 * number of log lines as part of the result.
 */
#include <cmath>
#include <numbers>
#include <string>

#include "game/field/cenvsoundmng.h"
#include "game/field/cobjmng.h"
#include "game/field/playerarrival.h"
#include "scenefixture.h"
#include "sys/base/logcapture.h"

using namespace scenetest;

namespace {

constexpr float kScenePi = std::numbers::pi_v<float>;

TEST_F(SceneTest, BoxTriggerIsStrictAlongXAndTolerantInHeight)
{
    Parse({One("AREA", sw::AreaPayload({}))});
    // The edge at x = 5.0 is already outside, while a height of 20 is still inside and 21 is not.
    const struct {
        WorldPos p;
        bool inside;
    } cases[] = {{{4.9f, 0, 0}, true}, {{5.0f, 0, 0}, false}, {{0, 20, 0}, true}, {{0, 21, 0}, false},
                 {{0, 0, -4.9f}, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(task.FindAreaTrigger(c.p, 0) != nullptr, c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
    }
}

TEST_F(SceneTest, FacedTriggerWantsThePlayerTurnedToIt)
{
    sw::Trigger t;
    t.shape = 2;
    Parse({One("AREA", sw::AreaPayload(t))});
    // From 3 units towards -z the centre lies along +z, where yaw 0 faces.
    const WorldPos p{0, 0, -3};
    // Straight ahead and 90 degrees off are accepted; 110 is refused on either side, so the limit
    // lies between them whatever the sign.
    EXPECT_NE(task.FindAreaTrigger(p, 0), nullptr);
    EXPECT_NE(task.FindAreaTrigger(p, scenedata::Radians(90)), nullptr);
    EXPECT_EQ(task.FindAreaTrigger(p, scenedata::Radians(110)), nullptr);
    EXPECT_EQ(task.FindAreaTrigger(p, scenedata::Radians(-110)), nullptr);
}

TEST_F(SceneTest, FacedActionAreaMeetsTheYawTurnedAround)
{
    sw::ActionArea a;
    a.shape = 2;
    a.kind = CAreaFlag::kBed;
    Parse({One("ARFL", sw::ActionPayload(a))});
    // Height plays no part here: y = 500 is accepted. From the same x and z, yaw pi finds the bed
    // and yaw 0 does not, and x = 6 is outside even with yaw pi.
    const CAreaFlag* bed = task.FindActionArea({1, 500, 1}, kScenePi);
    ASSERT_NE(bed, nullptr);
    EXPECT_EQ(bed->GetKind(), CAreaFlag::kBed);
    EXPECT_EQ(task.FindActionArea({1, 0, 1}, 0), nullptr);
    EXPECT_EQ(task.FindActionArea({6, 0, 0}, kScenePi), nullptr);
}

TEST(SceneAngles, FullWrapKeepsEveryAngleBetweenZeroAndPi)
{
    // Equal cosines show that the fold kept the angle itself. 9.5 lies past 3 pi: less one turn it
    // is 3.217, still above pi, and has to be folded once more to 2 pi - 3.217 = 3.066.
    for (float d : {0.5f, 2.5f, 4.0f, 7.0f, 9.0f, 9.5f, 12.0f, -9.5f, -12.0f}) {
        const float a = scenedata::AngleBetween(d, 0);
        EXPECT_GE(a, 0.0f) << d;
        EXPECT_LE(a, kScenePi) << d;
        EXPECT_NEAR(std::cos(a), std::cos(d), 1e-4f) << d;
    }
    EXPECT_NEAR(scenedata::WrapPi(1.5f * kScenePi), -0.5f * kScenePi, 1e-6f);
}

TEST_F(SceneTest, NamesHoldAcrossChunksUntilTheNext)
{
    // Point 2 has no name of its own and still falls under GetUp from the chunk before; the lookup
    // returns the first match, x = 1. The area takes Door, the last name read, although its chunk
    // is of another kind.
    sw::Chunk points{"POIR", {sw::Name("GetUp"), sw::Value(sw::PointPayload(1, 0, 0, 0))}, std::nullopt};
    sw::Chunk more{"POIR",
                   {sw::Value(sw::PointPayload(2, 0, 0, 0)), sw::Name("Door"), sw::Value(sw::PointPayload(3, 0, 0, 0))},
                   std::nullopt};
    sw::Chunk area{"AREA", {sw::Value(sw::AreaPayload({}))}, std::nullopt};
    Parse({points, more, area});
    const ScenePoint* p = task.FindNamedPoint("GetUp");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->x, 1.0f);
    EXPECT_EQ(task.FindNamedPoint("Door")->x, 3.0f);
    EXPECT_EQ(task.FindAreaTrigger({0, 0, 0}, 0)->GetName().text, "Door");
}

TEST_F(SceneTest, NamedPointsMatchByTheStoredPrefix)
{
    sw::Chunk c{"POIR",
                {sw::Value(sw::PointPayload(9, 0, 0, 0)), sw::Name("Bed"), sw::Value(sw::PointPayload(1, 0, 0, 0)),
                 sw::Name("GetUpPos0"), sw::Value(sw::PointPayload(2, 0, 0, 0))},
                std::nullopt};
    Parse({c, One("POIN", sw::PointPayload(7, 0, 0, 0), "Plain")});
    ASSERT_NE(task.FindNamedPoint("GetUpPos0"), nullptr);
    EXPECT_EQ(task.FindNamedPoint("GetUpPos0")->x, 2.0f);
    EXPECT_EQ(task.FindNamedPoint("GetUpPos0")->name.text, "GetUpPos0");
    // The stored name has to be a prefix of the wanted one, not the reverse: stored GetUp answers
    // to GetUpPos0 further down, but stored GetUpPos0 does not answer to GetUp.
    EXPECT_EQ(task.FindNamedPoint("GetUp"), nullptr);
    EXPECT_EQ(task.FindNamedPoint("Plain"), nullptr);
    EXPECT_EQ(task.FindPoint("Plain1")->x, 7.0f);

    CTaskBG other;
    const auto f = sw::SceneData({One("POIR", sw::PointPayload(4, 0, 0, 0), "GetUp")});
    other.ParseSceneData(f);
    EXPECT_EQ(other.FindNamedPoint("GetUpPos0")->x, 4.0f);
}

TEST_F(SceneTest, ArrivalYawIsTurnedByPi)
{
    sw::Trigger t;
    t.arrivalKind = 3;
    t.arrival = {10, 2, -4};
    t.arrivalYawDegrees = 90;
    Parse({One("AREA", sw::AreaPayload(t))});
    ClearPlayerPosition();
    task.FindAreaTrigger({0, 0, 0}, 0)->StoreArrival();
    const PlayerArrival a = GetPlayerPosition();
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(a.kind, 3);
    EXPECT_EQ(a.x, 10.0f);
    EXPECT_EQ(a.z, -4.0f);
    // 90 + 180 = 270 degrees, wrapped to -90, which is -pi / 2.
    EXPECT_NEAR(a.yaw, -kScenePi / 2, 1e-6f);
}

TEST(SceneScripts, TriggerScriptTableHasItsEndsAndRefusesOthers)
{
    EXPECT_EQ(GetTriggerTargetMap(0), 0);
    EXPECT_EQ(GetTriggerTargetMap(1), 245);
    EXPECT_EQ(GetTriggerTargetMap(57), 498);
    EXPECT_EQ(GetTriggerTargetMap(112), 722);
    EXPECT_EQ(GetTriggerTargetMap(113), 0);
    EXPECT_EQ(GetTriggerTargetMap(-1), 0);
}

TEST_F(SceneTest, CameraAreasResetAndTakeIndicesZeroToThree)
{
    logtest::LogCapture log;
    Parse({{"CAMA",
            {sw::Value(sw::CameraPayload({1, 2, 3, 4}, 50, 60, 2)), sw::Value(sw::CameraPayload({9, 9, 9, 9}, 1, 1, 4))},
            std::nullopt}});
    const auto& areas = task.GetCameraAreas();
    // The record's own index picks the place, so the first record lands in areas[2] and areas[0]
    // keeps its reset extents of 1000. Index 4 is refused with a log line.
    EXPECT_EQ(areas[2].position, (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(areas[2].extents, (std::array<float, 2>{50, 60}));
    EXPECT_EQ(areas[2].index, 2);
    EXPECT_EQ(areas[0].extents, (std::array<float, 2>{1000, 1000}));
    EXPECT_NE(log.Take().find("outside 0..3"), std::string::npos);
}

TEST_F(SceneTest, SoundAreasAreCollectedInFileOrder)
{
    sw::SoundAreaDesc near{}, far{};
    near.soundKind = 3;
    far.centre = {100, 0, 0};
    Parse({{"EVSD", {sw::Value(sw::SoundPayload(near)), sw::Value(sw::SoundPayload(far))}, std::nullopt}});
    const auto& in = task.CollectSoundAreas({1, 0, 1}, 0);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0]->GetSoundKind(), 3);
    EXPECT_TRUE(task.CollectSoundAreas({50, 0, 0}, 0).empty());
}

TEST_F(SceneTest, SpawnPointsReachTheForageSpawnsAndShortOnesAreRefused)
{
    sw::Spawn s;
    s.kinds = {3, 0, 0, 0};
    logtest::LogCapture log;
    Parse({{"WILD", {sw::Value(sw::WildPayload(s)), sw::Value(sw::WildPayload(s))}, std::nullopt},
           One("WILD", std::vector<uint8_t>(20))});
    // The 20-byte payload is refused with a single message and the two whole records are kept.
    // ClearAreaLists then has to empty the spawn points in the shared data too, not only the
    // task's own lists.
    EXPECT_EQ(data->forage.spawnPoints.size(), 2u);
    const std::string text = log.Take();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    task.ClearAreaLists();
    EXPECT_TRUE(data->forage.spawnPoints.empty());
    EXPECT_EQ(task.FindAreaTrigger({0, 0, 0}, 0), nullptr);
}

// Counts the requests for objects and builds nothing. It installs itself as the instance and puts
// the previous one back when destroyed, so nested ones must end in reverse order of creation.
class CountingObjMng : public CObjMng {
public:
    CountingObjMng() : m_previous(CObjMng::GetInstance()) { CObjMng::SetInstance(this); }
    ~CountingObjMng() override { CObjMng::SetInstance(m_previous); }
    void SpawnMapMob(std::span<const uint8_t>) override { ++mobs; }
    void BuildTrees(std::span<const uint8_t>, CHit*) override { ++trees; }
    int mobs = 0;
    int trees = 0;

private:
    CObjMng* m_previous;
};

TEST_F(SceneTest, DecorationsFollowTheLateNightSeason)
{
    struct Case {
        int32_t season, day, hour;
        int16_t recordSeason;
        int placed;
    };
    // Record seasons count from 1, so 3 matches calendar season 2, and 0 places nothing. On day 0
    // at hour 3 the new season does not count yet; by hour 6 it does.
    const Case cases[] = {{2, 5, 12, 0, 0}, {0, 5, 12, 0, 0}, {2, 5, 12, 3, 1},
                          {1, 5, 12, 3, 0}, {2, 0, 3, 3, 0},  {2, 0, 6, 3, 1}};
    for (const Case& c : cases) {
        CountingObjMng objects;
        data->calendar.season = c.season;
        data->calendar.day = c.day;
        data->calendar.hour = uint8_t(c.hour);
        sw::Decoration d;
        d.season = c.recordSeason;
        CTaskBG t;
        const auto f = sw::SceneData({One("MMOB", sw::MobPayload(d))});
        t.ParseSceneData(f);
        EXPECT_EQ(objects.mobs, c.placed) << c.season << " " << c.day << " " << c.hour << " " << c.recordSeason;
    }
}

TEST_F(SceneTest, HoneyTreeTakesItsSlotWhenTheSizeClassMatches)
{
    CountingObjMng objects;
    data->calendar.season = 0;
    data->farm.honeyTrees[1].SetKind(2);
    sw::Decoration d;
    d.season = 1;
    d.flags = 2 << 4;
    d.x = 10;
    d.z = 20;
    d.size = 8;
    // The two records differ only in size: 3 is passed over and 8 builds, so trees ends at 1.
    // Positions 10 and 20 reach the slot as 16 and 32.
    sw::Decoration small = d;
    small.size = 3;
    Parse({{"MMOB", {sw::Value(sw::MobPayload(small)), sw::Value(sw::MobPayload(d))}, std::nullopt}});
    EXPECT_EQ(objects.trees, 1);
    EXPECT_EQ(objects.mobs, 0);
    EXPECT_EQ(data->farm.honeyTrees[1].x, 16);
    EXPECT_EQ(data->farm.honeyTrees[1].y, 32);
}

TEST_F(SceneTest, BadRecordsAndChunksAreSkipped)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool first, second;
    };
    sw::Trigger farTrigger;
    farTrigger.centre = {100, 0, 0};
    const sw::Chunk good = One("AREA", sw::AreaPayload({}));
    const sw::Chunk far = One("AREA", sw::AreaPayload(farTrigger));
    // Only the size words are changed here; the bytes stay whole. After a bad record the next
    // chunk is still read, so the far area is found, whereas a chunk size past the file loses that
    // chunk and a total past the file leaves nothing read.
    sw::Chunk shortRecord = good;
    shortRecord.records[0].sizeWord = 4;
    sw::Chunk longRecord = good;
    longRecord.records[0].sizeWord = 200;
    sw::Chunk longChunk = far;
    longChunk.sizeWord = 4000;
    const sw::Chunk cut = One("AREA", std::vector<uint8_t>(40));
    const Case cases[] = {
        {"good", sw::SceneData({good, far}), true, true},
        {"record below 8", sw::SceneData({good, shortRecord, far}), true, true},
        {"record past its chunk", sw::SceneData({good, longRecord, far}), true, true},
        {"chunk past the file", sw::SceneData({good, longChunk}), true, false},
        {"payload too short", sw::SceneData({cut, far}), false, true},
        {"total past the file", sw::SceneData({good}, 4000), false, false},
        {"no head", {1, 2, 3}, false, false},
    };
    for (const Case& c : cases) {
        logtest::LogCapture log;
        CTaskBG t;
        t.ParseSceneData(c.bytes);
        EXPECT_EQ(t.FindAreaTrigger({0, 0, 0}, 0) != nullptr, c.first) << c.what;
        EXPECT_EQ(t.FindAreaTrigger({100, 0, 0}, 0) != nullptr, c.second) << c.what;
        const std::string text = log.Take();
        const bool clean = std::string(c.what) == "good";
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), clean ? 0 : 1) << c.what << text;
    }
}

} // namespace
