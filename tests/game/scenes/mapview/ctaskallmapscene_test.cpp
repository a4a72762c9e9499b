// The town map on the scene runner: its cells and icons, the pointer, the
// places' caption and panel, the guide, the season's pictures and effects,
// and the chosen place's group.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disc/arcbuilder.h"
#include "effect/ceffectmng.h"
#include "game/chara/ccharamng.h"
#include "game/chara/charafakes.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "escript/escript.h"
#include "game/field/ctaskbg.h"
#include "game/field/fieldmap.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/field/playerarrival.h"
#include "game/scenes/hud/cmainscene.h"
#include "render/manager/crendermanager.h"
#include "rules/script/scripttable.h"
#include "storage/playdata/cplaydata.h"
#include "storage/scene/capptask.h"
#include "game/scenes/hud/cuipointingscene.h"
#include "game/scenes/mapview/cmapobjmapallmap.h"
#include "game/scenes/shopkit/cruishopadv.h"
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "render/model/cmeshdraw.h"
#include "game/scenes/mapview/ctaskallmapscene.h"
#include "mapscenefixture.h"
#include "peb/pebwriter.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "rules/script/commandtable.h"
#include "rules/map/livecharaservices.h"
#include "rules/script/cplayerfarm.h"
#include "rules/script/vars/scriptvars.h"
#include "sys/base/log.h"
#include "storage/arc/carcloader.h"
#include "support/memoryarc.h"
#include "sys/input/padbits.h"
#include "sys/sound/soundids.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"

// Placements compare and print whole.
static bool operator==(const SMapIconPlacement& a, const SMapIconPlacement& b)
{
    return a.x == b.x && a.y == b.y && a.kind == b.kind && a.extra == b.extra;
}

// Both operators stand in the global namespace, where the placement type itself lives, because
// gtest finds them by argument-dependent lookup. With them a failed vector comparison prints its
// elements as numbers.
static std::ostream& operator<<(std::ostream& out, const SMapIconPlacement& p)
{
    return out << "{" << p.x << ", " << p.y << ", kind " << p.kind << ", extra " << p.extra << "}";
}

namespace allmaptest {
namespace {

using mapscenetest::MapSceneTest;

// The map's touch events count up from here: the event itself is the background, and adding n
// gives place n.
constexpr int32_t kMapEvent = CMapObj_map_allmap::kMapEvent;
constexpr int kAllMapNodes = 151;
// Place n has its touch node at 82 + 2 * (n - 1), so place 5 is node 90 and place 35 is node 150,
// the last of the 151.
constexpr int kPlace5Node = 82 + 2 * 4;

// The main game as the town map reaches it: its camera and its common
// effect manager.
class EffectGame : public mapscenetest::CameraGame {
public:
    CEffectMng* GetCommonEffectMng() const override { return common; }
    // Not owned. It stays null until AddEffectFile has built a manager, so tests without that call
    // run in a main game without common effects.
    CEffectMng* common = nullptr;
};

// Fixture for the real town map scene on the scene runner. Textures, effect file, record and
// script variables have to be set before OpenMap, since the scene reads them while it opens; what
// a test changes later shows only where the map asks for it again.
class AllMapTest : public MapSceneTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first; the town map's task and the main game with effects are
        // then put on top of what it set up.
        MapSceneTest::SetUp();
        pel::RegisterSceneTask(CTaskAllMapScene::kTaskId, &CTaskAllMapScene::Make);
        CTaskMainGame::SetInstance(&effectGame);
        // Nine o'clock is past six, so the calendar's own day decides the season unless a test
        // sets an earlier hour.
        data.calendar.hour = 9;
    }
    void TearDown() override
    {
        // Order matters from here on: the map goes first since it uses the manager and the
        // textures, then the manager, then the archive whose bytes the manager was built on, and
        // the textures last.
        pel::CTaskMng::KillTasksById(CTaskAllMapScene::kTaskId);
        pel::CTaskMng::Sweep();
        CTaskMainGame::SetInstance(nullptr);
        mainManager.reset();
        effectArc.reset();
        textures.clear();
        MapSceneTest::TearDown();
    }
    // "map_allmap.zem": flat nodes; materials 0 to 5 on nodes 1, 73, 71, 5,
    // 75 and 78, then one on each place's touch node 82 .. 150.
    void AddIconLayout() override
    {
        MapSceneTest::AddIconLayout();
        scenerunner::Layout l;
        const int root = l.AddNode("n0");
        // Place 5's touch area stands apart, the others in a far corner.
        for (int i = 1; i < kAllMapNodes; ++i) {
            // Place 5 is at (5, 3) and the other touch areas are together at (-8, -4), so a
            // pointer on place 5 cannot meet another place by accident.
            const bool touch = i == 1 || (i >= 82 && i % 2 == 0);
            const std::array<float, 3> at = i == kPlace5Node ? std::array<float, 3>{5.0f, 3.0f, 0.0f}
                                            : touch          ? std::array<float, 3>{-8.0f, -4.0f, 0.0f}
                                                             : std::array<float, 3>{0.0f, 0.0f, 0.0f};
            l.AddNode("n" + std::to_string(i), root, at);
        }
        // The order of this list fixes the material numbers: 0 to 5 are the six named nodes, and
        // material 6 + k is node 82 + 2k. Material 7 is thus node 84 and material 35 is node 140.
        std::vector<int> meshes = {1, 73, 71, 5, 75, 78};
        for (int node = 82; node <= 150; node += 2) meshes.push_back(node);
        for (int node : meshes) l.AddMesh(node, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {{"BaseAlpha", {1.0f}}}, "blank");
        AddLayout(CMapObj_map_allmap::kModelName, l);
        scenerunner::Layout pointer = scenerunner::FlatLayout(2, {1});
        pointer.SetBounds({-1.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 0.0f});
        AddLayout(CTaskAllMapScene::kPointerModel, pointer);
    }
    void AddTextures(const std::vector<std::string>& names)
    {
        const std::vector<uint8_t> white(4, 255);
        for (const std::string& name : names) {
            textures.emplace_back(pel::CreateTextureFromPixels(white.data(), 4, 4, 1, 1, 28, name.c_str()));
            // The cache refers to the texture by name while this fixture owns it, so it has to
            // live until the map has been killed in TearDown.
            pel::RegisterTextureName(textures.back().get(), name);
        }
    }
    // A "common.peb" with the named endless effects and the models "fx_leaf"
    // (in the archive) and "fx_absent" (not); the main game's manager reads
    // it too.
    void AddEffectFile(const std::vector<std::string>& names)
    {
        using namespace pel::pebw;
        std::vector<Chunk> top{ModelList({"fx_leaf", "fx_absent"})};
        for (const std::string& name : names) {
            Effect fx;
            fx.name = name;
            // Channel 78, the life: -1 keeps an instance until it is killed.
            fx.nodes = {MakeNode(90, 2, 0, {Parameter{0, 78, 0, -1.0f}})};
            top.push_back(EffectChunk(fx));
        }
        pel::tools::ArcBuilder b;
        ASSERT_TRUE(b.AddData(CTaskAllMapScene::kEffectFile, 0, File(top)));
        ASSERT_TRUE(b.AddData("fx_leaf.zem", 0, scenerunner::FlatLayout(2, {1}).Build()));
        effectArc = std::make_unique<pel_test::MemoryArc>(b.Build());
        // A view into the archive's memory and not a copy, which is why effectArc must outlive
        // mainManager.
        const std::span<const uint8_t> image = pel::CArcMng::GetInstance()->FindEntry(CTaskAllMapScene::kEffectFile);
        mainManager = std::make_unique<CEffectMng>(image);
        effectGame.common = mainManager.get();
    }
    CTaskAllMapScene* Map() { return CTaskAllMapScene::GetInstance(); }
    CMapObj_map_allmap& Window() { return *Map()->GetMapWindow(); }
    // Opens the town map and runs it until it browses.
    void OpenMap(int param = 0)
    {
        StartFieldTasks();
        Create(CTaskAllMapScene::kTaskId, param);
        // The archives the map asked for are delivered here; the loop after it then waits for the
        // scene object, the fades and the map's own set-up.
        PumpArchives();
        for (int i = 0; i < 40 && (Map() == nullptr || Map()->GetState() != &CMapSceneBase::OnIdle); ++i) Step();
        ASSERT_NE(Map(), nullptr);
        ASSERT_EQ(Map()->GetState(), &CMapSceneBase::OnIdle);
        // OnIdle and IsIdle are checked apart: the base can sit in its idle state while the map
        // itself is busy.
        ASSERT_TRUE(Map()->IsIdle());
        ASSERT_NE(Map()->GetMapWindow(), nullptr);
    }
    void CloseMap()
    {
        // This closes the map only from browse. With the panel open the same key merely closes the
        // panel, so a test has to leave the panel first.
        Step({pel::kPadCancel, {}, std::nullopt});
        for (int i = 0; i < 40 && Alive(CTaskAllMapScene::kTaskId); ++i) Step();
        ASSERT_FALSE(Alive(CTaskAllMapScene::kTaskId));
    }
    void SetStick(float x, float y)
    {
        // The axes keep their value over later steps, so a test that wants a single frame of
        // movement sets them back to zero itself.
        Pad().SetAxis(0, x);
        Pad().SetAxis(1, y);
    }
    Eigen::Vector3f PointerAt() { return Map()->GetPointer()->m_root.m_translation; }
    std::string MaterialTexture(size_t material)
    {
        const pel::CMaterial* m = Window().GetModel()->GetMaterial(material);
        // A missing material, a material without texture slots and an empty slot all read as the
        // same text, so a comparison with a name fails cleanly instead of following a null
        // pointer.
        if (m == nullptr || m->m_textures.empty() || m->m_textures.front().texture == nullptr) return "<none>";
        return m->m_textures.front().texture->m_name;
    }
    float NodeScale(int node) { return Window().GetModel()->GetNode(static_cast<size_t>(node))->m_scale.x(); }
    std::vector<SMapIconPlacement> Icons() { return Map()->GetPlacements(0); }

    // The script variables the map reads.
    struct Vars : FARMMAIN::ScriptVarTable {
        // Indexing the map creates an entry with 0, so a variable that no test has set reads as 0.
        int32_t GetVar(uint32_t id) override { return values[id]; }
        void SetVar(uint32_t id, int32_t value) override { values[id] = value; }
        std::map<uint32_t, int32_t> values;
    };
    Vars vars;
    // Declared after vars because it takes its address; members are destroyed in reverse, so the
    // scoped table lets go before the values disappear.
    FARMMAIN::ScopedScriptVarTable scopedVars{&vars};
    EffectGame effectGame;
    std::unique_ptr<pel_test::MemoryArc> effectArc;
    std::unique_ptr<CEffectMng> mainManager;
    std::vector<std::unique_ptr<pel::CTexture>> textures;
};

