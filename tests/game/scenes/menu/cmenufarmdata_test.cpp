// The ranch data page through task 1000 over the live record: the rank,
// the year, the rings, the family lines, the stamina icons, the livestock,
// the barn pets and the portrait, refreshed only at an opening, and the
// info scene drawn only on its tab.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/field/ctaskmaingame.h"
#include "game/scenes/menu/cfarmobjranch.h"
#include "game/scenes/menu/cmenufarmdata.h"
#include "game/scenes/menu/cmenuscene.h"
#include "game/scenes/menu/startmenuscene.h"
#include "game/scenes/menu/ranchlayouts.h"
#include "game/scenes/scenerunner.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "rules/script/cplayerfarm.h"
#include "rules/script/vars/scriptvars.h"
#include "support/shadersweep.h"
#include "sys/input/padbits.h"
#include "ui/cuilabel.h"
#include "ui/cuishopmodel.h"
#include "ui/stockqueries.h"

namespace farmdatatest {
namespace {


// What the game opens the menu through: the task at once.
class FarmDataGame : public CTaskMainGame {
public:
    // Both flags are ignored and the task exists on return, so Open can check for it before
    // running a frame.
    pel::CTask* OpenSceneWithFade(int32_t taskId, int32_t param, bool, bool) override
    {
        return pel::CTaskMng::CreateTaskWithParam(taskId, param, 100);
    }
};

// The live view, with the rank score set by the test when it wants one.
class RankView : public FARMMAIN::LiveGameStateView {
public:
    // With no score set, the rank comes from the live data as usual, so tests that leave it alone
    // see the real calculation.
    int32_t GetRanchRankTotal() const override
    {
        return score ? *score : FARMMAIN::LiveGameStateView::GetRanchRankTotal();
    }
    std::optional<int32_t> score;
};

// The tests compare texture names, not pixels, so each picture the checks look for just needs to
// be registered under its name.
constexpr const char* kTextures[] = {
    "face_000_02_C",     "face_000_03_A",    "ranch_name_back1",   "ranch_name_back2",
    "ranch_name_back3",  "ranch_icon_power", "ranch_icon_mystery", "ranch_icon_empty",
    "barnpet_animal_04", "face_035_00",      "face_036_00",
};

class FarmDataTest : public scenerunner::SceneRunner {
protected:
    void SetUp() override
    {
        SceneRunner::SetUp();
        // The page reads the game through this view, so it is installed before any menu is made.
        // TearDown puts the base fixture's view back, because this one is a member.
        SetGameStateView(&rankView);
        for (const auto& [name, layout] : ranchtest::RanchLayouts()) AddLayout(name, layout);
        LoadLayouts();
        const std::vector<uint8_t> white(4, 255);
        for (const char* name : kTextures) {
            // The vector holds pointers to the textures, so the registered addresses stay valid
            // when it grows.
            textures.emplace_back(pel::CreateTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name));
            pel::RegisterTextureName(textures.back().get(), name);
        }
        // Each message has its own word in front of the number, so a panel's text shows which
        // message was used as well as the count.
        texts->texts[25000001] = u"n %d";
        texts->texts[25000004] = u"barn %d";
        texts->texts[25000005] = u"coop %d";
        texts->texts[25000006] = u"feed %d";
        texts->texts[25000007] = u"stock %d";
        texts->texts[25000009] = u"house %d";
        // Nineteen rank texts from "rank a" for 25000020 to "rank s" for 25000038, one letter for
        // each id.
        for (uint32_t id = 25000020; id <= 25000038; ++id)
            texts->texts[id] = u"rank " + std::u16string(1, char16_t(u'a' + id - 25000020));
        texts->texts[28000000] = u"nobody";
        CMenuSceneTask::RegisterSceneTask();
        CTaskMainGame::SetInstance(&mainGame);
    }
    void TearDown() override
    {
        // The order matters: first the task that runs the menu, then the menu itself, then the
        // things they point to.
        pel::CTaskMng::KillTasksById(CMenuScene::kTaskId);
        pel::CTaskMng::Sweep();
        delete CMenuScene::GetInstance();
        CTaskMainGame::SetInstance(nullptr);
        pel::UnregisterSceneTask(CMenuScene::kTaskId);
        SetGameStateView(&view);
        // Materials of the menu's models hold plain pointers to these textures, so they are
        // released after the menu has been deleted.
        textures.clear();
        SceneRunner::TearDown();
    }

