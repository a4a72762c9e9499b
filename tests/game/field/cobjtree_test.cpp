#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "support/memoryarc.h"
#include "../../render/model/modelfixture.h"
#include "ctc/ctcwriter.h"
#include "disc/arcbuilder.h"
#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "game/chara/charafakes.h"
#include "game/chara/chit.h"
#include "game/field/cobjabsorbableitem.h"
#include "game/field/cobjmng.h"
#include "game/field/cobjtree.h"
#include "game/field/ctaskmaingame.h"
#include "game/field/scenegamestate.h"
#include "geom/collision/ctcollider.h"
#include "geom/collision/ctgeom.h"
#include "peb/pebwriter.h"
#include "render/model/cbone.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livescenestate.h"
#include "storage/arc/carcmng.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "zem/zemwriter.h"

namespace stumptest {

namespace zw = pel::zemw;

// Also listed in the fixture's effect file, so that the manager has an effect of this name to
// start.
constexpr const char* kChips = "cha_019_stumpchip";

// A bounding box and a root with one child, "OBJ_honey", are all the model contains. The same
// image is stored under both archive names in SetUp.
zw::Bytes StumpModel()
{
    zw::NodeDesc root;
    root.name = "root";
    zw::NodeDesc honey;
    honey.name = "OBJ_honey";
    root.children.push_back(honey);
    zw::Chunk modl("MODL");
    modl.Add(zw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    return zw::Image({zw::Version(3, 1.0f), modl});
}

// Lays out position as four floats at offset 0, the kind at 16 and the flags at 20; the remaining
// bytes stay zero. The flags carry the stump number from bit 4 up.
std::vector<uint8_t> StumpRecord(float x, float y, float z, uint16_t flags)
{
    std::vector<uint8_t> r(24, 0);
    const float v[4] = {x, y, z, 0.0f};
    std::memcpy(r.data(), v, sizeof v);
    const int16_t kind = 4;
    std::memcpy(r.data() + 16, &kind, 2);
    std::memcpy(r.data() + 20, &flags, 2);
    return r;
}

// Five stump records; a cleared one counts its clears.
class StumpView : public SceneGameState {
public:
    bool AddSpawnPoint(std::span<const uint8_t>) override { return false; }
    void ClearSpawnPoints() override {}
    int32_t GetLateNightSeason() const override { return 0; }
    int32_t GetHoneySlotState(int32_t) const override { return 0; }
    void SetHoneySlotPosition(int32_t, int16_t, int16_t) override {}
    // Stump numbers run from 1 to 5 while the array starts at 0. Numbers outside the range answer
    // -1, which is how a tree without a record is told from a stump worn down to 0.
    int32_t GetStumpStrength(int32_t index) const override
    {
        return index >= 1 && index <= 5 ? strength[size_t(index - 1)] : -1;
    }
    void AddStumpStrength(int32_t index, int32_t change) override
    {
        // Clamped to 0..8, so a chop larger than what is left ends at exactly 0: 3 with a change
        // of -4 gives 0, not -1.
        if (index >= 1 && index <= 5) strength[size_t(index - 1)] = std::clamp(strength[size_t(index - 1)] + change, 0, 8);
    }
    void ClearStump(int32_t index) override { cleared.push_back(index); }
    std::array<int32_t, 5> strength{8, 8, 8, 8, 8};
    std::vector<int32_t> cleared;
};

// Installs itself as the sound system for its own lifetime and lists the ids played, in order.
class StumpSounds : public pel::CCrossSound {
public:
    StumpSounds() { pel::SetSoundSystem(this); }
    ~StumpSounds() override { pel::SetSoundSystem(nullptr); }
    uint32_t Play(uint32_t soundId, int, uint8_t) override
    {
        played.push_back(soundId);
        return 1;
    }
    std::vector<uint32_t> played;
};

class EffectGame : public CTaskMainGame {
public:
    CEffectMng* GetCommonEffectMng() const override { return effects; }
    CEffectMng* effects = nullptr;
};

class StumpTest : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        ResetGameSoundState();
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        // Both files must be in the archive before a stump is built or wood is dropped.
        ASSERT_TRUE(b.AddData("honeytree_00.zem", 0, stumpImage));
        ASSERT_TRUE(b.AddData("it_common_999_00.zem", 0, stumpImage));
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        SetSceneGameState(&view);
        // The collision lists are shared by all CHit objects, so they are emptied before this test
        // registers its own body and again in TearDown.
        CHit::ClearAllLists();
        game.effects = &effects;
        CTaskMainGame::SetInstance(&game);

        pel::ctc::Writer w;
        w.AddAttr("COL_FLOOR_GROUND");
        pel::ctc::Part trunk;
        pel::ctc::AddQuad(trunk, {-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}, 0);
        w.AddPart(trunk);
        collision = w.Build();
        hit = std::make_unique<CHit>();
        // The 11 given here pairs with the mask 1u << 11 in Blocks(). `collision` is a member
        // declared before `hit`, so the bytes outlive the body built on them.
        ASSERT_TRUE(hit->Init(collision.data(), collision.size(), 11, 0, 0));
    }
    void TearDown() override
    {
        // The trees go before the collision body some of them were given, and the scene state,
        // archive and manager are withdrawn only after both.
        objects.reset();
        hit.reset();
        CTaskMainGame::SetInstance(nullptr);
        CHit::ClearAllLists();
        SetSceneGameState(nullptr);
        arc.reset();
        pel::DestroyArcMng();
        ResetGameSoundState();
        ModelTest::TearDown();
    }