// CellOf is static and depends only on its arguments, so this table runs without a scene.
TEST(TownMapCells, AMapSpotFindsItsCellByRectangleDefaultOrMineFloor)
{
    struct Case {
        int32_t map, x, y;
        std::optional<TownMapCell> cell;
    };
    // The cases cover the ways to a cell: a rectangle of the map, the map's default when no
    // rectangle holds the spot, and whole ranges of map numbers that ignore the spot. 64 to 316
    // share one cell and 317 to 572 another; 573 and -1 lie outside and give none.
    const Case cases[] = {
        {3, 160, 100, TownMapCell{80, 96}},
        {3, 900, 900, TownMapCell{140, 94}},
        // The first rectangle that holds the spot wins.
        {0, 400, 300, TownMapCell{20, 52}},
        {0, 250, 400, TownMapCell{6, 72}},
        {5, 1300, 100, TownMapCell{186, 14}},
        {7, 1100, 100, TownMapCell{178, 59}},
        {12, 5, 5, TownMapCell{124, 62}},
        {60, 0, 0, TownMapCell{37, 11}},
        {64, 0, 0, TownMapCell{44, 59}},
        {316, 0, 0, TownMapCell{44, 59}},
        {317, 0, 0, TownMapCell{17, 75}},
        {400, 0, 0, TownMapCell{17, 75}},
        {572, 0, 0, TownMapCell{17, 75}},
        {573, 0, 0, std::nullopt},
        {-1, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.map << " at " << c.x << ", " << c.y);
        EXPECT_EQ(CTaskAllMapScene::CellOf(c.map, c.x, c.y), c.cell);
    }
}

TEST_F(AllMapTest, IconsAtOneCellLineUpFourApartWithTheirCount)
{
    // Map 573 has no cell, so the player adds no icon and the list holds only what the test puts
    // in.
    data.player.SetLocation({573, 0, 0, 0});
    OpenMap();
    // The spot gives cell (80, 96). Icon i of a cell is moved right by 4 * i and keeps i as its
    // extra number, so the fifth is at x 96 with extra 4. The icon on map 573 has no cell and is
    // dropped.
    for (int i = 0; i < 5; ++i) Map()->AddIcon(3, 160.0f, 100.0f, 45);
    Map()->AddIcon(573, 0.0f, 0.0f, 45);
    const std::vector<SMapIconPlacement> want = {
        {80, 96, 45, 0}, {84, 96, 45, 1}, {88, 96, 45, 2}, {92, 96, 45, 3}, {96, 96, 45, 4},
    };
    EXPECT_EQ(Icons(), want);
}

TEST_F(AllMapTest, APositionOfNaNOrPastTheIntRangeTakesTheCellOfItsSaturatedPixel)
{
    data.player.SetLocation({573, 0, 0, 0});
    OpenMap();
    const float inf = std::numeric_limits<float>::infinity();
    // The conversion to pixels must be defined for each float: NaN becomes 0, and the infinities
    // become the largest and smallest int. A plain cast of such values would be undefined
    // behaviour in C++.
    Map()->AddIcon(3, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), 45);
    Map()->AddIcon(3, inf, -inf, 46);
    const std::optional<TownMapCell> zero = CTaskAllMapScene::CellOf(3, 0, 0);
    const std::optional<TownMapCell> ends =
        CTaskAllMapScene::CellOf(3, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min());
    ASSERT_TRUE(zero && ends);
    const std::vector<SMapIconPlacement> icons = Icons();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].x, zero->x);
    EXPECT_EQ(icons[0].y, zero->y);
    // Only y is compared for the second icon. If both spots fall on one cell, the line-up moves
    // the second 4 to the right and its x differs from the cell's, while y does not change.
    EXPECT_EQ(icons[1].y, ends->y);
    EXPECT_EQ(icons[1].kind, 46);
}