    // The menu made (once) and opened on the page, with its first frame run.
    void Open(int32_t page = 1)
    {
        // One menu serves all openings in a test. That lets a test tell contents refreshed by an
        // opening from contents a new page would have anyway.
        if (menu == nullptr) menu = new CMenuScene();
        StartMenuScene(page);
        ASSERT_TRUE(Alive(CMenuScene::kTaskId));
        Frame();
    }
    void Close()
    {
        // The request takes effect in the next frame, so one has to run before the task is gone.
        menu->RequestClose();
        Frame();
        ASSERT_FALSE(Alive(CMenuScene::kTaskId));
    }
    CMenuFarmData* Page() const { return dynamic_cast<CMenuFarmData*>(menu->GetPage(CMenuScene::kTabFarmData)); }
    // Follows the page, its info scene and the window without checks, so the menu must have been
    // made by Open first.
    CFarmObj_ranch_window_01& Window() const { return *Page()->GetInfoScene()->GetRanchWindow(); }

    static pel::CBone* Node(const CRUIBaseObj& object, int node)
    {
        return object.GetModel() != nullptr ? object.GetModel()->GetNode(static_cast<size_t>(node)) : nullptr;
    }
    // Returns a readable marker when the node has no label, so a wrong node shows up in the
    // failure message instead of crashing the test.
    static std::u16string Text(const CRUIBaseObj& object, int node)
    {
        auto* label = dynamic_cast<pel::CUILabel*>(object.GetControl(Node(object, node)));
        return label != nullptr ? label->m_text : u"<no label>";
    }
    // Looks at the first mesh and its first texture. The two markers tell a node without a mesh
    // from a mesh without a texture.
    static std::string TextureOf(const CRUIBaseObj& object, int node)
    {
        pel::CBone* bone = Node(object, node);
        if (bone == nullptr || bone->m_meshes.empty()) return "<no mesh>";
        const pel::CMaterial* material = bone->m_meshes.front()->m_material;
        if (material == nullptr || material->m_textures.empty() || material->m_textures.front().texture == nullptr) {
            return "<none>";
        }
        return material->m_textures.front().texture->m_name;
    }
    // Concerns a single node inside a model, while Visible below reads the flag that switches the
    // whole model.
    static bool Shown(const CRUIBaseObj& object, int node) { return pel::IsNodeVisible(Node(object, node), false); }
    static bool Visible(const CRUIBaseObj& object)
    {
        return object.GetModel() != nullptr && object.GetModel()->m_visible != 0;
    }
    // Returns the first component of the named parameter, or -1 when the material has none by that
    // name. The node must have a mesh with a material.
    static float Param(const CRUIBaseObj& object, int node, std::string_view name)
    {
        const pel::CMaterial* material = Node(object, node)->m_meshes.front()->m_material;
        for (const pel::MaterialParameter& p : material->m_parameters) {
            if (p.name == name && p.value != nullptr) return p.value[0];
        }
        return -1.0f;
    }
    // The width of one picture cell in texture units: column 2 is reached by moving the texture by
    // twice this value.
    static float TileWidth(const CRUIBaseObj& object, int node)
    {
        return Node(object, node)->m_meshes.front()->m_uvExtent[0];
    }
    static float TileHeight(const CRUIBaseObj& object, int node)
    {
        return Node(object, node)->m_meshes.front()->m_uvExtent[1];
    }