    // A stump of honey slot `slot` (0-based) at `at`, built as the scene
    // data builds it.
    CObjTree* Stump(int slot, Eigen::Vector3f at = Eigen::Vector3f::Zero(), CHit* body = nullptr)
    {
        // The 0-based slot becomes a 1-based number in the flags: slot 0 gives 0x10, slot 4 gives
        // 0x50. The new tree is appended, so it is the last in the list.
        objects->BuildTrees(StumpRecord(at.x(), at.y(), at.z(), uint16_t((slot + 1) << 4)), body);
        auto* tree = dynamic_cast<CObjTree*>(objects->GetObjectSets().trees.back());
        EXPECT_NE(tree, nullptr);
        return tree;
    }
    static float Scale(const CObjTree& tree) { return tree.GetNode(0)->m_scale.x(); }
    // Sends a segment from 50 above the origin down through the floor quad at height 0. It answers
    // true only while a stump body there still takes part in sweeps.
    bool Blocks() const
    {
        pel::CTSegment down(pel::CTVector(0, 50, 0, 0), pel::CTVector(0, -100, 0, 0));
        pel::CTCollider body(&down);
        return CHit::SweepAll(0xFFFFFFFFu, body, 0, 1u << 11) != nullptr;
    }
    // The newest live effect, or null when there is none.
    const pel::CTPeater* LastChips() const
    {
        return effects.GetLiveEffects().empty() ? nullptr : effects.GetLiveEffects().back().get();
    }
    // Counts the wood items alone; other absorbable objects in the list are passed over.
    size_t Wood() const
    {
        size_t n = 0;
        for (CAppModel* m : objects->GetObjectSets().absorbableItems) {
            auto* item = dynamic_cast<CObjAbsorbableItem*>(m);
            if (item != nullptr && item->GetItemId() == CObjTree::kWoodItem) ++n;
        }
        return n;
    }

    zw::Bytes stumpImage = StumpModel();
    std::unique_ptr<pel_test::MemoryArc> arc;
    charatest::FakeCharaServices services;
    StumpView view;
    StumpSounds sounds;
    pel::pebw::Bytes effectFile = pel::pebw::NamedEffects({kChips, "cha_002_jump"});
    CEffectMng effects{effectFile};
    EffectGame game;
    std::vector<uint8_t> collision;
    std::unique_ptr<CHit> hit;
    std::unique_ptr<CObjMng> objects = std::make_unique<CObjMng>();
};