TEST_F(AllMapTest, TheRecordGivesTheBasketAnimalItemAndPlayerIcons)
{
    enum Setup { kBasket, kBasketCarried, kAnimal, kAnimalBusy, kShelfItem, kItemCarried, kItemInRucksack };
    struct Case {
        const char* name;
        Setup setup;
        std::vector<SMapIconPlacement> icons;
    };
    // The player stands on map 12 (cell 124, 62).
    const SMapIconPlacement player{124, 62, 0, 0};
    // The player's icon comes last in each list. Carrying the basket or the marked item, or having
    // the item in the rucksack, removes its icon, and so does variable 649 for the animal, leaving
    // the player alone.
    const Case cases[] = {
        {"basket", kBasket, {{80, 96, 50, 0}, player}},
        {"basket carried", kBasketCarried, {player}},
        {"animal", kAnimal, {{86, 78, 51, 0}, player}},
        {"animal with variable 649", kAnimalBusy, {player}},
        {"item on the shelf", kShelfItem, {{72, 66, 49, 0}, player}},
        {"item carried", kItemCarried, {player}},
        {"item in the rucksack", kItemInRucksack, {player}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case, so nothing from the last one gives an icon. That also
        // wipes the hour and the location, which are therefore set again.
        data = FARMMAIN::FarmMainData();
        data.calendar.hour = 9;
        data.player.SetLocation({12, 10.0f, 10.0f, 0});
        FARMMAIN::SetScriptVar(649, 0);
        switch (c.setup) {
        case kBasket:
        case kBasketCarried:
            data.player.SetFlagA();
            // The same spot as in the cell table, map 3 at (160, 100), hence the expected cell
            // (80, 96).
            data.basket.SetPosition({3, 160, 100});
            if (c.setup == kBasketCarried) data.player.held.SetBasket();
            break;
        case kAnimal:
        case kAnimalBusy:
            data.farm.StoreHorse(FARMMAIN::AnimalRecord::MakeHorse({2, 5.0f, 5.0f, 0}, 0, 0));
            if (c.setup == kAnimalBusy) FARMMAIN::SetScriptVar(649, 1);
            break;
        // The three item cases share one start, the marked item on the shelf. The carried and
        // rucksack cases add a second copy, so they show that the copy with the player suppresses
        // the shelf's icon.
        default: {
            const auto item = FARMMAIN::ItemRecord::FromItemId(CTaskAllMapScene::kMarkedItem);
            data.farm.house.RaiseShelfLevel();
            ASSERT_EQ(data.farm.house.shelf.AddItem(CTaskAllMapScene::kMarkedItem, 1), 0);
            if (c.setup == kItemCarried) data.player.held.SetGoods(item);
            if (c.setup == kItemInRucksack) {
                ASSERT_GE(data.player.rucksack.AddItemRecord(item, 1, false), 0);
            }
            break;
        }
        }
        OpenMap();
        EXPECT_EQ(Icons(), c.icons);
        // The map is killed so that the next case opens a new one, which works out its placements
        // from the new record.
        pel::CTaskMng::KillTasksById(CTaskAllMapScene::kTaskId);
        Step();
    }
}

TEST_F(AllMapTest, TheStickMovesThePointerPastItsDeadZoneAndTheHoverOutlastsTheMove)
{
    OpenMap();
    const Eigen::Vector3f start = PointerAt();
    const int32_t sends = Map()->GetPointerSends();
    // A tilt of 0.25 lies within the dead zone: no movement, no countdown and no hover sent.
    SetStick(0.25f, 0.0f);
    Step();
    EXPECT_EQ(PointerAt(), start);
    EXPECT_EQ(Map()->GetMoveCountdown(), 0);
    EXPECT_EQ(Map()->GetPointerSends(), sends);
    SetStick(0.5f, 0.0f);
    Step();
    // Half a tilt moves the pointer by 0.1 in one frame, along x only.
    EXPECT_NEAR(PointerAt().x(), start.x() + 0.1f, 1e-5f);
    EXPECT_NEAR(PointerAt().y(), start.y(), 1e-6f);
    SetStick(0.0f, 0.0f);
    Steps(15);
    // One frame of movement gives ten hovers in total, counting the frame of the move itself.
    // Fifteen idle steps are more than enough to show that the sending then stops.
    EXPECT_EQ(Map()->GetPointerSends(), sends + 10);
    EXPECT_EQ(Map()->GetMoveCountdown(), 0);
    // Held at the edges.
    SetStick(1.0f, 1.0f);
    // The pointer is clamped to x from -9 to 9 and y from -4.7 to 4.6. A positive stick y moves it
    // down, so full tilt on both axes ends at (9, -4.7), and the frame counts are long enough to
    // run into the limits.
    Steps(80);
    EXPECT_NEAR(PointerAt().x(), 9.0f, 1e-5f);
    EXPECT_NEAR(PointerAt().y(), -4.7f, 1e-5f);
    SetStick(-1.0f, -1.0f);
    Steps(120);
    EXPECT_NEAR(PointerAt().x(), -9.0f, 1e-5f);
    EXPECT_NEAR(PointerAt().y(), 4.6f, 1e-5f);
    SetStick(0.0f, 0.0f);
}

TEST_F(AllMapTest, TheVirtualPointerHoversAndPressesThePlaceUnderItsTip)
{
    OpenMap();
    // The tip is 0.4 left of and 0.5 above the model's origin.
    Map()->GetPointer()->m_root.m_translation = Eigen::Vector3f(5.4f, 2.5f, 0.0f);
    // One frame of stick movement switches on the hover for the following frames. It also shifts
    // the pointer, so the position is set a second time below before the hover is judged.
    SetStick(0.5f, 0.0f);
    Step();
    SetStick(0.0f, 0.0f);
    Map()->GetPointer()->m_root.m_translation = Eigen::Vector3f(5.4f, 2.5f, 0.0f);
    Steps(2);
    // With the origin at (5.4, 2.5) the tip is at (5, 3), exactly on place 5's touch area. Its
    // caption is message 23000000 + 5 - 1, and the panel's body is 40 above the caption.
    EXPECT_EQ(Map()->GetChosenPlace(), 5);
    EXPECT_EQ(Window().GetCaptionMessage(), 23000004);
    EXPECT_EQ(Map()->GetOwnState(), &CTaskAllMapScene::OnBrowse);
    scenerunner::FrameInput press;
    press.keys = {CTaskAllMapScene::kPressKey};
    Step(press);
    // The press is taken in one frame and opens the panel by the next, so one more step is needed
    // before the state is checked.
    Step();
    EXPECT_EQ(Map()->GetOwnState(), &CTaskAllMapScene::OnPlaceInfo);
    EXPECT_TRUE(Window().IsInfoVisible());
    EXPECT_EQ(Window().GetBodyMessage(), 23000044);
}

TEST_F(AllMapTest, WhileTheMouseIsDownThePointerFollowsIt)
{
    OpenMap();
    const Eigen::Vector3f start = PointerAt();
    // The same pixel is given as the touch's moving point and as the frame's tap. Pixels count
    // downward, so 54 less than the middle row is a tenth of the half-height up.
    touch->SetMovePoint(0, 960 + 96, 540 - 54);
    scenerunner::FrameInput in;
    in.tap = std::make_pair(960 + 96, 540 - 54);
    Step(in);
    // A tenth of the half-screen right and up (0.96 and 0.54 map units),
    // the tip of the model (box 1 by 1, scale 1) on it.
    EXPECT_NE(PointerAt(), start);
    EXPECT_NEAR(PointerAt().x(), 0.96f + 0.3f, 1e-3f);
    EXPECT_NEAR(PointerAt().y(), 0.54f - 0.35f, 1e-3f);
}

TEST_F(AllMapTest, TheQuestionsButtonsChooseOnlyWhileItIsVisible)
{
    OpenMap();
    CShopObj_zakka_window_04* question = Map()->GetConfirmWindow();
    ASSERT_NE(question, nullptr);
    ASSERT_FALSE(question->IsVisibleInTree());
    // The event is the question's first button. While the window is hidden the press must be
    // ignored, or a press left over from elsewhere could answer a question nobody has seen.
    Map()->OnTouchEvent(0x41f50000, 1);
    EXPECT_FALSE(question->IsFinished());
    question->SetVisible(true);
    Map()->OnTouchEvent(0x41f50000, 1);
    // Choice 0 is also the value before anything was pressed, so the choice alone proves little;
    // finished and accepted are what show that the button was taken.
    EXPECT_EQ(question->GetChoice(), 0);
    EXPECT_TRUE(question->IsFinished());
    EXPECT_TRUE(question->IsAccepted());
}

TEST_F(AllMapTest, TheMapLayerDrawsWhereTheMapDrawsNode71)
{
    AddEffectFile({"environ_000_cherryblos"});
    data.player.SetLocation({12, 10.0f, 10.0f, 0});
    OpenMap();
    ASSERT_EQ(Icons().size(), 1u);
    pel::CBone* layer = Window().GetModel()->GetNode(CTaskAllMapScene::kMapLayerNode);
    ASSERT_FALSE(layer->m_meshes.empty());
    // The layer is hooked in as a draw override on the first mesh of node 71, so icons and pointer
    // are drawn at that node's turn in the map model and not after the whole model.
    EXPECT_TRUE(static_cast<bool>(layer->m_meshes.front()->m_drawOverride));
    DeviceLog().Clear();
    DrawFrame();
    const size_t withLayer = DeviceLog().Draws().size();
    // Without the layer node 71 draws its mesh alone: the icons and the
    // pointer were drawn inside it.
    layer->m_meshes.front()->m_drawOverride = nullptr;
    DeviceLog().Clear();
    DrawFrame();
    EXPECT_GE(withLayer, DeviceLog().Draws().size() + 2);
}

// Travel depends on tool 88 in the rucksack. Without it the panel still opens, but the guide is
// the browse one and decide leaves the panel's state as it was.
TEST_F(AllMapTest, WithoutTool88TheGuideIs12AndDecideInThePanelDoesNothing)
{
    OpenMap();
    EXPECT_FALSE(Map()->CanTravel());
    ASSERT_NE(Map()->GetButtonGuide(), nullptr);
    EXPECT_EQ(Map()->GetButtonGuide()->m_types.front(), CTaskAllMapScene::kBrowseGuide);
    // A second argument of 1 is a press and opens the place's panel; 0 is a hover and only changes
    // the chosen place.
    Map()->OnTouchEvent(kMapEvent + 5, 1);
    EXPECT_EQ(Map()->GetOwnState(), &CTaskAllMapScene::OnPlaceInfo);
    EXPECT_TRUE(Window().IsInfoVisible());
    Step({pel::kPadDecide, {}, std::nullopt});
    EXPECT_EQ(Map()->GetOwnState(), &CTaskAllMapScene::OnPlaceInfo);
    // Cancel closes the panel, not the map.
    Step({pel::kPadCancel, {}, std::nullopt});
    EXPECT_EQ(Map()->GetOwnState(), &CTaskAllMapScene::OnBrowse);
    EXPECT_FALSE(Window().IsInfoVisible());
    EXPECT_TRUE(Alive(CTaskAllMapScene::kTaskId));
    CloseMap();
}

TEST_F(AllMapTest, WithTool88TheGuideIs37AndDecideInThePanelEntersTheTravel)
{
    ASSERT_EQ(view.AddRucksackTool(CTaskAllMapScene::kTravelTool, 1), 0);
    // The flag is set beforehand to show that opening the map clears it; it comes back only once a
    // trip is really under way.
    SetTravelFlag(true);
    // As the player's map action opens it: the travel flag is cleared.
    OpenMap(1);
    EXPECT_FALSE(IsTravelFlagSet());
    EXPECT_EQ(Map()->GetParam(), 1);
    EXPECT_TRUE(Map()->CanTravel());
    EXPECT_EQ(Map()->GetButtonGuide()->m_types.front(), CTaskAllMapScene::kTravelGuide);
    Map()->OnTouchEvent(kMapEvent + 5, 1);
    Step({pel::kPadDecide, {}, std::nullopt});
    EXPECT_EQ(Map()->GetOwnState(), &CTaskAllMapScene::OnTravel);
    // Cancelling the question goes back to where it came from.
    for (int i = 0; i < 40 && Map()->GetTravelStep() != CTaskAllMapScene::kTravelChoosing; ++i) Step();
    ASSERT_EQ(Map()->GetTravelStep(), CTaskAllMapScene::kTravelChoosing);
    Step({pel::kPadCancel, {}, std::nullopt});
    for (int i = 0; i < 40 && Map()->GetOwnState() == &CTaskAllMapScene::OnTravel; ++i) Step();
    // The travel remembers the state it started from: this one began in the panel, so cancel leads
    // back there and a second cancel is needed to reach browse.
    EXPECT_EQ(Map()->GetOwnState(), &CTaskAllMapScene::OnPlaceInfo);
    Step({pel::kPadCancel, {}, std::nullopt});
    ASSERT_EQ(Map()->GetOwnState(), &CTaskAllMapScene::OnBrowse);
    // In browse decide travels from a place, not from the background.
    Map()->OnTouchEvent(kMapEvent, 0);
    // With the background hovered no place is chosen, so decide does nothing. Place 9, hovered
    // only and without its panel, is enough to start the travel.
    Step({pel::kPadDecide, {}, std::nullopt});
    EXPECT_EQ(Map()->GetOwnState(), &CTaskAllMapScene::OnBrowse);
    Map()->OnTouchEvent(kMapEvent + 9, 0);
    Step({pel::kPadDecide, {}, std::nullopt});
    EXPECT_EQ(Map()->GetOwnState(), &CTaskAllMapScene::OnTravel);
}

TEST_F(AllMapTest, TheChosenPlaceGivesItsDestinationsGroup)
{
    OpenMap();
    Map()->OnTouchEvent(kMapEvent + 5, 0);
    EXPECT_EQ(Map()->GetChosenPlace(), 5);
    // Compared by group and not by map number: place 5 leads to map 4, and the map reports the
    // group that map belongs to.
    EXPECT_EQ(Map()->GetChosenPlaceGroup(), GetMapGroup(4));
    // Place 2 stands for place 32 until story byte 0 is set.
    EXPECT_EQ(CTaskAllMapScene::DestinationOf(2).x, 1175);
    // Place 2 leads to x 1175 here, the spot of place 32. The facing is turned into a yaw in
    // radians, a quarter turn negative for this destination.
    EXPECT_EQ(CTaskAllMapScene::YawOfFacing(CTaskAllMapScene::DestinationOf(2).facing), -3.1415927f / 2.0f);
    EXPECT_EQ(CTaskAllMapScene::DestinationOf(3).map, 8);
    EXPECT_EQ(CTaskAllMapScene::DestinationOf(3).x, 24);
    data.storyFlags[0] = 1;
    data.storyFlags[2] = 1;
    // DestinationOf looks at the story bytes on each call, so the same places give new spots as
    // soon as the bytes change, with the map open all the while.
    EXPECT_EQ(CTaskAllMapScene::DestinationOf(2).x, 360);
    EXPECT_EQ(CTaskAllMapScene::DestinationOf(3).x, 260);
}

TEST_F(AllMapTest, HoveringTheBackgroundNamesNoPlaceAndStopsThePulse)
{
    OpenMap();
    Steps(5);
    // A pulse runs from the opening on, before any event was sent. This check makes sure that
    // there is something for the background hover to stop.
    EXPECT_NE(NodeScale(63), 1.0f);
    Map()->OnTouchEvent(kMapEvent, 0);
    Step();
    EXPECT_EQ(Window().GetCaptionMessage(), CMapObj_map_allmap::kBackgroundCaption);
    // Each node that can pulse must be back at exactly 1, not merely no longer moving; a node left
    // swollen would stay so while the background is hovered.
    for (int node : {14, 36, 38, 54, 63, 65, 67, 69, 71}) EXPECT_EQ(NodeScale(node), 1.0f) << node;
    EXPECT_EQ(Map()->GetChosenPlace(), 0);
}

TEST_F(AllMapTest, ANewPlaceRestartsItsPulseWhichPeaksOnFrame20)
{
    OpenMap();
    Map()->OnTouchEvent(kMapEvent + 5, 0);
    // The counter goes back to 0 with a new place, so the swelling starts from the resting size:
    // 20 steps later node 38 is at its peak of 1.1, and one step on it is shrinking.
    EXPECT_EQ(Window().GetPulseCounter(), 0);
    Steps(20);
    EXPECT_NEAR(NodeScale(38), 1.1f, 1e-5f);
    Step();
    EXPECT_LT(NodeScale(38), 1.1f);
    // Place 31 swells by 0.04 only.
    Map()->OnTouchEvent(kMapEvent + 31, 0);
    EXPECT_EQ(Window().GetPulseCounter(), 0);
    Steps(20);
    EXPECT_NEAR(NodeScale(14), 1.04f, 1e-5f);
    // The place left behind is set back to its resting scale when the pulse moves on to another
    // node.
    EXPECT_EQ(NodeScale(38), 1.0f);
}

TEST_F(AllMapTest, TheOpenPanelKeepsItsTextsAndStopsThePulse)
{
    OpenMap();
    Map()->OnTouchEvent(kMapEvent + 5, 1);
    EXPECT_EQ(Window().GetTitleMessage(), 23000004);
    EXPECT_EQ(Window().GetBodyMessage(), 23000044);
    Step();
    EXPECT_GT(Window().GetDimming().color[3], 0.0f);
    // A hover on another place, a press on a third and the background are sent while the panel is
    // open. None may change the caption, or the panel would describe one place and the caption
    // name another.
    Map()->OnTouchEvent(kMapEvent + 7, 0);
    Map()->OnTouchEvent(kMapEvent + 8, 1);
    Map()->OnTouchEvent(kMapEvent, 0);
    EXPECT_EQ(Window().GetCaptionMessage(), 23000004);
    EXPECT_EQ(Window().GetTitleMessage(), 23000004);
    EXPECT_EQ(Window().GetBodyMessage(), 23000044);
    Step();
    EXPECT_EQ(NodeScale(38), 1.0f);
    Window().SetInfoVisible(false);
    // The dimming behind the panel fades over several frames and does not vanish with it; 60 steps
    // are ample for its alpha to reach exactly 0.
    Steps(60);
    EXPECT_EQ(Window().GetDimming().color[3], 0.0f);
}

TEST_F(AllMapTest, PlacesShowTheirStandInsAndTheirStoryDescriptions)
{
    struct Case {
        const char* name;
        int32_t place;
        int byte;
        std::vector<std::pair<uint32_t, int32_t>> vars;
        int32_t title, body;
    };
    // Title n is message 23000000 + n - 1 and the usual body is 40 above it. Place 2 without story
    // byte 0 reads 23000031 and 23000071, the texts of place 32. Place 14 keeps its title and
    // changes only the body: 88 with both variables at 2, 87 with 182 alone, 86 with 500 alone, 53
    // otherwise.
    const Case cases[] = {
        {"place 2 before byte 0", 2, -1, {}, 23000031, 23000071},
        {"place 2 after byte 0", 2, 0, {}, 23000001, 23000041},
        {"place 3 before byte 2", 3, -1, {}, 23000027, 23000067},
        {"place 4 before byte 1", 4, -1, {}, 23000035, 23000075},
        {"place 14 with 182 and 500", 14, -1, {{182, 2}, {500, 2}}, 23000013, 23000088},
        {"place 14 with 182", 14, -1, {{182, 2}}, 23000013, 23000087},
        {"place 14 with 500", 14, -1, {{500, 2}}, 23000013, 23000086},
        {"place 14 by default", 14, -1, {}, 23000013, 23000053},
    };
    OpenMap();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bytes and variables are cleared before each case. They can change under the open map
        // because the texts are chosen when the place is pressed.
        data.storyFlags = {};
        if (c.byte >= 0) data.storyFlags[static_cast<size_t>(c.byte)] = 1;
        for (uint32_t v : {182u, 500u}) FARMMAIN::SetScriptVar(v, 0);
        for (const auto& [v, value] : c.vars) FARMMAIN::SetScriptVar(v, value);
        Map()->OnTouchEvent(kMapEvent + c.place, 1);
        EXPECT_EQ(Window().GetCaptionMessage(), c.title);
        EXPECT_EQ(Window().GetTitleMessage(), c.title);
        EXPECT_EQ(Window().GetBodyMessage(), c.body);
        // The panel has to be closed between cases: an open one ignores the press on the next
        // place and would show the old texts.
        Step({pel::kPadCancel, {}, std::nullopt});
        ASSERT_FALSE(Window().IsInfoVisible());
    }
}