    // The highest relation stage is what makes a villager the partner on this page.
    void SetPartner(int32_t villager)
    {
        data.villagers.GetRelationRecord(villager)->stage = FARMMAIN::RelationRecord::kMaxStage;
    }
    // The record has to be created before its kind and name can be set. The kind then decides the
    // child's background and picture.
    void SetChild(int32_t kind)
    {
        data.villagers.CreateChild({1, 4});
        data.villagers.GetChildRecord()->kind = kind;
        data.villagers.GetChildRecord()->SetName(u"Kid");
    }
    // The place is used directly as the index of the entry, and an entry counts once its present
    // flag is set.
    void Pet(int place, int32_t kind, uint32_t affection)
    {
        auto& entry = data.dogs.entries[static_cast<size_t>(place)];
        entry.present = 1;
        entry.dog = FARMMAIN::AnimalRecord::MakeDog(u"Pet", kind, {});
        entry.dog.head.affection = affection;
    }

    RankView rankView;
    FARMMAIN::cPlayerFarm vars{&data};
    // Puts the variable table in place for the life of the fixture. Members are destroyed in
    // reverse order, so the table is withdrawn before vars goes.
    FARMMAIN::ScopedScriptVarTable scopedVars{&vars};
    FarmDataGame mainGame;
    CMenuScene* menu = nullptr;
    std::vector<std::unique_ptr<pel::CTexture>> textures;
};

// The scores sit on both sides of the steps: 99 still has the first rank and 100 the second, 4499
// and 4500 fall on either side of another step, and from 10000 on the last rank stays.
TEST_F(FarmDataTest, TheRankTableAndTheYearCap)
{
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 25000020},    {99, 25000020},    {100, 25000021},   {4499, 25000031},
        {4500, 25000032}, {10000, 25000038}, {99999, 25000038},
    };
    // The two parts together make year 205, which is above the highest year the page shows.
    data.calendar.yearHigh = 29;
    data.calendar.yearLow = 2;
    for (const auto& [score, message] : cases) {
        // The score is set before the opening because the page fills its texts then. Each case
        // therefore needs an opening of its own.
        rankView.score = score;
        Open();
        // Score 4500, for example, gives message 25000032, twelve after the first, and so "rank
        // m".
        EXPECT_EQ(Text(Window(), 19), texts->texts[static_cast<uint32_t>(message)]) << score;
        EXPECT_EQ(Text(Window(), 13), u"n 200") << "year 205 shows 200";
        Close();
    }
}

// Ring k is controlled by script variable 944 + k. Hidden rings take no room: the shown ones are
// placed 0.48 apart in ring order.
TEST_F(FarmDataTest, ShownRingsLineUpFromZeroInRingOrder)
{
    FARMMAIN::SetScriptVar(944, 1);
    // Variable 946 belongs to ring 2. Its value 3 picks column 2 of the picture, one less than the
    // value, and as the second ring shown it stands at 0.48.
    FARMMAIN::SetScriptVar(946, 3);
    Open();
    EXPECT_TRUE(Visible(*Window().GetRing(0)));
    EXPECT_FLOAT_EQ(Node(*Window().GetRing(0), 0)->m_translation.x(), 0.0f);
    EXPECT_FALSE(Visible(*Window().GetRing(1)));
    EXPECT_TRUE(Visible(*Window().GetRing(2)));
    EXPECT_FLOAT_EQ(Node(*Window().GetRing(2), 0)->m_translation.x(), 0.48f);
    EXPECT_FLOAT_EQ(Param(*Window().GetRing(2), 1, "UTrans"), 2.0f * TileWidth(*Window().GetRing(2), 1)) << "column 2";
    for (int k = 3; k < 7; ++k) EXPECT_FALSE(Visible(*Window().GetRing(k))) << k;
    Close();

    // With all seven shown, the place equals the ring number, so ring 6 stands at 6 * 0.48 = 2.88.
    for (uint32_t v = 944; v <= 950; ++v) FARMMAIN::SetScriptVar(v, 1);
    Open();
    for (int k = 0; k < 7; ++k) {
        EXPECT_TRUE(Visible(*Window().GetRing(k))) << k;
        EXPECT_FLOAT_EQ(Node(*Window().GetRing(k), 0)->m_translation.x(), 0.48f * static_cast<float>(k)) << k;
    }
}

