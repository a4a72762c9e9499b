#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/chara/ccharabase.h"
#include "game/chara/ccharamng.h"
#include "game/chara/charaservices.h"
#include "game/chara/cplayer.h"
#include "game/chara/cfarmanimals.h"
#include "game/chara/cpets.h"
#include "game/chara/cwildanimal.h"
#include "storage/arc/carc.h"
#include "storage/resource/resourcepath.h"
#include "sys/releasedeferred.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The four codes map to 0, pi, -pi/2 and pi/2; a code outside 0 to 3, such as 4 or -1, falls back
// to angle 0.
TEST(CharaDirection, AnglesBitsAndCodes)
{
    EXPECT_EQ(DirectionAngle(0), 0.0f);
    EXPECT_EQ(DirectionAngle(1), kPi);
    EXPECT_EQ(DirectionAngle(2), -kPi / 2);
    EXPECT_EQ(DirectionAngle(3), kPi / 2);
    EXPECT_EQ(DirectionAngle(4), 0.0f);
    EXPECT_EQ(DirectionAngle(-1), 0.0f);

    struct Row {
        float yaw;
        int32_t bits;
    };
    // Each bit covers a quarter turn around its axis, and the rows probe near the borders. 0.7 is
    // just under pi/4 (0.785) and stays 2; 2.3 is just under 3pi/4 (2.356) and stays 8, while 2.5
    // is past it and gives 1. Both pi and -pi give 1, and a yaw over a full turn wraps: 2pi + 0.1
    // counts as 0.1.
    for (const Row& r : std::vector<Row>{{0.0f, 2},
                                         {0.7f, 2},
                                         {kPi / 2, 8},
                                         {-kPi / 2, 4},
                                         {kPi, 1},
                                         {-kPi, 1},
                                         {2 * kPi + 0.1f, 2},
                                         {2.3f, 8},
                                         {2.5f, 1}}) {
        EXPECT_EQ(AngleToDirectionBits(r.yaw), r.bits) << r.yaw;
    }
    // Code to angle to bits and back must give the same code. Code 3, for example, is pi/2, which
    // gives bits 8, which give 3 again.
    for (int32_t code = 0; code < 4; ++code) {
        EXPECT_EQ(DirectionCode(AngleToDirectionBits(DirectionAngle(code))), code);
    }
    EXPECT_EQ(DirectionCode(2), 0);
    // 3 holds both the 1 bit and the 2 bit; it gives 0, where the 1 bit alone gives 1.
    EXPECT_EQ(DirectionCode(3), 0);
}

// The releaser lambda captures nothing, so it reaches the test's local counter through this
// pointer. It must be set before the first release, since the lambda writes through it unchecked.
void* g_releaseCount = nullptr;

// The hooked factory gives a plain character for every type but 0, where it gives null, so these
// tests don't depend on how the manager chooses classes.
class CharaRegistry : public ::testing::Test {
protected:
    CharaRegistry()
    {
        mng.SetFactory([](int32_t, int32_t type) {
            return type == 0 ? nullptr : std::make_unique<CCharaBase>();
        });
    }
    CCharaMng mng;
};