TEST_F(AllMapTest, StoryBytesShowTheirMarkers)
{
    // The byte is set before the map opens. Only node 57 goes with it; nodes 53 and 55 are checked
    // to stay hidden, so a marker tied to the wrong byte fails.
    data.storyFlags[2] = 1;
    OpenMap();
    pel::CUIShopModel* model = Window().GetModel();
    EXPECT_FALSE(pel::IsNodeVisible(model->GetNode(53), false));
    EXPECT_TRUE(pel::IsNodeVisible(model->GetNode(57), false));
    EXPECT_FALSE(pel::IsNodeVisible(model->GetNode(55), false));
    EXPECT_FALSE(pel::IsNodeVisible(model->GetNode(CMapObj_map_allmap::kPanelNode), false));
}

TEST_F(AllMapTest, Node12ShowsButtonGlyph2AtScaleOneOnPadAndKeyboard)
{
    OpenMap();
    const std::vector<pel::UIKeyGlyph>& glyphs = Window().GetModel()->m_keyGlyphs;
    // The count is checked first, as a safeguard for the index below and to show that no second
    // glyph was added for the keyboard.
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].node, CMapObj_map_allmap::kGlyphNode);
    EXPECT_EQ(glyphs[0].button, 2);
    EXPECT_FLOAT_EQ(glyphs[0].padScale, 1.0f);
    EXPECT_FLOAT_EQ(glyphs[0].keyScale, 1.0f);
}

TEST_F(AllMapTest, BeforeSixOnTheFirstDayOfSpringTheMapWearsWinter)
{
    // Spring pictures are in the cache as well, so winter is chosen by the date and not because
    // nothing else was there. They must be registered before the map opens.
    AddTextures({"map_allmap_winter", "map_allmap_spring", "menu_map_house_01_winter", "menu_map_house_030_winter",
                 "menu_map_house_01_spring"});
    data.calendar.season = 0;
    data.calendar.day = 0;
    // Hour 5 on day 0 of season 0 belongs to the day before, the last of winter. From six on the
    // same date would be spring.
    data.calendar.hour = 5;
    OpenMap();
    EXPECT_EQ(MaterialTexture(2), "map_allmap_winter");
    EXPECT_EQ(MaterialTexture(7), "menu_map_house_01_winter");
    EXPECT_EQ(MaterialTexture(35), "menu_map_house_030_winter");
    // A picture the cache lacks leaves the material as it was: here without one.
    EXPECT_EQ(MaterialTexture(8), "<none>");
    std::vector<std::string> paths;
    for (const pel::CArcLoader* loader : Map()->GetArchiveLoaders()) paths.push_back(loader->GetPath());
    // Two archives are loaded: the map's common one first, then the one for the season, which has
    // to be winter's to match the pictures.
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_NE(paths[0].find("ui_map_all.lzs"), std::string::npos);
    EXPECT_NE(paths[1].find("ui_map_winter.lzs"), std::string::npos);
}

TEST_F(AllMapTest, TheSeasonEffectRunsTwiceAtTheMapCameraWhileTheFieldsManagerIsOut)
{
    AddEffectFile({"environ_000_cherryblos", "environ_005_snow"});
    ASSERT_TRUE(mainManager->IsListed());
    // A field effect, endless, in the main game's manager.
    pel::CTPeater* field = CreateEffect(mainManager.get(), FindEffectResource(mainManager.get(), "environ_005_snow"));
    ASSERT_NE(field, nullptr);
    StartEffect(mainManager.get(), field);
    // The time is noted before the map opens. All the frames of opening pass before it is
    // compared, so an equal value proves that the field's manager was not updated meanwhile.
    const float fieldTime = field->time;
    OpenMap();
    // Being listed is what gets a manager updated. The map takes the main game's out of the list
    // and runs a manager of its own, so the two do not advance together.
    EXPECT_FALSE(mainManager->IsListed());
    EXPECT_EQ(field->time, fieldTime);
    ASSERT_EQ(Map()->GetEffectManagers().size(), 1u);
    const CEffectMng& own = *Map()->GetEffectManagers().front();
    EXPECT_EQ(own.m_camera, &Map()->GetMapCamera());
    // Two instances of the one seasonal effect run, though the file also holds the snow. The
    // field's own snow stays in the main game's manager, frozen but alive.
    EXPECT_EQ(own.GetLiveEffects().size(), 2u);
    for (const auto& effect : own.GetLiveEffects()) EXPECT_EQ(effect->GetResource()->GetName(), "environ_000_cherryblos");
    // The model the archives lack is skipped.
    ASSERT_EQ(own.m_models.size(), 1u);
    EXPECT_EQ(own.m_models.front()->GetName(), "fx_leaf.zem");
    ASSERT_EQ(mainManager->GetLiveEffects().size(), 1u);
    const float ownTime = own.GetLiveEffects().front()->time;
    Steps(3);
    EXPECT_GT(own.GetLiveEffects().front()->time, ownTime);
    EXPECT_EQ(field->time, fieldTime);
    CloseMap();
    ASSERT_TRUE(mainManager->IsListed());
    // Closing puts the manager back at the end of the list, ready to go on from the time where it
    // stopped.
    EXPECT_EQ(CEffectMng::GetManagers().back(), mainManager.get());
}

TEST_F(AllMapTest, WithoutTheEffectFileTheMapOpensAndClosesWithoutEffects)
{
    OpenMap();
    EXPECT_TRUE(Map()->GetEffectManagers().empty());
    // Choosing a place and some plain frames are run too, so the map's update is covered without a
    // manager and not just its opening.
    Map()->OnTouchEvent(kMapEvent + 5, 0);
    Steps(3);
    CloseMap();
}

TEST_F(AllMapTest, TheClerkBoxWaitsHiddenWithTheFirstTravelText)
{
    OpenMap();
    ASSERT_NE(Map()->GetClerkBox(), nullptr);
    // It owns no model: it shows nothing until it talks.
    EXPECT_FALSE(Map()->GetClerkBox()->IsTalking());
    EXPECT_FALSE(Map()->GetClerkBox()->IsShaded());
    const auto& objects = Map()->GetObjects();
    // The box is found in the scene's object list, so the scene updates and owns it from the start
    // although it shows nothing.
    EXPECT_NE(std::find_if(objects.begin(), objects.end(), [&](const auto& o) { return o.get() == Map()->GetClerkBox(); }),
              objects.end());
    EXPECT_EQ(Map()->GetClerkBox()->FirstTalk().messageId, CTaskAllMapScene::kClerkText);
    EXPECT_EQ(Map()->GetClerkBox()->FirstTalk().portraitId, CTaskAllMapScene::kClerkPortrait);
}

