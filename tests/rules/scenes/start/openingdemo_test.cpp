/*
 * Plays the opening demo from a new game record to its end and checks page timing, the order of
 * texts, the pictures queued and the closing fade. The demo owns the generator it is given: a
 * finished run hands that same object back, and a demo that never ran deletes it. The record is
 * passed as a plain pointer, so each test keeps it alive beside the demo. Separate tests cover the
 * replacer that puts the player's name into the texts.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "rules/scenes/scenedriver.h"
#include "rules/runtime/handheldassets.h"
#include "rules/scenes/start/openingdemo.h"
#include "rules/scenes/start/screenframes.h"
#include "rules/state/farmmaindata.h"
#include "sys/string/strconv.h"

using scenetest::SceneDriver;
using scenetest::SceneRun;

namespace {

// The demo's place after one frame, with the number of texts asked for since the start of the run.
struct DemoFrame {
    int page = 0;
    int phase = 0;
    std::size_t asked = 0;
};

// A generator that notes its deletion.
class NotingGenerator : public SceneGenerator {
public:
    explicit NotingGenerator(bool* deleted) : m_deleted(deleted) {}
    ~NotingGenerator() override { *m_deleted = true; }
    std::unique_ptr<Scene> Generate() override { return nullptr; }

private:
    // Not owned; the flag must outlive the generator, which writes to it on destruction.
    bool* m_deleted;
};

std::unique_ptr<FARMMAIN::FarmMainData> DemoRecord(std::u16string_view player)
{
    return std::make_unique<FARMMAIN::FarmMainData>(FARMMAIN::FarmMainData::NewGame(u"牧場", player, {0, 0}, u"いぬ"));
}

int FramesIn(const std::vector<DemoFrame>& frames, int page, int phase)
{
    int n = 0;
    // The comparison as a whole is the condition, so each matching frame adds one.
    for (const DemoFrame& f : frames) n += f.page == page && f.phase == phase ? 1 : 0;
    return n;
}

} // namespace

TEST(OpeningDemo, PagesTimersAndLines)
{
    SceneDriver driver(8000);
    auto record = DemoRecord(u"はな");
    bool deleted = false;
    auto given = std::make_unique<NotingGenerator>(&deleted);
    // Kept before the move, to tell later that the run returns this very object.
    SceneGenerator* const givenPointer = given.get();
    OpeningDemo demo(std::move(given), record.get());
    std::vector<DemoFrame> frames;
    driver.OnFrame([&](int) {
        frames.push_back({demo.Body().page, demo.Body().phase, driver.Texts().asked.size()});
    });
    const SceneRun run = driver.Run(demo);
    ASSERT_FALSE(run.stopped);
    EXPECT_EQ(run.generator.get(), givenPointer);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(driver.SoundIds(HandheldSoundRequest::kSong).front(), OpeningDemo::kSong);

    // Page 0 prints right after the first fade-in; 1, 11 and 12 wait 60.
    EXPECT_EQ(FramesIn(frames, 0, 5), 1);
    // A wait of n frames shows up as n + 1 in these counts, because the frame that enters the
    // phase is counted as well: 60 gives 61, 120 gives 121 and 180 gives 181.
    for (const int page : {1, 11, 12}) EXPECT_EQ(FramesIn(frames, page, 5), 61) << page;
    for (const int page : {2, 9, 10, 13}) EXPECT_EQ(FramesIn(frames, page, 5), 1) << page;
    // Pages 3 to 8 stand for 180 frames after the frame they start on and
    // print nothing.
    for (int page = 3; page <= 8; ++page) {
        EXPECT_EQ(FramesIn(frames, page, 7), 181) << page;
        EXPECT_EQ(FramesIn(frames, page, 6), 0) << page;
    }
    std::size_t before = 0;
    std::size_t after = 0;
    for (const DemoFrame& f : frames) {
        // Later frames overwrite earlier ones, so these end as the counts on the last frames of
        // pages 2 and 8. Equal counts mean that no text was asked for in between.
        if (f.page == 2) before = f.asked;
        if (f.page == 8) after = f.asked;
    }
    EXPECT_EQ(before, after);
    // Page 11 counts 120 down before its fade-in.
    EXPECT_EQ(FramesIn(frames, 11, 2), 121);

    // Speaker and line of every step, in order: 7 is followed by 9.
    std::vector<uint32_t> expected;
    // Steps 8, 12 and 13 must not be asked for.
    for (const int step : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}) {
        expected.push_back(OpeningDemo::kSteps[step].speaker);
        expected.push_back(OpeningDemo::kSteps[step].line);
    }
    EXPECT_EQ(driver.Texts().asked, expected);
    // Each step adds two numbers, so index 15 is the line of step 7 and index 17 that of step 9.
    // The line numbers run on although a step is skipped.
    EXPECT_EQ(expected[15], 32000012u);
    EXPECT_EQ(expected[17], 32000013u);

    // The end: a white fade-out with mosaic.
    EXPECT_EQ(frames.back().page, OpeningDemo::kPages);
    EXPECT_EQ(frames.back().phase, 10);
    EXPECT_TRUE(demo.Body().fade.GetState()->mosaic);
    EXPECT_EQ(demo.Body().fade.GetState()->mode, HardwareFade::kModeWhite);
}

TEST(OpeningDemo, TheGeneratorIsDeletedWithAnUnrunDemo)
{
    SceneDriver driver;
    bool deleted = false;
    {
        auto record = DemoRecord(u"はな");
        // The inner scope destroys the demo and then this generator, after which the noted
        // deletion is expected. Generating a scene alone must not delete the inner generator.
        OpeningDemo::CustomGenerator generator(std::make_unique<NotingGenerator>(&deleted), record.get());
        std::unique_ptr<Scene> demo = generator.Generate();
        ASSERT_NE(demo, nullptr);
        EXPECT_FALSE(deleted);
    }
    EXPECT_TRUE(deleted);
}

TEST(OpeningDemo, TheReplacerGivesThePlayersName)
{
    const std::u16string longName(40, u'あ');
    struct Case {
        std::u16string name;
        std::u16string shown;
    };
    // The 40-character name is cut to 31. Code 255 stands for the name; its neighbours 254 and 256
    // stay unhandled and give an empty text.
    for (const Case& c : {Case{u"はな", u"はな"}, Case{longName, longName.substr(0, 31)}}) {
        OpeningDemo::Implement::Replacer_t replacer(pel::WideToCp932(c.name));
        const ReplaceResult found = replacer.Replace(255);
        EXPECT_TRUE(found.handled);
        EXPECT_EQ(found.text.Get(), c.shown);
        for (const int32_t code : {0, 254, 256}) {
            const ReplaceResult other = replacer.Replace(code);
            EXPECT_FALSE(other.handled);
            EXPECT_EQ(other.text.Get(), u"");
        }
    }
    // The demo's own replacer takes the record's name.
    SceneDriver driver;
    auto record = DemoRecord(u"はな");
    OpeningDemo demo(nullptr, record.get());
    EXPECT_EQ(demo.Body().replacer.Replace(255).text.Get(), u"はな");
}

TEST(OpeningDemo, TheSetUpFillsAndThePagesPictures)
{
    SceneDriver driver(8000);
    auto record = DemoRecord(u"はな");
    OpeningDemo demo(nullptr, record.get());
    starttest::ScreenFrames screens;
    // Filled in the same callback as the screens, so both have the same frame numbers.
    std::map<int, int> pageOf;
    driver.OnFrame([&](int frame) {
        screens[frame] = starttest::ScreenFrame::Of(demo.Body());
        pageOf[frame] = demo.Body().page;
    });
    ASSERT_FALSE(driver.Run(demo).stopped);

    EXPECT_NE(screens.at(1).display & kDisplayControlForcedBlank, 0);
    int setUp = 0;
    const starttest::ScreenFrame* f = starttest::FirstWithTransfers(screens, &setUp);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(setUp, 2);
    EXPECT_EQ(f->display, 0x1C40);
    EXPECT_EQ(f->layers[1], 0x1C41);
    EXPECT_EQ(f->layers[2], 0x1D42);
    EXPECT_EQ(f->layers[3], 0x1E43);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(f->scrolls[i], 0) << i;
    // One tile cleared and the three maps filled with it.
    const std::vector<DmaRequest> tile = f->To(kHandheldVideoBase + 0x66 * 32, kDmaKindFill);
    ASSERT_EQ(tile.size(), 1u);
    EXPECT_EQ(tile[0].source, 0u);
    EXPECT_EQ(tile[0].control, DmaFillControlWord(kHandheldVideoBase, 32));
    // The three maps belong to layers 1 to 3. A map is 0x800 bytes, so 0xE000 is block 28, or
    // 0x1C, the high byte of layer 1's control above.
    for (const uint32_t map : {0xE000u, 0xE800u, 0xF000u}) {
        const std::vector<DmaRequest> fill = f->To(kHandheldVideoBase + map, kDmaKindFill);
        ASSERT_EQ(fill.size(), 1u) << map;
        // Two map entries of 0x1066 side by side, each showing tile 0x66, the one just cleared.
        EXPECT_EQ(fill[0].source, 0x10661066u);
        EXPECT_EQ(fill[0].control, DmaFillControlWord(kHandheldVideoBase, 0x800));
    }
    // The background tiles and the first 64 bytes of palettes; colour 0 white.
    ASSERT_EQ(f->To(kHandheldVideoBase).size(), 1u);
    EXPECT_EQ(f->To(kHandheldVideoBase)[0].control, starttest::CopyWord(kHandheldAssetBlockSize));
    ASSERT_EQ(f->To(kHandheldPaletteBase).size(), 1u);
    EXPECT_EQ(f->To(kHandheldPaletteBase)[0].control, starttest::CopyWord(64));
    EXPECT_EQ(HandheldRead16(kHandheldPaletteBase), 0x7FFF);

    // Each page with pictures queues its two maps once, to layers 3 and 2;
    // the text pages show layer 1 alone, page 9 the sprites alone.
    std::map<int, int> pictureFrames;
    std::map<int, uint16_t> shown;
    for (const auto& [frame, screen] : screens) {
        const int page = pageOf.at(frame);
        const std::size_t back = screen.To(kHandheldVideoBase + 0xF000).size();
        const std::size_t front = screen.To(kHandheldVideoBase + 0xE800).size();
        EXPECT_EQ(back, front) << frame;
        if (back != 0) {
            EXPECT_EQ(back, 1u);
            // 1280 bytes are 20 rows of 32 two-byte entries, the visible height of the map.
            EXPECT_EQ(screen.To(kHandheldVideoBase + 0xF000)[0].control, starttest::CopyWord(1280));
            EXPECT_EQ(screen.To(kHandheldVideoBase + 0xE800)[0].control, starttest::CopyWord(1280));
            ++pictureFrames[page];
        }
        // The last frame of a page wins, and the state after the final page is left out.
        if (page < OpeningDemo::kPages) shown[page] = starttest::SceneDisplayBits(screen.display);
    }
    for (int page = 0; page < OpeningDemo::kPages; ++page) {
        const bool pictures = page == 1 || (page >= 3 && page <= 8) || page == 10 || page == 11 || page == 12;
        // A page that queued nothing has no entry yet, and the lookup creates it as 0.
        EXPECT_EQ(pictureFrames[page], pictures ? 1 : 0) << page;
        // Page 0 has the picture layers on although it queues no pictures. 0x1C40 has sprites with
        // layers 2 and 3, 0x1240 sprites with layer 1, and 0x1040 sprites alone.
        const uint16_t display = pictures || page == 0 ? 0x1C40 : page == 9 ? 0x1040 : 0x1240;
        EXPECT_EQ(shown[page], display) << page;
    }
}