TEST_F(StumpTest, AStumpOfThreeBreaksInOneChopAtPowerTwo)
{
    CObjTree* tree = Stump(0, Eigen::Vector3f::Zero(), hit.get());
    ASSERT_EQ(objects->GetHoneySlot(0).tree, tree);
    view.strength[0] = 3;
    EXPECT_TRUE(Blocks());

    tree->Hit(2);
    EXPECT_EQ(view.strength[0], 0);
    EXPECT_TRUE(tree->IsBreaking());
    ASSERT_NE(LastChips(), nullptr);
    EXPECT_FLOAT_EQ(LastChips()->worldScale.x(), 1.6f);
    EXPECT_EQ(tree->GetChipsId(), LastChips()->id);
    EXPECT_EQ(tree->GetStep(), CObjTree::kShakeStart);

    // The shake rises, turns, and is cut short as soon as the fall eases
    // below 0.8, long before its timer ends.
    int frames = 0;
    // The steps advance although Update is given 0.0f, so the loop counts calls. The limit of 100
    // turns a stump that never bursts into a failed assertion instead of an endless loop.
    while (tree->GetStep() != CObjTree::kBursting && frames < 100) {
        tree->Update(0.0f);
        ++frames;
    }
    ASSERT_EQ(tree->GetStep(), CObjTree::kBursting);
    EXPECT_TRUE(tree->GetShakeTimer().running) << "cut short";
    EXPECT_LT(frames, 16);
    EXPECT_TRUE(Blocks());
    EXPECT_TRUE(view.cleared.empty());

    // First update of the burst: the stump stops blocking, its record is
    // cleared and its honey slot freed; no wood yet.
    tree->Update(0.0f);
    // The body itself stays alive; its door-open flag is what takes it out of the sweep.
    EXPECT_EQ(hit->m_flags & CHit::kFlagDoorOpen, CHit::kFlagDoorOpen);
    EXPECT_FALSE(Blocks());
    // The record is cleared by its 1-based number, so slot 0 appears as 1.
    EXPECT_EQ(view.cleared, std::vector<int32_t>{1});
    EXPECT_EQ(objects->GetHoneySlot(0).tree, nullptr);
    EXPECT_EQ(Wood(), 0u);

    // The burst is spread over updates: the one before prepared it, this one drops the nine pieces
    // and hides the stump, and the next one asks for removal. Wood therefore exists while the
    // stump is still in the object list.
    tree->Update(0.0f);
    EXPECT_EQ(Wood(), 9u);
    EXPECT_FALSE(tree->visible);
    EXPECT_EQ(Scale(*tree), 0.0f);
    EXPECT_EQ(tree->GetStep(), CObjTree::kGone);
    EXPECT_FALSE(tree->pendingRemoval);

    tree->Update(0.0f);
    EXPECT_TRUE(tree->IsRemoving());
    EXPECT_TRUE(tree->pendingRemoval);
}

TEST_F(StumpTest, AStumpOfEightKeepsSevenAndShakesBackToItsSize)
{
    CObjTree* tree = Stump(1);
    tree->Hit(0);
    EXPECT_EQ(view.strength[1], 7);
    EXPECT_FALSE(tree->IsBreaking());
    ASSERT_NE(LastChips(), nullptr);
    // The chips grow with the power of the chop: 0.65 for power 0 here, against 1.6 for power 2 in
    // the test above.
    EXPECT_FLOAT_EQ(LastChips()->worldScale.x(), 0.65f);
    EXPECT_EQ(LastChips()->basePosition, tree->m_root.m_translation);
    EXPECT_FLOAT_EQ(LastChips()->colour.g, 1.0f);

    std::vector<int32_t> steps{tree->GetStep()};
    float largest = 1.0f;
    for (int i = 0; i < 60 && tree->GetStep() != CObjTree::kShaken; ++i) {
        tree->Update(0.0f);
        largest = std::max(largest, Scale(*tree));
        // Stores a step only when it differs from the last one, leaving the order of steps without
        // the number of updates spent in each.
        if (steps.back() != tree->GetStep()) steps.push_back(tree->GetStep());
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{10, 11, 12, 100}));
    EXPECT_GT(largest, 1.0f);
    // Compared exactly, since the shake has to end on the original size without a remainder that
    // later chops could add to.
    EXPECT_EQ(Scale(*tree), 1.0f);
    EXPECT_TRUE(view.cleared.empty());
}