TEST_F(AllMapTest, ClosingInBrowseShowsTheFieldsMarkerAgainWhereItWas)
{
    CUIPointingScene::RegisterSceneTask();
    pel::CTaskMng::CreateTask(CUIPointingScene::kTaskId, 20);
    Frame();
    CUIPointingScene* marker = CUIPointingScene::GetInstance();
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(marker->GetMarker(), nullptr);
    // The spot to come back to. The marker is moved elsewhere while the map is open, so the final
    // check passes only if the map saved the position on opening and wrote it back on closing.
    const Eigen::Vector3f at(1.0f, 2.0f, 0.0f);
    marker->GetMarker()->m_root.m_translation = at;
    OpenMap();
    EXPECT_FALSE(marker->IsShown());
    marker->GetMarker()->m_root.m_translation = Eigen::Vector3f(5.0f, 5.0f, 0.0f);
    CloseMap();
    EXPECT_TRUE(marker->IsShown());
    EXPECT_EQ(marker->GetMarker()->m_root.m_translation, at);
    // This task was registered by the test and not by the fixture, so it is killed, swept and
    // unregistered here.
    pel::CTaskMng::KillTasksById(CUIPointingScene::kTaskId);
    pel::CTaskMng::Sweep();
    pel::UnregisterSceneTask(CUIPointingScene::kTaskId);
}


// The travel.

constexpr int32_t kYes = 0x41f50000;
// The question's two buttons differ by one in their event number; they reach the map through
// OnTouchEvent like the places do.
constexpr int32_t kNo = 0x41f50001;
constexpr float kPi = 3.1415927f;

// The field scene's script run as the town map reaches it: on the chosen
// run the script answers through command 409, on another it ends (the map
// is no longer set by the view).
class ScriptHookView : public FARMMAIN::LiveGameStateView {
public:
    void StartFieldScript(int32_t script, int32_t param) override
    {
        // The script is only recorded, not run. Resetting the count makes answerOnRun and endOnRun
        // relative to the latest start, so one view serves several trips.
        started.emplace_back(script, param);
        runs = 0;
    }
    void RunPendingFieldScripts() override
    {
        ++runs;
        // The answer is given before the end is checked, so a script that answers and ends on the
        // same run still delivers its answer. By default it answers on run 2, which leaves one
        // frame in which the map has to wait.
        if (answer && runs == answerOnRun) {
            FARMMAIN::cPlayerFarm script(data);
            // The task that receives the answer is pushed first and the value second, the same
            // order as in the assembled scripts further down.
            script.PushArg(CTaskAllMapScene::kTaskId);
            script.PushArg(*answer);
            FARMMAIN::Commands::Find(409)(script);
        }
        // The main game's flag is how the map learns that the script is over. The default limit of
        // 1000 lies beyond the frames a test runs, so the flag is cleared here only when a test
        // lowers it.
        if (runs >= endOnRun) CTaskMainGame::GetInstance()->SetMapSetByView(false);
    }
    FARMMAIN::FarmMainData* data = nullptr;
    std::vector<std::pair<int32_t, int32_t>> started;
    std::optional<int32_t> answer;
    int answerOnRun = 2;
    int endOnRun = 1000;
    int runs = 0;
};

// The main game's moves of the player and its music, recorded.
class TravelGame : public EffectGame {
public:
    struct Move {
        int32_t stage;
        scenedata::Pose at;
        bool fade;
        bool force;
        int32_t script;
    };
    void RequestAreaChange(int32_t stage, const scenedata::Pose* at, bool fade, bool force) override
    {
        areaChanges.push_back({stage, at != nullptr ? *at : scenedata::Pose{}, fade, force, 0});
    }
    void SetCurrentMap(int32_t stage, const scenedata::Pose* at, int32_t script) override
    {
        // This call has no fade or force argument, so both are stored as false; the script number
        // is what marks such a move.
        currentMaps.push_back({stage, at != nullptr ? *at : scenedata::Pose{}, false, false, script});
    }
    void SetMapPosition(int32_t x, int32_t y) override { positions.emplace_back(x, y); }
    void FadeOutBgm(float seconds) override { bgmFades.push_back(seconds); }
    void Forget()
    {
        areaChanges.clear();
        currentMaps.clear();
        positions.clear();
        bgmFades.clear();
        // The pending call and the flag live in the base class and would carry over into the next
        // case, so they are reset with the records.
        SetAfterAreaChange(nullptr);
        SetMapSetByView(false);
    }
    std::vector<Move> areaChanges;
    std::vector<Move> currentMaps;
    std::vector<std::pair<int32_t, int32_t>> positions;
    std::vector<float> bgmFades;
};

// The player's body as the rules keep it: each spending recorded, the
// condition it reports set by the test.
struct Body {
    // Static because the hook is a plain function pointer without an object. The values therefore
    // outlive a test, and the travel fixture's SetUp resets them.
    static inline std::vector<std::pair<int32_t, int32_t>> spent;
    static inline int32_t condition = 0;
    static CCharaBase::BodyReport Spend(int32_t stamina, int32_t fatigue)
    {
        spent.emplace_back(stamina, fatigue);
        CCharaBase::BodyReport report;
        // Only the condition of the report is set; a test chooses it to send the trip either to
        // the destination or into the collapse.
        report.condition = condition;
        return report;
    }
};

// The player's map object with a pending condition.
class TravelServices : public charatest::FakeCharaServices {
public:
    int32_t GetPlayerObjectCondition() const override { return objectCondition; }
    void SetPlayerObjectCondition(int32_t code) override
    {
        // Each write is counted besides being stored, so a test can tell a condition that was
        // taken once from one that was never touched.
        objectCondition = code;
        ++settles;
    }
    int32_t objectCondition = 38;
    int settles = 0;
};

// A global, because the log capture is a plain function as well; SetUp empties it before it
// installs the capture.
std::vector<std::string> g_logLines;
// The town map's own lines.
void CaptureLog(const char* tag, const char* text)
{
    // Lines of other tags are dropped, so a count of one means one line by the town map, whatever
    // else logs in that frame.
    if (std::string(tag) == "town map") g_logLines.push_back(text);
}