TEST_F(CharaRegistry, WithoutATestsHookTheManagerBuildsByTypeAndCode)
{
    // A second manager without the fixture's factory, so SpawnChara goes through the manager's own
    // choice of class.
    CCharaMng bare;
    CCharaBase* prop = bare.SpawnChara(72, 0, 9, {1.0f, 2.0f, 3.0f, 1.0f}, 0.5f);
    ASSERT_NE(prop, nullptr);
    EXPECT_FALSE(bare.Contains(nullptr));
    EXPECT_EQ(bare.CountByKind(9), 1);
    EXPECT_EQ(prop->GetCharaKey(), 2);
    EXPECT_EQ(prop->GetCharaCode(), 72);
    EXPECT_EQ(prop->GetYaw(), 0.5f);
    EXPECT_EQ(prop->GetPosition().x, 1.0f);

    EXPECT_NE(dynamic_cast<CAniDummy*>(prop), nullptr);
    EXPECT_NE(dynamic_cast<CPetDog*>(bare.SpawnChara(60, 0, 6, {}, 0.0f)), nullptr);
    EXPECT_NE(dynamic_cast<CWildAnimal*>(bare.SpawnChara(84, 0, 6, {}, 0.0f)), nullptr);
    // Every type but the player, townspeople, dwarfs and props goes by code.
    EXPECT_NE(dynamic_cast<CPetHorse*>(bare.SpawnChara(57, 0, 6, {}, 0.0f)), nullptr);
    EXPECT_NE(dynamic_cast<CAniHen*>(bare.SpawnChara(70, 0, 6, {}, 0.0f)), nullptr);
    EXPECT_NE(dynamic_cast<CAniCow*>(bare.SpawnChara(81, 0, 6, {}, 0.0f)), nullptr);
    // Type 7 goes by code just as type 6 does, while type 9 below gives a dummy even for code 84,
    // which is a wild animal under 6 and 7.
    EXPECT_NE(dynamic_cast<CPetDog*>(bare.SpawnChara(65, 0, 7, {}, 0.0f)), nullptr);
    EXPECT_NE(dynamic_cast<CWildAnimal*>(bare.SpawnChara(84, 0, 7, {}, 0.0f)), nullptr);
    EXPECT_NE(dynamic_cast<CAniDummy*>(bare.SpawnChara(84, 0, 9, {}, 0.0f)), nullptr);
    CCharaBase* plain = bare.SpawnChara(20, 0, 6, {}, 0.0f);
    ASSERT_NE(plain, nullptr);
    // A dynamic_cast would also accept a derived class; comparing the type ids proves that a code
    // with no class of its own gets exactly the base.
    EXPECT_EQ(typeid(*plain), typeid(CCharaBase));
    EXPECT_NE(dynamic_cast<CPlayer*>(bare.SpawnChara(1, 0, 1, {}, 0.0f)), nullptr);
}

TEST(CharaFactory, TheTableOfClasses)
{
    using C = CCharaMng::CharaClass;
    struct Row {
        int32_t type, code;
        C chosen;
    };
    // The type is weighed before the code: 72 is a dummy under type 9 but a cow under type 6.
    // Within type 6 the codes of a class need not be adjacent, as cow 72 lies between hens 68 and
    // 80. Codes 83 and 87 are both wild, and 88, just past them, is plain again.
    for (const Row& r : {Row{1, 3, C::Player}, Row{2, 39, C::Child}, Row{2, 40, C::Child}, Row{2, 34, C::Velkimo},
                         Row{2, 31, C::Holvik}, Row{2, 20, C::NpcBase}, Row{3, 52, C::Dwarf}, Row{9, 72, C::Dummy},
                         Row{6, 57, C::Horse}, Row{6, 68, C::Hen}, Row{6, 80, C::Hen}, Row{6, 72, C::Cow},
                         Row{6, 82, C::Cow}, Row{6, 83, C::Wild}, Row{6, 87, C::Wild}, Row{6, 58, C::Dog},
                         Row{6, 67, C::Dog}, Row{6, 20, C::Plain}, Row{6, 88, C::Plain}}) {
        EXPECT_EQ(CCharaMng::ChooseCharaClass(r.type, r.code), r.chosen) << r.type << " " << r.code;
    }
}

// A child record of a given age and kind.
class ChildServices : public CharaServices {
public:
    // Registers itself for as long as it lives. The test declares it before the manager, so it is
    // destroyed after it and the manager never outlives the record.
    ChildServices() { SetCharaServices(this); }
    ~ChildServices() override { SetCharaServices(nullptr); }
    bool GetChildRecord(uint32_t& ageDays, int32_t& kind) const override
    {
        // Without a record the two outputs are left untouched, so a caller must look at the result
        // first.
        if (!present) return false;
        ageDays = age;
        kind = childKind;
        return true;
    }
    bool present = true;
    uint32_t age = 59;
    int32_t childKind = 1;
};

