/*
 * Checks four kinds of townspeople (a child, tinted dwarfs, a carpenter and a villager with a
 * motion layer of its own) by running them frame by frame on generated model files. A test writes
 * the files with WriteNpc, creates the character, casts it to its class and drives it through
 * targets, requests or state changes. Results are read back from the playing motion, yaw, height,
 * effects and recorded sounds. The fixture's services object stands for the outside world, such as
 * the child's age and the villagers' maps, so its fields are set before the step that depends on
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "game/chara/cnpcchild.h"
#include "game/chara/cnpcdwarf.h"
#include "game/chara/cnpcholvik.h"
#include "game/chara/cnpcvelkimo.h"
#include "npcfixture.h"
#include "peb/pebwriter.h"
#include "render/model/cbone.h"
#include "spawnplayer.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

using npctest::NpcTest;

class Townspeople : public NpcTest {
protected:
    // Puts the target one unit ahead in x again before each frame, so the character cannot arrive
    // while the loop runs. The target stays set afterwards unless the character drops it itself.
    static void Walk(CNpcBase& npc, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            const CharaVector& at = npc.GetPosition();
            npc.SetTargetPosition({at.x + 1.0f, at.y, at.z, 1.0f});
            Frame(npc);
        }
    }
    // Goes through the factory rather than a constructor, so the dynamic_cast in a test also
    // proves that the code and type picked the right class. Dwarfs need kTypeDwarf in place of the
    // default.
    std::unique_ptr<CCharaBase> Make(int32_t code, int32_t type = CCharaMng::kTypeTownsperson)
    {
        return CCharaMng::CreateChara(code, nullptr, 2, type, 0);
    }
    static zw::Bytes PropModel() { return npctest::NpcModel({{"tip", {0.0f, 1.0f, 0.0f}}}); }
};

// --- the child ---

TEST_F(Townspeople, ABabyLiesInItsCradleFacingPiOverTwoWhateverItIsAsked)
{
    services.hasChild = true;
    services.childDays = 59;
    WriteNpc(49);
    // Code 40 is asked for, yet at 59 days the child comes out as 49, which is why 49 is the model
    // written above.
    std::unique_ptr<CCharaBase> made = Make(40);
    auto* child = dynamic_cast<CNpcChild*>(made.get());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetCharaCode(), 49);
    EXPECT_EQ(child->GetGrowthForm(), CNpcChild::kCradle);
    EXPECT_FLOAT_EQ(child->GetHeightOffset(), 8.5f);
    // The frame has to undo this request: the yaw is back at pi/2 afterwards, not at 0.
    child->SetTargetYaw(0.0f, true);
    Frame(*child);
    EXPECT_FLOAT_EQ(child->GetYaw(), std::numbers::pi_v<float> / 2.0f);
    EXPECT_EQ(Playing(*child), "mf_186");
    // The same request lifts an older child to 5.5; in the cradle the height must stay 8.5.
    child->RequestAction(9);
    Frame(*child);
    EXPECT_FLOAT_EQ(child->GetHeightOffset(), 8.5f);
    EXPECT_FLOAT_EQ(child->GetYaw(), std::numbers::pi_v<float> / 2.0f);
}

TEST_F(Townspeople, AtSixtyDaysTheChildCrawlsOrWalksAndBothWalksPlayAtFive)
{
    services.hasChild = true;
    // 60 is the first day past the cradle; the test above stops one day short of it.
    services.childDays = 60;
    WriteNpc(39);
    WriteNpc(40);
    struct Row {
        int32_t form;
        int32_t kind;
        int32_t code;
        int32_t growth;
        const char* idle;
        const char* walk;
    };
    for (const Row& r : std::vector<Row>{{0, 1, 39, CNpcChild::kCrawling, "mf_190", "mf_189"},
                                         {1, 2, 40, CNpcChild::kWalking, "mf_187", "mf_188"}}) {
        services.childForm = r.form;
        services.childKind = r.kind;
        // Both rows ask for 39, so the second row, which yields 40, shows that the services decide
        // the code and not the argument.
        std::unique_ptr<CCharaBase> made = Make(39);
        auto* child = dynamic_cast<CNpcChild*>(made.get());
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->GetCharaCode(), r.code);
        EXPECT_EQ(child->GetGrowthForm(), r.growth);
        EXPECT_TRUE(child->IsIdle());
        EXPECT_EQ(Playing(*child), r.idle);
        EXPECT_FLOAT_EQ(child->GetHeightOffset(), 0.0f);
        // One frame with a target is not enough to leave the idle motion; the walk starts on the
        // second. A dwarf, by contrast, walks on the first.
        Walk(*child, 1);
        EXPECT_EQ(Playing(*child), r.idle) << r.code;
        Walk(*child, 1);
        EXPECT_EQ(Playing(*child), r.walk) << r.code;
        EXPECT_FLOAT_EQ(Speed(*child), 5.0f) << r.code;
        // Standing on the same target for seven frames stops it.
        for (int i = 0; i < 7; ++i) Frame(*child);
        EXPECT_EQ(Playing(*child), r.idle) << r.code;
        EXPECT_FALSE(child->HasTarget());
        child->RequestAction(9);
        // No frame runs in between, so the request itself sets the height.
        EXPECT_FLOAT_EQ(child->GetHeightOffset(), 5.5f);
    }
}

TEST_F(Townspeople, TheChildSitsAndRestsInItsCradleState)
{
    services.hasChild = true;
    services.childDays = 80;
    services.childForm = 0;
    WriteNpc(39);
    std::unique_ptr<CCharaBase> made = Make(39);
    auto* child = dynamic_cast<CNpcChild*>(made.get());
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->GetGrowthForm(), CNpcChild::kCrawling);
    child->RequestAction(49);
    Frame(*child);
    EXPECT_EQ(Playing(*child), "mf_190");
    // Plays mf_187, the idle of the walking form, although this child is a crawling one.
    child->RequestAction(50);
    Frame(*child);
    EXPECT_EQ(Playing(*child), "mf_187");
    child->SetRestPose();
    Frame(*child);
    EXPECT_EQ(Playing(*child), "mf_191");
    EXPECT_FLOAT_EQ(child->GetHeightOffset(), 5.5f);
    // A grown child is not held facing the cradle's way.
    child->SetYaw(0.25f);
    Frame(*child);
    EXPECT_FLOAT_EQ(child->GetYaw(), 0.25f);
    // Request 7 starts nothing itself; the routine brings the idle.
    child->RequestAction(7);
    EXPECT_TRUE(child->IsIdle());
    // The motion number is already 0 while mf_191 is still the one playing. It lasts six more
    // frames and the seventh brings mf_190, so both sides of that limit are checked.
    EXPECT_EQ(child->GetMotion(), 0);
    for (int i = 0; i < 6; ++i) Frame(*child);
    EXPECT_EQ(Playing(*child), "mf_191");
    Frame(*child);
    EXPECT_EQ(Playing(*child), "mf_190");
}

// --- the dwarf ---

TEST_F(Townspeople, DwarfsAreTintedByCode)
{
    EXPECT_EQ(CNpcDwarf::ColourOf(53), Eigen::Vector4f(1.0f, 0.0f, 0.0f, 1.0f));
    // The components are compared exactly, so 0.49804 must be the very same float; 127/255, about
    // 0.4980392, would not match.
    EXPECT_EQ(CNpcDwarf::ColourOf(51), Eigen::Vector4f(1.0f, 0.49804f, 0.0f, 1.0f));
    EXPECT_EQ(CNpcDwarf::ColourOf(56), Eigen::Vector4f(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(CNpcDwarf::ColourOf(50), Eigen::Vector4f(0.0f, 0.0f, 1.0f, 1.0f));
    // A code without a tint of its own gets the same blue as 50.
    EXPECT_EQ(CNpcDwarf::ColourOf(99), Eigen::Vector4f(0.0f, 0.0f, 1.0f, 1.0f));
}

TEST_F(Townspeople, ADwarfWalksAndStandsOnTheFirstFrameAndShowsItsItemOnlyInMotionSix)
{
    WriteNpc(53, npctest::HumanBones(), {}, {{CNpcDwarf::kItemFile, PropModel()}});
    std::unique_ptr<CCharaBase> made = Make(53, CCharaMng::kTypeDwarf);
    auto* dwarf = dynamic_cast<CNpcDwarf*>(made.get());
    ASSERT_NE(dwarf, nullptr);
    EXPECT_EQ(dwarf->GetColour(), Eigen::Vector4f(1.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_EQ(dwarf->m_animations.size(), 15u);
    // Motion numbers follow the file names from mf_192 on: motion 0 is mf_192, motion 6 is mf_198
    // and motion 14, the last of the 15, is 192 + 14 = mf_206.
    EXPECT_EQ(MotionName(*dwarf, 14), "mf_206");
    EXPECT_TRUE(dwarf->IsIdle());
    EXPECT_EQ(Playing(*dwarf), "mf_192");
    // The snap puts the radius back to 5.
    EXPECT_FLOAT_EQ(dwarf->GetFacingRadius(), 5.0f);

    ASSERT_NE(dwarf->GetItemModel(), nullptr);
    // The item hangs from the right weapon bone, so it follows the hand without being placed by
    // the dwarf.
    EXPECT_EQ(dwarf->GetItemModel()->GetNode(0)->GetParent(), dwarf->GetRightWeaponBone());
    EXPECT_FALSE(dwarf->IsItemShown());

    Walk(*dwarf, 1);
    EXPECT_EQ(Playing(*dwarf), "mf_193");
    EXPECT_FALSE(dwarf->HasTarget());
    Frame(*dwarf);
    EXPECT_EQ(Playing(*dwarf), "mf_192");

    // The motion and the item change inside the call, as no frame runs before the checks.
    dwarf->EnterMotion6State();
    EXPECT_EQ(Playing(*dwarf), "mf_198");
    EXPECT_TRUE(dwarf->IsItemShown());
    dwarf->EnterWalk();
    EXPECT_TRUE(dwarf->IsWalking());
    EXPECT_FLOAT_EQ(Speed(*dwarf), 2.0f);
    EXPECT_FALSE(dwarf->IsItemShown());
    // Walking, idling and request 7 are three separate ways out of motion 6. The state is entered
    // again before each, since an item already hidden would prove nothing.
    dwarf->EnterMotion6State();
    dwarf->EnterIdle();
    EXPECT_FALSE(dwarf->IsItemShown());
    dwarf->EnterMotion6State();
    dwarf->RequestAction(7);
    EXPECT_TRUE(dwarf->IsIdle());
    EXPECT_FALSE(dwarf->IsItemShown());

    dwarf->EnterMotion2State();
    EXPECT_EQ(Playing(*dwarf), "mf_194");
    // The limit of 40 frames turns a motion that never ends into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 40 && Playing(*dwarf) == "mf_194"; ++i) Frame(*dwarf);
    EXPECT_EQ(Playing(*dwarf), "mf_195");
    EXPECT_TRUE(dwarf->motionTracks.back().loop);
}

TEST_F(Townspeople, TheSparkleStartsFifteenAboveTheDwarfInItsColour)
{
    const auto effectFile = pel::pebw::NamedEffects({CNpcDwarf::kSparkleEffect});
    CEffectMng effects(effectFile);
    services.effects = &effects;
    services.mapId = 2;
    WriteNpc(53);
    std::unique_ptr<CCharaBase> made = Make(53, CCharaMng::kTypeDwarf);
    auto* dwarf = dynamic_cast<CNpcDwarf*>(made.get());
    ASSERT_NE(dwarf, nullptr);
    dwarf->SetPosition({3.0f, 2.0f, -4.0f, 1.0f});
    dwarf->SetTargetYaw(1.0f, false);
    dwarf->EnterSparkleState();
    Frame(*dwarf);
    ASSERT_EQ(effects.GetLiveEffects().size(), 1u);
    const pel::CTPeater& sparkle = *effects.GetLiveEffects().front();
    EXPECT_FLOAT_EQ(sparkle.basePosition.x(), 3.0f);
    // The dwarf's height of 2 plus 15 gives 17; x and z are taken over unchanged.
    EXPECT_FLOAT_EQ(sparkle.basePosition.y(), 17.0f);
    EXPECT_FLOAT_EQ(sparkle.basePosition.z(), -4.0f);
    EXPECT_FLOAT_EQ(sparkle.colour.r, 1.0f);
    EXPECT_FLOAT_EQ(sparkle.colour.g, 0.0f);
    EXPECT_FLOAT_EQ(sparkle.colour.b, 0.0f);
    EXPECT_EQ(Playing(*dwarf), "mf_200");
    // With a target yaw of 1.0 and no snap, one frame turns him by 0.1, so he keeps turning while
    // the sparkle motion plays.
    EXPECT_NEAR(dwarf->GetYaw(), 0.1f, 1e-5f);
    for (int i = 0; i < 40 && !dwarf->IsIdle(); ++i) Frame(*dwarf);
    EXPECT_TRUE(dwarf->IsIdle());
    EXPECT_EQ(Playing(*dwarf), "mf_192");
    // Still one effect: the state starts it once, not on each frame, and going idle does not
    // remove it.
    EXPECT_EQ(effects.GetLiveEffects().size(), 1u);
    // The manager is a local of this test while services belongs to the fixture, so the pointer is
    // cleared before the manager goes out of scope.
    services.effects = nullptr;
}

// --- the carpenter ---

class Carpenter : public Townspeople {
protected:
    // The volume of 0.8 is the full level that the fading test scales down. The hammer file is
    // written before the carpenter is made, because his hand prop comes from it.
    void SetUp() override
    {
        Townspeople::SetUp();
        ResetGameSoundState();
        sound.m_volume1 = 0.8f;
        WriteNpc(31, npctest::HumanBones(), {}, {{"it_hammer_00.zem", PropModel()}});
        made = Make(31);
        holvik = dynamic_cast<CNpcHolvik*>(made.get());
        ASSERT_NE(holvik, nullptr);
        services.villagerMaps[27] = 2;
    }
    void TearDown() override
    {
        // Destroys the carpenter before the base fixture is taken down; left to the member's own
        // destructor, he would outlive that step.
        made.reset();
        Townspeople::TearDown();
    }
    // The stop at the end of a scheduled walk, then the frames of one work.
    void StopAndWork()
    {
        // The reset leaves the list of played sounds alone, so plays from several rounds add up in
        // it.
        ResetGameSoundState();
        holvik->StopTurning();
        Frame(*holvik);
        for (int i = 0; i < 40 && holvik->IsWorking(); ++i) Frame(*holvik);
    }
    // Needs the hand prop to be loaded, as the pointer is not checked.
    bool PropShown() const { return pel::IsNodeVisible(holvik->GetHandProp()->GetNode(0), false); }

    npctest::NpcSound sound;
    std::unique_ptr<CCharaBase> made;
    // Points into the object owned by made and is invalid once that is reset.
    CNpcHolvik* holvik = nullptr;
};

TEST_F(Carpenter, AStopStartsHisWorkAtMostFourTimesAfterAnArrival)
{
    holvik->StopTurning();
    // This frame uses up the stop and switches to the work state. The state first runs on the next
    // frame, which starts the motion, the prop and the sound.
    Frame(*holvik);
    EXPECT_TRUE(holvik->IsWorking());
    EXPECT_FALSE(holvik->IsTurnStopped());
    Frame(*holvik);
    EXPECT_EQ(Playing(*holvik), "mf_162");
    EXPECT_FLOAT_EQ(Speed(*holvik), 3.0f);
    EXPECT_TRUE(PropShown());
    ASSERT_EQ(sound.played, std::vector<uint32_t>{SE_ANVIL});
    const uint32_t handle = holvik->GetWorkSound();
    EXPECT_NE(handle, 0u);
    for (int i = 0; i < 40 && holvik->IsWorking(); ++i) Frame(*holvik);
    // The end of the work motion stops the hammer.
    EXPECT_FALSE(holvik->IsWorking());
    EXPECT_TRUE(holvik->IsIdle());
    EXPECT_EQ(holvik->GetWorkSound(), 0u);
    EXPECT_EQ(sound.stopped, std::vector<uint32_t>{handle});
    EXPECT_FALSE(PropShown());
    EXPECT_EQ(holvik->GetWorkCount(), 1);

    // Three more rounds bring the count to the limit of four; the fifth stop below is used up
    // without any work or sound.
    for (int n = 2; n <= 4; ++n) StopAndWork();
    EXPECT_EQ(holvik->GetWorkCount(), 4);
    EXPECT_EQ(sound.played.size(), 4u);
    holvik->StopTurning();
    Frame(*holvik);
    EXPECT_FALSE(holvik->IsWorking());
    EXPECT_EQ(sound.played.size(), 4u);

    // Moving on counts afresh.
    Walk(*holvik, 1);
    EXPECT_EQ(holvik->GetWorkCount(), 0);
    StopAndWork();
    EXPECT_EQ(holvik->GetWorkCount(), 1);
}

TEST_F(Carpenter, TheHammerFadesWithTheDistanceToThePlayerOnHisMapsOnly)
{
    EXPECT_FLOAT_EQ(CNpcHolvik::HammerVolumeShare(79.9f), 1.0f);
    // The three values fit a straight line from 1 at 80 down to 0 at 150: (150 - 115) / 70 = 0.5.
    EXPECT_FLOAT_EQ(CNpcHolvik::HammerVolumeShare(115.0f), 0.5f);
    EXPECT_FLOAT_EQ(CNpcHolvik::HammerVolumeShare(150.0f), 0.0f);

    CPlayer* player = charatest::SpawnPlayer();
    ASSERT_NE(player, nullptr);
    holvik->StopTurning();
    Frame(*holvik);
    Frame(*holvik);
    const uint32_t handle = holvik->GetWorkSound();
    ASSERT_NE(handle, 0u);
    struct Row {
        int32_t map;
        float distance;
        float volume;
    };
    // The expected volume is 0.8 times the share, so 115 gives 0.8 * 0.5 = 0.4. At 200 the line
    // would fall below zero, and the share has to stay at 0.
    for (const Row& r : std::vector<Row>{{2, 50.0f, 0.8f}, {2, 115.0f, 0.4f}, {7, 150.0f, 0.0f}, {7, 200.0f, 0.0f}}) {
        services.villagerMaps[27] = r.map;
        player->SetPosition({r.distance, 0.0f, 0.0f, 1.0f});
        // Cleared for each row, so the count of 1 proves that this update set the volume, even
        // where it is 0.
        sound.volumes.clear();
        // An update of zero length sets the volume without moving the work motion on, so the
        // hammer keeps the same handle through all rows.
        holvik->Update(0.0f);
        ASSERT_EQ(sound.volumes.count(handle), 1u) << r.distance;
        EXPECT_NEAR(sound.volumes[handle], r.volume, 1e-5f) << r.distance;
    }
    // Off maps 2 and 7 the volume is not set at all, which differs from being set to 0.
    services.villagerMaps[27] = 5;
    sound.volumes.clear();
    holvik->Update(0.0f);
    EXPECT_TRUE(sound.volumes.empty());
}

// Adds nothing to CAdvScene. The test below keeps one alive on the stack during both talks and
// never calls it.
class NpcTalkOverlay : public CAdvScene {};

TEST_F(Carpenter, HisIdleRoutineAndATalkStopTheHammerAndAtWorkHeKeepsHisFacing)
{
    holvik->StopTurning();
    Frame(*holvik);
    Frame(*holvik);
    const uint32_t handle = holvik->GetWorkSound();
    ASSERT_NE(handle, 0u);
    // The idle routine stops a hammer still sounding.
    holvik->ChangeState(&CCharaBase::IdleState);
    Frame(*holvik);
    EXPECT_EQ(holvik->GetWorkSound(), 0u);
    EXPECT_EQ(sound.stopped, std::vector<uint32_t>{handle});
    // With no sound, nothing is stopped.
    Frame(*holvik);
    EXPECT_EQ(sound.stopped.size(), 1u);

    CPlayer* player = charatest::SpawnPlayer();
    ASSERT_NE(player, nullptr);
    player->SetPosition({10.0f, 0.0f, 0.0f, 1.0f});
    NpcTalkOverlay overlay;
    // At work.
    ResetGameSoundState();
    // Enters the work state directly, without a stop, so one frame is enough to start the sound.
    // WorkState belongs to the derived class, hence the explicit conversion to the base's State.
    holvik->ChangeState(CCharaBase::State(&CNpcHolvik::WorkState));
    Frame(*holvik);
    const uint32_t second = holvik->GetWorkSound();
    ASSERT_NE(second, 0u);
    holvik->SetYaw(-1.0f);
    holvik->StartTalk(player);
    Frame(*holvik);
    Frame(*holvik);
    EXPECT_EQ(holvik->GetWorkSound(), 0u);
    EXPECT_EQ(sound.stopped.back(), second);
    EXPECT_FLOAT_EQ(holvik->GetYaw(), -1.0f);

    // Not at work he turns to the speaker.
    CNpcHolvik idle(12, 0, nullptr, 2);
    idle.SetYaw(-1.0f);
    idle.StartTalk(player);
    Frame(idle);
    Frame(idle);
    // Two frames show that he has begun to turn, not that he already faces the player.
    EXPECT_GT(idle.GetYaw(), -1.0f);
}

TEST_F(Carpenter, OtherModelsDoNotWork)
{
    WriteNpc(12);
    CNpcHolvik other(12, 0, nullptr, 2);
    other.StopTurning();
    Frame(other);
    EXPECT_FALSE(other.IsWorking());
    // The stop is used up even by a model that does no work, so it cannot linger into later
    // frames.
    EXPECT_FALSE(other.IsTurnStopped());
}

// --- the villager with a layer of its own ---

class OwnLayer : public Townspeople {
protected:
    // Gives nullptr when the motion has no track, which is how the tests see that one was dropped.
    // The pointer leads into the model's track list, so it is fetched again after anything that
    // may change the list.
    static const MotionTrack* TrackOf(const CAppModel& model, int32_t index)
    {
        for (const MotionTrack& t : model.motionTracks) {
            if (t.animIndex == index) return &t;
        }
        return nullptr;
    }
};

TEST_F(OwnLayer, TheLayerIsOutOfTheSumAndNeverDropped)
{
    WriteNpc(34, npctest::HumanBones(), {}, {{CNpcVelkimo::kLayerFile, npctest::MotionFile("layer", 20)}});
    std::unique_ptr<CCharaBase> made = Make(34);
    auto* velkimo = dynamic_cast<CNpcVelkimo*>(made.get());
    ASSERT_NE(velkimo, nullptr);
    // The villager's own eight motions take 0 to 7, so the layer file is added as number 8.
    ASSERT_EQ(velkimo->GetOwnMotionLayer(), 8);
    EXPECT_EQ(MotionName(*velkimo, 8), "layer");
    ASSERT_NE(TrackOf(*velkimo, 8), nullptr);
    EXPECT_TRUE(TrackOf(*velkimo, 8)->loop);

    // A cross-fade fades the others, not the layer.
    velkimo->PlayMotion(1, 0.1f);
    // Runs half a second against a fade of 0.1, long enough for the old motion 0 to lose its
    // track.
    for (int i = 0; i < 30; ++i) velkimo->Update(1.0f / 60.0f);
    ASSERT_NE(TrackOf(*velkimo, 8), nullptr);
    EXPECT_EQ(TrackOf(*velkimo, 0), nullptr);
    // A cut keeps it too, at its own frame.
    const float frame = TrackOf(*velkimo, 8)->frame;
    velkimo->RequestAction(14);
    // No time passes in this frame, so the layer's position can be compared exactly across the
    // cut.
    Frame(*velkimo, 0.0f);
    ASSERT_NE(TrackOf(*velkimo, 8), nullptr);
    EXPECT_FLOAT_EQ(TrackOf(*velkimo, 8)->frame, frame);
    EXPECT_EQ(Playing(*velkimo), "mf_131");
    // The current motion is the one the speed goes to.
    velkimo->SetMotionSpeed(2.5f);
    EXPECT_FLOAT_EQ(TrackOf(*velkimo, 4)->speed, 2.5f);
    EXPECT_FLOAT_EQ(TrackOf(*velkimo, 8)->speed, 1.0f);
}

TEST_F(OwnLayer, WithoutItsFileOnlyTheUnclampedAdvanceDiffers)
{
    // Set before WriteNpc builds the model; the sums below rely on the loop being 10 frames long.
    lastFrames[181] = 10;
    WriteNpc(34);
    std::unique_ptr<CCharaBase> made = Make(34);
    auto* velkimo = dynamic_cast<CNpcVelkimo*>(made.get());
    ASSERT_NE(velkimo, nullptr);
    EXPECT_EQ(velkimo->GetOwnMotionLayer(), -1);
    EXPECT_EQ(velkimo->m_animations.size(), 8u);
    EXPECT_EQ(velkimo->motionTracks.size(), 1u);

    // One second of a 10-frame loop at 60 frames a second: the model stops
    // its step at 10, this villager takes all 60 and wraps once.
    velkimo->motionTracks.back().weight = 1.0f;
    velkimo->Update(1.0f);
    // One loop length is taken off once, 60 - 10 = 50, so the frame may be left beyond the end of
    // the loop.
    EXPECT_FLOAT_EQ(velkimo->motionTracks.back().frame, 50.0f);
    // Starts from a known frame inside the loop: 0.05 s at 60 frames a second adds 3, and 2 + 3 =
    // 5 needs no wrap.
    velkimo->motionTracks.back().frame = 2.0f;
    velkimo->Update(0.05f);
    EXPECT_FLOAT_EQ(velkimo->motionTracks.back().frame, 5.0f);
}

} // namespace