// The travel over recorded fakes: the script view answers, the travel game notes the moves and the
// body hook notes the stamina. Tests go through Ask, Choose and then RunTo or RunOut, in that
// order.
class TravelTest : public AllMapTest {
protected:
    void SetUp() override
    {
        AllMapTest::SetUp();
        // These replace the main game and the state view that the base fixture installed, so they
        // have to come after its SetUp.
        CTaskMainGame::SetInstance(&travelGame);
        hook.data = &data;
        SetGameStateView(&hook);
        ASSERT_EQ(view.AddRucksackTool(CTaskAllMapScene::kTravelTool, 1), 0);
        CCharaMng::Create();
        player = charatest::SpawnPlayer<CPlayer>();
        ASSERT_NE(player, nullptr);
        Body::spent.clear();
        Body::condition = 0;
        CCharaBase::SetBodyHook(&Body::Spend);
        g_logLines.clear();
        previousCapture = pel::log::SetCapture(&CaptureLog);
    }
    void TearDown() override
    {
        pel::log::SetCapture(previousCapture);
        // The map is killed and swept while the character manager, the hook and the script view
        // still exist, since an open map may be in the middle of a trip that uses them.
        pel::CTaskMng::KillTasksById(CTaskAllMapScene::kTaskId);
        pel::CTaskMng::Sweep();
        CCharaBase::SetBodyHook(nullptr);
        delete CCharaMng::GetInstance();
        // The fixture's plain view is put back before the base TearDown, because hook is a member
        // of this class.
        SetGameStateView(&view);
        AllMapTest::TearDown();
    }
    // The town map opened for travel, `place` chosen in browse or in its
    // panel, decide pressed and the question up.
    void Ask(int32_t place, bool fromPanel)
    {
        OpenMap(1);
        Map()->OnTouchEvent(kMapEvent + place, fromPanel ? 1 : 0);
        // Decide works from browse and from the panel alike; which of the two it was decides where
        // a refusal returns to.
        Step({pel::kPadDecide, {}, std::nullopt});
        ASSERT_EQ(Map()->GetOwnState(), &CTaskAllMapScene::OnTravel);
        for (int i = 0; i < 40 && Map()->GetTravelStep() != CTaskAllMapScene::kTravelChoosing; ++i) Step();
        ASSERT_EQ(Map()->GetTravelStep(), CTaskAllMapScene::kTravelChoosing);
    }
    void Choose(int32_t button)
    {
        // The question takes the button only while it is visible, so Ask must have brought it up
        // before.
        Map()->OnTouchEvent(button, 1);
        Step();
    }
    // Frames until the travel has reached `step`, has ended or the map is gone.
    void RunTo(int32_t step)
    {
        // Alive is tested first because Map is followed only after it: once the task is gone there
        // is no scene to ask. A caller checks the step afterwards, since the loop also ends
        // without reaching it.
        for (int i = 0; i < 200 && Alive(CTaskAllMapScene::kTaskId) && Map()->GetOwnState() == &CTaskAllMapScene::OnTravel &&
                        Map()->GetTravelStep() != step;
             ++i) {
            Step();
        }
    }
    // -1 is no travel step, so the loop ends only when the travel has left OnTravel, the map is
    // gone or 200 frames have passed.
    void RunOut() { RunTo(-1); }
    bool TouchOn()
    {
        const auto& objects = Map()->GetTouchMng().GetObjects();
        // An empty list counts as off; all_of would be true for it and hide a map without touch
        // targets. Objects without a tap button are ignored.
        return !objects.empty() && std::all_of(objects.begin(), objects.end(), [](const auto& o) {
            return o->GetTapButton() == nullptr || o->GetTapButton()->IsEnabled();
        });
    }
    bool Played(uint32_t id) const
    {
        const std::vector<uint32_t> ids = sound.Ids();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    static void ExpectPose(const scenedata::Pose& at, int32_t map, int32_t x, int32_t y, float yaw)
    {
        // The expected point goes through the same conversion as the game's, so the tables can
        // hold map pixels.
        const WorldPos want = MapToWorldPos(map, x, y);
        EXPECT_FLOAT_EQ(at.x, want.x);
        EXPECT_FLOAT_EQ(at.y, want.y);
        EXPECT_FLOAT_EQ(at.z, want.z);
        EXPECT_FLOAT_EQ(at.yaw, yaw);
    }

    ScriptHookView hook;
    TravelGame travelGame;
    TravelServices services;
    CPlayer* player = nullptr;
    pel::log::Capture previousCapture = nullptr;
};

TEST_F(TravelTest, NoOrCancelReturnsToTheStateTheTravelCameFromWithTheTouchTargetsOn)
{
    struct Case {
        const char* name;
        bool fromPanel;
        bool cancel;
        CTaskAllMapScene::OwnStateFn back;
    };
    const Case cases[] = {
        {"no in browse", false, false, &CTaskAllMapScene::OnBrowse},
        {"no in the panel", true, false, &CTaskAllMapScene::OnPlaceInfo},
        {"cancel in the panel", true, true, &CTaskAllMapScene::OnPlaceInfo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sounds are cleared for each case because the played cancel sound is the sign that
        // separates a cancel from pressing the no button.
        sound.plays.clear();
        Ask(5, c.fromPanel);
        // The places are switched off while the question is up, so a press on the map beneath
        // cannot change the destination.
        EXPECT_FALSE(TouchOn());
        if (c.cancel) {
            Step({pel::kPadCancel, {}, std::nullopt});
        } else {
            Choose(kNo);
        }
        RunOut();
        EXPECT_EQ(Map()->GetOwnState(), c.back);
        EXPECT_EQ(Map()->GetTravelStep(), 0);
        EXPECT_TRUE(TouchOn());
        EXPECT_EQ(Played(SE_CANCEL), c.cancel);
        EXPECT_FALSE(Map()->GetConfirmWindow()->IsVisibleInTree());
        // A refusal has to leave no trace: no script was started, no stamina was spent, and the
        // travel flag is not set.
        EXPECT_TRUE(hook.started.empty());
        EXPECT_TRUE(Body::spent.empty());
        EXPECT_FALSE(IsTravelFlagSet());
        pel::CTaskMng::KillTasksById(CTaskAllMapScene::kTaskId);
        Step();
    }
}

TEST_F(TravelTest, AnswersOneAndTwoShowTheClerksTextAndSpendNoStamina)
{
    struct Case {
        int32_t answer;
        uint32_t text;
    };
    for (const Case c : {Case{1, 23000116}, Case{2, 23000117}}) {
        SCOPED_TRACE(c.answer);
        hook.started.clear();
        hook.answer = c.answer;
        // The counter of the shared conversation fake runs on over both cases, so the later check
        // compares against its value at the start of this one.
        const int opens = talk->opens;
        Ask(5, true);
        Choose(kYes);
        RunTo(CTaskAllMapScene::kTravelAnswer);
        ASSERT_EQ(Map()->GetTravelStep(), CTaskAllMapScene::kTravelAnswer);
        EXPECT_TRUE(travelGame.IsMapSetByView()) << "the script is under way";
        // The view answers on its second run, so at this point the script has been started but the
        // answer is still 0, and the map has to keep waiting.
        EXPECT_EQ(Map()->GetValue(CTaskAllMapScene::kAnswerValue), 0);
        const std::vector<std::pair<int32_t, int32_t>> script = {{CTaskAllMapScene::kTravelScriptId, 0}};
        EXPECT_EQ(hook.started, script);
        RunTo(CTaskAllMapScene::kTravelClerkTalking);
        ASSERT_EQ(Map()->GetTravelStep(), CTaskAllMapScene::kTravelClerkTalking);
        // The box was created with the first travel text. The refusal replaces it before the clerk
        // talks: 23000116 for answer 1 and 23000117 for answer 2.
        EXPECT_EQ(Map()->GetClerkBox()->FirstTalk().messageId, c.text);
        RunOut();
        EXPECT_EQ(Map()->GetOwnState(), &CTaskAllMapScene::OnPlaceInfo);
        EXPECT_TRUE(Map()->GetClerkBox()->IsFinished());
        EXPECT_GT(talk->opens, opens) << "the clerk spoke";
        EXPECT_TRUE(TouchOn());
        EXPECT_TRUE(Body::spent.empty());
        EXPECT_FALSE(player->IsBusy());
        EXPECT_FALSE(IsTravelFlagSet());
        // The clerk's refusal ends in the panel the trip was asked from, with the player free and
        // no move requested, as if the question had been declined.
        EXPECT_TRUE(travelGame.areaChanges.empty());
        pel::CTaskMng::KillTasksById(CTaskAllMapScene::kTaskId);
        Step();
    }
}

TEST_F(TravelTest, AnswerThreeSpendsStaminaSettlesThePlayerAndFadesToWhiteBeforeTheAreaChange)
{
    hook.answer = CTaskAllMapScene::kAnswerTravel;
    // Read before the trip: the fatigue passed to the hook is the player's modifier at this
    // moment, and the call must carry exactly it.
    const int32_t modifier = player->GetFatigueModifier();
    Ask(5, false);
    Choose(kYes);
    RunTo(CTaskAllMapScene::kTravelFading);
    ASSERT_EQ(Map()->GetTravelStep(), CTaskAllMapScene::kTravelFading);
    const std::vector<std::pair<int32_t, int32_t>> spent = {{-2, modifier}};
    EXPECT_EQ(Body::spent, spent);
    EXPECT_TRUE(player->IsBusy());
    // The pending condition 38 of the map object is moved over to the player and the object's is
    // written once, as 0. It is taken once and cannot take effect again at the destination.
    EXPECT_EQ(services.settles, 1);
    EXPECT_EQ(services.objectCondition, 0);
    EXPECT_EQ(player->GetConditionCode(), 38);
    EXPECT_TRUE(IsTravelFlagSet());
    EXPECT_TRUE(Played(SE_DEPART));
    EXPECT_EQ(travelGame.bgmFades, std::vector<float>{1.0f});
    EXPECT_EQ(fade->GetType(), pel::CTaskFade::kToWhite);
    EXPECT_EQ(fade->GetFrames(), 20);
    EXPECT_TRUE(fade->IsClosing());
    EXPECT_TRUE(fade->IsOnTop());
    int frames = 0;
    while (!fade->IsDone() && frames < 40) {
        // The area may change only behind a fully white screen, so on each of the 20 frames before
        // that no request may exist.
        EXPECT_TRUE(travelGame.areaChanges.empty());
        Step();
        ++frames;
    }
    EXPECT_EQ(frames, 20);
    RunOut();
    EXPECT_FALSE(Alive(CTaskAllMapScene::kTaskId));
    EXPECT_FALSE(Alive(CMapSceneBase::kMenuTask)) << "the field menu closes too";
    ASSERT_EQ(travelGame.areaChanges.size(), 1u);
    const TravelGame::Move& move = travelGame.areaChanges.front();
    EXPECT_EQ(move.stage, 4);
    ExpectPose(move.at, 4, 200, 168, 0.0f);
    // No fade is requested because the screen is white already. The change is forced, and the
    // view's hold on the map is given up.
    EXPECT_FALSE(move.fade);
    EXPECT_TRUE(move.force);
    EXPECT_EQ(travelGame.positions, (std::vector<std::pair<int32_t, int32_t>>{{200, 168}}));
    EXPECT_FALSE(travelGame.IsMapSetByView());
    EXPECT_TRUE(travelGame.HasAfterAreaChange());
    // White until the area has loaded: the player's arrival fades it back.
    EXPECT_EQ(fade->GetType(), pel::CTaskFade::kToWhite);
    EXPECT_TRUE(fade->IsDone());
    // An area change takes time to load, so the arrival is not started here. It waits in the call
    // left with the main game.
    EXPECT_NE(player->GetEventAction(), &CPlayer::ArriveAction);
    EXPECT_FALSE(fade->IsOnTop());
    // The colour to fade from is reset to black, so the next fade of the game does not start out
    // of the trip's white.
    EXPECT_EQ(fade->GetFromColour().r + fade->GetFromColour().g + fade->GetFromColour().b, 0.0f);
    EXPECT_EQ(StopBits(CMapSceneBase::kMainGameTask), 0u) << "the field runs again";
}

TEST_F(TravelTest, TheDestinationDecidesBetweenTheAreaChangeAndTheCurrentMapWithItsScript)
{
    struct Case {
        const char* name;
        int32_t place;
        int32_t map, x, y;
        float yaw;
        int32_t script;
    };
    // A destination with a script number makes its map current directly and hands the script over;
    // one without goes through the area change. Place 2 has none and leads to place 32's spot as
    // long as story byte 0 is unset.
    const Case cases[] = {
        {"place 27: the farm", 27, 2, 220, 432, kPi, 716},
        {"place 2 before story byte 0 stands for 32", 2, 14, 1175, 752, -kPi / 2.0f, 0},
        {"place 28", 28, 8, 24, 280, kPi / 2.0f, 594},
    };
    hook.answer = CTaskAllMapScene::kAnswerTravel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        travelGame.Forget();
        // OpenMap inside Ask starts the field tasks again, so those of the last case have to be
        // gone first.
        for (int id : mapscenetest::kFieldTasks) pel::CTaskMng::KillTasksById(id);
        Step();
        Ask(c.place, false);
        Choose(kYes);
        RunTo(CTaskAllMapScene::kTravelArrive);
        ASSERT_EQ(Map()->GetTravelStep(), CTaskAllMapScene::kTravelArrive);
        // The length of the white fade is kept to compare after the map has gone: the same number
        // shows that the map started no other fade on its way out.
        const int32_t whiteFrames = fade->GetFrames();
        RunOut();
        ASSERT_FALSE(Alive(CTaskAllMapScene::kTaskId));
        const std::vector<TravelGame::Move>& moves = c.script != 0 ? travelGame.currentMaps : travelGame.areaChanges;
        // The list that does not apply to this case must be empty, so a trip that did both kinds
        // of move fails.
        EXPECT_TRUE((c.script != 0 ? travelGame.areaChanges : travelGame.currentMaps).empty());
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves.front().stage, c.map);
        ExpectPose(moves.front().at, c.map, c.x, c.y, c.yaw);
        EXPECT_EQ(moves.front().script, c.script);
        EXPECT_TRUE(travelGame.HasAfterAreaChange());
        // The town map leaves the screen white; the arrival fades it back.
        EXPECT_EQ(fade->GetType(), pel::CTaskFade::kToWhite);
        EXPECT_EQ(fade->GetFrames(), whiteFrames);
        if (c.script != 0) {
            // The map is current at once, and the arrival under way.
            EXPECT_EQ(player->GetEventAction(), &CPlayer::ArriveAction);
            EXPECT_TRUE(travelGame.positions.empty());
            // On this way the view's hold on the map stays in place and no map position is set,
            // since no area change follows that would need them.
            EXPECT_TRUE(travelGame.IsMapSetByView());
        } else {
            // It waits for the area change.
            EXPECT_NE(player->GetEventAction(), &CPlayer::ArriveAction);
            EXPECT_EQ(travelGame.positions, (std::vector<std::pair<int32_t, int32_t>>{{c.x, c.y}}));
        }
        // The player is shared by the cases. A new action and a resume take it out of the arrival,
        // or the next case would find ArriveAction from this one.
        player->RequestAction(&CPlayer::EventMoveAction);
        player->Resume();
    }
}