TEST(CharaFactory, TheChildsCodeFollowsItsRecord)
{
    ChildServices child;
    CCharaMng mng;
    CCharaBase* baby = mng.SpawnChara(40, 0, 2, {}, 0.0f);
    ASSERT_NE(baby, nullptr);
    // The record's default age of 59 days is one short of the limit, so the requested 40 becomes
    // 49.
    EXPECT_EQ(baby->GetCharaCode(), 49);
    // From 60 days on the kind decides and the requested code doesn't: kind 1 turns 40 into 39,
    // and kind 2 turns 39 into 40.
    child.age = 60;
    EXPECT_EQ(CCharaMng::ChildCode(40), 39);
    child.childKind = 2;
    EXPECT_EQ(CCharaMng::ChildCode(39), 40);
    // With no record to follow, the requested code comes back unchanged.
    child.present = false;
    EXPECT_EQ(CCharaMng::ChildCode(39), 39);
    EXPECT_EQ(CCharaMng::ChildCode(40), 40);
}

TEST_F(CharaRegistry, SpawnedCharactersAreFoundEveryWay)
{
    CCharaBase* a = mng.SpawnChara(72, 0, 9, {1.0f, 2.0f, 3.0f, 1.0f}, 0.5f);
    CCharaBase* b = mng.SpawnChara(70, 0, 6, {}, 0.0f);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The manager's ids start at 2.
    EXPECT_EQ(a->GetCharaKey(), 2);
    EXPECT_EQ(b->GetCharaKey(), 3);
    EXPECT_EQ(a->GetPosition().z, 3.0f);
    EXPECT_EQ(a->GetYaw(), 0.5f);
    EXPECT_EQ(mng.FindByCharaId(3), b);
    EXPECT_EQ(mng.FindByCode(72), a);
    EXPECT_EQ(mng.FindByCode(1), nullptr);
    EXPECT_EQ(mng.CountByKind(9), 1);
    // A null from the factory is passed on as a null result, so callers of SpawnChara have to
    // check it.
    EXPECT_EQ(mng.SpawnChara(1, 0, 0, {}, 0.0f), nullptr) << "the factory gave none";

    // The map object index is a separate number from the character id: this one keeps id 3 and is
    // also found by key 60. Deleting it must end both, or a lookup by key would return a character
    // that is gone.
    b->SetMapObjectIndex(60);
    EXPECT_EQ(mng.FindByKey(60), b) << "one registry";
    mng.DeleteChara(b);
    EXPECT_FALSE(mng.Contains(b));
    EXPECT_EQ(mng.FindByKey(60), nullptr);
    EXPECT_TRUE(mng.Contains(a));
}

TEST_F(CharaRegistry, ResetStartsTheIdsAgainAndRemoveAllForgetsThePlayer)
{
    int released = 0;
    // Destroys at once instead of later, so the count is already right when RemoveAll or Reset
    // returns.
    pel::SetDeferredReleaser([](const void*, void* object, void (*destroy)(void*)) {
        ++*static_cast<int*>(g_releaseCount);
        destroy(object);
    });
    g_releaseCount = &released;
    // Builds a player whatever the type, so the type 2 spawns below show that GetPlayer goes by
    // the object and not by the type it was spawned with.
    mng.SetFactory([](int32_t, int32_t) {
        auto chara = std::make_unique<CPlayer>();
        return std::unique_ptr<CCharaBase>(std::move(chara));
    });
    CCharaBase* first = mng.SpawnChara(5, 0, 2, {}, 0.0f);
    mng.SpawnChara(6, 0, 2, {}, 0.0f);
    ASSERT_EQ(mng.GetPlayer(), first);
    mng.RemoveAll();
    EXPECT_EQ(released, 2);
    EXPECT_EQ(mng.GetCachedPlayer(), nullptr);
    EXPECT_EQ(mng.FindByCode(5), nullptr);
    // RemoveAll keeps counting; Reset starts again at 2.
    EXPECT_EQ(mng.SpawnChara(7, 0, 2, {}, 0.0f)->GetCharaKey(), 4);
    mng.Reset();
    // Two came from RemoveAll and the third is the character spawned after it, released by Reset.
    EXPECT_EQ(released, 3);
    CCharaBase* again = mng.SpawnCharaAtOrigin(8, 0, 2);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetCharaKey(), 2);
    EXPECT_EQ(again->GetPosition().x, 0.0f);
    // The fixture's manager outlives this function and still holds a character. The hook has to go
    // first, as it would count through a pointer to a local that no longer exists.
    pel::SetDeferredReleaser(nullptr);
}