// The first line doubles as the message that there is nobody: it stays visible, but its picture
// and number nodes are hidden.
TEST_F(FarmDataTest, WithoutAPartnerOnlyThePlaceholderLineShows)
{
    Open();
    const CFarmObj_ranch_family& line = *Window().GetFamily(0);
    EXPECT_TRUE(Visible(line));
    EXPECT_FALSE(Visible(*Window().GetFamily(1)));
    EXPECT_FALSE(Visible(*Window().GetFamily(2)));
    EXPECT_EQ(TextureOf(line, 1), "ranch_name_back1");
    for (int node : {3, 4, 12}) EXPECT_FALSE(Shown(line, node)) << node;
    EXPECT_EQ(Text(line, 8), u"nobody");
    EXPECT_EQ(Text(line, 5), u"nobody");
}

TEST_F(FarmDataTest, APartnerAndAChildTakeTheSecondAndThirdLines)
{
    SetPartner(2);
    SetChild(0);
    // The number shown is one more than the variable, so 5 reads as 6.
    FARMMAIN::SetScriptVar(899, 5);
    Open();
    EXPECT_FALSE(Visible(*Window().GetFamily(0)));
    const CFarmObj_ranch_family& partner = *Window().GetFamily(1);
    const CFarmObj_ranch_family& child = *Window().GetFamily(2);
    EXPECT_TRUE(Visible(partner));
    EXPECT_TRUE(Visible(child));
    for (int node : {3, 4, 5, 12}) EXPECT_TRUE(Shown(partner, node)) << node;
    EXPECT_EQ(Text(partner, 5), u"n 6");
    EXPECT_EQ(Text(partner, 8), data.villagers.GetName(2));
    // The expected background is worked out from the villager's own profile value: 1 gives the
    // second background, anything else the third.
    EXPECT_EQ(TextureOf(partner, 1), data.villagers.GetProfileValue(2) == 1 ? "ranch_name_back2" : "ranch_name_back3");
    EXPECT_FALSE(Shown(child, 5)) << "the child without the number";
    EXPECT_FALSE(Shown(child, 12));
    EXPECT_TRUE(Shown(child, 4));
    EXPECT_EQ(Text(child, 8), u"Kid");
    EXPECT_EQ(TextureOf(child, 1), "ranch_name_back3") << "profile value 0";
    EXPECT_EQ(TextureOf(child, 4), "face_036_00") << "the child of value 0 shows picture 36";
    Close();

    // The cap applies after one is added: 998 gives exactly 999, and 5000 is held at 999.
    const std::pair<int32_t, std::u16string> counts[] = {{997, u"n 998"}, {998, u"n 999"}, {5000, u"n 999"}};
    for (const auto& [count, shown] : counts) {
        FARMMAIN::SetScriptVar(899, count);
        Open();
        EXPECT_EQ(Text(*Window().GetFamily(1), 5), shown) << count;
        Close();
    }

    // The same child record is changed and the page opened again, so the difference comes from the
    // kind alone.
    data.villagers.GetChildRecord()->kind = 1;
    Open();
    EXPECT_EQ(TextureOf(*Window().GetFamily(2), 1), "ranch_name_back2") << "profile value 1";
    EXPECT_EQ(TextureOf(*Window().GetFamily(2), 4), "face_035_00");
}

TEST_F(FarmDataTest, APartnerWithoutAChildFillsEveryLineAndShowsTheFirst)
{
    SetPartner(2);
    Open();
    EXPECT_TRUE(Visible(*Window().GetFamily(0)));
    EXPECT_FALSE(Visible(*Window().GetFamily(1)));
    EXPECT_FALSE(Visible(*Window().GetFamily(2)));
    // The hidden lines are checked too: all three receive the partner's data, and visibility alone
    // decides which one is seen.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Text(*Window().GetFamily(i), 8), data.villagers.GetName(2)) << i;
        EXPECT_TRUE(Shown(*Window().GetFamily(i), 12)) << i;
    }
}