// The call the town map leaves in the main game, run as the area change
// runs it: the player's arrival starts once the area has loaded and fades the
// screen back, once; the characters sleep until it has handed the player back.
TEST_F(TravelTest, TheCallLeftInTheMainGameStartsTheArrivalAndWakesTheCharactersWhenItEnds)
{
    hook.answer = CTaskAllMapScene::kAnswerTravel;
    Ask(5, false);
    Choose(kYes);
    RunOut();
    ASSERT_FALSE(Alive(CTaskAllMapScene::kTaskId));
    ASSERT_TRUE(travelGame.HasAfterAreaChange());
    // The area change has loaded the area and paused the characters.
    player->Pause();
    ASSERT_TRUE(fade->IsDone());
    // False means that the call is not finished and must be kept. Its first run starts the
    // arrival; later runs only look whether it is over.
    EXPECT_FALSE(travelGame.RunAfterAreaChange());
    EXPECT_EQ(player->GetEventAction(), &CPlayer::ArriveAction);
    int fadeIns = 0;
    int32_t lastType = fade->GetType();
    float lastLevel = fade->GetFadeLevel();
    bool ran = false;
    for (int i = 0; i < 120 && !ran; ++i) {
        Step();
        CCharaMng::GetInstance()->PreUpdate();
        // A change of type or a rising level both mean that a fade was started anew. A clean
        // return from white gives one type change and then a falling level only.
        if (fade->GetType() != lastType || fade->GetFadeLevel() > lastLevel) ++fadeIns;
        lastType = fade->GetType();
        lastLevel = fade->GetFadeLevel();
        // Taken before the call runs, because its last run may change the pause itself. A player
        // already awake at that point has been handed back by the arrival.
        const bool wasPaused = player->IsPaused();
        ran = travelGame.RunAfterAreaChange();
        if (ran) {
            EXPECT_FALSE(wasPaused) << "not before the arrival has handed the player back";
        } else {
            // Until the call reports its end, either the player sleeps or the fade is running; a
            // free player on a clear screen would mean it ended too late.
            EXPECT_TRUE(player->IsPaused() || !fade->IsDone()) << i;
        }
    }
    ASSERT_TRUE(ran);
    EXPECT_EQ(fadeIns, 1);
    EXPECT_EQ(fade->GetType(), pel::CTaskFade::kReverse);
    EXPECT_EQ(fade->GetFadeLevel(), 0.0f);
    EXPECT_FALSE(player->IsPaused());
    EXPECT_FALSE(travelGame.HasAfterAreaChange());
    // The arrival queues script 1012 exactly once, without parameters.
    EXPECT_EQ(services.queued, (std::vector<charatest::FakeCharaServices::Queued>{{1012, 0, 0}}));
}

TEST_F(TravelTest, ACollapseFadesToBlackAndStartsTheArrivalWithoutTheTravelFlag)
{
    hook.answer = CTaskAllMapScene::kAnswerTravel;
    // The hook reports the last condition when the stamina is spent, and that turns the trip into
    // a collapse after the script has already agreed.
    Body::condition = CPlayer::kConditionLast;
    Ask(5, false);
    Choose(kYes);
    RunTo(CTaskAllMapScene::kTravelCollapsing);
    ASSERT_EQ(Map()->GetTravelStep(), CTaskAllMapScene::kTravelCollapsing);
    EXPECT_TRUE(Map()->GetCollapse());
    EXPECT_TRUE(player->IsBusy());
    EXPECT_EQ(services.settles, 0) << "the condition is not taken";
    EXPECT_EQ(fade->GetType(), pel::CTaskFade::kToBlack);
    EXPECT_EQ(fade->GetFrames(), 20);
    EXPECT_TRUE(fade->IsClosing());
    // The player's action must not start under the fade; it begins when the screen is black and
    // the map closes, which the check after RunOut shows.
    EXPECT_FALSE(player->IsTravelActionRunning());
    RunOut();
    EXPECT_FALSE(Alive(CTaskAllMapScene::kTaskId));
    EXPECT_FALSE(Alive(CMapSceneBase::kMenuTask));
    EXPECT_TRUE(player->IsTravelActionRunning()) << "the arrival runs";
    EXPECT_TRUE(player->IsPaused());
    // A collapse is no trip: no flag, no departure sound and no move of either kind, although the
    // map and the field menu close just the same.
    EXPECT_FALSE(IsTravelFlagSet());
    EXPECT_FALSE(Played(SE_DEPART));
    EXPECT_TRUE(travelGame.areaChanges.empty());
    EXPECT_TRUE(travelGame.currentMaps.empty());
    EXPECT_FALSE(fade->IsOnTop());
}

TEST_F(TravelTest, AScriptThatNeverAnswersOrAnswersFourEndsAsARefusalWithOneLogLine)
{
    struct Case {
        const char* name;
        std::optional<int32_t> answer;
    };
    const Case cases[] = {{"no answer", std::nullopt}, {"answer 4", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_logLines.clear();
        hook.answer = c.answer;
        // The script ends on its third run. With no answer by then, or with the unknown answer 4
        // given on run 2, the map has nothing to act on and has to release the player by itself.
        hook.endOnRun = 3;
        Ask(5, true);
        Choose(kYes);
        RunOut();
        EXPECT_EQ(Map()->GetOwnState(), &CTaskAllMapScene::OnPlaceInfo);
        EXPECT_TRUE(TouchOn());
        // One line for the whole case and not one per frame, which shows that the refusal is
        // handled once.
        EXPECT_EQ(g_logLines.size(), 1u);
        EXPECT_TRUE(Body::spent.empty());
        EXPECT_FALSE(IsTravelFlagSet());
        // Cancel works again.
        Step({pel::kPadCancel, {}, std::nullopt});
        EXPECT_EQ(Map()->GetOwnState(), &CTaskAllMapScene::OnBrowse);
        pel::CTaskMng::KillTasksById(CTaskAllMapScene::kTaskId);
        Step();
    }
}

// The travel in a running main game, over the field scene's own script run.
class TravelInGameTest : public AllMapTest {
protected:
    void SetUp() override
    {
        AllMapTest::SetUp();
        // The main game makes its own conversation scene.
        talk.reset();
        // Button n is bound to bit n, so a test presses a button by shifting 1 by its number.
        pel::SetButtonBindingSource({[](int button) { return 1u << button; }, [](int) { return uint8_t{0}; }});
        CCharaMng::Create();
        CreateRenderManager();
        CTaskBG::SetInstance(&bg);
        CMainGameTask::RegisterSceneTask();
    }
    void TearDown() override
    {
        // The map and the main game are killed before the background, character and render
        // managers they use are taken away.
        pel::CTaskMng::KillTasksById(CTaskAllMapScene::kTaskId);
        pel::CTaskMng::KillTasksById(CMainGameTask::kTaskId);
        pel::CTaskMng::Sweep();
        CTaskBG::SetInstance(nullptr);
        delete CCharaMng::GetInstance();
        delete CRenderManager::GetInstance();
        pel::SetButtonBindingSource({});
        ClearPlayerPosition();
        // The script table is global, so an empty one replaces the test's scripts and the next
        // test cannot run them.
        const std::vector<uint8_t> empty = escript::BuildDataFile({});
        ScriptTable::Load(empty.data(), empty.size());
        AllMapTest::TearDown();
    }

    // Script 1458 answers the town map with 3 through command 409; the
    // main game has loaded its own table by then.
    static void LoadTravelScript()
    {
        // A script's number is its index in the file, so the list is filled with scripts that end
        // at once up to the one wanted, which takes the last place.
        std::vector<std::vector<uint8_t>> images(CTaskAllMapScene::kTravelScriptId + 1, escript::AssembleImage("end"));
        images.back() = escript::AssembleImage("push 2600\npush 3\ncall 409\nend");
        const std::vector<uint8_t> file = escript::BuildDataFile(images);
        ScriptTable::Load(file.data(), file.size());
    }

    CTaskBG bg;
    CPlaydata playdata;
};

TEST_F(TravelInGameTest, PlaceFiveAndYesBringThePlayerToMapFourAndFreePlayResumes)
{
    new CMainScene();
    playdata.Profile().newGame = 1;
    charatest::MakePlayersAs<CPlayer>(CCharaMng::GetInstance());
    ASSERT_NE(pel::CTaskMng::CreateTask(CMainGameTask::kTaskId, 10), nullptr);
    auto* game = dynamic_cast<CMainGameTask*>(CTaskMainGame::GetInstance());
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->GetPhase(), &CMainGameTask::FieldPhase);
    ASSERT_EQ(view.AddRucksackTool(CTaskAllMapScene::kTravelTool, 1), 0);
    // This comes after the main game was created, whose start loads its own table and would
    // overwrite an earlier one.
    LoadTravelScript();

    // As the player's map action opens it.
    Create(CTaskAllMapScene::kTaskId, 1);
    PumpArchives();
    for (int i = 0; i < 60 && (Map() == nullptr || !Map()->IsIdle()); ++i) Step();
    ASSERT_NE(Map(), nullptr);
    ASSERT_TRUE(Map()->IsIdle());
    ASSERT_TRUE(Map()->CanTravel());
    Map()->OnTouchEvent(kMapEvent + 5, 0);
    Step({pel::kPadDecide, {}, std::nullopt});
    for (int i = 0; i < 40 && Map()->GetTravelStep() != CTaskAllMapScene::kTravelChoosing; ++i) Step();
    ASSERT_EQ(Map()->GetTravelStep(), CTaskAllMapScene::kTravelChoosing);
    Map()->OnTouchEvent(kYes, 1);
    for (int i = 0; i < 200 && Alive(CTaskAllMapScene::kTaskId); ++i) Step();
    ASSERT_FALSE(Alive(CTaskAllMapScene::kTaskId));
    // The map is gone but the trip is not over: the flag stays set and the main game already holds
    // the target's map position, 200 by 168.
    EXPECT_TRUE(IsTravelFlagSet());
    EXPECT_EQ(game->GetMapPositionX(), 200.0f);
    EXPECT_EQ(game->GetMapPositionY(), 168.0f);

    // The characters sleep under the fade back, which the player's arrival
    // starts once the area has loaded.
    CPlayer* player = GetActivePlayer();
    ASSERT_NE(player, nullptr);
    // The load of the area takes a few frames in which the white screen stands still. The arrival
    // is recognised by its fade, which is no longer done.
    for (int i = 0; i < 10 && fade->IsDone(); ++i) Step();
    ASSERT_FALSE(fade->IsDone());
    EXPECT_EQ(player->GetEventAction(), &CPlayer::ArriveAction);
    while (!fade->IsDone()) {
        EXPECT_TRUE(player->IsPaused());
        // The game must stay in its area change for as long as the fade back runs. Free play on a
        // half-clear screen would let the player act during the arrival.
        EXPECT_EQ(game->GetPhase(), &CMainGameTask::AreaChangePhase);
        Step();
    }
    for (int i = 0; i < 60 && game->GetPhase() != &CMainGameTask::FieldPhase; ++i) Step();
    EXPECT_EQ(game->GetPhase(), &CMainGameTask::FieldPhase);
    EXPECT_FALSE(game->HasAfterAreaChange());
    EXPECT_TRUE(fade->IsDone());
    EXPECT_EQ(GetMapGroup(game->GetCurrentStage()), GetMapGroup(4));
    ASSERT_EQ(player, GetActivePlayer());
    EXPECT_FALSE(player->IsPaused());
    const WorldPos at = MapToWorldPos(4, 200, 168);
    EXPECT_NEAR(player->GetPosition().x, at.x, 1e-3f);
    EXPECT_NEAR(player->GetPosition().z, at.z, 1e-3f);
    EXPECT_FALSE(game->IsMapSetByView());
}

