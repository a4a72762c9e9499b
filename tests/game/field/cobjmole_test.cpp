/*
 * Checks how a mole object moves between its actions and what they do to its height, visibility
 * and splash effect. One test gives a bare mole journalling actions and reads the order of enter
 * and leave calls. The fixture tests pack up to three motions into an in-memory archive, build a
 * mole after it, and place the newest motion on a chosen frame by hand, so heights are read at
 * exact frames without time passing. Splashes are read from the effect manager that the fixture's
 * game object hands out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/memoryarc.h"
#include "../../render/model/modelfixture.h"
#include "disc/arcbuilder.h"
#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskmaingame.h"
#include "peb/pebwriter.h"
#include "render/model/cmaterial.h"
#include "storage/arc/carcmng.h"
#include "zem/zemwriter.h"

namespace moletest {

namespace zw = pel::zemw;

// Journals an entry as the id and a leave as -1 - id, so ids from 0 up never collide: entering 2
// writes 2, leaving it writes -3. The journal is held by reference and has to outlive the mole
// that owns the action.
class JournalAction : public CMoleAction {
public:
    JournalAction(int kind, std::vector<int>& journal) : CMoleAction(kind), m_journal(journal) {}
    void Enter(CObjMole&) override { m_journal.push_back(GetId()); }
    void Leave(CObjMole&) override { m_journal.push_back(-1 - GetId()); }

private:
    std::vector<int>& m_journal;
};

// The single material matters as much as the node: Make() hangs the colour parameter on material
// 0, and the splash test reads that colour back.
zw::Bytes MoleImage()
{
    zw::NodeDesc root;
    root.name = "root";
    zw::Chunk modl("MODL");
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    modl.Add(modeltest::Material("fur", "prog"));
    return zw::Image({zw::Version(3, 1.0f), modl});
}

// Two keys on "root", at frame 0 and at `last`, make a motion of exactly `last` frames. The
// heights expected below do not come from these key values.
zw::Bytes Motion(const std::string& name, int32_t last)
{
    const zw::Chunk channel = zw::Channel(0, true, 0, 0, {zw::Key{0, 1, {0, 0, 0}}, zw::Key{last, 1, {1, 0, 0}}});
    return zw::Image({zw::Animation(name, 0, last, 0, {"root"}, {channel})});
}

// Hands out whatever `effects` points to, which is null until the fixture's SetUp fills it in.
class SplashGame : public CTaskMainGame {
public:
    CEffectMng* GetCommonEffectMng() const override { return effects; }
    CEffectMng* effects = nullptr;
};

class MoleTest : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        game.effects = &effects;
        CTaskMainGame::SetInstance(&game);
    }
    void TearDown() override
    {
        // The mole goes first, while the archive and its manager still exist. The instance pointer
        // is cleared before the fixture destroys `game`.
        mole.reset();
        CTaskMainGame::SetInstance(nullptr);
        arc.reset();
        pel::DestroyArcMng();
        ModelTest::TearDown();
    }
    // A mole whose motions last `rise`, `dig` and `struck` frames; 0 leaves
    // that motion's file out.
    CObjMole& Make(int32_t rise, int32_t dig, int32_t struck)
    {
        // Tests call this more than once, so the previous mole, archive and manager are dropped in
        // the same order as in TearDown. The new archive must be in place before the mole is
        // constructed, or there would be no motions to find.
        mole.reset();
        arc.reset();
        pel::DestroyArcMng();
        pel::CreateArcMng();
        pel::tools::ArcBuilder b;
        const auto add = [&](const char* name, int32_t last) {
            if (last > 0) {
                EXPECT_TRUE(b.AddData(std::string(name) + ".zem", 0, Motion(name, last)));
            }
        };
        add("mo_024_00_deru", rise);
        add("mo_024_00_moguru", dig);
        add("mo_024_00_tatakareru", struck);
        arc = std::make_unique<pel_test::MemoryArc>(b.Build());
        mole = std::make_unique<CObjMole>(image, false);
        // This is the colour the splash is expected to take. `rgba` is a fixture member declared
        // before the mole, so it is still valid for as long as the mole lives.
        pel::MaterialParameter p;
        p.name = "BaseColor";
        p.value = rgba;
        p.count = 4;
        if (pel::CMaterial* m = mole->GetMaterial(0)) m->m_parameters.push_back(p);
        // A height of 0.1 is neither the raised 0.5 nor the sunken -5, so an action that leaves
        // the height alone can be told from one that sets it. The x and z values reappear as the
        // splash position.
        mole->m_root.m_translation = Eigen::Vector3f(12, 0.1f, -7);
        return *mole;
    }
    // The height of the mole at frame `f` of its newest motion.
    float HeightAt(float f)
    {
        MotionTrack* t = mole->GetLastMotionTrack();
        EXPECT_NE(t, nullptr);
        if (t != nullptr) t->frame = f;
        // A step of zero applies the action at the frame just set without advancing it.
        mole->Update(0.0f);
        return mole->m_root.m_translation.y();
    }
    // Gives -1 when no action is current.
    int Current() const { return mole->GetCurrentAction() != nullptr ? mole->GetCurrentAction()->GetId() : -1; }

    zw::Bytes image = MoleImage();
    float rgba[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // The manager below is constructed from this buffer, so the buffer has to stay declared ahead
    // of it.
    pel::pebw::Bytes effectFile = pel::pebw::NamedEffects({CObjMole::kSplashEffect});
    CEffectMng effects{effectFile};
    SplashGame game;
    std::unique_ptr<pel_test::MemoryArc> arc;
    std::unique_ptr<CObjMole> mole;
};

TEST(CObjMoleTest, ChangeLeavesTheCurrentAndEntersTheFirstOfTheKind)
{
    std::vector<int> journal;
    CObjMole mole;
    mole.AddAction(std::make_unique<JournalAction>(CObjMole::kStop, journal));
    mole.AddAction(std::make_unique<JournalAction>(CObjMole::kDigDown, journal));
    mole.AddAction(std::make_unique<JournalAction>(CObjMole::kStop, journal));
    EXPECT_EQ(mole.GetCurrentAction(), nullptr);
    mole.ChangeState(CObjMole::kStop);
    mole.ChangeState(CObjMole::kDigDown);
    // Changing to the kind that is already current is a full leave and enter, hence the -3, 2 at
    // the end of the journal.
    mole.ChangeState(CObjMole::kDigDown);
    const CMoleAction* current = mole.GetCurrentAction();
    mole.ChangeState(CObjMole::kStrikeDown);
    EXPECT_EQ(mole.GetCurrentAction(), current) << "no action of that kind: nothing changes";
    EXPECT_EQ(journal, (std::vector<int>{1, -2, 2, -3, 2})) << "the current one is entered again";
}

TEST(CObjMoleTest, ManagerHasNoMoles) { EXPECT_EQ(CObjMng().GetMole(0), nullptr); }

TEST_F(MoleTest, ANewMoleStandsStillWithItsThreeMotions)
{
    CObjMole& m = Make(40, 60, 200);
    EXPECT_EQ(Current(), CObjMole::kStop);
    ASSERT_EQ(m.m_animations.size(), 3u);
    EXPECT_EQ(m.GetAnimation(2)->GetName(), "mo_024_00_tatakareru");
    m.Update(0.0f);
    EXPECT_FLOAT_EQ(m.m_root.m_translation.y(), 0.1f) << "stopping changes nothing";
    // No action of kind 7 exists, so the request is ignored and the mole stays in kStop.
    m.ChangeState(7);
    EXPECT_EQ(Current(), CObjMole::kStop);
    EXPECT_TRUE(effects.GetLiveEffects().empty());
}

TEST_F(MoleTest, ItRisesOverFifteenFramesWhateverTheMotionsLength)
{
    // One motion is longer than the 15-frame rise and one shorter. Both give the same straight
    // line from -5 to 0.5: at frame 7.5, -5 + 5.5 * 7.5 / 15 = -2.25. Beyond frame 15 the height
    // stays at 0.5.
    for (int32_t rise : {40, 10}) {
        CObjMole& m = Make(rise, 60, 200);
        // Hidden beforehand, so that the check below proves entering kDigUp is what shows the
        // mole.
        m.visible = false;
        m.ChangeState(CObjMole::kDigUp);
        EXPECT_TRUE(m.visible);
        EXPECT_TRUE(m.IsMotionPlaying(0));
        EXPECT_FLOAT_EQ(HeightAt(0.0f), -5.0f) << rise;
        EXPECT_FLOAT_EQ(HeightAt(7.5f), -2.25f) << rise;
        EXPECT_FLOAT_EQ(HeightAt(15.0f), 0.5f) << rise;
        EXPECT_FLOAT_EQ(HeightAt(30.0f), 0.5f) << rise;
        m.ChangeState(CObjMole::kStop);
        EXPECT_TRUE(m.visible) << "no splash after rising";
        EXPECT_TRUE(effects.GetLiveEffects().empty());
    }
}

TEST_F(MoleTest, SinkingStaysUpForItsFirstFramesThenReachesTheBottomAtTheEnd)
{
    struct Case {
        int action;
        float frame;
        float height;
    };
    // Digging holds 0.5 up to frame 26 and a struck mole up to frame 135; from there the height
    // falls evenly to -5 at the motion's last frame. The halfway rows follow from that: (26 + 60)
    // / 2 = 43 and (135 + 200) / 2 = 167.5, both at -2.25.
    const Case cases[] = {
        {CObjMole::kDigDown, 0.0f, 0.5f},      {CObjMole::kDigDown, 26.0f, 0.5f},
        {CObjMole::kDigDown, 43.0f, -2.25f},   {CObjMole::kDigDown, 60.0f, -5.0f},
        {CObjMole::kStrikeDown, 135.0f, 0.5f}, {CObjMole::kStrikeDown, 167.5f, -2.25f},
        {CObjMole::kStrikeDown, 200.0f, -5.0f},
    };
    Make(40, 60, 200);
    for (const Case& c : cases) {
        mole->ChangeState(CObjMole::kDigUp);
        mole->ChangeState(c.action);
        EXPECT_TRUE(mole->IsMotionPlaying(c.action == CObjMole::kDigDown ? 1 : 2));
        EXPECT_FLOAT_EQ(HeightAt(c.frame), c.height) << c.action << " " << c.frame;
    }
}

TEST_F(MoleTest, LeavingADownActionSplashesWithTheMolesColourAndHidesIt)
{
    Make(40, 60, 200);
    for (int action : {CObjMole::kDigDown, CObjMole::kStrikeDown}) {
        // Removes the splash of the previous round. The zero-length tree update follows the kill
        // so that the list is empty before the next action starts, which the assertion below
        // relies on.
        KillEffectsNamed(&effects, CObjMole::kSplashEffect);
        UpdateEffectTree(0.0f, nullptr);
        mole->ChangeState(CObjMole::kDigUp);
        mole->ChangeState(action);
        ASSERT_TRUE(effects.GetLiveEffects().empty()) << action;
        // The splash belongs to leaving the down action, not to entering it: the list was still
        // empty one line earlier.
        mole->ChangeState(CObjMole::kStop);
        EXPECT_FALSE(mole->visible) << action;
        ASSERT_EQ(effects.GetLiveEffects().size(), 1u) << action;
        const pel::CTPeater& splash = *effects.GetLiveEffects()[0];
        EXPECT_FLOAT_EQ(splash.basePosition.x(), 12.0f);
        EXPECT_FLOAT_EQ(splash.basePosition.z(), -7.0f);
        EXPECT_FLOAT_EQ(splash.colour.r, 0.25f);
        EXPECT_FLOAT_EQ(splash.colour.g, 0.5f);
        EXPECT_FLOAT_EQ(splash.colour.b, 0.75f);
    }
}

TEST_F(MoleTest, AMissingMotionLeavesItsNumberEmptyAndItsActionDropsAtOnce)
{
    // With no dig file the list still has three places, so the struck motion keeps number 2
    // instead of moving up to 1. The struck length of 100 is below the 135 frames for which such a
    // mole stands, which leaves no frames to fall over.
    CObjMole& m = Make(40, 0, 100);
    ASSERT_EQ(m.m_animations.size(), 3u);
    EXPECT_EQ(m.GetAnimation(2)->GetName(), "mo_024_00_tatakareru");
    m.ChangeState(CObjMole::kDigDown);
    m.Update(0.0f);
    EXPECT_FLOAT_EQ(m.m_root.m_translation.y(), -5.0f);
    // A struck motion no longer than its standing frames drops at once too.
    m.ChangeState(CObjMole::kStrikeDown);
    EXPECT_FLOAT_EQ(HeightAt(50.0f), -5.0f);
}

} // namespace moletest
