/*
 * Drives farm animals, placeholders, the dog, the horse and wild animals through frames and checks
 * their state, the motion playing, position, sounds and effects. WriteAnimal lays down a model
 * with its motion files, Make lets the character manager choose the class from code and type, and
 * Step or Frame advances one frame. What the game would supply comes from AnimalServices, whose
 * fields a test sets before the frame that reads them. Files and lastFrames entries must be in
 * place before Make, because a character loads its motions when it is made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "ctc/ctcwriter.h"
#include "effect/ceffectmng.h"
#include "game/chara/chit.h"
#include "game/chara/cfarmanimals.h"
#include "game/chara/cpets.h"
#include "game/chara/cwildanimal.h"
#include "npcfixture.h"
#include "peb/pebwriter.h"
#include "render/model/cbone.h"
#include "spawnplayer.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace animaltest {

using npctest::BoneAt;
namespace zw = pel::zemw;

// The animals' services: the horse record, the shown map, map pixels of
// 0.625 world units, scripted draws and the horse's talk-end hook.
class AnimalServices : public npctest::NpcServices {
public:
    // A negative record means there is none: the call fails and leaves the output as it was.
    bool GetHorseGrown(bool& grown) const override
    {
        if (horseRecord < 0) return false;
        grown = horseRecord != 0;
        return true;
    }
    bool IsMapObjectOnShownMap(int32_t index) const override { return onShownMap.count(index) != 0; }
    bool MapPixelToWorld(float px, float pz, float& x, float& z) const override
    {
        // For example, pixel 367 lands at 229.375, the home x of the wild animal with code 84.
        x = px * 0.625f;
        z = pz * 0.625f;
        return true;
    }
    // Draws are handed out in order and turn to 0 once used up. The position in the list shows a
    // test how many were taken.
    int32_t RuntimeRand() override { return next < draws.size() ? draws[next++] : 0; }
    void EndHorseTalk() override { ++horseTalkEnds; }

    int32_t horseRecord = -1; // none, 0 a foal, 1 grown
    std::set<int32_t> onShownMap;
    std::vector<int32_t> draws;
    size_t next = 0;
    int horseTalkEnds = 0;
};

class AnimalTest : public npctest::NpcTest {
protected:
    // The model of `code` with its bones and the files of its list.
    void WriteAnimal(int32_t code, std::span<const int16_t> files, std::vector<BoneAt> bones = {},
                     std::vector<std::pair<std::string, zw::Bytes>> extra = {})
    {
        bones.push_back({"head", {0.0f, 4.0f, 0.0f}});
        std::set<int16_t> seen;
        for (int16_t f : files) {
            // Entries of 0 are skipped, and a file named twice in the list is written once.
            if (f != 0 && seen.insert(f).second) {
                extra.push_back({FileName(f) + ".zem", npctest::MotionFile(FileName(f), LastFrame(f))});
            }
        }
        WriteNpc(code, bones, {}, extra);
    }
    static std::unique_ptr<CCharaBase> Make(int32_t code, int32_t type = 6)
    {
        return CCharaMng::CreateChara(code, nullptr, 2, type, 0);
    }
    template <class T>
    static T* As(const std::unique_ptr<CCharaBase>& made)
    {
        // Gives null when the manager chose another class, which the tests use to check that
        // choice. The unique pointer keeps ownership.
        return dynamic_cast<T*>(made.get());
    }
    // A frame moving the twin one unit along x, or standing.
    static void Step(CCharaBase& chara, bool moving)
    {
        if (moving) {
            // The target is one unit ahead of the present position, so it moves along only if the
            // character does.
            const CharaVector& at = chara.GetPosition();
            chara.SetTargetPosition({at.x + 1.0f, at.y, at.z, 1.0f});
        }
        Frame(chara);
    }

    AnimalServices animals;
    npctest::NpcSound sound;
};

// --- farm animals ---

TEST_F(AnimalTest, EachCodeHasItsMotionListAndTheSecondSheepSleepsOnThree)
{
    for (int32_t code : {68, 70, 81, 82}) WriteAnimal(code, FarmAnimalMotionFiles(code));
    struct Row {
        int32_t code;
        int32_t motion;
        const char* file;
    };
    // Both codes make a CAniCow, yet each plays its own files for the same two motions.
    for (const Row& r : std::vector<Row>{{81, 3, "mf_240"}, {81, 4, "mf_241"}, {82, 3, "mf_235"}, {82, 4, "mf_236"}}) {
        std::unique_ptr<CCharaBase> made = Make(r.code);
        CAniCow* sheep = As<CAniCow>(made);
        ASSERT_NE(sheep, nullptr);
        EXPECT_FLOAT_EQ(sheep->GetFacingRadius(), 0.0f);
        EXPECT_FLOAT_EQ(sheep->GetStepSpeed(), 0.03f);
        EXPECT_EQ(sheep->GetStateFn(), CCharaBase::State(&CAniCow::FollowState));
        if (r.motion == 3) {
            sheep->EnterMotion3State();
        } else {
            sheep->EnterMotion4State();
        }
        EXPECT_EQ(Playing(*sheep), r.file) << r.code;
    }

    std::unique_ptr<CCharaBase> madeHen = Make(70);
    CAniHen* hen = As<CAniHen>(madeHen);
    ASSERT_NE(hen, nullptr);
    ASSERT_EQ(hen->m_animations.size(), 5u);
    hen->PlayMotion4State();
    EXPECT_EQ(Playing(*hen), "mf_212");
    // The motion number isn't the place in the list: motion 4 plays the file at entry 3.
    EXPECT_EQ(MotionName(*hen, 3), "mf_212");

    // A chick has only idle and walk: the other entries leave the idle.
    std::unique_ptr<CCharaBase> madeChick = Make(68);
    CAniHen* chick = As<CAniHen>(madeChick);
    ASSERT_NE(chick, nullptr);
    EXPECT_EQ(Playing(*chick), "mf_207");
    chick->PlayMotion2State();
    EXPECT_EQ(Playing(*chick), "mf_207");
    chick->PlayMotion3State(0);
    EXPECT_EQ(Playing(*chick), "mf_207");
    chick->PlayMotion4State();
    EXPECT_EQ(Playing(*chick), "mf_207");
    // The state changes even though no motion could be started for it.
    EXPECT_EQ(chick->GetStateFn(), CCharaBase::State(&CNpcBase::Motion4State));
}

TEST_F(AnimalTest, ACowWalksOnTheFourthMovingFrameAndStopsOnTheSeventhStill)
{
    WriteAnimal(72, FarmAnimalMotionFiles(72));
    std::unique_ptr<CCharaBase> first = Make(72);
    CAniCow* cow = As<CAniCow>(first);
    ASSERT_NE(cow, nullptr);
    // Three moving frames fall one short of a walk, and standing afterwards doesn't make up the
    // fourth.
    for (int i = 0; i < 3; ++i) Step(*cow, true);
    for (int i = 0; i < 20; ++i) {
        Step(*cow, false);
        EXPECT_EQ(Playing(*cow), "mf_222") << i;
    }
    // Farm animals skip the ground snap and keep their radius.
    EXPECT_FLOAT_EQ(cow->GetFacingRadius(), 0.0f);

    std::unique_ptr<CCharaBase> second = Make(72);
    cow = As<CAniCow>(second);
    for (int i = 1; i <= 4; ++i) {
        Step(*cow, true);
        EXPECT_EQ(Playing(*cow), i < 4 ? "mf_222" : "mf_223") << i;
    }
    // The target is used up in the frame that gave it, so a Step without a new one counts as
    // still.
    EXPECT_FALSE(cow->HasTarget());
    for (int i = 1; i <= 7; ++i) {
        Step(*cow, false);
        EXPECT_EQ(Playing(*cow), i < 7 ? "mf_223" : "mf_222") << i;
    }
}

TEST_F(AnimalTest, APlaceholderFollowsTwiceAFrameAndSoAlternatesItsMotions)
{
    WriteAnimal(70, FarmAnimalMotionFiles(70));
    for (int32_t code : {65, 73}) WriteAnimal(code, {});
    WriteAnimal(57, CPetHorse::MotionFiles(), {{"body_nimootu", {0.0f, 2.0f, 0.0f}}});
    // The prop type makes a CAniDummy out of a code that otherwise gives a CAniHen.
    std::unique_ptr<CCharaBase> made = Make(70, CCharaMng::kTypeProp);
    CAniDummy* dummy = As<CAniDummy>(made);
    ASSERT_NE(dummy, nullptr);
    EXPECT_FLOAT_EQ(dummy->GetScale().x, 1.5f);
    std::string seen;
    for (int i = 1; i <= 20; ++i) {
        Step(*dummy, true);
        seen += Playing(*dummy) == "mf_210" ? 'W' : 'I';
    }
    // The first follow of a frame uses up the target and counts as moving, the second finds none
    // and counts as still. The fourth moving count falls in frame 4 and starts the walk; still
    // counts run from 1 in frame 4 to 7 in frame 10, which ends it. Four more moving frames, 11 to
    // 14, start it again, and frame 20 brings the next seventh still count.
    EXPECT_EQ(seen, "IIIWWWWWWIIIIWWWWWWI");

    // Dog codes 65..67 and calves stand in their bind pose.
    for (int32_t code : {65, 73}) {
        std::unique_ptr<CCharaBase> bare = Make(code, CCharaMng::kTypeProp);
        ASSERT_NE(As<CAniDummy>(bare), nullptr);
        EXPECT_TRUE(bare->m_animations.empty()) << code;
        EXPECT_EQ(bare->GetMotionIndex(), -1) << code;
    }
    std::unique_ptr<CCharaBase> horse = Make(57, CCharaMng::kTypeProp);
    EXPECT_EQ(horse->m_animations.size(), 9u);
    EXPECT_FALSE(pel::IsNodeVisible(horse->FindNode("body_nimootu"), false));
}

TEST_F(AnimalTest, TheFleeceHidesOnceOnSheepAndTheRabbitPairAsksNothing)
{
    // The cow gets the same bone as the sheep, so a fleece left showing must come from its code
    // and not from a missing node.
    const std::vector<BoneAt> fleece = {{"body_L", {0.0f, 3.0f, 0.0f}}};
    WriteAnimal(81, FarmAnimalMotionFiles(81), fleece);
    WriteAnimal(80, FarmAnimalMotionFiles(80), fleece);
    WriteAnimal(72, FarmAnimalMotionFiles(72), fleece);
    WriteAnimal(82, FarmAnimalMotionFiles(82));
    const auto shown = [](CCharaBase& c) { return pel::IsNodeVisible(c.FindNode("body_L"), false); };

    std::unique_ptr<CCharaBase> madeSheep = Make(81);
    auto* sheep = As<CNpcBase>(madeSheep);
    sheep->HideFleece();
    EXPECT_TRUE(sheep->IsShorn());
    EXPECT_FALSE(shown(*sheep));
    // Hiding again asks first and does nothing.
    pel::SetNodeVisible(sheep->FindNode("body_L"), true);
    sheep->HideFleece();
    EXPECT_TRUE(shown(*sheep));
    sheep->ShowFleece();
    EXPECT_FALSE(sheep->IsShorn());
    EXPECT_TRUE(shown(*sheep));
    // The rabbit pair leaves the sheep alone.
    sheep->HideRabbitFleece();
    EXPECT_TRUE(shown(*sheep));

    std::unique_ptr<CCharaBase> madeRabbit = Make(80);
    auto* rabbit = As<CNpcBase>(madeRabbit);
    // Hidden by hand, the rabbit doesn't count as shorn, yet the show call still acts: it doesn't
    // look at the flag first.
    pel::SetNodeVisible(rabbit->FindNode("body_L"), false);
    rabbit->ShowRabbitFleece();
    EXPECT_TRUE(shown(*rabbit));
    rabbit->HideRabbitFleece();
    rabbit->HideRabbitFleece();
    EXPECT_FALSE(shown(*rabbit));
    EXPECT_TRUE(rabbit->IsShorn());

    std::unique_ptr<CCharaBase> madeCow = Make(72);
    As<CNpcBase>(madeCow)->HideFleece();
    EXPECT_FALSE(As<CNpcBase>(madeCow)->IsShorn());
    EXPECT_TRUE(shown(*madeCow));

    std::unique_ptr<CCharaBase> madeBare = Make(82);
    As<CNpcBase>(madeBare)->HideFleece();
    // This sheep has no body_L bone; the flag is set all the same.
    EXPECT_TRUE(As<CNpcBase>(madeBare)->IsShorn());
}

// --- the dog ---

class DogTwin : public AnimalTest {
protected:
    // The dog's own states run only while the services know its map object, here number 53. A
    // further call replaces the dog in the fixture, so an earlier pointer is dead.
    CPetDog* MakeDog(int32_t code)
    {
        WriteAnimal(code, CPetDog::BreedMotionFiles(code));
        made = Make(code);
        CPetDog* dog = As<CPetDog>(made);
        if (dog != nullptr) dog->SetMapObjectIndex(53);
        animals.objects[53] = {};
        return dog;
    }
    std::unique_ptr<CCharaBase> made;
};

TEST_F(DogTwin, UnderAnEventItRunsAfterItsTargetElseItOnlyTurns)
{
    CPetDog* dog = MakeDog(62);
    ASSERT_NE(dog, nullptr);
    EXPECT_FLOAT_EQ(dog->GetFacingRadius(), 0.3f);
    EXPECT_EQ(dog->GetOwnStateFn(), CCharaBase::State(&CPetDog::FollowState));
    animals.frozen = true;
    animals.objects[53].eventControlled = true;
    for (int i = 1; i <= 4; ++i) {
        Step(*dog, true);
        // The dog moves from the first frame on, but its run motion waits for the fourth.
        EXPECT_EQ(Playing(*dog), i < 4 ? "mf_262" : "mf_264") << i;
        EXPECT_FLOAT_EQ(dog->GetPosition().x, float(i));
    }
    EXPECT_EQ(dog->GetDogMotion(), CPetDog::kRun);
    // The snap of every frame puts the radius back.
    EXPECT_FLOAT_EQ(dog->GetFacingRadius(), 5.0f);

    // Outside events the target stays where it is; the dog turns.
    animals.frozen = false;
    animals.objects[53].eventControlled = false;
    dog->SetTargetYaw(1.0f, false);
    // Step sets a target at x = 5, which the dog leaves alone; of the 1.0 radian asked it turns
    // 0.1 in this frame.
    Step(*dog, true);
    EXPECT_FLOAT_EQ(dog->GetPosition().x, 4.0f);
    EXPECT_NEAR(dog->GetYaw(), 0.1f, 1e-5f);

    // Held, it does nothing at all.
    for (int held = 0; held < 2; ++held) {
        // Two ways of being held: a state of its own, then the script hop set over an idle.
        if (held == 0) {
            dog->EnterMotion4State();
        } else {
            dog->EnterIdle();
            dog->SetScriptHop();
        }
        animals.frozen = true;
        animals.objects[53].eventControlled = true;
        const float yaw = dog->GetYaw();
        Step(*dog, true);
        EXPECT_FLOAT_EQ(dog->GetPosition().x, 4.0f) << held;
        EXPECT_FLOAT_EQ(dog->GetYaw(), yaw) << held;
    }

    // Without its map object the own machine does not run.
    animals.objects.clear();
    dog->EnterWalk();
    Step(*dog, true);
    EXPECT_FLOAT_EQ(dog->GetPosition().x, 4.0f);
}

TEST_F(DogTwin, UnderAnEventItStandsAgainOnTheSeventhStillFrame)
{
    CPetDog* dog = MakeDog(62);
    ASSERT_NE(dog, nullptr);
    animals.frozen = true;
    animals.objects[53].eventControlled = true;
    for (int i = 0; i < 4; ++i) Step(*dog, true);
    ASSERT_EQ(dog->GetDogMotion(), CPetDog::kRun);
    // As with the cow, six still frames pass before the motion changes.
    for (int i = 1; i <= 7; ++i) {
        Step(*dog, false);
        EXPECT_EQ(Playing(*dog), i < 7 ? "mf_264" : "mf_262") << i;
    }
    EXPECT_EQ(dog->GetDogMotion(), CPetDog::kIdle);
}

TEST_F(DogTwin, ASitPlaysTheBreedsSubstituteFile)
{
    struct Row {
        int32_t code;
        const char* file;
    };
    // Three codes, three files: the sit is one state, but the file played for it depends on the
    // breed.
    for (const Row& r : std::vector<Row>{{58, "mf_242"}, {60, "mf_261"}, {65, "mf_284"}}) {
        CPetDog* dog = MakeDog(r.code);
        ASSERT_NE(dog, nullptr);
        dog->EnterMotion9State();
        EXPECT_EQ(Playing(*dog), r.file) << r.code;
        EXPECT_EQ(dog->GetDogMotion(), CPetDog::kSit);
        EXPECT_EQ(dog->GetOwnStateFn(), CCharaBase::State(&CPetDog::SitState));
    }
}

TEST_F(DogTwin, AJumpFliesOnTheBreedsTableAndLandsOnItsEndPoint)
{
    // The file holds just the jump effect, so a single live effect can mean nothing but the
    // landing.
    const auto effectFile = pel::pebw::NamedEffects({CPetDog::kJumpEffect});
    CEffectMng effects(effectFile);
    animals.effects = &effects;
    animals.mapId = 2;
    // These lengths go into the motion files that MakeDog writes, so they have to be set before it
    // runs.
    lastFrames[267] = 40;
    lastFrames[269] = 20;
    CPetDog* dog = MakeDog(62);
    ASSERT_NE(dog, nullptr);
    const Eigen::Vector3f start(10.0f, 0.0f, 0.0f);
    const Eigen::Vector3f end(10.0f, 0.0f, 26.0f);
    dog->SetPosition({start.x(), start.y(), start.z(), 1.0f});
    dog->SetJumpPoints(start, end);
    dog->EnterJump();
    EXPECT_TRUE(dog->IsJumping());
    int takeOff = 0;
    int landing = -1;
    std::vector<float> heights;
    for (int frame = 1; frame < 200 && dog->IsJumping(); ++frame) {
        const float zBefore = dog->GetPosition().z;
        // The state runs before the motion advances. The 28th call has 27 updates behind it, which
        // puts the motion at frame 27 when the dog takes off.
        dog->ExecState();
        if (takeOff == 0 && !sound.played.empty()) {
            EXPECT_EQ(sound.played.front(), SE_JUMP);
            EXPECT_EQ(Playing(*dog), "mf_267");
            EXPECT_FLOAT_EQ(dog->GetMotionFrame(), 27.0f);
            takeOff = frame;
        }
        // A change in z marks a frame of flight; the wait before take-off and the landing motion
        // leave z alone and add no height.
        if (dog->GetPosition().z != zBefore) heights.push_back(dog->GetHeightOffset());
        if (landing < 0 && effects.GetLiveEffects().size() == 1) {
            EXPECT_EQ(Playing(*dog), "mf_269");
            landing = static_cast<int>(dog->GetMotionFrame());
        }
        dog->Update(1.0f / 60.0f);
    }
    EXPECT_EQ(takeOff, 28);
    ASSERT_EQ(heights.size(), 26u);
    // The height is half a sine wave over 26 frames: 0 at n = 0 and 5 at n = 13. The last entry is
    // left out because landing sets it to 0, where the curve would still give about 0.6.
    for (size_t n = 0; n + 1 < heights.size(); ++n) {
        EXPECT_NEAR(heights[n], 5.0f * std::sin(float(n) / 26.0f * std::numbers::pi_v<float>), 1e-4f) << n;
    }
    EXPECT_FLOAT_EQ(heights.back(), 0.0f);
    EXPECT_EQ(landing, 5);
    EXPECT_EQ(sound.played, (std::vector<uint32_t>{SE_JUMP, SE_STEP_GROUND}));
    EXPECT_FLOAT_EQ(dog->GetPosition().x, end.x());
    EXPECT_FLOAT_EQ(dog->GetPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(dog->GetPosition().z, end.z());
    EXPECT_FLOAT_EQ(dog->GetHeightOffset(), 0.0f);
    EXPECT_NEAR(dog->GetYaw(), 0.0f, 1e-5f);
    // The jump's motions left the dog's motion at idle: the end pose stays.
    EXPECT_EQ(dog->GetDogMotion(), CPetDog::kIdle);
    EXPECT_EQ(Playing(*dog), "mf_269");
    EXPECT_EQ(dog->GetOwnStateFn(), CCharaBase::State(&CPetDog::FollowState));
    // The effect manager dies with this test body, before the fixture's services and dog do.
    animals.effects = nullptr;
}

TEST_F(DogTwin, AJumpWithoutItsMotionsStillLands)
{
    // Built directly and without a model, this dog has no motion whose frames could trigger
    // take-off or landing. The limit of 100 ends the loop should the jump not finish.
    made = std::make_unique<CPetDog>();
    auto* dog = As<CPetDog>(made);
    dog->SetJumpPoints(Eigen::Vector3f::Zero(), Eigen::Vector3f(29.0f, 0.0f, 0.0f));
    dog->EnterJump();
    int frames = 0;
    while (dog->IsJumping() && frames < 100) {
        dog->JumpState();
        ++frames;
    }
    EXPECT_FALSE(dog->IsJumping());
    EXPECT_LE(frames, 40);
    EXPECT_FLOAT_EQ(dog->GetPosition().x, 29.0f);
}

TEST_F(DogTwin, TheFrisbeeShowsAndHidesAtTheBone)
{
    // The dog's bone says where the disc goes; the disc itself is a model in a file of its own and
    // starts hidden.
    WriteAnimal(60, CPetDog::BreedMotionFiles(60), {{"frisbee", {0.0f, 2.0f, 3.0f}}},
                {{CPetDog::kFrisbeeFile, npctest::NpcModel({{"disc", {0.0f, 0.0f, 0.0f}}})}});
    made = Make(60);
    CPetDog* dog = As<CPetDog>(made);
    ASSERT_NE(dog, nullptr);
    ASSERT_NE(dog->GetFrisbeeModel(), nullptr);
    EXPECT_FALSE(dog->IsFrisbeeShown());
    dog->ShowFrisbee();
    EXPECT_TRUE(dog->IsFrisbeeShown());
    dog->HideFrisbee();
    EXPECT_FALSE(dog->IsFrisbeeShown());
}

// --- the horse ---

class HorseTwin : public AnimalTest {
protected:
    CPetHorse* MakeHorse(std::vector<BoneAt> bones = {{"R_F_toe", {1, 0, 2}}, {"L_F_toe", {-1, 0, 2}},
                                                     {"R_B_toe", {1, 0, -2}}, {"L_B_toe", {-1, 0, -2}},
                                                     {"scarf", {0, 5, 2}}, {"body_nimootu", {0, 6, 0}}})
    {
        // The hoof test sets the walk to frames up to 100, so the file needs that length, and it
        // is read when the file is written.
        lastFrames[214] = 100;
        WriteAnimal(57, CPetHorse::MotionFiles(), bones);
        made = Make(57);
        return As<CPetHorse>(made);
    }
    std::unique_ptr<CCharaBase> made;
};

TEST_F(HorseTwin, WalkingHoovesFireOncePerCycleAndOnlyTheLeftFrontSounds)
{
    const auto effectFile = pel::pebw::NamedEffects({"cha_001_run"});
    CEffectMng effects(effectFile);
    animals.effects = &effects;
    animals.fieldTask = true;
    // 58 is the map object index the horse's hooves are checked against.
    animals.onShownMap = {58};
    CPetHorse* horse = MakeHorse();
    ASSERT_NE(horse, nullptr);
    EXPECT_FLOAT_EQ(horse->GetFacingRadius(), 12.0f);
    horse->EnterWalk();
    EXPECT_EQ(Playing(*horse), "mf_214");
    struct Row {
        float frame;
        int fired; // the bits of the walk table fired so far
        size_t sounds;
    };
    // Each row sets the walk to a frame, and the bits of the hooves passed by then add up: 1 at
    // 26, 7 at 80, 15 at 100. Going back to 5 starts a new cycle and clears them. The jump to 90
    // then fires all four at once but adds a single sound, that of the left front hoof.
    const std::vector<Row> rows = {{10, 0, 0},   {26, 1, 1},   {30, 1, 1}, {80, 7, 1},
                                   {100, 15, 1}, {5, 0, 1},    {90, 15, 2}};
    for (const Row& r : rows) {
        // The hoof sound is held like an interface sound between frames.
        ResetGameSoundState();
        horse->SetMotionFrame(r.frame);
        horse->UpdateFootEffects();
        EXPECT_EQ(horse->GetFiredFeet(), r.fired) << r.frame;
        EXPECT_EQ(sound.played.size(), r.sounds) << r.frame;
    }
    EXPECT_EQ(sound.played, (std::vector<uint32_t>{SE_HOOF, SE_HOOF}));
    EXPECT_EQ(effects.GetLiveEffects().size(), 8u);

    // Frozen, the hooves are seen but not heard.
    animals.frozen = true;
    ResetGameSoundState();
    // Frame 0 clears the bits left from frame 90; without it frame 30 would fire nothing.
    horse->SetMotionFrame(0);
    horse->UpdateFootEffects();
    horse->SetMotionFrame(30);
    horse->UpdateFootEffects();
    EXPECT_EQ(sound.played.size(), 2u);
    // Frame 30 has passed one hoof, so one effect joins the eight from the two full cycles.
    EXPECT_EQ(effects.GetLiveEffects().size(), 9u);

    // Off the shown map, or standing, nothing.
    animals.onShownMap.clear();
    horse->SetMotionFrame(0);
    horse->UpdateFootEffects();
    horse->SetMotionFrame(90);
    horse->UpdateFootEffects();
    EXPECT_EQ(effects.GetLiveEffects().size(), 9u);
    animals.effects = nullptr;
}

TEST_F(HorseTwin, TheScarfShowsOnAGrownHorseOrWithoutARecordInTheMainGame)
{
    struct Row {
        bool mainGame;
        int32_t record;
        bool scarf;
    };
    // The first row shows that a grown horse still goes without the scarf outside the main game. A
    // record of -1 means none and shows the scarf like a grown horse, while 0 is a foal.
    for (const Row& r : std::vector<Row>{{false, 1, false}, {true, -1, true}, {true, 0, false}, {true, 1, true}}) {
        animals.mainGame = r.mainGame;
        animals.horseRecord = r.record;
        CPetHorse* horse = MakeHorse();
        ASSERT_NE(horse, nullptr);
        EXPECT_EQ(pel::IsNodeVisible(horse->FindNode("scarf"), false), r.scarf) << r.mainGame << r.record;
        EXPECT_FALSE(pel::IsNodeVisible(horse->FindNode("body_nimootu"), false));
    }
}

TEST_F(HorseTwin, TheGaitsPlayAtTheirSpeedsAndTheTalkEndTellsTheObject)
{
    CPetHorse* horse = MakeHorse();
    ASSERT_NE(horse, nullptr);
    horse->EnterRun();
    EXPECT_EQ(Playing(*horse), "mf_215");
    // These are playback speeds of the motions, not distances per frame: the walk is played faster
    // than the run.
    EXPECT_FLOAT_EQ(Speed(*horse), 1.2f);
    EXPECT_TRUE(horse->IsRunning());
    horse->EnterWalk();
    EXPECT_FLOAT_EQ(Speed(*horse), 2.0f);
    EXPECT_FALSE(horse->IsRunning());
    horse->EnterIdle();
    // Idle takes a target at once and walks.
    Step(*horse, true);
    EXPECT_EQ(Playing(*horse), "mf_214");
    EXPECT_FLOAT_EQ(horse->GetPosition().x, 1.0f);

    // Without a conversation the talk ends at once.
    horse->StartTalk(nullptr);
    Frame(*horse);
    EXPECT_EQ(animals.horseTalkEnds, 1);
    EXPECT_TRUE(horse->IsIdle());
    // The horse is idle again, so a further frame must not call the hook a second time.
    Frame(*horse);
    EXPECT_EQ(animals.horseTalkEnds, 1);
}

// --- wild animals ---

class WildTwin : public AnimalTest {
protected:
    CWildAnimal* MakeWild(int32_t code)
    {
        WriteAnimal(code, CWildAnimal::MotionFilesOf(code));
        made = Make(code, CWildAnimal::kType);
        return As<CWildAnimal>(made);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) Frame(*made);
    }
    std::unique_ptr<CCharaBase> made;
};

TEST_F(WildTwin, ItWandersItsSquareNeverTwiceTheSameWay)
{
    CWildAnimal* wild = MakeWild(84);
    ASSERT_NE(wild, nullptr);
    // Home is the middle of the square: 317 + 50 and 53 + 50 map pixels. The area holds the low
    // corner in x and z, then the two sizes, 62.5 units being 100 pixels.
    EXPECT_FLOAT_EQ(wild->GetPosition().x, 367 * 0.625f);
    EXPECT_FLOAT_EQ(wild->GetPosition().z, 103 * 0.625f);
    EXPECT_EQ(wild->GetArea(), Eigen::Vector4f(317 * 0.625f, 53 * 0.625f, 62.5f, 62.5f));
    EXPECT_FLOAT_EQ(wild->GetSpeedFactor(), 0.8f);
    // Stop, then walk +x (3) for 15 units, then +x again (drawn anew) and
    // +z for 98, which the square ends early.
    animals.draws = {0, 1, 3, 10, 1, 3, 0, 93};
    // A choice is made on the 17th idle frame, so 16 frames take no draw.
    Frames(16);
    EXPECT_EQ(animals.next, 0u);
    Frame(*wild);
    EXPECT_EQ(animals.next, 1u);
    EXPECT_EQ(wild->GetOwnStateFn(), &CCharaBase::IdleState);
    Frames(16);
    EXPECT_EQ(animals.next, 1u);
    const float x0 = wild->GetPosition().x;
    Frame(*wild);
    EXPECT_EQ(wild->GetOwnStateFn(), &CCharaBase::WalkState);
    EXPECT_EQ(wild->GetLastDirection(), 3);
    // A walk step is a third of the speed factor 0.8; the 15 units take about 57 frames, within
    // the limit of 80 below.
    EXPECT_NEAR(wild->GetStepSpeed(), 0.26667f, 1e-4f);
    EXPECT_NEAR(wild->GetYaw(), std::numbers::pi_v<float> / 2.0f, 1e-5f);
    EXPECT_NEAR(wild->GetTargetPosition().x(), x0 + 15.0f, 1e-4f);
    EXPECT_EQ(Playing(*wild), "mf_294");
    for (int i = 0; i < 80 && wild->GetOwnStateFn() == &CCharaBase::WalkState; ++i) Frame(*wild);
    EXPECT_EQ(wild->GetOwnStateFn(), &CCharaBase::IdleState);
    EXPECT_NEAR(wild->GetPosition().x, x0 + 15.0f, 0.3f);

    const float z0 = wild->GetPosition().z;
    Frames(17);
    EXPECT_EQ(wild->GetLastDirection(), 0);
    EXPECT_EQ(animals.next, 8u);
    for (int i = 0; i < 400 && wild->GetOwnStateFn() == &CCharaBase::WalkState; ++i) Frame(*wild);
    EXPECT_EQ(wild->GetOwnStateFn(), &CCharaBase::IdleState);
    const Eigen::Vector4f area = wild->GetArea();
    EXPECT_LE(wild->GetPosition().z, area.y() + area.w());
    // From home the edge is 31.25 units off, so the walk must stop far short of the 98 drawn.
    EXPECT_LT(wild->GetPosition().z, z0 + 98.0f - 60.0f);
}

TEST_F(WildTwin, AWalkEndsAtAnObstacle)
{
    // The collision lists are shared between tests, so whatever is left in them is dropped here,
    // and the local wall is dropped at the end.
    CHit::ClearAllLists();
    CWildAnimal* wild = MakeWild(84);
    ASSERT_NE(wild, nullptr);
    const float x0 = wild->GetPosition().x;
    const float z0 = wild->GetPosition().z;
    // The wall stands 8 units ahead, before both the drawn target at 20 + 5 and the edge of the
    // square at 31.25, so neither of those can be what ends the walk.
    const float wallX = x0 + 8.0f;
    pel::ctc::Writer w;
    w.AddAttr("COL_WALL_NORMAL");
    pel::ctc::Part part;
    pel::ctc::AddQuad(part, {wallX, -10, z0 - 50}, {wallX, -10, z0 + 50}, {wallX, 50, z0 + 50}, {wallX, 50, z0 - 50}, 0);
    w.AddPart(part);
    const std::vector<uint8_t> image = w.Build();
    CHit wall;
    ASSERT_TRUE(wall.Init(image.data(), image.size(), 11, 0, 0));

    animals.draws = {1, 3, 20};
    Frames(17);
    ASSERT_EQ(wild->GetOwnStateFn(), &CCharaBase::WalkState);
    for (int i = 0; i < 200 && wild->GetOwnStateFn() == &CCharaBase::WalkState; ++i) Frame(*wild);
    EXPECT_EQ(wild->GetOwnStateFn(), &CCharaBase::IdleState);
    EXPECT_LT(wild->GetPosition().x, wallX);
    EXPECT_LT(wild->GetPosition().x, x0 + 20.0f - 5.0f);
    CHit::ClearAllLists();
}

TEST_F(WildTwin, ANearPlayerMakesItCryOnceAndRunToItsFleePoint)
{
    CPlayer* player = charatest::SpawnPlayer();
    ASSERT_NE(player, nullptr);
    CWildAnimal* wild = MakeWild(84);
    ASSERT_NE(wild, nullptr);
    // The distance that alarms it lies between 40, where it stays idle, and 29.
    player->SetPosition({wild->GetPosition().x + 40.0f, 0.0f, wild->GetPosition().z, 1.0f});
    Frame(*wild);
    EXPECT_EQ(wild->GetOwnStateFn(), &CCharaBase::IdleState);
    player->SetPosition({wild->GetPosition().x + 29.0f, 0.0f, wild->GetPosition().z, 1.0f});
    Frame(*wild);
    EXPECT_EQ(wild->GetOwnStateFn(), CCharaBase::State(&CWildAnimal::FleeState));
    // Flight uses the full factor of 0.8 per frame, three times the walking step.
    EXPECT_NEAR(wild->GetStepSpeed(), 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(Speed(*wild), 2.0f);
    Frames(2);
    EXPECT_EQ(sound.played, std::vector<uint32_t>{0x40079u});
    // Out of its square and on to the flee point, where it hides.
    const Eigen::Vector3f flee = wild->GetFleePoint();
    const Eigen::Vector4f area = wild->GetArea();
    EXPECT_LT(flee.z(), area.y()) << "the flee point lies outside the square";
    // Reaching the flee point hides the root node, which ends the loop; the limit guards against
    // an animal that doesn't arrive.
    for (int i = 0; i < 200 && pel::IsNodeVisible(wild->GetNode(0), false); ++i) Frame(*wild);
    EXPECT_FALSE(pel::IsNodeVisible(wild->GetNode(0), false));
    const CharaVector& at = wild->GetPosition();
    EXPECT_NEAR(at.x, flee.x(), 1.0f);
    EXPECT_NEAR(at.z, flee.z(), 1.0f);
    EXPECT_EQ(sound.played.size(), 1u);

    // Removed, it runs no state.
    wild->SetRemoved(true);
    const float x = wild->GetPosition().x;
    Frames(3);
    EXPECT_FLOAT_EQ(wild->GetPosition().x, x);
}

TEST_F(WildTwin, AnUnknownCodeTakesTheMotionsOfCode85)
{
    // The files written are those of code 85, so the stray finds its motions only by taking that
    // code's list. Having no places of its own, it keeps both points at zero.
    WriteAnimal(88, CWildAnimal::MotionFilesOf(85));
    CWildAnimal stray(88, 0, nullptr, 2);
    EXPECT_EQ(MotionName(stray, 0), "mf_295");
    EXPECT_EQ(MotionName(stray, 1), "mf_296");
    EXPECT_EQ(stray.GetHomePoint(), Eigen::Vector3f::Zero());
    EXPECT_EQ(stray.GetFleePoint(), Eigen::Vector3f::Zero());
}

} // namespace animaltest
