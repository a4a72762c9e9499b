/*
 * Runs the firework and shooting-star managers one frame at a time over a small effect field, a
 * recording sound system and a scripted pad, and checks what happens on which frame. A test
 * creates a manager, scripts the coming random draws, advances frames through the fixture, then
 * reads back the manager's objects, their effects, and the sounds or rumble. A script has to be in
 * place just before the frame that draws from it, because its values are used in order. Two tests
 * also step the field scene, which waits for the fireworks to end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "effect/ceffectmng.h"
#include "game/field/cobjfireworksmng.h"
#include "game/field/cobjstarmng.h"
#include "platform/input/pinput.h"
#include "rules/map/mapscene.h"
#include "rules/state/farmmaindata.h"
#include "skyfixture.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace skyshowtest {

using skytest::EffectSpec;
using R = skytest::ScriptedRandom;
using F = CObjFireWorksBase;

constexpr const char* kStar = CObjStarBase::kEffect;

// The sound system as the fireworks use it: every play and stop noted.
class RecordedSounds : public pel::CCrossSound {
public:
    struct Played {
        uint32_t id;
        int category;
        uint8_t flags;
        uint32_t handle;
        int frame;
    };
    // Registers itself as the global sound system and clears that on destruction, so two recorders
    // must not be alive at once.
    RecordedSounds() { pel::SetSoundSystem(this); }
    ~RecordedSounds() override { pel::SetSoundSystem(nullptr); }
    uint32_t Play(uint32_t soundId, int category, uint8_t flags) override
    {
        // Handles count up from 1, so a test can read a handle of 0 as no sound held. The frame is
        // whatever the fixture last wrote to `frame`.
        played.push_back({soundId, category, flags, ++m_handle, frame});
        return m_handle;
    }
    bool StopByHandle(uint32_t handle, float seconds) override
    {
        stopped.emplace_back(handle, seconds);
        return true;
    }
    size_t Count(uint32_t id, int atFrame) const
    {
        size_t n = 0;
        for (const Played& p : played) n += p.id == id && p.frame == atFrame ? 1 : 0;
        return n;
    }
    std::vector<Played> played;
    std::vector<std::pair<uint32_t, float>> stopped;
    int frame = 0;

private:
    uint32_t m_handle = 0;
};

// Three firework effects whose register 0 is `registers`, ending after
// `life` frames, and the star's.
std::vector<EffectSpec> SkyEffects(std::array<float, 3> registers, int32_t life, int32_t starLife = 200)
{
    return {{"environ_009_fireworks1", life, registers[0]},
            {"environ_009_fireworks2", life, registers[1]},
            {"environ_009_fireworks3", life, registers[2]},
            {kStar, starLife}};
}

// The shows over the field's effects, the sound system and a pad that
// rumbles; each frame the shows, then the effects, as the main game runs them.
class SkyShow : public ::testing::Test {
protected:
    explicit SkyShow(std::vector<EffectSpec> effects = SkyEffects({20.0f, 12.0f, 4.0f}, 40)) : game(effects)
    {
        ResetGameSoundState();
        input.SetPad(0, true);
        peripheral.GetPadState(0)->SetConnected(true);
    }
    ~SkyShow() override
    {
        // The managers go first, while the effects and the recorder they act on still exist:
        // members are destroyed after this body. A test may have destroyed its manager already or
        // never made one.
        CObjFireWorksMng::Command(CObjFireWorksMng::kDestroy);
        DeleteStarManager();
        ResetGameSoundState();
    }

    // Frames 1, 2, ... of the managers.
    void Frame(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            // The recorder gets the new number before the managers run, so that what they play is
            // stamped with this frame.
            sounds.frame = ++frame;
            UpdateUiSeHistory();
            if (CObjFireWorksMng* f = CObjFireWorksMng::GetInstance()) f->Update(1.0f / 60.0f);
            if (CObjStarMng* s = CObjStarMng::GetInstance()) s->Update(1.0f / 60.0f);
            UpdateEffects(1.0f);
        }
    }
    static CObjFireWorksMng& Fireworks()
    {
        // The returned reference dies with kDestroy; after that a test has to ask GetInstance
        // again.
        CObjFireWorksMng::Command(CObjFireWorksMng::kCreate);
        return *CObjFireWorksMng::GetInstance();
    }
    static pel::CTPeater* EffectOf(const std::optional<int32_t>& id)
    {
        return id ? FindEffectById(nullptr, *id) : nullptr;
    }

    skytest::FieldGame game;
    RecordedSounds sounds;
    pel::platform::ScriptedInput input;
    // Installs the scripted backend for the fixture's lifetime. The scope is declared after
    // `input` and so destroyed before it, which clears the global pointer while the backend still
    // exists.
    struct InputScope {
        explicit InputScope(pel::platform::ScriptedInput* backend) { pel::platform::SetInputBackend(backend); }
        ~InputScope() { pel::platform::SetInputBackend(nullptr); }
    } inputScope{&input};
    pel::CPeripheral peripheral;
    R random;
    int frame = 0;
};

// ---- fireworks ----

TEST_F(SkyShow, TheFirstVolleyIsOneBigFireworkAtTheBasePointOnThe31stUpdate)
{
    CObjFireWorksMng& mng = Fireworks();
    EXPECT_TRUE(mng.IsLaunching());
    // The first draw is the delay, where 10 gives 40 + 10 = 50; the second is the variant, where 1
    // picks the second effect. The first firework draws no column, yet leaves 3 as the last one.
    random.values = {R::Below(10, 60), R::Below(1, 3), R::Below(0, 5)};
    Frame(30);
    EXPECT_TRUE(mng.GetFireworks().empty());
    EXPECT_FALSE(mng.IsRocketRunning());
    Frame();
    ASSERT_EQ(mng.GetFireworks().size(), 1u);
    const F& f = *mng.GetFireworks()[0];
    EXPECT_TRUE(f.IsFirst());
    EXPECT_EQ(f.GetState(), F::kFlying);
    EXPECT_EQ(f.GetSize(), 5.0f);
    EXPECT_EQ(f.GetVariant(), 1);
    EXPECT_TRUE(f.GetLaunchPosition().isApprox(Eigen::Vector3f(-17.5f, 0.0f, -1020.0f)));
    EXPECT_EQ(mng.GetVolleyDelay(), 50);
    EXPECT_EQ(mng.GetLastColumn(), 3);
    const pel::CTPeater* effect = EffectOf(f.GetEffectId());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetResource()->GetName(), "environ_009_fireworks2");
    EXPECT_TRUE(effect->basePosition.isApprox(f.GetLaunchPosition()));
    EXPECT_TRUE(effect->worldScale.isApprox(Eigen::Vector3f::Constant(5.0f)));
    EXPECT_EQ(effect->colour.r, 1.0f);
    ASSERT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(sounds.played[0].id, SE_FIREWORK_RISE);
    EXPECT_EQ(sounds.played[0].category, 1);
    EXPECT_EQ(sounds.played[0].flags, 0);
    EXPECT_EQ(f.GetSoundHandle(), sounds.played[0].handle);
    EXPECT_TRUE(mng.IsRocketRunning());
}

TEST_F(SkyShow, LaterVolleysHoldOneToFourAndNoColumnEqualsOrNeighboursThePrevious)
{
    CObjFireWorksMng& mng = Fireworks();
    std::vector<int> columns;
    std::vector<int> volleys;
    int32_t launched = 0;
    for (int i = 0; i < 6000; ++i) {
        Frame();
        const auto& list = mng.GetFireworks();
        // The launched count is a running total and a whole volley is added at once, so the
        // difference is the volley's size and its fireworks are the last ones in the list.
        const int32_t made = mng.GetLaunchedCount() - launched;
        if (made == 0) continue;
        volleys.push_back(made);
        launched = mng.GetLaunchedCount();
        for (size_t k = list.size() - static_cast<size_t>(made); k < list.size(); ++k) {
            if (list[k]->IsFirst()) continue;
            // The offset within a column is below 30 either way.
            const float x = list[k]->GetLaunchPosition().x() + 17.5f;
            // Columns are 60 apart with column 4 at the base point: an offset of -240 gives
            // floor(-210 / 60) + 4 = 0, and -120 gives floor(-90 / 60) + 4 = 2.
            columns.push_back(static_cast<int>(std::floor((x + 30.0f) / 60.0f)) + 4);
            const float z = list[k]->GetLaunchPosition().z();
            EXPECT_GE(z, -1140.0f);
            EXPECT_LT(z, -900.0f);
        }
    }
    // The longest delay is 40 + 59 = 99, so a volley comes at least every 100 updates, about 59 in
    // 6000.
    ASSERT_GT(volleys.size(), 50u);
    EXPECT_EQ(volleys[0], 1);
    int seen[5] = {};
    for (int n : volleys) {
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 4);
        ++seen[n];
    }
    for (int n = 1; n <= 4; ++n) EXPECT_GT(seen[n], 0) << n;
    int previous = 3;
    for (int c : columns) {
        ASSERT_GE(c, 0);
        ASSERT_LT(c, CObjFireWorksMng::kColumns);
        EXPECT_GT(std::abs(c - previous), 1);
        previous = c;
    }
}

TEST_F(SkyShow, ManyBurstsInOneFrameSoundOnceTheOthersKeepNoHandle)
{
    CObjFireWorksMng& mng = Fireworks();
    // Frame 31: the first volley; frame 72: three fireworks of variants 0,
    // 1, 2 launched 8 frames apart, whose registers (20, 12, 4) bring all
    // three bursts to frame 92.
    random.values = {R::Below(0, 60), R::Below(0, 3), R::Below(0, 5), 0u};
    // Stops one frame short, because the volley on frame 72 (31 + delay 40 + 1) reads the script
    // set next.
    Frame(71);
    const uint32_t m3 = R::Mantissa(3.0f);
    // The delay and the volley's size come first. Then each firework draws its variant, its
    // column, three values that leave it at the column's centre, and one more. The first one's
    // column 3 equals the last column and is drawn again as 0; 2 and 4 are then far enough from
    // the column before them.
    random.values = {R::Below(0, 60), R::Mantissa(1.5f), R::Below(0, 3), R::Below(3, 9), R::Below(0, 9), m3, m3, m3,
                     R::Below(0, 5),  R::Below(1, 3),    R::Below(2, 9), m3, m3, m3, R::Below(0, 5),
                     R::Below(2, 3),  R::Below(4, 9),    m3, m3, m3, R::Below(0, 5)};
    Frame();
    ASSERT_EQ(mng.GetLaunchedCount(), 4);
    const auto volley = std::vector<std::shared_ptr<F>>(mng.GetFireworks().end() - 3, mng.GetFireworks().end());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(volley[size_t(i)]->GetVariant(), i);
        EXPECT_EQ(volley[size_t(i)]->GetLaunchPosition().x(), -17.5f + (std::array{-240.0f, -120.0f, 0.0f})[size_t(i)]);
    }
    EXPECT_EQ(mng.GetLastColumn(), 4);
    // Runs to frame 88, when the last of the three rises; the bursts are then due on 72 + 20, 80 +
    // 12 and 88 + 4.
    Frame(16);
    EXPECT_EQ(sounds.Count(SE_FIREWORK_RISE, 72) + sounds.Count(SE_FIREWORK_RISE, 80) + sounds.Count(SE_FIREWORK_RISE, 88), 3u);
    Frame(3);
    for (const auto& f : volley) EXPECT_FALSE(f->HasBurst());
    Frame();
    EXPECT_EQ(sounds.Count(SE_FIREWORK_BURST, 92), 1u);
    for (const auto& f : volley) EXPECT_TRUE(f->HasBurst());
    // The first in the list gets the single burst sound. The others have given up their rising
    // sound and hold 0, which the recorder does not hand out.
    EXPECT_NE(volley[0]->GetSoundHandle(), 0u);
    EXPECT_EQ(volley[1]->GetSoundHandle(), 0u);
    EXPECT_EQ(volley[2]->GetSoundHandle(), 0u);
    // Each rising sound was stopped in a tenth of a second.
    size_t risesStopped = 0;
    for (const auto& [handle, seconds] : sounds.stopped) {
        for (const RecordedSounds::Played& p : sounds.played) {
            risesStopped += p.handle == handle && p.id == SE_FIREWORK_RISE && p.frame >= 72 && seconds == 0.1f ? 1 : 0;
        }
    }
    EXPECT_EQ(risesStopped, 3u);
}

class FireworkBurst : public SkyShow, public ::testing::WithParamInterface<std::pair<float, int>> {
protected:
    // All three effects get the same register, so the drawn variant does not matter, and a life of
    // 200 frames keeps the effect going past the latest burst, on flight frame 60.
    FireworkBurst() : SkyShow(SkyEffects({GetParam().first, GetParam().first, GetParam().first}, 200)) {}
};

// Register 0 is a whole frame count; the first firework (size 5) bursts by
// frame 60 of its flight whatever its effect says.
TEST_P(FireworkBurst, TheBurstComesOnTheFlightFrameOfRegisterZero)
{
    const auto [value, burstFrame] = GetParam();
    CObjFireWorksMng& mng = Fireworks();
    random.values = {R::Below(0, 60), R::Below(0, 3), R::Below(0, 5)};
    Frame(31);
    ASSERT_EQ(mng.GetFireworks().size(), 1u);
    const F& f = *mng.GetFireworks()[0];
    EXPECT_EQ(EffectOf(f.GetEffectId())->registers[0].x(), std::min(value, 60.0f));
    // For a burst on flight frame 1 this runs no frame, so the check falls on the launch update
    // itself, which must not burst.
    Frame(burstFrame - 1);
    EXPECT_FALSE(f.HasBurst());
    Frame();
    EXPECT_TRUE(f.HasBurst());
    EXPECT_EQ(sounds.Count(SE_FIREWORK_BURST, 31 + burstFrame), 1u);
    ASSERT_FALSE(sounds.stopped.empty());
    EXPECT_EQ(sounds.stopped.back(), std::make_pair(sounds.played[0].handle, 0.1f));
}
// A register of 0 bursts on the first flight frame, 45.7 is cut down to 45, and 90 is held to 60.
INSTANTIATE_TEST_SUITE_P(Registers, FireworkBurst,
                         ::testing::Values(std::pair{0.0f, 1}, std::pair{45.7f, 45}, std::pair{90.0f, 60}));

TEST_F(SkyShow, ThePadRumblesOnThe21stUpdateAfterTheBurst)
{
    CObjFireWorksMng& mng = Fireworks();
    random.values = {R::Below(0, 60), R::Below(2, 3), R::Below(0, 5)};
    Frame(31 + 4); // register 4: the burst on frame 35
    ASSERT_TRUE(mng.GetFireworks()[0]->HasBurst());
    // The call count is the baseline: it has to stand still through frame 55, 20 frames after the
    // burst, and rise on 56.
    const int calls = input.GetRumble(0).calls;
    Frame(20);
    EXPECT_EQ(input.GetRumble(0).calls, calls);
    EXPECT_FALSE(peripheral.GetPadState(0)->IsRumbleActive());
    Frame();
    EXPECT_GT(input.GetRumble(0).calls, calls);
    EXPECT_EQ(input.GetRumble(0).left, 10000);
    EXPECT_EQ(input.GetRumble(0).right, 0);
    int updates = 0;
    // Frame does not update the peripheral, so the rumble stays active until this loop counts it
    // down; the bound of 100 ends the loop should it never stop.
    while (peripheral.GetPadState(0)->IsRumbleActive() && updates < 100) {
        peripheral.Update();
        ++updates;
    }
    EXPECT_EQ(updates, 11) << "10 frames";
    const int after = input.GetRumble(0).calls;
    Frame(10);
    EXPECT_EQ(input.GetRumble(0).calls, after) << "once";
}

TEST_F(SkyShow, StoppedLaunchingLetsTheFireworksInTheAirFinishAndResumesAtTheNextDelay)
{
    CObjFireWorksMng& mng = Fireworks();
    random.values = {R::Below(0, 60), R::Below(0, 3), R::Below(0, 5)};
    Frame(31);
    CObjFireWorksMng::Command(CObjFireWorksMng::kStopLaunching);
    EXPECT_FALSE(mng.IsLaunching());
    // The delay keeps running while launching is stopped, and its end draws the next one, here 40
    // + 20, without a launch.
    random.values = {R::Below(20, 60)}; // frame 72 draws the next delay, 60
    Frame(41);
    EXPECT_EQ(mng.GetLaunchedCount(), 1);
    EXPECT_EQ(mng.GetVolleyDelay(), 60);
    // The one in the air ends with its effect (40 frames), fades and goes.
    ASSERT_EQ(mng.GetFireworks().size(), 1u);
    // Fading lasts one update here and still counts as running, so the manager reports a rocket
    // until frame 73.
    EXPECT_EQ(mng.GetFireworks()[0]->GetState(), F::kFading);
    EXPECT_TRUE(mng.IsRocketRunning());
    Frame();
    EXPECT_TRUE(mng.GetFireworks().empty());
    EXPECT_FALSE(mng.IsRocketRunning());
    CObjFireWorksMng::Command(CObjFireWorksMng::kStartLaunching);
    // The start command does not restart the delay drawn on frame 72: the launch is due on 72 + 60
    // + 1 = 133, and these frames end on 132.
    Frame(59);
    EXPECT_EQ(mng.GetLaunchedCount(), 1);
    Frame();
    EXPECT_GT(mng.GetLaunchedCount(), 1);
}

TEST_F(SkyShow, AFireworkWithoutItsEffectFadesAndFinishes)
{
    // Takes the fixture's effect manager out of the list, so that the launch meets `bare`, which
    // has no effects.
    game.mng.RemoveFromList();
    skytest::FieldGame bare({});
    CObjFireWorksMng& mng = Fireworks();
    random.values = {R::Below(0, 60), R::Below(0, 3), R::Below(0, 5)};
    Frame(31);
    ASSERT_EQ(mng.GetFireworks().size(), 1u);
    std::shared_ptr<F> f = mng.GetFireworks()[0];
    EXPECT_FALSE(f->GetEffectId().has_value());
    Frame();
    EXPECT_EQ(f->GetState(), F::kFading);
    Frame();
    EXPECT_TRUE(f->IsFinished());
    EXPECT_TRUE(mng.GetFireworks().empty());
}

TEST_F(SkyShow, DeletingTheManagerEndsTheEffectsOfItsFireworks)
{
    CObjFireWorksMng& mng = Fireworks();
    size_t flying = 0;
    while (flying < 2 && frame < 2000) {
        Frame();
        flying = 0;
        for (const auto& f : mng.GetFireworks()) flying += EffectOf(f->GetEffectId()) != nullptr ? 1 : 0;
    }
    ASSERT_EQ(flying, 2u);
    const size_t stops = sounds.stopped.size();
    CObjFireWorksMng::Command(CObjFireWorksMng::kDestroy);
    EXPECT_EQ(CObjFireWorksMng::GetInstance(), nullptr);
    for (const char* name : {"environ_009_fireworks1", "environ_009_fireworks2", "environ_009_fireworks3"}) {
        EXPECT_EQ(game.Running(name), 0u) << name;
    }
    EXPECT_EQ(sounds.stopped.size(), stops) << "their sounds play on";
}

// ---- the field scene's wait for the fireworks ----

TEST_F(SkyShow, TheFieldSceneWaitsUntilEveryFireworkHasFinished)
{
    FARMMAIN::FarmMainData data;
    FARMMAIN::MAP::MapScene scene(&data);
    CObjFireWorksMng& mng = Fireworks();
    random.values = {R::Below(0, 60), R::Below(0, 3), R::Below(0, 5)};
    Frame(31);
    // With launching left on, new volleys could keep a rocket running and the wait would outlast
    // the first firework.
    mng.SetLaunching(false);
    scene.WaitFireworks();
    int waited = 0;
    // The scene steps before the managers, so it sees the state left by the previous frame, and no
    // further frame is run once the wait is over.
    while (scene.GetRequestCode() == FARMMAIN::MAP::kRequestFireworks && waited < 200) {
        (void)scene.Step();
        ++waited;
        if (scene.GetRequestCode() == FARMMAIN::MAP::kRequestFireworks) {
            EXPECT_TRUE(mng.IsRocketRunning());
            Frame();
        }
    }
    EXPECT_FALSE(mng.IsRocketRunning());
    // The firework launched on frame 31 is gone on frame 73, 42 frames later, as in the test that
    // stops launching.
    EXPECT_GT(waited, 40) << "not before the firework ended";
    EXPECT_LT(waited, 200);
}

TEST_F(SkyShow, AStoppedEffectManagerEndsTheWaitAtItsNextCheck)
{
    FARMMAIN::FarmMainData data;
    FARMMAIN::MAP::MapScene scene(&data);
    CObjFireWorksMng& mng = Fireworks();
    random.values = {R::Below(0, 60), R::Below(0, 3), R::Below(0, 5)};
    Frame(31);
    scene.WaitFireworks();
    (void)scene.Step();
    ASSERT_EQ(scene.GetRequestCode(), FARMMAIN::MAP::kRequestFireworks);
    // Launching stays on and the firework stays in the list, so it is the stopped flag alone that
    // makes IsRocketRunning false; no frame is run in between.
    game.mng.m_stopped = 1;
    EXPECT_FALSE(mng.IsRocketRunning());
    (void)scene.Step();
    EXPECT_NE(scene.GetRequestCode(), FARMMAIN::MAP::kRequestFireworks);
    ASSERT_EQ(mng.GetFireworks().size(), 1u) << "the firework stays as it is";
    EXPECT_FALSE(mng.GetFireworks()[0]->IsFinished());
}

// ---- shooting stars ----

TEST_F(SkyShow, TheFirstStarWaitsSixFramesThenGlidesDownOver110)
{
    CObjStarMng::Create();
    CObjStarMng& mng = *CObjStarMng::GetInstance();
    random.values = {R::Below(0, 120), R::Below(0, 5)};
    Frame(31);
    ASSERT_EQ(mng.GetStars().size(), 1u);
    std::shared_ptr<CObjStarBase> star = mng.GetStars()[0];
    EXPECT_EQ(star->GetState(), CObjStarBase::kGliding);
    const Eigen::Vector3f start(239.5f, 170.0f, -620.0f);
    EXPECT_TRUE(star->GetLaunchPosition().isApprox(start));
    pel::CTPeater* effect = EffectOf(star->GetEffectId());
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->basePosition.isApprox(start));
    EXPECT_TRUE(effect->worldScale.isApprox(Eigen::Vector3f::Constant(6.0f)));
    EXPECT_EQ(effect->rotation.z(), 25.0f);
    EXPECT_EQ(effect->colour.g, 1.0f);

    // Frames 32 to 37 are the wait; the first step, 1/110 of the glide, comes on frame 38.
    Frame(6);
    EXPECT_TRUE(effect->basePosition.isApprox(start));
    Frame();
    EXPECT_TRUE(effect->basePosition.isApprox(start + CObjStarBase::GlideVector() / 110.0f));
    // Makes 55 steps in all, half of the 110. The next 55 end the glide on frame 147, and ten more
    // must leave the star in place.
    Frame(54);
    EXPECT_TRUE(effect->basePosition.isApprox(start + CObjStarBase::GlideVector() * 0.5f, 1e-4f));
    Frame(55);
    EXPECT_TRUE(effect->basePosition.isApprox(start + CObjStarBase::GlideVector(), 1e-4f));
    Frame(10);
    EXPECT_TRUE(effect->basePosition.isApprox(start + CObjStarBase::GlideVector(), 1e-4f));
    EXPECT_FALSE(star->IsFinished());

    // The star's effect ends after 200 frames; the star on the next update.
    while (FindEffectById(nullptr, *star->GetEffectId()) != nullptr && frame < 400) Frame();
    // Frame runs the managers before the effects, so the star can notice the end of its effect
    // only on the following update.
    EXPECT_FALSE(star->IsFinished());
    Frame();
    EXPECT_TRUE(star->IsFinished());
    EXPECT_TRUE(mng.GetStars().empty() || mng.GetStars()[0] != star);
}

TEST_F(SkyShow, LaterStarsComeOneToThreeAroundTheBaseAndDeletingEndsThem)
{
    CObjStarMng::Create();
    CObjStarMng& mng = *CObjStarMng::GetInstance();
    std::vector<int> volleys;
    int32_t launched = 0;
    for (int i = 0; i < 12000; ++i) {
        Frame();
        const int32_t made = mng.GetLaunchedCount() - launched;
        if (made == 0) continue;
        volleys.push_back(made);
        launched = mng.GetLaunchedCount();
        const auto& stars = mng.GetStars();
        for (size_t k = stars.size() - static_cast<size_t>(made); k < stars.size(); ++k) {
            // The first star has an offset of zero, which lies inside these bounds, so it needs no
            // exception as the first firework does.
            const Eigen::Vector3f at = stars[k]->GetLaunchPosition() - Eigen::Vector3f(239.5f, 170.0f, -620.0f);
            EXPECT_GE(at.x(), -270.0f);
            EXPECT_LT(at.x(), 270.0f);
            EXPECT_GE(at.y(), -40.0f);
            EXPECT_LT(at.y(), 40.0f);
            EXPECT_GE(at.z(), -60.0f);
            EXPECT_LT(at.z(), 60.0f);
        }
    }
    // The delay is 120 plus a draw below 120, so a volley comes at least every 240 updates, about
    // 49 in 12000.
    ASSERT_GT(volleys.size(), 30u);
    EXPECT_EQ(volleys[0], 1);
    for (int n : volleys) {
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 3);
    }
    ASSERT_FALSE(mng.GetStars().empty());
    DeleteStarManager();
    EXPECT_EQ(game.Running(kStar), 0u);
}

TEST_F(SkyShow, AStarColumnIsDrawnAgainUntilItIsNeitherTheLastNorBesideIt)
{
    CObjStarMng::Create();
    CObjStarMng& mng = *CObjStarMng::GetInstance();
    random.values = {R::Below(0, 120), R::Below(0, 5), 0u};
    Frame(31);
    ASSERT_EQ(mng.GetLaunchedCount(), 1);
    const uint32_t m3 = R::Mantissa(3.0f);
    // After the delay and the volley's size, the first star draws 3, 2 and 4, each equal to or
    // beside the last column 3, then takes 1. The second takes 4 at once. The third draws 4, 5 and
    // 3, too near to 4, then takes 6.
    random.values = {R::Below(0, 120), R::Mantissa(1.75f),
                     R::Below(3, 7), R::Below(2, 7), R::Below(4, 7), R::Below(1, 7), m3, m3, m3, R::Below(0, 5),
                     R::Below(4, 7), m3, m3, m3, R::Below(0, 5),
                     R::Below(4, 7), R::Below(5, 7), R::Below(3, 7), R::Below(6, 7), m3, m3, m3, R::Below(0, 5)};
    Frame(120);
    EXPECT_EQ(mng.GetLaunchedCount(), 1);
    Frame();
    ASSERT_EQ(mng.GetLaunchedCount(), 4);
    EXPECT_EQ(mng.GetLastColumn(), 6);
    const auto& stars = mng.GetStars();
    ASSERT_GE(stars.size(), 3u);
    const std::vector<float> xs{239.5f - 160.0f, 239.5f + 8.0f, 239.5f + 240.0f};
    for (size_t i = 0; i < 3; ++i) {
        const CObjStarBase& star = *stars[stars.size() - 3 + i];
        EXPECT_TRUE(star.GetLaunchPosition().isApprox(Eigen::Vector3f(xs[i], 170.0f, -620.0f))) << i;
        // The stars start 8 frames apart and the launching update has already taken one off: -1, 7
        // and 15. The index is unsigned, so 8 * 0 - 1 would wrap, hence the separate case for the
        // first.
        EXPECT_EQ(star.GetLaunchDelay(), i == 0 ? -1 : int32_t(8 * i - 1));
    }
}

} // namespace skyshowtest