// Icon 0 stands for the fatigue halving and icons 1 to 10 for the stamina steps, so three steps
// light icons 1 to 3 and leave icon 0 empty.
TEST_F(FarmDataTest, StaminaStepsAndTheFatigueHalvingOnTheIcons)
{
    data.player.staminaSteps = 3;
    Open();
    EXPECT_EQ(TextureOf(*Window().GetIcon(0), 1), "ranch_icon_empty");
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(TextureOf(*Window().GetIcon(i), 1), "ranch_icon_power") << i;
    for (int i = 4; i <= 10; ++i) EXPECT_EQ(TextureOf(*Window().GetIcon(i), 1), "ranch_icon_empty") << i;
    Close();
    data.player.SetFatigueHalving();
    Open();
    EXPECT_EQ(TextureOf(*Window().GetIcon(0), 1), "ranch_icon_mystery");
}

TEST_F(FarmDataTest, LivestockCountsAndFeedStocksWithTheirCells)
{
    GameStateView& live = *GetGameStateView();
    using Animal = GameStateView::FarmAnimal;
    // The two cow variants are counted together, as are the three hens, while each sheep variant
    // has its own panel. This gives 2 cows, 1 and 1 sheep, 3 hens and 1 rabbit.
    for (const auto& [kind, variant] : std::vector<std::pair<Animal, int32_t>>{{Animal::Cow, 1},
                                                                               {Animal::Cow, 2},
                                                                               {Animal::Sheep, 0},
                                                                               {Animal::Sheep, 1},
                                                                               {Animal::Hen, 0},
                                                                               {Animal::Hen, 0},
                                                                               {Animal::Hen, 1},
                                                                               {Animal::Rabbit, 0}}) {
        GameStateView::NewAnimal animal;
        animal.kind = kind;
        animal.variant = variant;
        // A negative result means the animal was not added, which would make the counts below
        // wrong for another reason.
        ASSERT_GE(live.AddFarmAnimal(animal), 0);
    }
    // The fodder and the feed are kept in the barn's and the coop's stocks.
    ASSERT_EQ(live.AddRucksackItem(375, 4), 0);
    // The two additions go into one figure: 4 + 2 = 6 for the barn, and 1 + 6 = 7 for the coop
    // below.
    live.AddFeedStock(AnimalHouse::Barn, 2);
    ASSERT_EQ(live.AddRucksackItem(376, 1), 0);
    live.AddFeedStock(AnimalHouse::Coop, 6);
    Open();
    const std::u16string shown[] = {u"barn 2", u"barn 1", u"barn 1", u"feed 6", u"coop 3", u"coop 1", u"feed 7"};
    // Column and row of each panel's picture, in panel order. The fourth and the last panel, the
    // two feed stocks, use row 1 and the animals row 0.
    const std::pair<int, int> cells[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {4, 0}, {3, 0}, {1, 1}};
    for (int l = 0; l < 7; ++l) {
        const CFarmObj_ranch_info_animal& panel = *Window().GetAnimal(l);
        EXPECT_EQ(Text(panel, 3), shown[l]) << l;
        EXPECT_FLOAT_EQ(Param(panel, 2, "UTrans"), static_cast<float>(cells[l].first) * TileWidth(panel, 2)) << l;
        // Rows move the texture the other way from columns, so row 1 is minus one cell height.
        EXPECT_FLOAT_EQ(Param(panel, 2, "VTrans"), -static_cast<float>(cells[l].second) * TileHeight(panel, 2)) << l;
    }
}

// A place shows node 1 when locked, node 2 when open, and node 3 in addition when a pet lives
// there.
TEST_F(FarmDataTest, PetPlacesShowTheirPetOrAreFreeOrLockedByTheRanchLevel)
{
    data.farm.house.level = 2;
    // Fills places 0 to 3 and leaves place 4 free, the one whose state depends on the ranch level.
    for (int place = 0; place < 4; ++place) Pet(place, 61, 250);
    Open();
    ASSERT_EQ(GetRanchLevel(), 5);
    const CFarmObj_ranch_pet& empty = *Window().GetPet(4);
    EXPECT_TRUE(Shown(empty, 2));
    EXPECT_FALSE(Shown(empty, 1));
    EXPECT_FALSE(Shown(empty, 3));
    const CFarmObj_ranch_pet& filled = *Window().GetPet(0);
    EXPECT_TRUE(Shown(filled, 2));
    EXPECT_TRUE(Shown(filled, 3));
    EXPECT_FALSE(Shown(filled, 1));
    EXPECT_EQ(TextureOf(filled, 3), "barnpet_animal_04");
    Close();

    // Lowering the house level takes the ranch level from 5 to 3, and the free place 4 becomes
    // locked.
    data.farm.house.level = 1;
    Open();
    ASSERT_EQ(GetRanchLevel(), 3);
    EXPECT_TRUE(Shown(*Window().GetPet(4), 1));
    EXPECT_FALSE(Shown(*Window().GetPet(4), 2));
}

