/*
 * Runs the name confirmation scene under a scripted driver and checks the four strings it builds,
 * the result of each answer and the screen it lays out. The strings are read straight after
 * construction, without a run, so a test puts its texts into the driver before it builds the
 * scene. The screen test records the registers and transfers of each frame, then reads the
 * finished maps from video memory once the run is over.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rules/scenes/scenedriver.h"
#include "rules/scenes/start/nameconfirm.h"
#include "rules/scenes/start/screenframes.h"
#include "sys/string/strconv.h"

using scenetest::SceneDriver;
using scenetest::SceneRun;

namespace {

void ConfirmTexts(SceneDriver& driver)
{
    driver.Texts().texts[NameConfirm::kSeasonSuffixMessage] = u"の月";
    driver.Texts().texts[NameConfirm::kSeasonTailMessage] = u"生まれ";
    driver.Texts().texts[NameConfirm::kQuestionMessage] = u"これでいい？";
}

} // namespace

// Values are cut at 15 characters, and a season outside the four names falls back to 無. The
// 20-character name ends at そ, and a null last argument gives an empty value.
TEST(NameConfirm, SeasonLineAndCutValues)
{
    struct Case {
        int32_t season;
        std::u16string line;
    };
    for (const Case& c : {Case{4, u"無の月生まれ"}, Case{-1, u"無の月生まれ"}, Case{1, u"夏の月生まれ"}}) {
        SceneDriver driver;
        ConfirmTexts(driver);
        const std::string name = pel::WideToCp932(u"あいうえおかきくけこさしすせそたちつてと");
        NameConfirm scene(name.c_str(), c.season, pel::WideToCp932(u"牧場").c_str(), nullptr);
        EXPECT_EQ(scene.Body().values[0].Get(), u"あいうえおかきくけこさしすせそ");
        EXPECT_EQ(scene.Body().values[1].Get(), c.line);
        EXPECT_EQ(scene.Body().values[2].Get(), u"牧場");
        EXPECT_EQ(scene.Body().values[3].Get(), u"");
    }
    SceneDriver driver;
    driver.Texts().texts[NameConfirm::kSeasonSuffixMessage] = u"０１２３４５６７８９";
    driver.Texts().texts[NameConfirm::kSeasonTailMessage] = u"ＡＢＣＤＥＦＧ";
    // The season line is cut as a whole after joining: 春, ten digits and seven letters make 18
    // characters, so the tail loses its last three. Null names must be accepted here too.
    NameConfirm scene(nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(scene.Body().values[1].Get(), u"春０１２３４５６７８９ＡＢＣＤ");
}

TEST(NameConfirm, EitherAnswerEndsTheScene)
{
    for (const int32_t answer : {1, 2}) {
        SceneDriver driver;
        ConfirmTexts(driver);
        // The answer comes on frame 50, and more than 80 frames must pass in all, so the scene may
        // not end on the answer itself.
        driver.Answer(50, answer);
        NameConfirm scene(pel::WideToCp932(u"はな").c_str(), 0, nullptr, nullptr);
        const SceneRun run = driver.Run(scene);
        EXPECT_FALSE(run.stopped);
        EXPECT_EQ(run.generator, nullptr);
        EXPECT_EQ(scene.GetResult(), answer == 1 ? 1 : 0);
        EXPECT_GT(run.frames, 80) << "the window closed and the screen faded out after the answer";
    }
}

TEST(NameConfirm, TheScreenShowsTheFourLinesBesideTheirLabels)
{
    // No answer is scripted, so the scene waits on its question until the budget of 60 frames
    // stops the run.
    SceneDriver driver(60);
    ConfirmTexts(driver);
    NameConfirm scene(pel::WideToCp932(u"はな").c_str(), 0, nullptr, nullptr);
    starttest::ScreenFrames screens;
    driver.OnFrame([&](int frame) { screens[frame] = starttest::ScreenFrame::Of(scene.Body()); });
    EXPECT_TRUE(driver.Run(scene).stopped);
    EXPECT_NE(screens.at(1).display & kDisplayControlForcedBlank, 0);
    int setUp = 0;
    const starttest::ScreenFrame* f = starttest::FirstWithTransfers(screens, &setUp);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(setUp, 2);
    EXPECT_EQ(f->display & kDisplayControlForcedBlank, 0);
    EXPECT_EQ(starttest::SceneDisplayBits(f->display), starttest::SceneDisplayBits(NameConfirm::kDisplayControl));
    EXPECT_EQ(f->layers[1], 0x1841);
    EXPECT_EQ(f->layers[2], 0x1F01);
    EXPECT_EQ(f->To(kHandheldVideoBase + 600 * 32).size(), 1u);
    EXPECT_EQ(f->To(kHandheldPaletteBase).size(), 1u);
    // The blank tile cleared and the eight pages queued.
    const std::vector<DmaRequest> blank = f->To(kHandheldVideoBase + 170 * 32, kDmaKindFill);
    ASSERT_EQ(blank.size(), 1u);
    EXPECT_EQ(blank[0].source, 0u);
    // Each page is 24 tiles, 12 columns by 2 rows. Pages 0 to 3 hold the values and 4 to 7 the
    // labels of the same lines.
    for (uint32_t k = 0; k < 8; ++k) {
        const std::vector<DmaRequest> page = f->To(kHandheldVideoBase + (176 + 24 * k) * 32);
        ASSERT_EQ(page.size(), 1u) << k;
        EXPECT_EQ(page[0].control, starttest::CopyWord(NameConfirm::Implement::kPageBytes)) << k;
    }
    EXPECT_TRUE(screens.at(setUp + 1).transfers.empty());

    // Line k: its label at columns 2 to 13, its value at 16 to 27 of map
    // rows 3k + 1 and 3k + 2; tile 170 everywhere else.
    struct Cell {
        int row, column;
        uint16_t tile;
    };
    for (const Cell& c : {Cell{0, 0, 170}, Cell{1, 1, 170}, Cell{1, 2, 176 + 96}, Cell{2, 13, 176 + 96 + 23},
                          Cell{1, 14, 170}, Cell{1, 16, 176}, Cell{2, 27, 176 + 23}, Cell{2, 28, 170},
                          Cell{3, 5, 170}, Cell{4, 2, 176 + 120}, Cell{5, 16, 176 + 24 + 12}, Cell{10, 2, 176 + 168},
                          Cell{11, 27, 176 + 72 + 23}, Cell{12, 20, 170}, Cell{19, 29, 170}}) {
        EXPECT_EQ(starttest::MapEntry(NameConfirm::kTextMapBlock, c.row, c.column), c.tile)
            << c.row << ", " << c.column;
    }
    EXPECT_EQ(starttest::MapEntry(NameConfirm::kFrameMapBlock, 0, 0), 600);
    EXPECT_EQ(starttest::MapEntry(NameConfirm::kFrameMapBlock, 19, 29), 606);
    EXPECT_EQ(starttest::MapEntry(NameConfirm::kFrameMapBlock, 10, 10), 603);
}
