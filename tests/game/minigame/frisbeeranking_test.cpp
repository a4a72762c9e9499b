// The frisbee ranking scene as the game makes it (task 4051): the rival
// table of a live record, layouts of a test archive, message texts of the
// test's own, the pad's cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/minigame/cfrisbeerankingscene.h"
#include "game/scenes/scenerunner.h"
#include "game/talk/cadvuilabel.h"
#include "render/model/cbone.h"
#include "rules/state/animalrecord.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/cuishopmodel.h"

namespace frisbeerankingtest {

using scenerunner::FlatLayout;


// Each test fills the record in data first, then calls Open, which creates the scene and runs
// frames until it is loaded; the checks read the scene's ranking and the labels of its window.
class FrisbeeRankingTest : public scenerunner::SceneRunner {
protected:
    void SetUp() override
    {
        SceneRunner::SetUp();
        AddLayout(CMgObj_frisbee_window_01::kModelName, FlatLayout(17, {}));
        AddLayout(CMgObj_frisbee_content::kModelName, FlatLayout(16, {4, 15}));
        // The rank text takes a one-based number: rank 0 shows as "1.".
        texts->texts[CMgObj_frisbee_content::kRankMessage] = u"%d.";
        // Ids start at 1 because a row with id 0 stands for the player and takes its name from the
        // chosen dog. The names are plain ASCII, so widening them char by char gives valid UTF-16.
        for (int id = 1; id <= 30; ++id) {
            const std::string name = "rival" + std::to_string(id);
            texts->texts[uint32_t(CFrisbeeRankingScene::kRivalNames + id)] = std::u16string(name.begin(), name.end());
        }
        CFrisbeeRankingScene::RegisterSceneTask();
    }
    void TearDown() override
    {
        // The tasks go first, so no scene outlives its registration or the services the base
        // fixture takes down afterwards.
        tasks.reset();
        pel::UnregisterSceneTask(CFrisbeeRankingScene::kTaskId);
        SceneRunner::TearDown();
    }
    CFrisbeeRankingScene* Open()
    {
        LoadLayouts();
        auto* scene = dynamic_cast<CFrisbeeRankingScene*>(Create(CFrisbeeRankingScene::kTaskId));
        // EXPECT and an explicit return, since ASSERT macros only work in functions returning
        // void. Callers assert on the pointer themselves.
        EXPECT_NE(scene, nullptr);
        if (scene == nullptr) return nullptr;
        Pump([&] {
            Frame();
            return scene->IsLoaded();
        });
        EXPECT_TRUE(scene->IsLoaded());
        EXPECT_EQ(CFrisbeeRankingScene::GetInstance(), scene);
        return scene;
    }
    // Pairs of rival id and distance in tenths of a metre, in table order: {3, 500} is rival 3
    // with 50.0. Rows past the tenth are dropped, and rows not given keep what the record held.
    void Rivals(const std::vector<std::pair<int, int>>& rows)
    {
        for (size_t i = 0; i < rows.size() && i < 10; ++i) {
            data.frisbeeRivals[i] = {uint8_t(rows[i].first), int16_t(rows[i].second)};
        }
    }
    // A missing label yields a text no test expects, so the comparison fails with a readable
    // message instead of a null access.
    static std::u16string TextOf(const CAdvUILabel* label) { return label != nullptr ? label->m_text : u"(none)"; }
    static bool IsRed(const CAdvUILabel* label)
    {
        // The components are compared exactly, so even a slightly different tint counts as not
        // red.
        return label != nullptr && label->m_colour[0] == 0.757f && label->m_colour[1] == 0.106f &&
               label->m_colour[2] == 0.106f;
    }
    static bool CrownShown(const CMgObj_frisbee_content& row)
    {
        return row.GetModel() != nullptr && pel::IsNodeVisible(row.GetModel()->GetNode(15), false);
    }
};

TEST_F(FrisbeeRankingTest, RanksCrownsNamesAndThePlayersRedRow)
{
    // Kind 62 and the name come back in the second row below, the one with rival id 0. The dog has
    // to be added before it can be chosen by the index AddDog returns.
    FARMMAIN::AnimalRecord dog = FARMMAIN::AnimalRecord::MakeDog(u"Pochi", 62, {2, 100.0f, 300.0f, 0});
    ASSERT_EQ(data.dogs.AddDog(dog), 0);
    data.dogs.SetChosen(0);
    Rivals({{3, 500}, {0, 480}, {12, 480}, {30, 450}, {5, 400}, {6, 300}, {7, 200}, {8, 100}, {9, 50}, {10, 40}});
    CFrisbeeRankingScene* scene = Open();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(sound.Ids().back(), SE_WINDOW_OPEN);
    ASSERT_EQ(scene->GetRanking().size(), 10u);
    // Ranks are zero-based and a tie shares the better one while still using up a place: 500, 480,
    // 480, 450 give 0, 1, 1, 3.
    const int32_t ranks[4] = {0, 1, 1, 3};
    const int32_t kinds[4] = {60, 62, 59, 67};
    const std::u16string names[4] = {u"rival3", u"Pochi", u"rival12", u"rival30"};
    // The tie puts silver on two rows, and rank 3 gets no crown at all.
    const char* crowns[4] = {"mybookshelf_Book_crown", "frisbee_crown_silver", "frisbee_crown_silver", nullptr};
    for (int i = 0; i < 4; ++i) {
        const FrisbeeRankingRow& row = scene->GetRanking()[size_t(i)];
        EXPECT_EQ(row.rank, ranks[i]) << i;
        EXPECT_EQ(row.kind, kinds[i]) << i;
        EXPECT_EQ(row.name, names[i]) << i;
        EXPECT_EQ(row.isPlayer, i == 1 ? 1 : 0) << i;
        EXPECT_EQ(CMgObj_frisbee_content::CrownOf(row.rank) == nullptr, crowns[i] == nullptr) << i;
        if (crowns[i] != nullptr) {
            EXPECT_STREQ(CMgObj_frisbee_content::CrownOf(row.rank), crowns[i]) << i;
        }
        CMgObj_frisbee_content* shown = scene->GetWindow()->GetRow(i);
        ASSERT_NE(shown, nullptr);
        // Adding the rank to the digit '1' gives the shown number, '1' + 3 = '4' for the last row.
        // This holds only for one-digit places.
        EXPECT_EQ(TextOf(shown->GetRankLabel()), std::u16string(1, char16_t(u'1' + ranks[i])) + u".") << i;
        EXPECT_EQ(TextOf(shown->GetNameLabel()), names[i]) << i;
        EXPECT_EQ(IsRed(shown->GetNameLabel()), i == 1) << i;
        EXPECT_EQ(CrownShown(*shown), crowns[i] != nullptr) << i;
    }
    EXPECT_EQ(TextOf(scene->GetWindow()->GetRow(0)->GetDistanceLabel()), u"50.0M");
    EXPECT_EQ(TextOf(scene->GetWindow()->GetRow(9)->GetDistanceLabel()), u"4.0M");
}

TEST_F(FrisbeeRankingTest, AFreshRecordShowsThePlayersDogTenTimesWithoutAChosenDog)
{
    CFrisbeeRankingScene* scene = Open();
    ASSERT_NE(scene, nullptr);
    // No row was written, so each has rival id 0 and distance 0: ten entries for the player, all
    // tied at rank 0 and all red. With no dog chosen the name falls back to a dash and the kind to
    // 65.
    for (int i = 0; i < 10; ++i) {
        const FrisbeeRankingRow& row = scene->GetRanking()[size_t(i)];
        EXPECT_EQ(row.name, u"-");
        EXPECT_EQ(row.kind, 65);
        EXPECT_EQ(row.isPlayer, 1);
        EXPECT_EQ(row.rank, 0);
        EXPECT_EQ(TextOf(scene->GetWindow()->GetRow(i)->GetDistanceLabel()), u"0.0M");
        EXPECT_TRUE(IsRed(scene->GetWindow()->GetRow(i)->GetNameLabel()));
    }
}

TEST_F(FrisbeeRankingTest, CancelClosesTheWindowAndEndsTheTask)
{
    CFrisbeeRankingScene* scene = Open();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->IsWaiting());
    Press(pel::kPadCancel);
    EXPECT_EQ(sound.Ids().back(), SE_CANCEL);
    // The cancel only starts the closing; the task must survive it so that the window's clip can
    // play.
    EXPECT_TRUE(Alive(CFrisbeeRankingScene::kTaskId));
    // Alive after a frame only while the clip has not passed 99 %.
    int frames = 0;
    while (frames < 200) {
        Frame();
        ++frames;
        // The check comes before the window is read, because scene must not be used once its task
        // has ended.
        if (!Alive(CFrisbeeRankingScene::kTaskId)) break;
        EXPECT_LE(scene->GetWindow()->GetModel()->GetClipProgress("Close"), 0.99f);
    }
    EXPECT_FALSE(Alive(CFrisbeeRankingScene::kTaskId));
    // More than two frames shows that the clip was played rather than skipped. The 200 in the loop
    // only keeps a stuck window from hanging the test.
    EXPECT_GT(frames, 2);
    EXPECT_EQ(CFrisbeeRankingScene::GetInstance(), nullptr);
}

