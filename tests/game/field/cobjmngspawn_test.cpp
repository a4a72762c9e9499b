/*
 * Tests how the object manager creates, finds and releases the things it keeps in the field:
 * popped items, festival props, map items, honey trees, decorations, placed items, moles, the ball
 * and thrown items. The fixture builds an archive of small models whose box sizes and node names
 * tell which one was loaded, and registers fakes for services, scene state, script variables and
 * sound. Random draws are scripted, so launch directions can be worked out exactly. Objects belong
 * to the manager, and the tests look at them through its object sets or the pointers it returns,
 * which end with the release.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "support/memoryarc.h"
#include "../../render/model/modelfixture.h"
#include "ctc/ctcwriter.h"
#include "disc/arcbuilder.h"
#include "game/chara/charaservices.h"
#include "game/chara/chit.h"
#include "game/field/cobjabsorbableitem.h"
#include "game/field/cobjball.h"
#include "game/field/cobjmng.h"
#include "game/field/cobjtree.h"
#include "game/field/scenegamestate.h"
#include "geom/collision/ctcollider.h"
#include "geom/collision/ctgeom.h"
#include "geom/mathkit.h"
#include "render/model/cbone.h"
#include "storage/arc/carcmng.h"
#include "sys/releasedeferred.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "ui/gamestateview.h"
#include "zem/zemwriter.h"

namespace objspawntest {

namespace zw = pel::zemw;
using Vec4 = Eigen::Vector4f;

// The two items differ in their third random draw: it picks a tumbling corner for 100 and a yaw
// for 23.
constexpr int kItem = 100;
constexpr int kEgg = 23;
constexpr float kPi = std::numbers::pi_v<float>;

// A box of half size `half` with one textured mesh and the named nodes
// under its root.
zw::Bytes Model(std::vector<std::string> nodes = {}, float half = 1.0f)
{
    zw::NodeDesc root;
    root.name = "root";
    zw::NodeDesc mesh;
    mesh.name = "mesh";
    root.children.push_back(mesh);
    // The named nodes are empty; tests switch and read just their visibility.
    for (const std::string& n : nodes) {
        zw::NodeDesc d;
        d.name = n;
        root.children.push_back(d);
    }
    zw::Chunk modl("MODL");
    modl.Add(zw::Box("AABB", {-half, -half, -half}, {half, half, half}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    // Both materials start with a texture of their own, so a replaced texture shows in each of
    // them separately.
    modl.Add(modeltest::Material("m0", "prog", {modeltest::SamplerChunk("g_tex", "own0", 0, 0)}));
    modl.Add(modeltest::Material("m1", "prog", {modeltest::SamplerChunk("g_tex", "own1", 0, 0)}));
    modl.Add(modeltest::Mesh(1, 0));
    return zw::Image({zw::Version(3, 1.0f), modl});
}

// An "MMOB" record.
std::vector<uint8_t> Mob(float x, float y, float z, float yaw, int16_t kind, uint16_t flags)
{
    std::vector<uint8_t> r(24, 0);
    const float v[4] = {x, y, z, yaw};
    // Position and yaw fill bytes 0 to 15, the kind is at 16 and the flags at 20. The other bytes
    // stay zero.
    std::memcpy(r.data(), v, sizeof v);
    std::memcpy(r.data() + 16, &kind, 2);
    std::memcpy(r.data() + 20, &flags, 2);
    return r;
}

// A Random value whose draw of 0..n-1 gives k.
uint32_t Draw(uint32_t k, uint32_t n) { return uint32_t(((uint64_t(k) << 32) + n - 1) / n); }

class Services : public CharaServices {
public:
    std::string GetItemModelName(int32_t item) const override
    {
        // An empty name means that the item has no model, which sends the manager to its fallback.
        const auto it = models.find(item);
        return it != models.end() ? it->second : std::string();
    }
    std::string GetItemTextureName(int32_t item) const override { return "tex_" + std::to_string(item); }
    std::map<int, std::string> models;
};

class View : public SceneGameState {
public:
    bool AddSpawnPoint(std::span<const uint8_t>) override { return false; }
    void ClearSpawnPoints() override {}
    int32_t GetLateNightSeason() const override { return 0; }
    int32_t GetHoneySlotState(int32_t) const override { return 0; }
    void SetHoneySlotPosition(int32_t, int16_t, int16_t) override {}
    // The index is the number in a tree's record, counted from 1, not the slot index.
    bool HasHoneyInSlot(int32_t index) const override { return index == honey; }
    int32_t GetPlayerMapId() const override { return playerMap; }
    bool IsItemUpright(int32_t item) const override { return item == upright; }
    int32_t honey = 0;
    int32_t playerMap = 2;
    // With -1 no item stands upright.
    int32_t upright = -1;
};

class Vars : public GameStateView {
public:
    int32_t GetScriptVar(uint32_t id) const override
    {
        // A variable without an entry reads as 0.
        const auto it = vars.find(id);
        return it != vars.end() ? it->second : 0;
    }
    std::map<uint32_t, int32_t> vars;
};

class Sounds : public pel::CCrossSound {
public:
    // Registers itself as the sound system for the fixture's lifetime. It is declared before the
    // manager in the fixture, so it is destroyed after it.
    Sounds() { pel::SetSoundSystem(this); }
    ~Sounds() override { pel::SetSoundSystem(nullptr); }
    uint32_t Play(uint32_t soundId, int, uint8_t) override
    {
        played.push_back(soundId);
        return 1;
    }
    std::vector<uint32_t> played;
};

// A stump that answers from a table.
class FacingTree : public CObjTree {
public:
    // The log is held by reference and shared between the trees, so the order of the entries shows
    // the order of the calls.
    FacingTree(bool facing, float distance, std::vector<std::string>& log, std::string name)
        : m_facing(facing), m_distance(distance), m_log(log), m_name(std::move(name))
    {
    }
    bool IsFacing(const Eigen::Vector3f& point, float facing, float& distance) const override
    {
        m_log.push_back("ask " + m_name + " " + std::to_string(int(point.x())) + " " + std::to_string(facing));
        distance = m_distance;
        return m_facing;
    }
    void Hit(int32_t power) override { m_log.push_back("hit " + m_name + " " + std::to_string(power)); }

private:
    bool m_facing;
    float m_distance;
    std::vector<std::string>& m_log;
    std::string m_name;
};

// Asks for the node's own visibility. A missing node fails the test under its name.
bool NodeShown(CAppModel* model, const char* name)
{
    pel::CBone* node = model != nullptr ? model->FindNode(name) : nullptr;
    EXPECT_NE(node, nullptr) << name;
    return pel::IsNodeVisible(node, false);
}

class SpawnTest : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The models' materials name the program "prog", so it has to be there before a model is
        // loaded.
        modeltest::ProgramDesc d{"prog"};
        d.fixedSize = 388;
        Program(d);
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        const auto add = [&](const std::string& name, const zw::Bytes& image) {
            ASSERT_TRUE(b.AddData(name + ".zem", 0, image));
        };
        add("it_common_999_00", Model());
        add("item_100", Model());
        add("item_23", Model());
        add("item_296", Model({}, 1.0f));
        // Half sizes 2 for item 419, 0.5 for item 0 and 1 for the rest let a test read from the
        // bounds which model an item really shows.
        add("item_419", Model({}, 2.0f));
        add("item_0", Model({}, 0.5f));
        add("item_190", Model());
        add("it_common_088_00", Model());
        add("it_common_015_00", Model());
        add("an_024_00", Model());
        add("it_festival_006_00", Model({"obj_pot1_stew1", "obj_pot1_stew2", "obj_pot1_mesh1_2", "obj_pot1_mesh2_2"}));
        for (const char* kind : {"038", "039", "040"}) {
            const std::string base = std::string("it_festival_") + kind + "_00_mesh";
            add(std::string("it_festival_") + kind + "_00", Model({base + "1", base + "2"}));
        }
        add("it_festival_001_00", Model({"lamp"}));
        add("it_common_083_00", Model({"lamp"}));
        add("mapmob_butterfly_00", Model());
        add("honeytree_00", Model({"OBJ_honey"}));
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        // Items 192, 333, 444 and 555 are left out on purpose of having no model name, so they use
        // a fallback.
        for (int item : {kItem, kEgg, 296, 419, 0, 190}) services.models[item] = "item_" + std::to_string(item);
        for (int item : {77, 83}) textures[item] = Texture(("tex_" + std::to_string(item)).c_str());
        SetCharaServices(&services);
        SetSceneGameState(&view);
        SetGameStateView(&vars);
        // The hit lists are global, so they are cleared before and after each test.
        CHit::ClearAllLists();
    }
    void TearDown() override
    {
        // The scripted source would otherwise reach into the next test.
        SetRandomSource(nullptr);
        objects.reset();
        CHit::ClearAllLists();
        SetGameStateView(nullptr);
        SetSceneGameState(nullptr);
        SetCharaServices(nullptr);
        arc.reset();
        pel::DestroyArcMng();
        ModelTest::TearDown();
    }

    // Random answers the script, then a fixed value.
    void Script(std::vector<uint32_t> values)
    {
        // The position is shared, so copies of the callable go on in one sequence instead of
        // starting over. Past the end it gives 7, so extra draws do not fail.
        auto at = std::make_shared<size_t>(0);
        SetRandomSource([values = std::move(values), at] { return *at < values.size() ? values[(*at)++] : 7u; });
    }

    CObjAbsorbableItem* Last() const
    {
        // Null if the newest item is of another type. The list must not be empty.
        return dynamic_cast<CObjAbsorbableItem*>(objects->GetObjectSets().absorbableItems.back());
    }

    std::unique_ptr<pel_test::MemoryArc> arc;
    Services services;
    View view;
    Vars vars;
    Sounds sounds;
    std::map<int, pel::CTexture*> textures;
    std::unique_ptr<CObjMng> objects = std::make_unique<CObjMng>();
};

// --- Pops --------------------------------------------------------------------

TEST_F(SpawnTest, APopTakesItsTwoDirectionsFromTwoDraws)
{
    struct Case {
        uint32_t i, j;
    };
    for (const Case c : {Case{0, 0}, Case{3, 7}, Case{9, 5}}) {
        // An egg far from the origin: no tumble, no radial push, so every
        // corner moves with v.
        Script({Draw(c.i, 10), Draw(c.j, 10), Draw(90, 360)});
        objects->SpawnPopItem(kEgg, 2, {50.0f, 0.0f, 50.0f}, false);
        CObjAbsorbableItem* item = Last();
        // Each draw of 0 to 9 is a step of 36 degrees, the first for x and the second for z. For
        // draws 3 and 7 the angles are 108 and 252 degrees, so x = 0.2 * 0.951 = 0.190 and z = 0.2
        // * -0.309 = -0.062, with 1.5 upwards.
        const Vec4 v(0.2f * std::sin(36.0f * float(c.i) * kPi / 180.0f), 1.5f,
                     0.2f * std::cos(36.0f * float(c.j) * kPi / 180.0f), 0.0f);
        for (int k = 0; k < 8; ++k) {
            EXPECT_TRUE(item->GetBox()->GetVelocity(k).isApprox(v, 1e-5f)) << c.i << " " << c.j << " corner " << k;
        }
        EXPECT_EQ(item->GetBox()->GetGravity(), -0.075f);
        EXPECT_EQ(item->GetItemId(), kEgg);
        EXPECT_EQ(item->GetVariant(), 2);
        // The yaw of 90 degrees.
        EXPECT_NEAR(item->m_root.m_rotation.y(), std::sin(kPi / 4.0f), 1e-5f);
    }
    ASSERT_FALSE(sounds.played.empty());
    EXPECT_EQ(sounds.played.front(), 0x40090u);
}

TEST_F(SpawnTest, AnUprightEggStandsStraightAndOthersTumble)
{
    view.upright = kEgg;
    // Draw(2, 10) is 2 * 2^32 / 10 rounded up, 858993460. Times 10, its upper 32 bits are 2, which
    // is how the value turns back into the draw.
    Script({Draw(2, 10), Draw(2, 10), Draw(90, 360)});
    objects->SpawnPopItem(kEgg, -1, {50.0f, 0.0f, 50.0f}, false);
    // The scripted 90 degrees must not show: an upright item keeps the identity rotation.
    EXPECT_EQ(Last()->m_root.m_rotation, Vec4(0, 0, 0, 1));

    // A tumbling item: one random corner takes v once more.
    Script({Draw(2, 10), Draw(2, 10), 5u << 29});
    // 5u << 29 is five eighths of the 32-bit range, so a draw among eight corners gives corner 5.
    // That corner ends with twice the velocity of corner 0.
    objects->SpawnPopItem(kItem, -1, {50.0f, 0.0f, 50.0f}, false);
    CSpringBox* box = Last()->GetBox();
    EXPECT_TRUE(box->GetVelocity(5).isApprox(2.0f * box->GetVelocity(0), 1e-5f));
    EXPECT_EQ(Last()->m_root.m_rotation, Vec4(0, 0, 0, 1));
}

TEST_F(SpawnTest, OnlyAPopNearTheWorldOriginsVerticalIsPushedOutwards)
{
    const auto spread = [&](float x) {
        Script({Draw(0, 10), Draw(0, 10), Draw(0, 360)});
        objects->SpawnPopItem(kEgg, -1, {x, 7.0f, 0.0f}, false);
        CSpringBox* box = Last()->GetBox();
        float most = 0.0f;
        // Without an outward push the eight corners move alike and the largest difference from
        // corner 0 is 0.
        for (int k = 0; k < 8; ++k) most = std::max(most, (box->GetVelocity(k) - box->GetVelocity(0)).norm());
        return most;
    };
    // With both draws 0, dx is 0 and dz is 0.2. The pop starts at height 7 and is still pushed, so
    // its height does not keep it out of reach; x = 10 does.
    EXPECT_GT(spread(0.0f), 0.01f) << "within 2.8 of (dx, 1.5, dz)";
    EXPECT_EQ(spread(10.0f), 0.0f);
}

TEST_F(SpawnTest, TheShownModelFollowsTheMapAndTheSubstitute)
{
    struct Case {
        int item;
        int map;
        bool substitute;
        float half;
        float scale;
    };
    // Item 296 shows the model of 419, half size 2, on map 9 and its own on map 10. A requested
    // substitute and an item without a model, such as 333, show the fallback at half scale.
    for (const Case c : {Case{296, 9, false, 2.0f, 1.0f}, Case{296, 10, false, 1.0f, 1.0f},
                         Case{kItem, 2, true, 1.0f, 0.5f}, Case{333, 2, false, 1.0f, 0.5f}}) {
        view.playerMap = c.map;
        CObjAbsorbableItem* item = objects->CreateAbsorbableItem(c.item, -1, c.substitute);
        ASSERT_NE(item, nullptr);
        // The item keeps the id it was asked for, whichever model it shows.
        EXPECT_EQ(item->GetItemId(), c.item);
        EXPECT_EQ(item->m_bounds.max.x(), c.half) << c.item << " on map " << c.map;
        EXPECT_EQ(item->m_root.m_scale, Eigen::Vector3f::Constant(c.scale)) << c.item;
    }
    // Item 192 has no model here: the substitute is the fallback.
    EXPECT_EQ(objects->FindAbsorbableItem(kItem), reinterpret_cast<CObj*>(objects->GetObjectSets().absorbableItems[2]));
    // An id that was not created is not found, although other items show the fallback.
    EXPECT_EQ(objects->FindAbsorbableItem(192), nullptr);

    // An egg without a model of its own is the fallback at a quarter.
    CObj* egg = objects->SpawnDropEgg(444, 0, {1, 2, 3});
    ASSERT_NE(egg, nullptr);
    auto* dropped = dynamic_cast<CObjDropEgg*>(objects->GetObjectSets().absorbableItems.back());
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->m_root.m_scale, Eigen::Vector3f::Constant(0.25f));
    EXPECT_EQ(dropped->GetBox()->GetGravity(), -0.075f);
    // The egg is found under its own id 444 among the absorbable items.
    EXPECT_EQ(objects->FindAbsorbableItem(444), egg);
}

TEST_F(SpawnTest, TheHundredAndFirstItemReleasesTheOldestInFlight)
{
    // The egg is the first item made and is in flight, so it is the one to go when the list
    // overflows.
    objects->SpawnPopItem(kEgg, -1, {0.0f, 10.0f, 0.0f}, false);
    EXPECT_EQ(Last()->GetState(), CObjAbsorbableItem::kPhysics);
    // The egg and 99 more make exactly 100, which still fits; the next one keeps the count at 100
    // at the egg's cost.
    for (int i = 0; i < 99; ++i) objects->CreateAbsorbableItem(kItem, -1, false);
    EXPECT_EQ(objects->GetObjectSets().absorbableItems.size(), 100u);
    EXPECT_NE(objects->FindAbsorbableItem(kEgg), nullptr);
    objects->CreateAbsorbableItem(kItem, -1, false);
    EXPECT_EQ(objects->GetObjectSets().absorbableItems.size(), 100u);
    EXPECT_EQ(objects->FindAbsorbableItem(kEgg), nullptr);
}

// --- Props -------------------------------------------------------------------

TEST_F(SpawnTest, TheCookingPotShowsTheStewOfTheTwoVariables)
{
    struct Case {
        int32_t cooking, festival;
        const char* shown;
    };
    const char* const nodes[] = {"obj_pot1_stew1", "obj_pot1_stew2", "obj_pot1_mesh1_2", "obj_pot1_mesh2_2"};
    // Variable 679 picks the pair of nodes, the mesh nodes for exactly 1 and the stew nodes
    // otherwise, so 2 counts like 0. Variable 678 then picks the first node of the pair for 0 and
    // the second for 3: (3, 1) shows obj_pot1_mesh2_2.
    for (const Case c : {Case{0, 0, "obj_pot1_stew1"}, Case{0, 2, "obj_pot1_stew1"}, Case{3, 0, "obj_pot1_stew2"},
                         Case{0, 1, "obj_pot1_mesh1_2"}, Case{3, 1, "obj_pot1_mesh2_2"}}) {
        vars.vars = {{678, c.cooking}, {679, c.festival}};
        CAppModel* pot = objects->BuildPotModels(6, {1, 2, 3}, CObjMng::kPropFieldPass);
        ASSERT_NE(pot, nullptr);
        // Exactly one of the four nodes may be visible, so the other three must have been hidden.
        for (const char* n : nodes) EXPECT_EQ(NodeShown(pot, n), std::string(n) == c.shown) << n;
        EXPECT_EQ(pot->objectFlags & CObjMng::kPropFieldPass, CObjMng::kPropFieldPass);
        EXPECT_FALSE(pot->cullEnabled);
        EXPECT_EQ(pot->m_root.m_translation, Eigen::Vector3f(1, 2, 3));
    }
    for (const int kind : {39, 40, 41}) {
        // The file number is one below the kind: kind 39 loads it_festival_038_00.
        const std::string base = "it_festival_0" + std::to_string(kind - 1) + "_00_mesh";
        vars.vars = {{679, 1}};
        CAppModel* festival = objects->BuildPotModels(kind, {}, 0);
        EXPECT_FALSE(NodeShown(festival, (base + "1").c_str()));
        EXPECT_TRUE(NodeShown(festival, (base + "2").c_str()));
        vars.vars = {};
        CAppModel* plain = objects->BuildPotModels(kind, {}, 0);
        EXPECT_TRUE(NodeShown(plain, (base + "1").c_str()));
        EXPECT_FALSE(NodeShown(plain, (base + "2").c_str()));
    }
    // Kinds run from 0 to 65; one step outside on either side makes nothing and gives an empty
    // name.
    EXPECT_EQ(objects->BuildPotModels(-1, {}, 0), nullptr);
    EXPECT_EQ(objects->BuildPotModels(66, {}, 0), nullptr);
    // Kind 6 has number 006 but kind 24 has 020, and 51 does not follow the pattern at all, so a
    // name cannot be worked out from its kind.
    EXPECT_EQ(GetFestivalModelName(6), "it_festival_006_00.zem");
    EXPECT_EQ(GetFestivalModelName(24), "it_festival_020_00.zem");
    EXPECT_EQ(GetFestivalModelName(51), "it_crop_garden_01_test.zem");
    EXPECT_EQ(GetFestivalModelName(66), "");
}

TEST_F(SpawnTest, PropNodesChangeOnFestivalPropsOnly)
{
    // Both models have a node named lamp, so the item would change as well if the call went past
    // the festival props.
    CAppModel* prop = objects->BuildPotModels(1, {}, 0);
    CAppModel* item = objects->SpawnMapItem(0, 0);
    ASSERT_NE(prop, nullptr);
    ASSERT_NE(item, nullptr);
    objects->SetPropNodeVisible(false, "anything", "lamp");
    EXPECT_FALSE(NodeShown(prop, "lamp"));
    EXPECT_TRUE(NodeShown(item, "lamp"));
    // A null second argument works like the text above: the node name alone decides what changes.
    objects->SetPropNodeVisible(true, nullptr, "lamp");
    EXPECT_TRUE(NodeShown(prop, "lamp"));
}

TEST_F(SpawnTest, MapItemsTakeTheTexturesOfTheirItems)
{
    struct Case {
        int kind;
        int item;
    };
    // Kind 7 takes the texture of item 77 and kind 12 that of item 83, the two textures loaded in
    // SetUp.
    for (const Case c : {Case{7, 77}, Case{12, 83}}) {
        CAppModel* model = objects->SpawnMapItem(c.kind, 0);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->m_materials[0]->m_textures[0].texture, textures[c.item]) << c.kind;
        // The texture's name is replaced together with its pointer, so the two agree.
        EXPECT_EQ(model->m_materials[0]->m_textures[0].textureName, "tex_" + std::to_string(c.item));
        // Items 76-83 dress the second material too.
        EXPECT_EQ(model->m_materials[1]->m_textures[0].texture, textures[c.item]) << c.kind;
        EXPECT_EQ(model->instanceScale, Eigen::Vector3f(1.5f, 1.0f, 1.5f));
    }
    EXPECT_EQ(objects->SpawnMapItem(35, 0), nullptr);
    EXPECT_EQ(objects->SpawnMapItem(-1, 0), nullptr);
    ASSERT_EQ(objects->GetObjectSets().mapItems.size(), 2u);
    CAppModel* first = objects->GetObjectSets().mapItems[0];
    // Not in the manager's list and living on the stack, so RemoveMapItem must neither delete it
    // nor remove another item in its place.
    CAppModel stranger;
    objects->RemoveMapItem(&stranger);
    EXPECT_EQ(objects->GetObjectSets().mapItems.size(), 2u);
    objects->RemoveMapItem(first);
    EXPECT_EQ(objects->GetObjectSets().mapItems.size(), 1u);
    objects->ReleaseMapItems();
    EXPECT_TRUE(objects->GetObjectSets().mapItems.empty());
}

TEST_F(SpawnTest, AHoneyTreeFillsTheSlotBeforeItsIndex)
{
    pel::ctc::Writer w;
    w.AddAttr("COL_TREE");
    pel::ctc::Part trunk;
    // One flat quad is enough: this test checks the binding to the tree, not hits.
    pel::ctc::AddQuad(trunk, {-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}, 0);
    w.AddPart(trunk);
    const std::vector<uint8_t> file = w.Build();
    CHit collider;
    ASSERT_TRUE(collider.Init(file.data(), file.size(), 11, 0, 0));

    view.honey = 2;
    // Flags 0x21 have 2 in the bits from 4 up, a number counted from 1, so the tree takes slot
    // index 1. The fake view reports honey for number 2, so its honey shows.
    objects->BuildTrees(Mob(30, 0, 40, 90, 4, 0x21), &collider);
    ASSERT_EQ(objects->GetObjectSets().trees.size(), 1u);
    auto* tree = dynamic_cast<CObjTree*>(objects->GetObjectSets().trees[0]);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(objects->GetHoneySlot(1).tree, tree);
    EXPECT_EQ(objects->GetHoneySlot(1).collider, &collider);
    EXPECT_EQ(collider.GetFollowedTransform(), &tree->collisionMatrix);
    // Column 3 of the matrix holds the translation, so the collision stands at the tree's x of 30.
    EXPECT_EQ(tree->collisionMatrix(0, 3), 30.0f);
    EXPECT_TRUE(NodeShown(tree, "OBJ_honey"));
    EXPECT_EQ(tree->GetStumpIndex(), 1);
    EXPECT_FALSE(tree->cullEnabled);

    objects->SetHoneyVisible(1, false);
    EXPECT_FALSE(NodeShown(tree, "OBJ_honey"));
    objects->SetHoneyVisible(9, true);
    EXPECT_FALSE(NodeShown(tree, "OBJ_honey")) << "slot 0, which is empty";

    // Without honey in its record; honey bits 9 name no slot.
    objects->BuildTrees(Mob(0, 0, 0, 0, 4, 0x30), nullptr);
    // Flags 0x30 name number 3, slot index 2, for which the fake view reports no honey.
    EXPECT_FALSE(NodeShown(objects->GetHoneySlot(2).tree, "OBJ_honey"));
    objects->BuildTrees(Mob(0, 0, 0, 0, 4, 0x90), nullptr);
    // The tree with number 9 is made all the same; it just takes no slot, as the loop below
    // confirms.
    EXPECT_EQ(objects->GetObjectSets().trees.size(), 3u);
    for (int s = 0; s < CObjMng::kHoneySlots; ++s) {
        if (s != 1 && s != 2) {
            EXPECT_EQ(objects->GetHoneySlot(s).tree, nullptr) << s;
        }
    }
    // A kind past the table and a short record make nothing.
    objects->BuildTrees(Mob(0, 0, 0, 0, 40, 0x10), nullptr);
    objects->SpawnMapMob(Mob(0, 0, 0, 0, 16, 0));
    // 21 bytes end inside the flags field, which takes bytes 20 and 21.
    objects->SpawnMapMob(std::vector<uint8_t>(21, 0));
    EXPECT_EQ(objects->GetObjectSets().trees.size(), 3u);
    EXPECT_TRUE(objects->GetObjectSets().decorations.empty());

    // Empties the slot alone; the tree itself stays in the list until the release below.
    objects->ClearHoneySlot(2);
    EXPECT_EQ(objects->GetHoneySlot(2).tree, nullptr);
    objects->ReleaseSceneObjects();
    EXPECT_TRUE(objects->GetObjectSets().trees.empty());
    EXPECT_EQ(objects->GetHoneySlot(1).tree, nullptr);
    // The collider belongs to the test and outlives the tree, so it must no longer point at the
    // tree's matrix.
    EXPECT_EQ(collider.GetFollowedTransform(), nullptr);
}

TEST_F(SpawnTest, AFinishedTreeLeavesItsHoneySlot)
{
    // Flags 0x10 give number 1, the first slot.
    objects->BuildTrees(Mob(0, 0, 0, 0, 4, 0x10), nullptr);
    ASSERT_NE(objects->GetHoneySlot(0).tree, nullptr);
    objects->GetHoneySlot(0).tree->pendingRemoval = true;
    // Update removes trees that are pending removal, even with a time step of 0, and has to empty
    // the slot as well or it would keep a pointer to a deleted tree.
    objects->Update(0.0f);
    EXPECT_TRUE(objects->GetObjectSets().trees.empty());
    EXPECT_EQ(objects->GetHoneySlot(0).tree, nullptr);
    // On an empty slot the call must do nothing.
    objects->SetHoneyVisible(0, true);
}

TEST_F(SpawnTest, ADecorationStartsItsMotionWhereTheRecordSays)
{
    Script({0x80000000u});
    objects->SpawnMapMob(Mob(5, 6, 7, 180, 1, 0x1));
    ASSERT_EQ(objects->GetObjectSets().decorations.size(), 1u);
    CAppModel* mob = objects->GetObjectSets().decorations[0];
    EXPECT_EQ(mob->m_root.m_translation, Eigen::Vector3f(5, 6, 7));
    // A yaw of 180 degrees gives sin 90 = 1 as the y part of the rotation.
    EXPECT_NEAR(mob->m_root.m_rotation.y(), 1.0f, 1e-6f);
    EXPECT_FALSE(mob->cullEnabled);
}

TEST_F(SpawnTest, TheNearestFacingTreeTakesTheHit)
{
    std::vector<std::string> log;
    auto& trees = objects->GetObjectSets().trees;
    // The list takes the trees over, so the manager deletes them with its own.
    trees.push_back(new FacingTree(true, 4.0f, log, "far"));
    trees.push_back(new FacingTree(false, 1.0f, log, "behind"));
    trees.push_back(new FacingTree(true, 2.0f, log, "near"));
    trees.push_back(new FacingTree(true, 2.0f, log, "tied"));
    objects->HitNearestTree(3, {8, 0, 0}, 0.5f);
    // The tree behind is nearest at 1 but does not face the point. Of the two at distance 2, the
    // earlier one in the list wins.
    EXPECT_EQ(log.back(), "hit near 3");
    EXPECT_EQ(log.front(), "ask far 8 " + std::to_string(0.5f));
    // Four questions and one hit: each tree is asked once, and just one is struck.
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(SpawnTest, AReleasedPropLeavesItsCollisionUnbound)
{
    pel::ctc::Writer w;
    w.AddAttr("COL_FLOOR_GROUND");
    pel::ctc::Part floor;
    pel::ctc::AddQuad(floor, {-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}, 0);
    w.AddPart(floor);
    const std::vector<uint8_t> file = w.Build();
    CHit hit;
    ASSERT_TRUE(hit.Init(file.data(), file.size(), 11, 0, 0));
    CAppModel* prop = objects->BuildPotModels(1, {0, 10, 0}, 0);
    ASSERT_NE(prop, nullptr);
    // Ties the floor to the prop, which stands at height 10, so a tie that is left over would
    // point into freed memory.
    hit.FollowTransform(&prop->m_root.m_world);
    prop->hitBody = &hit;

    objects->ReleasePotModels();
    EXPECT_TRUE(objects->GetObjectSets().festivalProps.empty());
    EXPECT_EQ(hit.GetFollowedTransform(), nullptr);
    // The sweep reads the file's own place, not the freed model.
    pel::CTSegment down(pel::CTVector(0, 50, 0, 0), pel::CTVector(0, -100, 0, 0));
    // The segment starts at height 50 and reaches down 100, so it passes both the prop's height 10
    // and the floor's own height 0. The hit at 0 shows that the floor is back in its own place.
    pel::CTCollider body(&down);
    ASSERT_NE(CHit::SweepAll(0xFFFFFFFFu, body, 0, 1u << 11), nullptr);
    EXPECT_NEAR(body.GetHitResult().point.y(), 0.0f, 1e-4f);
}

TEST_F(SpawnTest, PlacedItemsKeepTheirSlots)
{
    CAppModel* placed = objects->SpawnDropItem(3, kItem, {1, 2, 3}, kPi);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(objects->GetPlacedItem(3), placed);
    EXPECT_NEAR(placed->m_root.m_rotation.y(), 1.0f, 1e-6f);
    // The same item in the same slot is moved and not loaded again, so pointers to it stay good.
    EXPECT_EQ(objects->SpawnDropItem(3, kItem, {4, 5, 6}, 0.0f), placed) << "the same item keeps its model";
    objects->SetObjectHeight(3, 9.0f);
    // x and z come from the second call and the height from SetObjectHeight, which leaves the
    // others alone.
    EXPECT_EQ(placed->m_root.m_translation, Eigen::Vector3f(4, 9, 6));
    EXPECT_NE(objects->SpawnDropItem(3, kEgg, {}, 0.0f), nullptr);
    // Slots run from 0 to 13. Outside them the creating and reading calls give null, and the
    // height and release calls do nothing.
    for (const int slot : {-1, 14}) {
        EXPECT_EQ(objects->SpawnDropItem(slot, kItem, {}, 0.0f), nullptr);
        EXPECT_EQ(objects->GetPlacedItem(slot), nullptr);
        objects->SetObjectHeight(slot, 1.0f);
        objects->ReleaseModel(slot);
    }
    objects->ReleaseModel(3);
    EXPECT_EQ(objects->GetPlacedItem(3), nullptr);
    objects->SpawnDropItem(0, kItem, {}, 0.0f);
    objects->SpawnDropItem(13, kItem, {}, 0.0f);
    objects->ReleasePlacedItems();
    EXPECT_EQ(objects->GetPlacedItem(0), nullptr);
    EXPECT_EQ(objects->GetPlacedItem(13), nullptr);
}

TEST_F(SpawnTest, AMoleIsMadeOnceIntoItsSlot)
{
    CObjMole* mole = objects->SpawnMole(2, {5, 0.1f, 6});
    ASSERT_NE(mole, nullptr);
    EXPECT_EQ(objects->GetMole(2), mole);
    EXPECT_EQ(mole->GetModel(), mole);
    mole->visible = false;
    // A second call for a filled slot moves the mole there and shows it again; the position and
    // visibility checks below cover both.
    EXPECT_EQ(objects->SpawnMole(2, {7, 0.1f, 8}), mole);
    EXPECT_TRUE(mole->visible);
    EXPECT_EQ(mole->m_root.m_translation, Eigen::Vector3f(7, 0.1f, 8));
    // Slot 4 is out of range and makes nothing.
    EXPECT_EQ(objects->SpawnMole(4, {}), nullptr);
    EXPECT_EQ(objects->GetMole(-1), nullptr);
    objects->ReleaseMoles();
    EXPECT_EQ(objects->GetMole(2), nullptr);
}

// --- Ball and thrown items -------------------------------------------------------

TEST_F(SpawnTest, ABallIsNearOnceItLiesStillWithinReach)
{
    objects->SpawnBall(7, {0, 0, 0}, {0, 0, 0});
    auto* ball = dynamic_cast<CObjBall*>(objects->GetObjectSets().ball);
    ASSERT_NE(ball, nullptr);
    CBall* body = ball->GetBody();
    // The reach is the ball's radius plus 5.
    const float reach = body->GetRadius() + 5.0f;
    struct Case {
        int map;
        int contacts;
        float x;
        bool near;
    };
    // The ball counts as lying still from 25 contacts on, must be on the asked map and has to be
    // closer than the reach: reach - 0.01 finds it, reach itself does not. The height of 100 in
    // the query does not count.
    for (const Case c : {Case{7, 25, 0.0f, true}, Case{7, 24, 0.0f, false}, Case{8, 25, 0.0f, false},
                         Case{7, 25, reach - 0.01f, true}, Case{7, 25, reach, false}}) {
        body->SetContactCount(c.contacts);
        EXPECT_EQ(objects->FindBallNear(c.map, {c.x, 100.0f, 0.0f}) != nullptr, c.near) << c.contacts << " " << c.x;
    }
    // The allocator may give the second ball the first one's address: the
    // release itself is what shows.
    static std::vector<const void*> released;
    // The list is static because the releaser lambda captures nothing. It keeps its content
    // between runs of the test, so it is cleared here.
    released.clear();
    const pel::DeferredReleaser previous = pel::GetDeferredReleaser();
    pel::SetDeferredReleaser([](const void* key, void* object, void (*destroy)(void*)) {
        released.push_back(key);
        destroy(object);
    });
    // The cast to void gives the address of the whole object, which is the key the release
    // reports. It is taken before the second spawn deletes the ball.
    const void* first = dynamic_cast<const void*>(ball);
    objects->SpawnBall(8, {0, 0, 0}, {0, 0, 0});
    pel::SetDeferredReleaser(previous);
    EXPECT_EQ(released, std::vector<const void*>{first});
    auto* second = dynamic_cast<CObjBall*>(objects->GetObjectSets().ball);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetMapId(), 8);
}

TEST_F(SpawnTest, ThrownItemsTakeTheirLaunchByKind)
{
    struct Case {
        int item;
        bool strong;
        float k, up;
    };
    // The direction's x and z are multiplied by k, and the upward speed is fixed by item and
    // strength. Item 190 thrown weakly along (2, 9, -1) gets (1.2, 0.35, -0.6); the 9 has no
    // effect.
    for (const Case c : {Case{kItem, true, 0.8f, 0.4f}, Case{190, true, 0.8f, 0.4f}, Case{190, false, 0.6f, 0.35f},
                         Case{kItem, false, 0.7f, 0.4f}}) {
        CObj* thrown = objects->SpawnThrownItem(c.item, 5, {1, 2, 3}, {2, 9, -1}, c.strong);
        ASSERT_NE(thrown, nullptr);
        auto* item = dynamic_cast<CObjItemThrow*>(objects->GetObjectSets().thrownItems.back());
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->GetBody()->GetVelocity().isApprox(Vec4(2 * c.k, c.up, -c.k, 0), 1e-6f)) << c.item;
        EXPECT_EQ(item->GetBody()->GetGravity(), -0.05f);
        EXPECT_EQ(item->GetMapId(), 5);
        EXPECT_EQ(item->GetItemId(), c.item);
    }
    // Without its own model, item 0's.
    objects->SpawnThrownItem(555, 5, {}, {0, 0, 0}, false);
    auto* stand = dynamic_cast<CObjItemThrow*>(objects->GetObjectSets().thrownItems.back());
    EXPECT_EQ(stand->m_bounds.max.x(), 0.5f);
    // Without a direction there is no upward speed either, so the item just drops.
    EXPECT_EQ(stand->GetBody()->GetVelocity(), Vec4::Zero());
}

TEST_F(SpawnTest, ReleasingThePropsTellsEachThrownItemItsEnd)
{
    CObj* thrown = objects->SpawnThrownItem(kItem, 5, {1, 2, 3}, {1, 0, 0}, false);
    std::vector<std::string> log;
    // The first callback reports the end of the item and the second its landing; each gets the
    // item's handle and a position.
    objects->SetLandingCallbacks(
        thrown, [&](CObj* who, const WorldPos&) { log.push_back(who == thrown ? "destroyed" : "other"); },
        [&](CObj* who, const WorldPos& at) { log.push_back((who == thrown ? "landed " : "other ") + std::to_string(int(at.y))); });
    auto* item = dynamic_cast<CObjItemThrow*>(objects->GetObjectSets().thrownItems.back());
    ASSERT_TRUE(item->GetBody()->landingCallback);
    // Called by hand in place of a real landing, to show that the manager passes it on with the
    // right handle.
    item->GetBody()->landingCallback({0, -28, 0});
    // Callbacks for an object the manager does not hold are dropped.
    CAppModel stranger;
    objects->SetLandingCallbacks(reinterpret_cast<CObj*>(&stranger), [&](CObj*, const WorldPos&) { log.push_back("x"); },
                                 nullptr);
    objects->ReleasePotModels();
    EXPECT_TRUE(objects->GetObjectSets().thrownItems.empty());
    // The landing comes from the call above and the end from the release. The stranger's callback
    // must leave no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"landed -28", "destroyed"}));
}

TEST_F(SpawnTest, TheHundredAndFirstThrownItemReportsAndGoes)
{
    int ended = 0;
    CObj* first = objects->SpawnThrownItem(kItem, 5, {}, {0, 0, 0}, false);
    // The landing callback may be left empty.
    objects->SetLandingCallbacks(first, [&](CObj*, const WorldPos&) { ++ended; }, nullptr);
    // The first item and 100 more make 101. The oldest is removed to stay at 100, and its end
    // callback runs once.
    for (int i = 0; i < 100; ++i) objects->SpawnThrownItem(kItem, 5, {}, {0, 0, 0}, false);
    EXPECT_EQ(objects->GetObjectSets().thrownItems.size(), 100u);
    EXPECT_EQ(ended, 1);
}

} // namespace objspawntest
