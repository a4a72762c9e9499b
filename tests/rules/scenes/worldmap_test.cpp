/*
 * Drives the world map scene frame by frame with scripted keys and checks where the cursor stands,
 * which area is selected and what the return generator carries back to the field. WorldMapTest
 * installs a small icon file in the asset table before a scene is built and puts the old entry
 * back afterwards. Most tests make a generator, script the keys, including one that ends the
 * scene, and call Drive, which records area and cursor by frame. The last two check the return
 * codes and the area table without a scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objfile/objfilebuilder.h"
#include "rules/map/worldmapgenerators.h"
#include "rules/runtime/handheldassets.h"
#include "rules/runtime/handheldsound.h"
#include "rules/runtime/keyrecord.h"
#include "rules/scenes/maps/worldmap.h"
#include "rules/scenes/scenedriver.h"
#include "rules/state/farmmaindata.h"
#include "sys/string/strconv.h"

using FARMMAIN::WorldMap;
using WorldMapGenerator = FARMMAIN::MAP::MapScene::Implement::WorldMapGenerator;
using ReturnGenerator = FARMMAIN::MAP::MapScene::Implement::Generator_ReturnFromWorldMap;
using scenetest::SceneDriver;

namespace {

// With 20 animations the first table gets 40 values, a row of (1, 0) for each; the four blocks
// before the last table stay empty.
std::vector<uint8_t> WorldIconFile(uint16_t animations)
{
    objfile::ObjFileBuilder b;
    std::vector<uint16_t> anims;
    for (uint16_t i = 0; i < animations; ++i) {
        anims.push_back(1);
        anims.push_back(0);
    }
    b.Table(anims, animations);
    b.Table(std::vector<uint16_t>(8, 0), 1);
    b.Raw(0, 0);
    b.Raw(0, 0);
    b.Raw(0, 0);
    b.Raw(0, 0);
    b.Table({0, 1}, 1);
    return b.Bytes();
}

// Swaps entry 70 of the resource table for as long as the object lives. SetHandheldTableEntry
// returns the block it replaces, which the destructor puts back; a copy would put it back twice,
// hence no copying.
class WorldIconEntry {
public:
    explicit WorldIconEntry(const std::vector<uint8_t>& bytes)
    {
        m_old = SetHandheldTableEntry(HandheldTable::kResources, 70,
                                      {bytes.data(), static_cast<uint32_t>(bytes.size())});
    }
    ~WorldIconEntry() { SetHandheldTableEntry(HandheldTable::kResources, 70, m_old); }
    WorldIconEntry(const WorldIconEntry&) = delete;
    WorldIconEntry& operator=(const WorldIconEntry&) = delete;

private:
    HandheldAssetBlock m_old;
};

// The fade in takes frames 1 to 31; the loop reads keys from 32. A key of
// frame f is seen by that frame's pass.
constexpr int kWorldLoop = 32;

class WorldMapTest : public ::testing::Test {
protected:
    WorldMapTest() : data(FARMMAIN::FarmMainData::NewGame(u"Brookside", u"Ada", {0, 0}, u"Rex"))
    {
        driver.Texts().texts[33000249] = u" farm";
        driver.Texts().texts[33000250] = u" here";
        driver.Texts().texts[33000098] = u" other";
        driver.Texts().texts[33000302] = u"square";
    }
    // The scene as its generator builds it, with `value`.
    std::unique_ptr<WorldMapGenerator> Generator(int32_t value)
    {
        return std::make_unique<WorldMapGenerator>(&data, value);
    }
    struct Seen {
        std::map<int, int32_t> area, x, y;
    };
    // Runs the generator's scene; keys scripted before.
    scenetest::SceneRun Drive(WorldMapGenerator& generator, Seen& seen, std::unique_ptr<Scene>& scene)
    {
        // The scene is stored with the caller, so that its body can still be read when Drive has
        // returned.
        scene = generator.Generate();
        auto* world = dynamic_cast<WorldMap*>(scene.get());
        EXPECT_NE(world, nullptr);
        // seen is captured by reference and filled during driver.Run, so it must outlive that
        // call.
        driver.OnFrame([&seen, world](int f) {
            seen.area[f] = world->GetBody().GetArea();
            // The body keeps the cursor in 1/256 of a point: 30720 is read as 120.
            seen.x[f] = world->GetBody().GetCursorX() / 256;
            seen.y[f] = world->GetBody().GetCursorY() / 256;
        });
        return driver.Run(*scene);
    }
    static WorldMap::Implement& Body(std::unique_ptr<Scene>& scene) { return static_cast<WorldMap&>(*scene).GetBody(); }

    // Members are built in the order they are declared and destroyed in reverse. icons has to come
    // before iconEntry, which takes its data pointer, and so also outlives it.
    std::vector<uint8_t> icons = WorldIconFile(20);
    WorldIconEntry iconEntry{icons};
    FARMMAIN::FarmMainData data;
    SceneDriver driver;
};

} // namespace

TEST_F(WorldMapTest, TheCursorStaysOnTheMap)
{
    auto generator = Generator(1);
    // Without kKeyR the cursor goes 2 points a frame in the other tests. At that speed the 112
    // points to the left edge take 56 of these 80 frames, and the 224 across the map 112 of the
    // next 120, so both moves go on pushing against the edge.
    driver.Keys(kWorldLoop, kKeyLeft | kKeyUp | kKeyR, 80);
    driver.Keys(kWorldLoop + 80, kKeyRight | kKeyDown | kKeyR, 120);
    driver.Keys(kWorldLoop + 210, kKeyB);
    Seen seen;
    std::unique_ptr<Scene> scene;
    const scenetest::SceneRun run = Drive(*generator, seen, scene);
    ASSERT_FALSE(run.stopped);
    EXPECT_NE(dynamic_cast<ReturnGenerator*>(run.generator.get()), nullptr);
    for (const auto& [f, x] : seen.x) {
        ASSERT_GE(x, 8) << f;
        ASSERT_LE(x, 232) << f;
        ASSERT_GE(seen.y[f], 4) << f;
        ASSERT_LE(seen.y[f], 96) << f;
    }
    EXPECT_EQ(seen.x[kWorldLoop + 79], 8);
    EXPECT_EQ(seen.y[kWorldLoop + 79], 4);
    EXPECT_EQ(seen.x[kWorldLoop + 199], 232);
    EXPECT_EQ(seen.y[kWorldLoop + 199], 96);
}

TEST_F(WorldMapTest, TheFirstFrameSelectsTheSquareOrItsOptionalPlace)
{
    for (const bool byte1 : {false, true}) {
        // Flag 1 opens area 2, which holds (120, 50) and comes before area 34 in the table.
        data.storyFlags[1] = byte1 ? 1 : 0;
        auto generator = Generator(1);
        driver.Keys(kWorldLoop + 5, kKeyB);
        Seen seen;
        std::unique_ptr<Scene> scene;
        ASSERT_FALSE(Drive(*generator, seen, scene).stopped);
        // Frame 1 lies before the end of the fade in, so the selection does not wait for the key
        // loop.
        EXPECT_EQ(seen.x[1], 120);
        EXPECT_EQ(seen.y[1], 50);
        EXPECT_EQ(seen.area[1], byte1 ? 2 : 34);
    }
}

TEST_F(WorldMapTest, ClockAreasSelectOnlyWithTheClockOption)
{
    // From (120, 50): 30 frames right, 23 down: (180, 96), in areas 6, 8
    // and 37.
    for (const bool clock : {false, true}) {
        data.clockWindowEnabled = clock;
        auto generator = Generator(1);
        driver.Keys(kWorldLoop, kKeyRight, 30);
        driver.Keys(kWorldLoop + 30, kKeyDown, 23);
        driver.Keys(kWorldLoop + 60, kKeyB);
        Seen seen;
        std::unique_ptr<Scene> scene;
        ASSERT_FALSE(Drive(*generator, seen, scene).stopped);
        EXPECT_EQ(seen.x[kWorldLoop + 55], 180);
        EXPECT_EQ(seen.y[kWorldLoop + 55], 96);
        // Looks at the whole way, not only its end: with the option off, areas 3 to 8 may not be
        // selected on any frame.
        for (const auto& [f, area] : seen.area) {
            if (!clock) {
                ASSERT_TRUE(area < 3 || area > 8) << f;
            }
        }
        // The first area that may be selected wins: 6 with the option, and 37 without it, as 8 is
        // a clock area too.
        EXPECT_EQ(seen.area[kWorldLoop + 55], clock ? 6 : 37);
    }
}

TEST_F(WorldMapTest, OptionalPlaceZeroSelectsOnlyWhenOpened)
{
    for (const bool byte0 : {false, true}) {
        data.storyFlags[0] = byte0 ? 1 : 0;
        auto generator = Generator(1);
        driver.Keys(kWorldLoop, kKeyLeft, 55);
        driver.Keys(kWorldLoop + 60, kKeyB);
        Seen seen;
        std::unique_ptr<Scene> scene;
        ASSERT_FALSE(Drive(*generator, seen, scene).stopped);
        EXPECT_EQ(seen.x[kWorldLoop + 58], 10);
        EXPECT_EQ(seen.area[kWorldLoop + 58], byte0 ? 0 : 39);
    }
}

TEST_F(WorldMapTest, IconsOfOnePlaceStandInARow)
{
    data.player.SetLocation({4, 20.0f, 20.0f, 0});
    data.player.SetFlagA();
    data.basket.SetPosition({4, 100, 100});
    data.player.SetFlagB();
    data.ball = {4, 300, 30};
    data.player.held.Clear();
    auto generator = Generator(1);
    std::unique_ptr<Scene> scene = generator->Generate();
    // Icons are placed when the scene is built, so no frame has to run. The reference points into
    // the body, so scene must stay alive.
    const std::vector<FARMMAIN::MapIconSprite>& placed = Body(scene).GetIcons();
    ASSERT_EQ(placed.size(), 3u);
    // The three positions lie at different points of map 4 but share one place here, so the icons
    // move right by 8 each: x is 208, 216 and 224.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(placed[i].x, 208 + 8 * static_cast<int32_t>(i));
        EXPECT_EQ(placed[i].y, 12);
    }
    EXPECT_EQ(placed[0].kind, 0);
    EXPECT_EQ(placed[1].kind, 3);
    EXPECT_EQ(placed[2].kind, 2);

    // A map's own part has its point; the mines theirs; no map, none.
    data.player.SetLocation({1, 300.0f, 400.0f, 0});
    data.basket.SetPosition({100, 0, 0});
    data.ball = {573, 0, 0};
    auto second = Generator(1)->Generate();
    const std::vector<FARMMAIN::MapIconSprite>& other = Body(second).GetIcons();
    ASSERT_EQ(other.size(), 2u);
    EXPECT_EQ(other[0].x, 224);
    EXPECT_EQ(other[0].y, 60);
    EXPECT_EQ(other[1].x, 40);
    EXPECT_EQ(other[1].y, 63);
}

TEST_F(WorldMapTest, TravelToTheFarmReturnsItsPlace)
{
    auto generator = Generator(2);
    // Kept as a plain pointer to compare with what the run hands back; from then on run owns the
    // object that back points to.
    ReturnGenerator* back = generator->GetReturnGenerator();
    // (120, 50) to (80, 70): the farm.
    driver.Keys(kWorldLoop, kKeyLeft, 20);
    driver.Keys(kWorldLoop + 20, kKeyDown, 10);
    driver.Keys(kWorldLoop + 32, kKeyA);
    Seen seen;
    std::unique_ptr<Scene> scene;
    const scenetest::SceneRun run = Drive(*generator, seen, scene);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(run.generator.get(), back);
    EXPECT_EQ(seen.area[kWorldLoop + 31], 29);
    const WorldMap::ReturnStorage& s = back->GetStorage();
    EXPECT_EQ(s.travelRequested, 1);
    EXPECT_EQ(s.mapId, 2);
    EXPECT_EQ(s.x, 228.0f);
    EXPECT_EQ(s.y, 120.0f);
    const FARMMAIN::MAP::MapSceneStart start = back->GetStart();
    EXPECT_EQ(start.kind, FARMMAIN::MAP::MapSceneStart::kReturnToMap);
    EXPECT_EQ(start.result & 0xFF, 1);
    EXPECT_EQ(start.mapId, 2);
    EXPECT_EQ(start.x, 228);
    EXPECT_EQ(start.y, 120);
    EXPECT_EQ(driver.SoundIds(HandheldSoundRequest::kEffectNumber), std::vector<int>{76});
    // The fade out follows the choice.
    EXPECT_GE(run.frames, kWorldLoop + 32 + 30);
}

TEST_F(WorldMapTest, TravelOnTheClockPlaysTheRefusalAndGoesOn)
{
    auto generator = Generator(2);
    // The same way to (180, 96) as in the clock test. The option is left as NewGame sets it, and
    // area 6 being selected shows that it is on.
    driver.Keys(kWorldLoop, kKeyRight, 30);
    driver.Keys(kWorldLoop + 30, kKeyDown, 23);
    driver.Keys(kWorldLoop + 60, kKeyA);
    driver.Keys(kWorldLoop + 65, kKeyB);
    Seen seen;
    std::unique_ptr<Scene> scene;
    const scenetest::SceneRun run = Drive(*generator, seen, scene);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(seen.area[kWorldLoop + 60], 6);
    EXPECT_EQ(driver.SoundIds(HandheldSoundRequest::kEffectNumber), std::vector<int>{95});
    auto* back = dynamic_cast<ReturnGenerator*>(run.generator.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetStorage().travelRequested, 0);
    EXPECT_EQ(back->GetStorage().mapId, 573);
    const FARMMAIN::MAP::MapSceneStart start = back->GetStart();
    EXPECT_EQ(start.kind, FARMMAIN::MAP::MapSceneStart::kReturnToMap);
    EXPECT_EQ(start.result, 0);
}

TEST_F(WorldMapTest, ATextPrintsOnceAndTheFarmTextsToggleInViewMode)
{
    auto generator = Generator(1);
    // 2 frames right and 22 left end at x 80, 10 down at y 70: the farm. In view mode kKeyA does
    // not travel there but switches its text from one line to the other.
    driver.Keys(kWorldLoop + 10, kKeyRight, 2);
    driver.Keys(kWorldLoop + 20, kKeyLeft, 22);
    driver.Keys(kWorldLoop + 42, kKeyDown, 10);
    driver.Keys(kWorldLoop + 60, kKeyA);
    driver.Keys(kWorldLoop + 70, kKeyB);
    Seen seen;
    std::unique_ptr<Scene> scene;
    ASSERT_FALSE(Drive(*generator, seen, scene).stopped);
    const std::vector<std::string>& printed = Body(scene).GetPrinted();
    // Moving within the square and standing still print nothing more; the
    // way west crosses area 22 (no text in the store) and the square again.
    const std::vector<std::string> expected = {"square", pel::WideToCp932(u"...?"), "square",
                                               pel::WideToCp932(u"Brookside farm here"),
                                               pel::WideToCp932(u"Brookside other")};
    EXPECT_EQ(printed, expected);
    EXPECT_TRUE(Body(scene).GetToggle());
    EXPECT_EQ(driver.SoundIds(HandheldSoundRequest::kEffectNumber), std::vector<int>{98});
}

TEST(WorldMapReturn, ValuesGiveTheirResumeCodes)
{
    for (const auto& [value, kind] : {std::pair{0, 1}, {1, 4}, {2, 41}}) {
        ReturnGenerator back(nullptr, value);
        // Only value 2 passes the stored place on. The conversion to whole numbers cuts towards
        // zero, so 548.9 gives 548 and -3.5 gives -3, not -4.
        back.GetStorage() = {1, 7, 548.9f, -3.5f};
        const FARMMAIN::MAP::MapSceneStart start = back.GetStart();
        EXPECT_EQ(start.kind, kind) << value;
        EXPECT_EQ(start.mapId, value == 2 ? 7 : 0) << value;
        EXPECT_EQ(start.x, value == 2 ? 548 : 0) << value;
        EXPECT_EQ(start.y, value == 2 ? -3 : 0) << value;
    }
}

TEST(WorldMapAreas, BoundsAreInsideAndTheFirstAreaWins)
{
    const auto& areas = FARMMAIN::WorldMapAreas();
    EXPECT_TRUE(areas[2].Contains(112, 48));
    EXPECT_TRUE(areas[2].Contains(126, 58));
    // Both bounds count as inside: area 2 runs to x 126, so 127 is the first point out.
    EXPECT_FALSE(areas[2].Contains(127, 58));
    EXPECT_EQ(areas[29].targetMap, 2);
    EXPECT_EQ(areas[29].text, 0u);
    EXPECT_EQ(FARMMAIN::WorldMapPoints()[44].x, 0);
    EXPECT_EQ(FARMMAIN::WorldMapPoints()[43].x, 10);
}