TEST_F(StumpTest, PowersChopByTheTableAndTheFirstFivePlayTheirSound)
{
    struct Case {
        int power;
        int32_t left;
        std::vector<uint32_t> sounds;
    };
    // Starting from 8, powers 0, 1 and 3 take 1, 2 and 4, while 4, 5 and 7 empty the stump. Powers
    // 5 and 7 chop without a sound. 9 and -1 lie outside the table and change nothing, so the
    // stump stays idle.
    const Case cases[] = {
        {0, 7, {0x4001F}}, {1, 6, {0x40020}}, {3, 4, {0x40022}}, {4, 0, {0x40023}},
        {5, 0, {}},        {7, 0, {}},        {9, 8, {}},        {-1, 8, {}},
    };
    for (const Case& c : cases) {
        // Each round builds another stump on the same slot, so the shared strength is put back to
        // 8 first.
        view.strength[2] = 8;
        sounds.played.clear();
        CObjTree* tree = Stump(2);
        tree->Hit(c.power);
        EXPECT_EQ(view.strength[2], c.left) << c.power;
        EXPECT_EQ(sounds.played, c.sounds) << c.power;
        EXPECT_EQ(tree->GetStep(), c.left == 8 ? CObjTree::kIdle : CObjTree::kShakeStart) << c.power;
    }
}

TEST_F(StumpTest, AChopDuringAShakeRestartsItAndAnEmptyStumpBurstsOnlyFromIdle)
{
    CObjTree* tree = Stump(0);
    tree->Hit(0);
    // Four updates are enough to move past the first step, so finding kShakeStart again after the
    // second chop proves a restart. That chop still counts: 8 - 1 - 1 = 6.
    for (int i = 0; i < 4; ++i) tree->Update(0.0f);
    ASSERT_NE(tree->GetStep(), CObjTree::kShakeStart);
    tree->Hit(0);
    EXPECT_EQ(tree->GetStep(), CObjTree::kShakeStart);
    EXPECT_EQ(view.strength[0], 6);

    CObjTree* empty = Stump(1);
    view.strength[1] = 0;
    const size_t chips = effects.GetLiveEffects().size();
    // With nothing left to chop, the hit skips the shake and the chips and goes straight to the
    // burst.
    empty->Hit(3);
    EXPECT_EQ(empty->GetStep(), CObjTree::kBurstStart);
    EXPECT_EQ(effects.GetLiveEffects().size(), chips) << "no chips";
    // The burst starts its timer and prepares in the same update.
    empty->Update(0.0f);
    EXPECT_EQ(empty->GetStep(), CObjTree::kBursting);
    EXPECT_TRUE(empty->IsBurstPrepared());
    EXPECT_EQ(view.cleared, std::vector<int32_t>{2});

    CObjTree* shaken = Stump(3);
    shaken->Hit(0);
    for (int i = 0; i < 60 && shaken->GetStep() != CObjTree::kShaken; ++i) shaken->Update(0.0f);
    ASSERT_EQ(shaken->GetStep(), CObjTree::kShaken);
    // Same empty record, but this stump rests in kShaken instead of kIdle, and there a hit does
    // not start the burst.
    view.strength[3] = 0;
    shaken->Hit(0);
    EXPECT_EQ(shaken->GetStep(), CObjTree::kShaken);
}

TEST_F(StumpTest, ATreeWithoutAStumpRecordNeitherFacesNorTakesAChop)
{
    // These flags hold the numbers 0, 6 and 15, all outside 1..5, so the view answers -1 for them.
    // A refused facing test leaves the caller's distance untouched, hence the -1 still there
    // below.
    for (uint16_t flags : {uint16_t(0x00), uint16_t(0x60), uint16_t(0xF0)}) {
        objects->BuildTrees(StumpRecord(0, 0, 0, flags), nullptr);
        auto* tree = dynamic_cast<CObjTree*>(objects->GetObjectSets().trees.back());
        ASSERT_NE(tree, nullptr);
        float distance = -1.0f;
        EXPECT_FALSE(tree->IsFacing({0, 0, -5}, 0.0f, distance)) << flags;
        EXPECT_EQ(distance, -1.0f);
        tree->Hit(1);
        EXPECT_EQ(tree->GetStep(), CObjTree::kIdle) << flags;
    }
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_TRUE(effects.GetLiveEffects().empty());
}

