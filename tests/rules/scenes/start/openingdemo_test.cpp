#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "rules/scenes/scenedriver.h"
#include "rules/scenes/start/openingdemo.h"
#include "rules/state/farmmaindata.h"
#include "sys/string/strconv.h"

using scenetest::SceneDriver;
using scenetest::SceneRun;

namespace {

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
    bool* m_deleted;
};

std::unique_ptr<FARMMAIN::FarmMainData> DemoRecord(std::u16string_view player)
{
    return std::make_unique<FARMMAIN::FarmMainData>(FARMMAIN::FarmMainData::NewGame(u"牧場", player, {0, 0}, u"いぬ"));
}

int FramesIn(const std::vector<DemoFrame>& frames, int page, int phase)
{
    int n = 0;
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
        if (f.page == 2) before = f.asked;
        if (f.page == 8) after = f.asked;
    }
    EXPECT_EQ(before, after);
    // Page 11 counts 120 down before its fade-in.
    EXPECT_EQ(FramesIn(frames, 11, 2), 121);

    // Speaker and line of every step, in order: 7 is followed by 9.
    std::vector<uint32_t> expected;
    for (const int step : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}) {
        expected.push_back(OpeningDemo::kSteps[step].speaker);
        expected.push_back(OpeningDemo::kSteps[step].line);
    }
    EXPECT_EQ(driver.Texts().asked, expected);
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
