/*
 * Follows the start of a new game from the player's profile to the first scene. The entry process
 * runs under the driver and ends at once with a generator, which holds its own copies of the names
 * and the birthday; each Generate call then builds a separate main scene from them. The dog's name
 * comes from the text store when that is ready and is otherwise built in. Both the store and the
 * profile are read while Enter runs, so tests change them beforehand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rules/scenes/entryprocess.h"
#include "rules/scenes/farmmain.h"
#include "rules/scenes/scenedriver.h"
#include "storage/playdata/cplaydata.h"

using FARMMAIN::EntryProcess;
using FARMMAIN::FarmMain;
using FARMMAIN::FarmMainGenerator;

namespace {

// EntryProcess is built without arguments, so the profile is not handed to it: it finds the one of
// the CPlaydata that lives here. That object must therefore exist for as long as the process runs.
class EntryProcessTest : public ::testing::Test {
protected:
    EntryProcessTest()
    {
        playdata.Profile().farmName.Set(u"Brookside");
        playdata.Profile().playerName.Set(u"Ada");
        playdata.Profile().birthday = {2, 14};
    }

    // Runs the entry process under the driver; it waits for no frame.
    std::unique_ptr<FarmMainGenerator> Enter()
    {
        EntryProcess entry;
        scenetest::SceneRun run = driver.Run(entry);
        EXPECT_FALSE(run.stopped);
        EXPECT_EQ(run.frames, 0);
        auto* generator = dynamic_cast<FarmMainGenerator*>(run.generator.get());
        // Enter returns a value, so the asserting macros that leave a function cannot be used in
        // it. It returns null instead, and the callers assert on that.
        EXPECT_NE(generator, nullptr);
        if (generator == nullptr) {
            return nullptr;
        }
        // Ownership leaves the run before the same pointer is wrapped again. Without the release,
        // both holders would delete the generator.
        run.generator.release();
        return std::unique_ptr<FarmMainGenerator>(generator);
    }
    // The reference points into the scene that is passed in and is good only as long as that scene
    // lives.
    static FarmMain& AsFarmMain(const std::unique_ptr<Scene>& scene)
    {
        auto* main = dynamic_cast<FarmMain*>(scene.get());
        EXPECT_NE(main, nullptr);
        return *main;
    }

    CPlaydata playdata;
    scenetest::SceneDriver driver;
};

TEST_F(EntryProcessTest, WithoutAReadyStoreTheDogIsTheBuiltInNameAndTheProfileNamesGoOn)
{
    driver.Texts().ready = false;
    // A text is present even though the store is not ready, so a process that took it anyway would
    // give Rex and be noticed.
    driver.Texts().texts[EntryProcess::kDogNameMessage] = u"Rex";
    const std::unique_ptr<FarmMainGenerator> generator = Enter();
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(generator->GetDogName(), u"いぬドッグ");
    EXPECT_EQ(generator->GetFarmName(), u"Brookside");
    EXPECT_EQ(generator->GetPlayerName(), u"Ada");
    EXPECT_EQ(generator->GetBirthday().season, 2);
    EXPECT_EQ(generator->GetBirthday().day, 14);
    // A store that is not ready must not even be asked, which the empty request list shows.
    EXPECT_TRUE(driver.Texts().asked.empty());
}

TEST_F(EntryProcessTest, AReadyStoreNamesTheDogCutTo64)
{
    std::u16string seventy;
    for (int i = 0; i < 70; ++i) {
        // The letters run through the alphabet and start over, so a cut at the wrong end would
        // give a different text and not just another length.
        seventy += static_cast<char16_t>(u'a' + i % 26);
    }
    driver.Texts().texts[EntryProcess::kDogNameMessage] = seventy;
    const std::unique_ptr<FarmMainGenerator> generator = Enter();
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(generator->GetDogName(), seventy.substr(0, 64));
    // Exactly one question is expected, for this message.
    EXPECT_EQ(driver.Texts().asked, std::vector<uint32_t>{EntryProcess::kDogNameMessage});
}

TEST_F(EntryProcessTest, AProfileResetForANewGameHandsOnItsDefaults)
{
    // Replaces the names and the birthday that the fixture set, so the values checked below can
    // come only from the defaults.
    playdata.ResetForNewGame();
    const std::unique_ptr<FarmMainGenerator> generator = Enter();
    ASSERT_NE(generator, nullptr);
    const std::unique_ptr<Scene> scene = generator->Generate();
    // The record belongs to the scene, so the scene has to stay alive through the checks.
    FARMMAIN::FarmMainData& record = *AsFarmMain(scene).GetFarmMainData();
    EXPECT_EQ(record.farm.farmName.Get(), CPlaydata::kDefaultFarmName);
    EXPECT_EQ(record.player.GetName(), CPlaydata::kDefaultPlayerName);
    EXPECT_EQ(record.player.GetBirthday().season, 0);
    EXPECT_EQ(record.player.GetBirthday().day, 0);
}

TEST_F(EntryProcessTest, GeneratingTwiceGivesTwoEqualScenesAndTheLiveOneIsTheSecond)
{
    const std::unique_ptr<FarmMainGenerator> generator = Enter();
    ASSERT_NE(generator, nullptr);
    std::unique_ptr<Scene> first = generator->Generate();
    std::unique_ptr<Scene> second = generator->Generate();
    // The scene built last is the published one, though the earlier one still exists and can be
    // read.
    EXPECT_EQ(FarmMain::GetInstance(), second.get());
    // Both scenes must hold full values; had the first call moved the names out of the generator,
    // the second scene would have empty ones.
    for (const std::unique_ptr<Scene>* scene : {&first, &second}) {
        FarmMain& main = AsFarmMain(*scene);
        EXPECT_TRUE(main.IsNewGame());
        EXPECT_EQ(main.GetFarmMainData()->farm.farmName.Get(), u"Brookside");
        EXPECT_EQ(main.GetFarmMainData()->player.GetName(), u"Ada");
        EXPECT_EQ(main.GetFarmMainData()->player.GetBirthday().day, 14);
    }
    EXPECT_EQ(generator->GetFarmName(), u"Brookside") << "the generator keeps its copies";
    // Destroying the older scene must not clear the published pointer, which by now belongs to the
    // second. Only the end of that one sets it to null.
    first.reset();
    EXPECT_EQ(FarmMain::GetInstance(), second.get());
    second.reset();
    EXPECT_EQ(FarmMain::GetInstance(), nullptr);
}

TEST_F(EntryProcessTest, ANewGamesSceneStartsWithNothingHeldOrQueued)
{
    const std::unique_ptr<FarmMainGenerator> generator = Enter();
    ASSERT_NE(generator, nullptr);
    const std::unique_ptr<Scene> scene = generator->Generate();
    FarmMain& main = AsFarmMain(scene);
    EXPECT_TRUE(main.IsNewGame());
    EXPECT_EQ(main.GetNotedItem(), 421);
    EXPECT_EQ(main.GetRememberedMap().flag, 0);
    EXPECT_EQ(main.GetRememberedMap().mapId, 30);
    EXPECT_EQ(main.GetRememberedMap().hour, 6);
    EXPECT_EQ(main.GetRememberedMap().minute, 0);
    for (int q = 0; q < FarmMain::kScriptQueueCount; ++q) {
        // The queue number is printed on failure, as the check itself is the same for each queue.
        EXPECT_TRUE(main.GetScriptQueue(q).empty()) << q;
    }
    for (int i = 0; i < FarmMain::kFieldObjectCount; ++i) {
        const FARMMAIN::FieldObjectSlot* slot = main.GetFieldObjectSlot(i);
        ASSERT_NE(slot, nullptr);
        // The whole range is walked, so a single slot left with old contents is enough to fail the
        // test.
        EXPECT_EQ(slot->used, 0) << i;
        EXPECT_EQ(slot->mapId, 573) << i;
        EXPECT_EQ(slot->x, 0.0f) << i;
        EXPECT_EQ(slot->y, 0.0f) << i;
    }
    // Checked before the next scene is built, because its constructor publishes itself in place of
    // this one.
    EXPECT_EQ(FarmMain::GetInstance(), &main);

    // A scene made directly from a record, without the generator, does not count as a new game.
    FarmMain stored(std::make_unique<FARMMAIN::FarmMainData>());
    EXPECT_FALSE(stored.IsNewGame());
}

} // namespace