TEST(FrisbeeRankingText, DistancesAndRanks)
{
    // 450 tenths are 45 and 0. With a third argument of 0, second arguments 4 and 2 give the comma
    // and the small unit, while 1 gives the point and the capital.
    EXPECT_EQ(CMgObj_frisbee_content::FormatDistance(450, 4, 0), u"45,0m");
    EXPECT_EQ(CMgObj_frisbee_content::FormatDistance(450, 2, 0), u"45,0m");
    EXPECT_EQ(CMgObj_frisbee_content::FormatDistance(450, 1, 0), u"45.0M");
    EXPECT_EQ(CMgObj_frisbee_content::FormatDistance(450, 0, 1), u"45.0M");
    EXPECT_EQ(CFrisbeeRankingScene::RanksOf({500, 480, 480, 450}), (std::vector<int32_t>{0, 1, 1, 3}));
    // A tie from the top leaves everyone at rank 0, the case a fresh record produces.
    EXPECT_EQ(CFrisbeeRankingScene::RanksOf({0, 0, 0}), (std::vector<int32_t>{0, 0, 0}));
    // A list shorter than ten leaves the missing rows out instead of
    // reading past its end.
    const std::vector<FrisbeeRankingRow> three(3);
    // The window is built directly from three rows, without a scene, so rows 0 to 2 exist and
    // GetRow answers null from 3 on.
    CMgObj_frisbee_window_01 window(nullptr, three, nullptr);
    EXPECT_NE(window.GetRow(2), nullptr);
    EXPECT_EQ(window.GetRow(3), nullptr);
    EXPECT_EQ(window.GetRow(9), nullptr);
}

} // namespace frisbeerankingtest

namespace frisbeerankingtest {

TEST_F(FrisbeeRankingTest, GermanDistancesTakeACommaAndALowerCaseUnit)
{
    // The language is set before Open, so the scene builds its rows with it already in force.
    texts->SetLanguage(4);
    Rivals({{3, 500}, {4, 480}, {5, 480}, {6, 450}});
    CFrisbeeRankingScene* scene = Open();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(TextOf(scene->GetWindow()->GetRow(3)->GetDistanceLabel()), u"45,0m");
    EXPECT_EQ(TextOf(scene->GetWindow()->GetRow(0)->GetDistanceLabel()), u"50,0m");
}

} // namespace frisbeerankingtest