TEST(CharaArchives, RemovedByANameTheyContain)
{
    CCharaMng mng;
    mng.AddArchive("resource/chara/ch_000_00", new pel::CArc("no/such/a.lzs"));
    mng.AddArchive("resource/chara/ch_000_01", new pel::CArc("no/such/b.lzs"));
    mng.AddArchive("resource/chara/ch_050_00", new pel::CArc("no/such/c.lzs"));
    // The tool and motion archives every manager keeps, then these three.
    EXPECT_TRUE(mng.RemoveArchivesByName("ch_000", true).empty());
    // Two archives of the manager's own and three added make five; both ch_000 names are removed,
    // which leaves three. With true, the call gives nothing back.
    EXPECT_EQ(mng.GetArchiveCount(), 3u);
    // With false, the removed archive is handed to the caller, who now owns it.
    std::vector<std::unique_ptr<pel::CArc>> kept = mng.RemoveArchivesByName("ch_050", false);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(mng.GetArchiveCount(), 2u);
    // Archives are looked up by their full resource path, so the constant has to go through
    // GetResourcePath first.
    EXPECT_NE(mng.FindArchive(pel::GetResourcePath(CCharaMng::kToolsArchive, false)), nullptr);
}

// Controlled by the player's input, yet not the player itself (a
// stand-in a scene drives).
class StandInPlayer : public CPlayer {
public:
    bool IsPlayer() const override { return false; }
};

TEST_F(CharaRegistry, TheActivePlayerIsTheFirstControlledOneThatIsThePlayer)
{
    mng.SetFactory([](int32_t code, int32_t type) -> std::unique_ptr<CCharaBase> {
        if (type != CCharaMng::kTypePlayer) return std::make_unique<CCharaBase>();
        if (code == 1) return std::make_unique<StandInPlayer>();
        return std::make_unique<CPlayer>();
    });
    EXPECT_EQ(mng.GetActivePlayer(), nullptr);
    mng.SpawnChara(20, 0, 2, {}, 0.0f);
    CCharaBase* standIn = mng.SpawnChara(1, 0, CCharaMng::kTypePlayer, {}, 0.0f);
    EXPECT_EQ(mng.GetActivePlayer(), nullptr) << "the stand-in is not the player";
    // A second player spawns: the map object's twin is no longer refused.
    CCharaBase* player = mng.SpawnChara(3, 0, CCharaMng::kTypePlayer, {}, 0.0f);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(mng.CountByKind(CCharaMng::kTypePlayer), 2);
    EXPECT_EQ(mng.GetPlayer(), standIn);
    EXPECT_EQ(mng.GetCachedPlayer(), standIn);
    EXPECT_EQ(mng.GetActivePlayer(), player);
    EXPECT_EQ(GetActivePlayer(), player) << "the registered manager's";
    mng.DeleteChara(standIn);
    EXPECT_EQ(mng.GetPlayer(), player);
    EXPECT_EQ(mng.GetActivePlayer(), player);
}