TEST_F(StumpTest, AStumpFacedWithinReachAnswersItsDistance)
{
    const Eigen::Vector3f at(20, 5, 30);
    CObjTree* tree = Stump(0, at);
    struct Case {
        Eigen::Vector3f point;
        float facing;
        bool faces;
    };
    // A facing of 0 looks along +z and 1.5707964 along +x. Being 0.8 off the direction to the
    // stump still counts, 0.9 does not. Ten units away is within reach, 18 is beyond it, and a
    // stump behind the point is refused however near.
    const Case cases[] = {
        {at + Eigen::Vector3f(0, -3, -10), 0.0f, true},
        {at + Eigen::Vector3f(0, -3, -10), 0.9f, false},
        {at + Eigen::Vector3f(0, -3, -10), -0.8f, true},
        {at + Eigen::Vector3f(0, 0, -18), 0.0f, false},
        {at + Eigen::Vector3f(-10, 0, 0), 1.5707964f, true},
        {at + Eigen::Vector3f(0, 0, 10), 0.0f, false},
    };
    for (const Case& c : cases) {
        float distance = -1.0f;
        EXPECT_EQ(tree->IsFacing(c.point, c.facing, distance), c.faces) << c.facing;
        if (c.faces) {
            EXPECT_FLOAT_EQ(distance, (at - c.point).norm());
        }
    }
    float distance = 0.0f;
    ASSERT_TRUE(tree->IsFacing(at + Eigen::Vector3f(0, -3, -10), 0.0f, distance));
    // The height difference is part of the distance: 0 + 9 + 100 = 109.
    EXPECT_FLOAT_EQ(distance, std::sqrt(109.0f));
}

TEST_F(StumpTest, TheNearestFacingStumpTakesTheChop)
{
    Stump(0, {0, 0, 12});
    Stump(1, {0, 0, 6});
    Stump(2, {0, 0, -3}); // nearest, but behind
    objects->HitNearestTree(1, {0, 0, 0}, 0.0f);
    // Power 1 takes 2, so the stump at distance 6 drops from 8 to 6. The one at 12 also faces but
    // is farther, and the one behind is not considered.
    EXPECT_EQ(view.strength, (std::array<int32_t, 5>{8, 6, 8, 8, 8}));
}

TEST_F(StumpTest, OfTwoStumpsAtOneDistanceTheFirstTakesTheChop)
{
    // Both stand sqrt(52) away and equally far to either side of the line of sight, so only the
    // order of building separates them.
    Stump(3, {4, 0, 6});
    Stump(4, {-4, 0, 6});
    objects->HitNearestTree(0, {0, 0, 0}, 0.0f);
    EXPECT_EQ(view.strength, (std::array<int32_t, 5>{8, 8, 8, 7, 8}));
}

TEST_F(StumpTest, TheRunningGamesStumpRecordTakesTheChopsAndIsFelled)
{
    // Declared before `live`, so the data is destroyed after the scope that points at it has
    // ended.
    auto data = std::make_unique<FARMMAIN::FarmMainData>();
    FARMMAIN::ScopedLiveGame live{data.get()};
    FARMMAIN::LiveSceneGameState records;
    SetSceneGameState(&records);
    // Array entry 1 is stump number 2, the same record that Stump(1) refers to.
    FARMMAIN::HoneyTreeSlot& record = data->farm.honeyTrees[1];
    record.SetKind(2);
    record.hitPoints = 5;
    CObjTree* tree = Stump(1, {0, 0, 6});

    objects->HitNearestTree(3, {0, 0, 0}, 0.0f);
    EXPECT_EQ(record.hitPoints, 1);
    EXPECT_FALSE(tree->IsBreaking());
    // Lets the first shake finish, so the felling chop lands on a stump at rest in kShaken that
    // still has strength left.
    for (int i = 0; i < 60 && tree->GetStep() != CObjTree::kShaken; ++i) tree->Update(0.0f);
    objects->HitNearestTree(4, {0, 0, 0}, 0.0f);
    EXPECT_EQ(record.hitPoints, 0) << "clamped";
    EXPECT_TRUE(tree->IsBreaking());
    for (int i = 0; i < 60 && !tree->IsBurstPrepared(); ++i) tree->Update(0.0f);
    EXPECT_EQ(record.GetKind(), 0) << "felled";
    // `records` is a local and ends with this test, while TearDown still has objects to destroy.
    // The fixture's view is put back so that nothing points at the dead one.
    SetSceneGameState(&view);
}

} // namespace stumptest