// The portrait's texture name is put together from the player's gender, face and body, and the
// picture replaces the one on the window's fifth material.
TEST_F(FarmDataTest, ThePortraitGoesToMaterialFour)
{
    const struct {
        uint8_t gender, face, body;
        const char* texture;
    } cases[] = {{1, 0, 2, "face_000_02_C"}, {0, 1, 0, "face_000_03_A"}};
    for (const auto& c : cases) {
        data.player.gender = c.gender;
        data.player.faceType = c.face;
        data.player.bodyType = c.body;
        // Confirms that the script variables read the same player record the test has just
        // changed.
        EXPECT_EQ(FARMMAIN::GetScriptVar(13), c.gender);
        Open();
        const pel::CMaterial* material = Window().GetModel()->GetMaterial(4);
        ASSERT_NE(material, nullptr);
        ASSERT_FALSE(material->m_textures.empty());
        ASSERT_NE(material->m_textures.front().texture, nullptr);
        EXPECT_EQ(material->m_textures.front().texture->m_name, c.texture);
        Close();
    }
}

// Being active and being refreshed are separate: a change of tab switches the scene off and on,
// while the contents wait for the next opening of the menu.
TEST_F(FarmDataTest, OnlyAnOpeningRefreshesTheContentsAndTheSceneRunsOnlyOnItsTab)
{
    // One step lights icon 1 and leaves icon 2 empty, so icon 2 shows later whether the new value
    // has been read.
    data.player.staminaSteps = 1;
    Open();
    CFarmInfoScene* info = Page()->GetInfoScene();
    EXPECT_TRUE(info->IsActive());
    EXPECT_EQ(TextureOf(*Window().GetIcon(2), 1), "ranch_icon_empty");
    // The log is cleared so that the count covers the draws of the next frame alone.
    DeviceLog().Clear();
    DrawFrame();
    EXPECT_GT(DeviceLog().Count("DrawIndexed"), 0u) << "the ranch window on its tab";

    // Five steps would light icon 2, but the value changes while the menu is open, so the icon has
    // to stay as it was.
    data.player.staminaSteps = 5;
    Press(pel::kPadR1);
    EXPECT_EQ(menu->GetTab(), CMenuScene::kTabRucksack);
    EXPECT_FALSE(info->IsActive());
    DeviceLog().Clear();
    DrawFrame();
    // Rendering is also asked for directly: an inactive scene has to draw nothing even then, not
    // merely be skipped by the menu.
    info->Render();
    EXPECT_EQ(DeviceLog().Count("DrawIndexed"), 0u) << "nothing of the ranch window off its tab";
    Frames(10);
    menu->SelectTab(CMenuScene::kTabFarmData);
    EXPECT_TRUE(info->IsActive());
    EXPECT_EQ(TextureOf(*Window().GetIcon(2), 1), "ranch_icon_empty") << "a tab change shows the same contents";

    Press(pel::kPadCancel);
    EXPECT_FALSE(Alive(CMenuScene::kTaskId)) << "cancel on the page closes the menu";
    EXPECT_FALSE(info->IsActive());
    Open();
    // The same scene object is still there, so the changed icon comes from the refresh and not
    // from a page built anew.
    EXPECT_EQ(Page()->GetInfoScene(), info) << "the page lives with the menu";
    EXPECT_EQ(TextureOf(*Window().GetIcon(2), 1), "ranch_icon_power") << "a new opening refreshes";
}

} // namespace
} // namespace farmdatatest