// The whole trip in the running main game behind the live services: the
// travel item's action asks (script 1457 answers through the message task),
// fades to white and opens the town map; the map's own question and script
// 1458 send the player to place 5; the area changes, and the arrival fades the
// screen back once, puts the tool away and runs script 1012.
TEST_F(TravelInGameTest, TheTravelItemTakesThePlayerThroughTheTownMapToItsArrival)
{
    constexpr int kMessageTask = pel::CAppTask::kResidentTaskId;
    // The live services and the message task, gone with the test however it ends.
    struct Live : FARMMAIN::MAP::LiveCharaServices {
        // A local object, so its destructor also runs when an assertion returns early from the
        // test; otherwise the global services would point to a dead object.
        Live()
        {
            SetCharaServices(this);
            pel::RegisterSceneTask(kMessageTask, [] { return static_cast<pel::CTask*>(new pel::CAppTask); });
        }
        ~Live() override
        {
            pel::CTaskMng::KillTasksById(kMessageTask);
            pel::CTaskMng::Sweep();
            pel::UnregisterSceneTask(kMessageTask);
            SetCharaServices(nullptr);
        }
    } live;
    new CMainScene();
    playdata.Profile().newGame = 1;
    charatest::MakePlayersAs<CPlayer>(CCharaMng::GetInstance());
    ASSERT_NE(pel::CTaskMng::CreateTask(CMainGameTask::kTaskId, 10), nullptr);
    ASSERT_NE(pel::CTaskMng::CreateTask(kMessageTask, 0), nullptr);
    auto* game = dynamic_cast<CMainGameTask*>(CTaskMainGame::GetInstance());
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->GetPhase(), &CMainGameTask::FieldPhase);
    FARMMAIN::FarmMainData* record = FARMMAIN::GetLiveFarmMainData();
    ASSERT_NE(record, nullptr);
    record->calendar.hour = 9;
    FARMMAIN::Rucksack& rucksack = record->player.rucksack;
    ASSERT_EQ(rucksack.AddTool(CTaskAllMapScene::kTravelTool, 1), 0);
    // The equipped tool is found by its mark. The travel tool gets 0 and the others 1, and with
    // equipMark at 0 only the travel tool matches, which the assertion below confirms.
    for (int32_t i = 0; i < rucksack.GetToolSlotCount(); ++i) {
        rucksack.SetToolMark(i, rucksack.GetToolSlot(i).GetId() == CTaskAllMapScene::kTravelTool ? 0 : 1);
    }
    record->player.equipMark = 0;
    ASSERT_EQ(live.GetEquippedToolId(), CTaskAllMapScene::kTravelTool);
    {
        std::vector<std::vector<uint8_t>> images(CTaskAllMapScene::kTravelScriptId + 1, escript::AssembleImage("end"));
        // Three scripts speak through command 409: 1457 and 1012 answer task 10001 with 3 and 99,
        // and 1458 answers the town map with 3. The 99 serves as the sign that the arrival's
        // script has run.
        images[1012] = escript::AssembleImage("push 10001\npush 99\ncall 409\nend");
        images[1457] = escript::AssembleImage("push 10001\npush 3\ncall 409\nend");
        images[1458] = escript::AssembleImage("push 2600\npush 3\ncall 409\nend");
        const std::vector<uint8_t> file = escript::BuildDataFile(images);
        ScriptTable::Load(file.data(), file.size());
    }
    CPlayer* player = GetActivePlayer();
    ASSERT_NE(player, nullptr);
    Steps(2);
    // Noted after the game has settled and before the tool is used, so the difference at the end
    // is the cost of the whole trip.
    const uint16_t stamina = record->player.GetStamina();

    // The tool button in free play.
    Step({1u << CPlayer::kButtonTool, {}, std::nullopt});
    EXPECT_EQ(player->GetEventAction(), &CPlayer::TravelItemAction);
    for (int i = 0; i < 120 && !Alive(CTaskAllMapScene::kTaskId); ++i) Step();
    ASSERT_TRUE(Alive(CTaskAllMapScene::kTaskId));
    // Parameter 1 marks the map as opened for travel, the same value the fixture's Ask uses.
    EXPECT_EQ(pel::CTaskMng::FindTask(CTaskAllMapScene::kTaskId)->GetParam(), 1);
    EXPECT_EQ(fade->GetType(), pel::CTaskFade::kToWhite);
    PumpArchives();
    for (int i = 0; i < 60 && (Map() == nullptr || !Map()->IsIdle()); ++i) Step();
    ASSERT_NE(Map(), nullptr);
    ASSERT_TRUE(Map()->IsIdle());
    ASSERT_TRUE(Map()->CanTravel());
    Map()->OnTouchEvent(kMapEvent + 5, 0);
    Step({pel::kPadDecide, {}, std::nullopt});
    for (int i = 0; i < 40 && Map()->GetTravelStep() != CTaskAllMapScene::kTravelChoosing; ++i) Step();
    ASSERT_EQ(Map()->GetTravelStep(), CTaskAllMapScene::kTravelChoosing);
    Map()->OnTouchEvent(kYes, 1);
    for (int i = 0; i < 200 && Alive(CTaskAllMapScene::kTaskId); ++i) Step();
    ASSERT_FALSE(Alive(CTaskAllMapScene::kTaskId));
    EXPECT_TRUE(IsTravelFlagSet());
    EXPECT_EQ(fade->GetType(), pel::CTaskFade::kToWhite) << "white until the area has changed";

    // From the white screen to free play at the destination: the screen
    // clears once and never goes back.
    int reverses = 0;
    int rises = 0;
    int32_t type = fade->GetType();
    float level = fade->GetFadeLevel();
    const auto underWay = [&] {
        // The player is asked for anew each frame, because loading the area replaces its object. A
        // null in between counts as under way.
        const CPlayer* now = GetActivePlayer();
        return game->GetPhase() != &CMainGameTask::FieldPhase || now == nullptr || now->IsPaused();
    };
    for (int i = 0; i < 200 && underWay(); ++i) {
        Step();
        // Only the change into the reverse fade is counted, not each frame of it, while a rise of
        // the level in any frame means that the screen got whiter again.
        if (fade->GetType() != type && fade->GetType() == pel::CTaskFade::kReverse) ++reverses;
        if (fade->GetFadeLevel() > level) ++rises;
        type = fade->GetType();
        level = fade->GetFadeLevel();
    }
    EXPECT_EQ(game->GetPhase(), &CMainGameTask::FieldPhase);
    EXPECT_EQ(reverses, 1);
    EXPECT_EQ(rises, 0);
    EXPECT_TRUE(fade->IsDone());
    EXPECT_EQ(fade->GetFadeLevel(), 0.0f);
    // The area's load gave the player a new body.
    player = GetActivePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->IsPaused());
    EXPECT_FALSE(player->IsBusy());
    EXPECT_EQ(GetMapGroup(game->GetCurrentStage()), GetMapGroup(4));
    const WorldPos at = MapToWorldPos(4, 200, 168);
    EXPECT_NEAR(player->GetPosition().x, at.x, 1e-3f);
    EXPECT_NEAR(player->GetPosition().z, at.z, 1e-3f);
    // The arrival ran to its end: the tool away, its script run.
    EXPECT_EQ(player->GetEventAction(), &CPlayer::ArriveAction);
    // These three show that the arrival action finished and did not merely start: the tool is put
    // away, its state bit is cleared and the variable is written.
    EXPECT_EQ(player->GetActiveToolId(), CPlayer::kNoTool);
    EXPECT_FALSE(player->TestStateBit(CPlayer::kBitToolInUse));
    EXPECT_EQ(FARMMAIN::GetScriptVar(17), 282);
    // The script may run some frames after the arrival, so its answer is awaited for up to ten
    // steps before it is checked.
    for (int i = 0; i < 10 && pel::CTaskMng::FindTask(kMessageTask)->GetValue(3) != 99; ++i) Step();
    EXPECT_EQ(pel::CTaskMng::FindTask(kMessageTask)->GetValue(3), 99) << "script 1012 ran";
    // Two stamina, spent once.
    EXPECT_EQ(record->player.GetStamina(), stamina - 2);
    // A few more frames of free play make sure that the cost is not taken a second time after the
    // arrival.
    Steps(5);
    EXPECT_EQ(record->player.GetStamina(), stamina - 2);
}

TEST_F(TravelTest, TheTripFreesThePlayerAgainOnEitherEnding)
{
    struct Case {
        const char* name;
        int32_t place;
        int32_t condition;
        int32_t underWay;
    };
    // Both endings keep the same player object, as no area is loaded that would give it a new
    // body. The busy mark set for the trip therefore has to be lifted by the trip itself.
    const Case cases[] = {
        {"to the farm, which changes no area", 27, 0, CTaskAllMapScene::kTravelFading},
        {"a collapse", 5, CPlayer::kConditionLast, CTaskAllMapScene::kTravelCollapsing},
    };
    hook.answer = CTaskAllMapScene::kAnswerTravel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        travelGame.Forget();
        for (int id : mapscenetest::kFieldTasks) pel::CTaskMng::KillTasksById(id);
        Step();
        Body::condition = c.condition;
        Ask(c.place, false);
        Choose(kYes);
        RunTo(c.underWay);
        ASSERT_EQ(Map()->GetTravelStep(), c.underWay);
        // Checked at the step in which the fade runs, so the final check proves a release and not
        // a mark that was never set.
        EXPECT_TRUE(player->IsBusy()) << "under way";
        RunOut();
        ASSERT_FALSE(Alive(CTaskAllMapScene::kTaskId));
        EXPECT_FALSE(player->IsBusy());
    }
}

} // namespace
} // namespace allmaptest