// Notes each step of its frame in one shared journal.
class JournalChara : public CCharaBase {
public:
    // The journal is held by reference and must outlive the characters, so the test declares it
    // before the manager.
    JournalChara(std::vector<std::string>& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    bool ExecState() override
    {
        m_journal.push_back(m_name + " state");
        // Only this step goes on to the base class, for its result; the other overrides replace
        // the base step with their note.
        return CCharaBase::ExecState();
    }
    void AfterExecState() override { m_journal.push_back(m_name + " after"); }
    void PreUpdate() override { m_journal.push_back(m_name + " orientation"); }
    void Update(float) override { m_journal.push_back(m_name + " update"); }
    void UpdateKeepOrientation(float) override { m_journal.push_back(m_name + " keep"); }

private:
    std::vector<std::string>& m_journal;
    std::string m_name;
};

class FrozenMap : public CharaServices {
public:
    FrozenMap() { SetCharaServices(this); }
    ~FrozenMap() override { SetCharaServices(nullptr); }
    bool IsMapFrozen() const override { return frozen; }
    bool frozen = false;
};

TEST(CharaFrame, EveryStateRunsBeforeAnyOrientationAndAFrozenMapKeepsIt)
{
    std::vector<std::string> journal;
    CCharaMng mng;
    mng.SetFactory([&journal](int32_t code, int32_t) {
        return std::make_unique<JournalChara>(journal, code == 1 ? "a" : "b");
    });
    mng.SpawnChara(1, 0, 2, {}, 0.0f);
    mng.SpawnChara(2, 0, 2, {}, 0.0f);
    // The manager makes two passes: state and after-step together for each character in spawn
    // order, then the orientation of each. So by the time any orientation is set, every character
    // has finished its state.
    mng.PreUpdate();
    EXPECT_EQ(journal, (std::vector<std::string>{"a state", "a after", "b state", "b after", "a orientation",
                                                 "b orientation"}));
    journal.clear();
    FrozenMap map;
    mng.Update(0.5f);
    // Frozen, the characters are still called each frame, but through UpdateKeepOrientation in
    // place of Update.
    map.frozen = true;
    mng.Update(0.5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a update", "b update", "a keep", "b keep"}));
}

TEST(CharaFrame, TheCachedPlayerIsTheFirstControlledOne)
{
    CCharaMng mng;
    mng.SetFactory([](int32_t, int32_t type) -> std::unique_ptr<CCharaBase> {
        if (type == 1) return std::make_unique<CPlayer>();
        return std::make_unique<CCharaBase>();
    });
    mng.SpawnChara(20, 0, 2, {}, 0.0f);
    EXPECT_EQ(mng.GetPlayer(), nullptr);
    CCharaBase* player = mng.SpawnChara(1, 0, 1, {}, 0.0f);
    mng.PreUpdate();
    EXPECT_EQ(mng.GetCachedPlayer(), player);
    EXPECT_EQ(mng.GetPlayer(), player);
    // Deleting the cached player has to clear the cache too, or it would keep pointing at a
    // deleted character.
    mng.DeleteChara(player);
    EXPECT_EQ(mng.GetCachedPlayer(), nullptr);
}

TEST(CharaBase, KeepsWhatItIsGiven)
{
    CCharaBase c;
    c.PlaceAt({1.0f, 2.0f, 3.0f, 1.0f}, 1.5f);
    EXPECT_EQ(c.GetPosition().y, 2.0f);
    EXPECT_EQ(c.GetYaw(), 1.5f);
    c.Pause();
    EXPECT_TRUE(c.IsPaused());
    c.Resume();
    EXPECT_FALSE(c.IsPaused());
    // A new character has no finished action motion and isn't shown until something asks for it.
    EXPECT_FALSE(c.IsActionMotionDone());
    EXPECT_FALSE(c.IsShown());
}

} // namespace

namespace {

TEST(CharaToolCursor, KindsFramesAndEdges)
{
    CCharaMng mng;
    // An unknown kind is refused, and the cursor stays off with no models.
    EXPECT_FALSE(mng.LoadCursorModels(3));
    EXPECT_FALSE(mng.IsCursorEnabled());
    EXPECT_TRUE(mng.GetCursorModels().empty());
    EXPECT_FALSE(mng.IsCursorInCharaPass());

    // No archive holds the files: the models are there, empty.
    ASSERT_TRUE(mng.LoadCursorModels(1));
    EXPECT_TRUE(mng.IsCursorEnabled());
    EXPECT_FALSE(mng.IsCursorVisible());
    EXPECT_TRUE(mng.IsCursorInCharaPass());
    // Four corners, 84 edge pieces and four extras.
    EXPECT_EQ(mng.GetCursorModels().size(), 4u + 84u + 4u);

    // One cell: the frame is 5 around its centre, 0.2 above the ground.
    mng.ShowToolCursor({3, 4}, {1, 0}, {1, 0}, 2, false);
    const CellOffset turned = RotateCellOffset({1, 0}, 2);
    // Cells are 10 wide. Cell (3, 4) by itself has its centre at x = 30 - 145 = -115 and z = 40 -
    // 105 = -65; the offset, turned to direction 2, moves that by 10 for each cell.
    const Eigen::Vector3f centre(10.0f * float(3 + turned.x) - 145.0f, 0.0f, 10.0f * float(4 + turned.y) - 105.0f);
    const std::array<Eigen::Vector3f, 4>& c = mng.GetCursorCorners();
    EXPECT_EQ(c[0], centre + Eigen::Vector3f(-5.0f, 0.2f, -5.0f));
    EXPECT_EQ(c[1], centre + Eigen::Vector3f(5.0f, 0.2f, -5.0f));
    EXPECT_EQ(c[2], centre + Eigen::Vector3f(5.0f, 0.2f, 5.0f));
    EXPECT_EQ(c[3], centre + Eigen::Vector3f(-5.0f, 0.2f, 5.0f));

    // Not visible: nothing placed.
    mng.UpdateToolCursor();
    EXPECT_EQ(mng.GetCursorCorner(0)->model->m_root.m_translation, Eigen::Vector3f::Zero());
    mng.SetCursorVisible(true);
    mng.UpdateToolCursor();
    EXPECT_EQ(mng.GetCursorCorner(2)->model->m_root.m_translation, c[2]);
    EXPECT_EQ(mng.GetCursorCorner(2)->model->m_root.m_scale.x(), 0.1f);
    // A single cell has no cell borders between its corners, so no edge piece is needed.
    for (int k = 0; k < CCharaMng::kCursorEdges; ++k) EXPECT_FALSE(mng.GetCursorEdge(0, k)->shown) << k;

    // Four cells wide, one deep: three edges on the long sides.
    mng.ShowToolCursorWorld({0.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f}, false);
    mng.UpdateToolCursor();
    // The centres run from x = 0 to 30, so the corners lie at -5 and 35 and the inner borders at
    // 5, 15 and 25: one edge piece fewer than there are cells. Index 2 is therefore at x = 25, and
    // the side that is one cell deep has none.
    for (int k = 0; k < CCharaMng::kCursorEdges; ++k) EXPECT_EQ(mng.GetCursorEdge(0, k)->shown, k < 3) << k;
    EXPECT_EQ(mng.GetCursorEdge(0, 2)->model->m_root.m_translation, Eigen::Vector3f(25.0f, 0.2f, -5.0f));
    EXPECT_FALSE(mng.GetCursorEdge(1, 0)->shown);
    EXPECT_FALSE(mng.GetCursorExtra(0)->shown);
    // The last argument swaps the edge pieces for the extras.
    mng.ShowToolCursorWorld({0.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f}, true);
    mng.UpdateToolCursor();
    EXPECT_TRUE(mng.GetCursorExtra(0)->shown);
    EXPECT_FALSE(mng.GetCursorEdge(0, 0)->shown);

    // Kind 2: the second corners 10 above, at half the scale.
    ASSERT_TRUE(mng.LoadCursorModels(2));
    EXPECT_EQ(mng.GetCursorModels().size(), 8u);
    EXPECT_EQ(mng.GetCursorEdge(0, 0), nullptr);
    mng.SetCursorVisible(true);
    mng.UpdateToolCursor();
    // The frame set under kind 1 still holds after the new load. The c[1] term is multiplied by
    // zero, so the expected place is the literal alone: x = 30 + 5, y = 0.2 + 10, z = -5.
    EXPECT_EQ(mng.GetCursorExtra(1)->model->m_root.m_translation, c[1] * 0.0f + Eigen::Vector3f(35.0f, 10.2f, -5.0f));
    EXPECT_EQ(mng.GetCursorExtra(1)->model->m_root.m_scale.x(), 0.05f);
    // Kind 0 also returns false, yet it empties the list, so a false result doesn't mean that the
    // old models were kept.
    EXPECT_FALSE(mng.LoadCursorModels(0));
    EXPECT_TRUE(mng.GetCursorModels().empty());
}

} // namespace
