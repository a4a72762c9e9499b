/*
 * Checks how scene rows are read from a table file and how entry points are searched across the
 * files those rows name. The first tests write a small table, read it back, then damage its bytes
 * to see which lookups are refused. The fixture after them loads an archive whose table names four
 * scene files, and the search is run over all rows or held to one.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "archivefixture.h"
#include "game/field/ctaskbg.h"
#include "game/field/fieldmap.h"
#include "game/field/scenetable.h"
#include "scenedata/scenedatawriter.h"
#include "sys/base/logcapture.h"

namespace {

namespace sw = pel::scenew;
using scenetest::ArchiveTest;

const std::vector<sw::SceneRow> kRows = {{"Farm", "farm_sd.bin", "farm3", "farm", 7},
                                         {"Town", "town_sd.bin", "town3", "town", -2}};

// Sets the current stage for one scope; the row lookups that take no index read the row of that
// stage.
class StageAt {
public:
    explicit StageAt(int32_t stage) { SetCurrentStage(stage, stage); }
    ~StageAt() { ClearCurrentStage(); }
};

TEST(SceneTable, RowsNameTheirFilesAndRowZeroOverlapsTheCount)
{
    const auto file = sw::SceneTable(kRows);
    uint32_t count = 0;
    std::memcpy(&count, file.data(), 4);
    EXPECT_EQ(count, 2u);
    const SceneTable table(file);
    ASSERT_EQ(table.GetCount(), 2u);
    EXPECT_EQ(table.GetString(0, SceneTable::kDisplayName), "Farm");
    EXPECT_EQ(table.GetString(1, SceneTable::kDisplayName), "Town");
    EXPECT_EQ(table.GetString(1, SceneTable::kDataFile), "town_sd.bin");
    EXPECT_EQ(table.GetString(0, SceneTable::kThirdName), "farm3");
    EXPECT_EQ(table.GetString(1, SceneTable::kSceneName), "town");
    EXPECT_EQ(table.GetValue(1), -2);
    EXPECT_FALSE(table.GetString(2, SceneTable::kDataFile));
}

TEST(SceneTable, AccessorsAnswerErrorPastTheCountOrWithoutThePool)
{
    const auto file = sw::SceneTable(kRows);
    const SceneTable table(file);
    {
        StageAt stage(1);
        EXPECT_EQ(GetSceneRowString(table, SceneTable::kSceneName), "town");
        // A table built from nothing has no rows, so even stage 1 gives the error text.
        EXPECT_EQ(GetSceneRowString(SceneTable(), SceneTable::kSceneName), "Error!");
    }
    StageAt stage(2);
    EXPECT_EQ(GetSceneRowString(table, SceneTable::kDisplayName), "Error!");
}

TEST(SceneTable, BadOffsetsAndCountsAreRefused)
{
    auto file = sw::SceneTable(kRows);
    // Row 1's data file past the pool; row 0's scene name without its NUL.
    const uint32_t past = 5000;
    std::memcpy(&file[24], &past, 4);
    // Dropping the last byte takes the end of row 1's scene name, which must then be refused
    // instead of read past the file.
    std::vector<uint8_t> cut = file;
    cut.pop_back();
    const SceneTable table(file), shortened(cut);
    EXPECT_FALSE(table.GetString(1, SceneTable::kDataFile));
    EXPECT_EQ(table.GetString(1, SceneTable::kSceneName), "town");
    EXPECT_FALSE(shortened.GetString(1, SceneTable::kSceneName));

    // Capturing starts after the lookups above, so the two lines counted below come from the two
    // refused tables.
    logtest::LogCapture log;
    std::vector<uint8_t> tooMany = file;
    const uint32_t many = 1000;
    std::memcpy(tooMany.data(), &many, 4);
    EXPECT_EQ(SceneTable(tooMany).GetCount(), 0u);
    EXPECT_EQ(SceneTable(std::vector<uint8_t>{1, 0}).GetCount(), 0u);
    const std::string text = log.Take();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
}

sw::Chunk Entries(std::vector<std::pair<int16_t, float>> eventAndX)
{
    sw::Chunk c{"AREA", {}, std::nullopt};
    for (const auto& [id, x] : eventAndX) {
        sw::Trigger t;
        t.eventId = id;
        t.arrival = {x, 0, 0};
        // The same number serves as position and kind, so one value tells which trigger was found;
        // use whole numbers, since this cast drops any fraction.
        t.arrivalKind = int16_t(x);
        t.arrivalYawDegrees = 90;
        c.records.push_back(sw::Value(sw::AreaPayload(t)));
    }
    return c;
}

class EntryPoints : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        // Row 1 names a file that the archive lacks, so a search over all rows has to pass it to
        // reach rows 2 and 3.
        Load({{SceneTable::kFileName, sw::SceneTable({{"A", "a.bin", "", "a", 0},
                                                      {"Gone", "missing.bin", "", "m", 0},
                                                      {"B", "b.bin", "", "b", 0},
                                                      {"C", "c.bin", "", "c", 0}})},
              {"a.bin", sw::SceneData({Entries({{4, 1}, {7, 2}})})},
              {"b.bin", sw::SceneData({Entries({{7, 3}, {7, 4}})})},
              {"c.bin", sw::SceneData({Entries({{9, 5}})})}});
    }
};

TEST_F(EntryPoints, OccurrencesCountOverTheSearchAndStopAtTheFirstFileWithMatches)
{
    struct Case {
        int16_t event;
        int32_t occurrence, row;
        bool found;
        float x;
    } const cases[] = {
        {7, 0, -1, true, 2}, {7, 1, -1, true, 2}, {7, 1, 2, true, 4}, {7, 5, 2, true, 4},
        {9, 0, -1, true, 5}, {8, 0, -1, false, 0}, {7, 0, 1, false, 0}, {7, 0, 40, false, 0},
    };
    for (const Case& c : cases) {
        // Preset to -1 so that a failed search can be seen to leave both outputs untouched.
        scenedata::Pose pose{-1, -1, -1, -1};
        int32_t kind = -1;
        EXPECT_EQ(CTaskBG::FindEntryPoint(c.event, &pose, &kind, c.occurrence, c.row), c.found)
            << c.event << " " << c.occurrence << " " << c.row;
        EXPECT_EQ(pose.x, c.found ? c.x : -1.0f) << c.event << " " << c.occurrence << " " << c.row;
        EXPECT_EQ(kind, c.found ? int32_t(c.x) : -1);
        if (c.found) {
            // The 90 degrees written by `Entries` come back in radians with the sign turned.
            EXPECT_NEAR(pose.yaw, -1.5707964f, 1e-6f);
        }
    }
    // Both outputs may be null when only the answer matters.
    EXPECT_TRUE(CTaskBG::FindEntryPointInRow(9, nullptr, nullptr, 0, 3));
    EXPECT_FALSE(CTaskBG::FindEntryPointInRow(9, nullptr, nullptr, 0, 0));
}

} // namespace
