#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rules/scenes/scenedriver.h"
#include "rules/scenes/start/nameconfirm.h"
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
    NameConfirm scene(nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(scene.Body().values[1].Get(), u"春０１２３４５６７８９ＡＢＣＤ");
}

TEST(NameConfirm, EitherAnswerEndsTheScene)
{
    for (const int32_t answer : {1, 2}) {
        SceneDriver driver;
        ConfirmTexts(driver);
        driver.Answer(50, answer);
        NameConfirm scene(pel::WideToCp932(u"はな").c_str(), 0, nullptr, nullptr);
        const SceneRun run = driver.Run(scene);
        EXPECT_FALSE(run.stopped);
        EXPECT_EQ(run.generator, nullptr);
        EXPECT_EQ(scene.GetResult(), answer == 1 ? 1 : 0);
        EXPECT_GT(run.frames, 80) << "the window closed and the screen faded out after the answer";
    }
}
