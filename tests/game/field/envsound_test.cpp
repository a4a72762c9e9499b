/*
 * Follows ambient sound from an area record to the voice that plays it. Desc and MakeArea turn a
 * description into record bytes and a SoundArea; SetActiveAreas gives each audible area an
 * emitter, Update moves its fader and volume, and the rig's Cycle carries the result to a
 * recording sound kit. The order matters: finished emitters are dropped only by the next
 * SetActiveAreas, and a queued volume arrives only with the next Cycle. The emitters also read the
 * clock, the music volume and the player, which the fixture provides.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <memory>
#include <string>
#include <vector>

#include "ambientsoundrig.h"
#include "game/chara/spawnplayer.h"
#include "game/field/cenvsoundmng.h"
#include "game/field/ctaskbg.h"
#include "geom/mathkit.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livescenestate.h"
#include "scenedata/scenedatawriter.h"
#include "storage/playdata/cplaydata.h"
#include "sys/base/logcapture.h"

namespace {

namespace sw = pel::scenew;
using ambienttest::kWaterFallSound;

// The allowed height difference between listener and area centre: 20 units still count as inside,
// 21 do not.
constexpr float kTolerance = 20.0f;

sw::SoundAreaDesc Desc(uint16_t kind, std::array<float, 3> centre = {0, 0, 0}, float half = 10.0f, int16_t shape = 0)
{
    sw::SoundAreaDesc d;
    d.centre = centre;
    d.halfX = half;
    d.halfZ = half;
    d.shape = shape;
    d.soundKind = kind;
    return d;
}

// Gives null when the record is refused. Each call makes a new area object, and emitters are
// matched to the object, not to its contents, so a test has to hold on to one area to stay in it.
std::shared_ptr<const SoundArea> MakeArea(const sw::SoundAreaDesc& d)
{
    const std::vector<uint8_t> bytes = sw::SoundPayload(d);
    return CreateSoundArea(bytes, {});
}

// A live record for the season and hour, the play data for the music
// volume, a player, the sound system over the recording kit, a manager.
class EnvSoundTest : public ::testing::Test {
protected:
    // data is declared before live, which needs its pointer. The clock starts at a summer noon,
    // when even the time-limited areas are heard.
    EnvSoundTest() : data(std::make_unique<FARMMAIN::FarmMainData>()), live(data.get())
    {
        SetSceneGameState(&state);
        Clock(FARMMAIN::kSummer, 3, 12, 0);
        player->SetPosition({0.0f, 0.0f, 0.0f});
    }
    ~EnvSoundTest() override
    {
        // The manager stops its voices when it is deleted, so it goes while the sound rig still
        // exists.
        mng.reset();
        SetSceneGameState(nullptr);
    }

    // Days count from zero and an area reads the clock when it is made, so call this before
    // MakeArea.
    void Clock(int32_t season, int32_t day, int hour, int minute)
    {
        data->calendar.season = season;
        data->calendar.day = day;
        data->calendar.hour = uint8_t(hour);
        data->calendar.minute = uint8_t(minute);
    }
    // One frame: the manager and then the audio cycle.
    void Frame(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            mng->Update(1.0f / 60.0f);
            rig.Cycle();
        }
    }
    // The player stands in `areas` for `n` frames.
    void Stay(const SoundAreaList& areas, int n)
    {
        for (int i = 0; i < n; ++i) {
            // The list is handed over in each frame even if unchanged, since this call also
            // starts, turns round and drops emitters.
            mng->SetActiveAreas(areas);
            Frame();
        }
    }
    // Uses EXPECT because the fatal ASSERT macros work only in functions returning void; a wrong
    // count is reported but does not stop the test. The reference holds until a later
    // SetActiveAreas drops the emitter.
    CEnvSoundBase& Only()
    {
        EXPECT_EQ(mng->GetEmitters().size(), 1u);
        return *mng->GetEmitters().front();
    }

    std::unique_ptr<FARMMAIN::FarmMainData> data;
    FARMMAIN::ScopedLiveGame live;
    FARMMAIN::LiveSceneGameState state;
    CPlaydata playdata;
    charatest::ActivePlayer<> player;
    ambienttest::AmbientSoundRig rig;
    std::unique_ptr<CEnvSoundMng> mng = std::make_unique<CEnvSoundMng>();
};

TEST_F(EnvSoundTest, RecordsGiveTheAreaItsSizesAndFlags)
{
    sw::SoundAreaDesc d = Desc(1, {10, 0, 20});
    d.halfX = 5;
    d.halfZ = 3;
    d.angleDegrees = 90;
    const auto a = MakeArea(d);
    ASSERT_NE(a, nullptr);
    // The radius reaches the corner of the box: sqrt(5 * 5 + 3 * 3) = sqrt(34).
    EXPECT_FLOAT_EQ(a->GetRadius(), std::sqrt(34.0f));
    EXPECT_TRUE(a->IsAttenuated());
    EXPECT_FALSE(a->IsTimeLimited());
    EXPECT_TRUE(a->IsAudible());
    EXPECT_FLOAT_EQ(a->GetAngle(), std::numbers::pi_v<float> / 2);
    EXPECT_EQ(a->GetCentre().z, 20.0f);

    // With this field filled, a kind read wider than 16 bits would no longer be 1, and the
    // attenuation that hangs on it would be lost.
    d.unread34 = 0xFFFF;
    EXPECT_EQ(MakeArea(d)->GetSoundKind(), 1) << "the kind is 16 bits";
    EXPECT_TRUE(MakeArea(d)->IsAttenuated());

    std::vector<uint8_t> bytes = sw::SoundPayload(d);
    // One byte less than a full record is enough for a refusal.
    bytes.pop_back();
    EXPECT_EQ(CreateSoundArea(bytes, {}), nullptr) << "35 bytes";
    const std::vector<uint8_t> file = sw::SceneData({{"EVSD", {sw::Value(bytes)}, std::nullopt}});
    logtest::LogCapture log;
    CTaskBG bg;
    bg.ParseSceneData(file);
    // Asked at the very centre of the area, so an empty list means the record was left out and not
    // that the listener stands outside. The log names the length that was refused.
    EXPECT_TRUE(bg.CollectSoundAreas({10, 0, 20}, 0).empty());
    EXPECT_NE(log.Take().find("sound area record of 35 bytes"), std::string::npos);
}

TEST_F(EnvSoundTest, OnlyTheFourKindsHaveABankAndAnEmitter)
{
    const struct {
        // Wider than the kind and signed, to hold the -1 that stands for no bank.
        uint16_t kind;
        int32_t bank;
    } cases[] = {{0, 46}, {1, 47}, {2, 48}, {3, 49}, {4, -1}, {7, -1}, {0xFFFF, -1}};
    for (const auto& c : cases) EXPECT_EQ(GetSoundAreaBank(c.kind), c.bank) << c.kind;

    // The area itself counts as audible, so the silence comes from Create giving no emitter for
    // its kind. The manager has to cope with that null in each frame.
    const auto unknown = MakeArea(Desc(7));
    ASSERT_TRUE(unknown->IsAudible());
    Stay({unknown}, 3);
    EXPECT_TRUE(mng->GetEmitters().empty()) << "kind 7";
    EXPECT_EQ(rig.Voices(), 0);
    EXPECT_EQ(CEnvSoundBase::Create(unknown), nullptr);
}

// Insects: summer or autumn by the shown season, 06:00 to 19:59, decided
// once at creation.
TEST_F(EnvSoundTest, TimeLimitedAreasAreHeardOnSummerAndAutumnDaysAsTheyWereMade)
{
    const struct {
        int32_t season, day, hour, minute;
        bool audible;
    } cases[] = {
        {FARMMAIN::kSummer, 0, 5, 59, false}, // still the last night of spring
        {FARMMAIN::kSummer, 0, 6, 0, true},   {FARMMAIN::kSummer, 4, 19, 59, true},
        {FARMMAIN::kSummer, 4, 20, 0, false}, {FARMMAIN::kAutumn, 9, 12, 0, true},
        {FARMMAIN::kAutumn, 0, 5, 0, false},  // before six, whatever the season shown
        {FARMMAIN::kWinter, 0, 5, 0, false},  {FARMMAIN::kSpring, 9, 12, 0, false},
        {FARMMAIN::kWinter, 3, 12, 0, false},
    };
    for (const auto& c : cases) {
        Clock(c.season, c.day, c.hour, c.minute);
        // Made anew in each pass, because the answer is fixed at creation and a later Clock call
        // would not change it.
        const auto a = MakeArea(Desc(3));
        EXPECT_TRUE(a->IsTimeLimited());
        EXPECT_FALSE(a->IsAttenuated());
        EXPECT_EQ(a->IsAudible(), c.audible) << c.season << " " << c.day << " " << c.hour << ":" << c.minute;
    }
    Clock(FARMMAIN::kSpring, 9, 2, 0);
    EXPECT_TRUE(MakeArea(Desc(0))->IsAudible()) << "only kind 3 keeps hours";
    // Without the scene state there is no season to ask, and the area counts as silent.
    SetSceneGameState(nullptr);
    EXPECT_FALSE(MakeArea(Desc(3))->IsAudible()) << "no game, no summer";
    SetSceneGameState(&state);
}

TEST_F(EnvSoundTest, AnInsectAreaMadeBeforeDawnStaysSilentForTheWholeVisit)
{
    Clock(FARMMAIN::kSummer, 0, 5, 59);
    const auto night = MakeArea(Desc(3));
    Stay({night}, 2);
    Clock(FARMMAIN::kSummer, 0, 6, 0);
    // The clock has passed six but the area is the same object, so its answer from 05:59 still
    // holds. Only the new area made below from an equal record is heard.
    Stay({night}, 3);
    EXPECT_TRUE(mng->GetEmitters().empty());
    EXPECT_EQ(rig.Voices(), 0);

    const auto day = MakeArea(Desc(3));
    Stay({day}, 1);
    ASSERT_EQ(mng->GetEmitters().size(), 1u);
    // The sound id is the bank number times 262144 plus the sound's place in the bank, here 0 for
    // the first.
    EXPECT_EQ(rig.VoiceOf(Only().GetVoice())->soundId, 49u * 262144u);
}

TEST_F(EnvSoundTest, BordersAreOutsideAndHeightAndFacingCount)
{
    const struct {
        int16_t shape;
        WorldPos p;
        float yawDegrees;
        // Side borders are strict: with half width 5 around x = 10, 14.9 is inside and 15 is not,
        // while a height difference of exactly 20 still counts. Shape 1 at (14.5, 22.5) gives 0.9²
        // + 0.83², about 1.5 and over 1, so it is outside the ellipse though inside the box. Shape
        // 2 also needs the listener to face the centre: 90 degrees to either side passes, 110 does
        // not.
        bool inside;
    } cases[] = {
        {0, {14.9f, 0, 20}, 0, true},     {0, {15, 0, 20}, 0, false},     {0, {10, 0, 23}, 0, false},
        {0, {14.9f, 0, 22.9f}, 0, true},  {1, {15, 0, 20}, 0, false},     {1, {10, 0, 23}, 0, false},
        {1, {14.9f, 0, 20}, 0, true},     {1, {14.5f, 0, 22.5f}, 0, false}, // in the box, out of the ellipse
        {9, {14.5f, 0, 22.5f}, 0, false}, {9, {11, 0, 21}, 0, true},    // above 2: an ellipse
        {0, {10, 21, 20}, 0, false},      {0, {10, 20, 20}, 0, true},   {1, {10, -21, 20}, 0, false},
        // From 2 units towards -z the centre lies along +z, where yaw 0 faces.
        {2, {10, 0, 18}, 0, true},        {2, {10, 0, 18}, 90, true},   {2, {10, 0, 18}, -90, true},
        {2, {10, 0, 18}, 110, false},     {2, {10, 0, 18}, -110, false}, {2, {10, 0, 18}, 180, false},
    };
    for (const auto& c : cases) {
        sw::SoundAreaDesc d = Desc(0, {10, 0, 20}, 5, c.shape);
        d.halfZ = 3;
        const auto a = MakeArea(d);
        EXPECT_EQ(a->Contains(c.p, scenedata::Radians(c.yawDegrees), kTolerance), c.inside)
            << "shape " << c.shape << " at " << c.p.x << " " << c.p.y << " " << c.p.z << " yaw " << c.yawDegrees;
    }
}

TEST_F(EnvSoundTest, AWaterfallPlaysItsBanksFirstSoundAndFadesIn)
{
    const auto fall = MakeArea(Desc(1));
    mng->SetActiveAreas({fall});
    // The emitter exists as soon as the list is set. No update has run yet, so the fader still
    // shows its starting value of 0.3.
    CEnvSoundBase& e = Only();
    EXPECT_NE(dynamic_cast<CEnvSoundWaterFall*>(&e), nullptr);
    EXPECT_EQ(e.GetBank(), 47);
    EXPECT_FLOAT_EQ(e.GetFader().value, 0.3f);
    EXPECT_FLOAT_EQ(e.GetFader().rate, 0.06f);
    rig.Cycle();
    const auto* voice = rig.VoiceOf(e.GetVoice());
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->soundId, kWaterFallSound);
    ASSERT_EQ(rig.kit.Alive().size(), 1u);
    EXPECT_EQ(rig.kit.Alive()[0]->index, 0u) << "the bank's first sound";
    EXPECT_TRUE(rig.kit.Alive()[0]->playedLooped);

    std::vector<float> faders{e.GetFader().value};
    // Each frame takes 6 % of what is left: 0.3 + 0.7 * 0.06 = 0.342, then 0.342 + 0.658 * 0.06.
    // The rest falls below 0.01 after 69 steps, so the limit of 200 only guards against a fader
    // that never ends.
    while (e.GetFader().running && faders.size() < 200) {
        Stay({fall}, 1);
        faders.push_back(e.GetFader().value);
    }
    ASSERT_GE(faders.size(), 4u);
    EXPECT_FLOAT_EQ(faders[1], 0.342f);
    EXPECT_FLOAT_EQ(faders[2], 0.342f + (1.0f - 0.342f) * 0.06f);
    EXPECT_EQ(faders.back(), 1.0f);
    // The value before the last is the first above 0.99; the step after it lands on exactly 1
    // instead of creeping closer for ever.
    EXPECT_GT(faders[faders.size() - 2], 0.99f) << "snaps within 0.01";
    EXPECT_LT(faders[faders.size() - 3], 0.99f);
    EXPECT_EQ(rig.Voices(), 1);
}

TEST_F(EnvSoundTest, ReEnteringSoonFadesTheSameEmitterBackIn)
{
    const auto fall = MakeArea(Desc(1));
    Stay({fall}, 20);
    CEnvSoundBase* first = &Only();
    const uint32_t voice = first->GetVoice();
    const float before = first->GetFader().value;
    // Three frames are too few for the fade to end, so the emitter still holds its voice when the
    // player comes back.
    Stay({}, 3);
    EXPECT_TRUE(first->IsFadingOut());
    EXPECT_LT(first->GetFader().value, before);
    EXPECT_EQ(first->GetFader().target, 0.0f);
    Stay({fall}, 2);
    ASSERT_EQ(&Only(), first);
    EXPECT_FALSE(first->IsFadingOut());
    EXPECT_EQ(first->GetFader().target, 1.0f);
    EXPECT_EQ(first->GetVoice(), voice);
    // The kit keeps a record of stopped instances too, so a count of 1 rules out a voice that was
    // stopped and started again.
    EXPECT_EQ(rig.kit.instances.size(), 1u) << "no second voice";
}

TEST_F(EnvSoundTest, TwoAreasOfOneKindGetTwoEmittersAndTwoVoices)
{
    const auto a = MakeArea(Desc(0));
    const auto b = MakeArea(Desc(0, {5, 0, 0}));
    Stay({a, b}, 2);
    ASSERT_EQ(mng->GetEmitters().size(), 2u);
    EXPECT_EQ(mng->GetEmitters()[0]->GetArea(), a) << "in creation order";
    EXPECT_EQ(mng->GetEmitters()[1]->GetArea(), b);
    // Emitters belong to areas and not to kinds; sharing one voice by kind would let leaving one
    // area silence the other.
    EXPECT_NE(mng->GetEmitters()[0]->GetVoice(), mng->GetEmitters()[1]->GetVoice());
    EXPECT_EQ(rig.Voices(), 2);
    EXPECT_EQ(rig.kit.Alive().size(), 2u);
}

TEST_F(EnvSoundTest, LeavingFadesToZeroStopsTheVoiceAndDropsTheEmitterNextTime)
{
    const auto river = MakeArea(Desc(0));
    Stay({river}, 150);
    // A strong copy: it keeps the emitter readable after the manager drops it, and its address
    // cannot be reused, so the comparison at the end really tells old from new.
    std::shared_ptr<CEnvSoundBase> e = mng->GetEmitters().front();
    const uint32_t voice = e->GetVoice();
    mng->SetActiveAreas({});
    int frames = 0;
    while (!e->IsFinished() && frames < 300) {
        mng->Update(1.0f / 60.0f);
        ++frames;
        // No audio cycle after the finishing update, so that the stopped voice can still be looked
        // up below with its fade time.
        if (!e->IsFinished()) rig.Cycle();
    }
    ASSERT_TRUE(e->IsFinished());
    EXPECT_EQ(e->GetFader().value, 0.0f);
    EXPECT_FALSE(e->GetFader().running);
    EXPECT_EQ(e->GetVoice(), 0u);
    const auto* v = rig.VoiceOf(voice);
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->fadeTime, 0.01f) << "stopped with a fade of 0.01 s";
    rig.Cycle(3);
    EXPECT_TRUE(rig.kit.instances[0]->stops > 0);
    ASSERT_EQ(mng->GetEmitters().size(), 1u) << "kept until the next list";
    mng->SetActiveAreas({});
    // A finished emitter has given up its voice but stays in the list until the next
    // SetActiveAreas; Update alone does not remove it.
    EXPECT_TRUE(mng->GetEmitters().empty());
    Stay({river}, 1);
    ASSERT_EQ(mng->GetEmitters().size(), 1u) << "a later visit starts afresh";
    EXPECT_NE(mng->GetEmitters().front(), e);
}

TEST_F(EnvSoundTest, AfterResetEmittersFadeOutFasterAndNeverBackIn)
{
    const auto fall = MakeArea(Desc(1));
    const auto river = MakeArea(Desc(0));
    Stay({fall, river}, 150);
    mng->Reset();
    for (const auto& e : mng->GetEmitters()) {
        EXPECT_TRUE(e->IsStopping());
        EXPECT_TRUE(e->IsFadingOut());
        // Twice the 0.06 of the normal fade.
        EXPECT_FLOAT_EQ(e->GetFader().rate, 0.12f);
        EXPECT_EQ(e->GetFader().target, 0.0f);
    }
    const float start = mng->GetEmitters()[1]->GetFader().value;
    Stay({fall, river}, 1);
    // Index 1 is the river, second in creation order. One step takes 12 % of the value, so 1.0
    // becomes 0.88, although the player still stands in the area.
    EXPECT_FLOAT_EQ(mng->GetEmitters()[1]->GetFader().value, start - start * 0.12f);
    const auto allFinished = [this] {
        return std::all_of(mng->GetEmitters().begin(), mng->GetEmitters().end(),
                           [](const auto& e) { return e->IsFinished(); });
    };
    // From 1.0, 0.88 to the power of 37 is already below 0.01, so 100 frames are ample. The target
    // is checked before each step, because handing over the same areas must not turn the fade
    // round.
    for (int i = 0; i < 100 && !allFinished(); ++i) {
        for (const auto& e : mng->GetEmitters()) EXPECT_EQ(e->GetFader().target, 0.0f) << "still in the areas";
        Stay({fall, river}, 1);
    }
    // all_of is true for an empty list as well, so the count has to be checked before allFinished
    // says anything.
    ASSERT_EQ(mng->GetEmitters().size(), 2u);
    EXPECT_TRUE(allFinished());
    mng->SetActiveAreas({});
    EXPECT_TRUE(mng->GetEmitters().empty());
    rig.Cycle(3);
    // Two instances in all: the stopping emitters were not given successors while their areas
    // stayed active.
    ASSERT_EQ(rig.kit.instances.size(), 2u);
    for (const auto& i : rig.kit.instances) EXPECT_EQ(i->state, fake::SoundState::Stopped);
}

TEST_F(EnvSoundTest, AWaterfallFollowsTheDistanceToThePlayer)
{
    playdata.Options().bgmVolume = 80;
    const auto fall = MakeArea(Desc(1, {0, 0, 0}, 200));
    const struct {
        float distance, factor;
    } cases[] = {{0, 1}, {30, 1}, {60, 0.5f}, {75, 0.25f}, {90, 0}, {150, 0}};
    // The factor is 1 up to 30 units, 0 from 90, and (90 - distance) / 60 between: 60 gives 0.5,
    // 75 gives 0.25.
    for (const auto& c : cases) {
        // 0.6 and 0.8 form a unit vector, so the distance is the case's number while both x and z
        // take part.
        player->SetPosition({c.distance * 0.6f, 0.0f, c.distance * 0.8f});
        // 150 frames bring the fader to exactly 1, leaving distance and music volume as the only
        // influences on the volume.
        Stay({fall}, 150);
        CEnvSoundBase& e = Only();
        ASSERT_EQ(e.GetFader().value, 1.0f);
        EXPECT_NEAR(e.GetDistance(), c.distance, 1e-3f);
        EXPECT_NEAR(e.GetDistanceFactor(), c.factor, 1e-5f) << c.distance;
        const float volume = std::clamp(EaseValue(14, c.factor), 0.0f, 1.0f) * 0.8f;
        EXPECT_NEAR(e.GetLastVolume(), volume, 1e-5f) << c.distance;
        const auto* voice = rig.VoiceOf(e.GetVoice());
        ASSERT_NE(voice, nullptr) << "beyond 90 it keeps its voice";
        EXPECT_NEAR(voice->volume, volume, 1e-5f);
        // The volume is set without a fade, as the manager already smooths it frame by frame.
        EXPECT_EQ(voice->fadeTime, 0.0f);
    }
    EXPECT_EQ(rig.kit.instances.size(), 1u);
    EXPECT_EQ(CEnvSoundWaterFall::DistanceFactor(std::nanf("")), 1.0f) << "no number: near, not a NaN volume";
}

TEST_F(EnvSoundTest, HalfWayInTheFadeAt60UnitsTheCurveTakesFaderTimesFactor)
{
    playdata.Options().bgmVolume = 100;
    const auto fall = MakeArea(Desc(1, {0, 0, 0}, 200));
    player->SetPosition({60.0f, 0.0f, 0.0f});
    Stay({fall}, 5);
    CEnvSoundBase& e = Only();
    // Fader and distance are multiplied first and the curve is applied once to the product. After
    // five frames the fader is about 0.486, so the curve gets about 0.243; easing each one
    // separately would give another volume.
    EXPECT_NEAR(e.GetLastVolume(), EaseValue(14, e.GetFader().value * 0.5f), 1e-6f);
    // Without a player the last factor stays.
    CCharaMng::GetInstance()->DeleteChara(player.get());
    ASSERT_EQ(GetActivePlayer(), nullptr);
    Stay({fall}, 3);
    EXPECT_EQ(e.GetDistanceFactor(), 0.5f);
}

TEST_F(EnvSoundTest, MusicVolumeZeroSilencesEveryAmbientSound)
{
    playdata.Options().bgmVolume = 0;
    // The three areas are made once for the whole call; made anew in each frame they would count
    // as new areas and get emitters of their own.
    Stay({MakeArea(Desc(0)), MakeArea(Desc(1)), MakeArea(Desc(2))}, 10);
    ASSERT_EQ(mng->GetEmitters().size(), 3u);
    for (const auto& e : mng->GetEmitters()) {
        EXPECT_EQ(e->GetLastVolume(), 0.0f);
        // The voice is still there at volume 0: silence does not stop it, so it can be turned up
        // again.
        EXPECT_EQ(rig.VoiceOf(e->GetVoice())->volume, 0.0f);
    }
}

TEST_F(EnvSoundTest, NothingChangedSetsNoVolume)
{
    const auto river = MakeArea(Desc(0));
    Stay({river}, 150);
    ASSERT_EQ(Only().GetFader().value, 1.0f);
    const size_t sets = rig.kit.instances[0]->volumeLog.size();
    // A step of zero time with the fader at rest: nothing has changed, so nothing may be queued.
    mng->Update(0.0f);
    EXPECT_EQ(rig.QueuedVolumes(), 0);
    Stay({river}, 5);
    EXPECT_EQ(rig.kit.instances[0]->volumeLog.size(), sets);
    playdata.Options().bgmVolume = 20;
    mng->Update(0.0f);
    EXPECT_EQ(rig.QueuedVolumes(), 1) << "the music volume changed";
    rig.Cycle();
    // A music volume of 20 scales the eased value by 0.2, and the voice gets it only with this
    // cycle.
    EXPECT_NEAR(rig.kit.instances[0]->volume, EaseValue(14, 1.0f) * 0.2f, 1e-6f);
}

// The background lets its areas go at an area load while emitters still
// fade out: they keep theirs, and a new area is never taken for an old one.
TEST_F(EnvSoundTest, AnAreaLoadFreesNoAreaAnEmitterStillReads)
{
    const std::vector<uint8_t> first = sw::SceneData({{"EVSD", {sw::Value(sw::SoundPayload(Desc(0)))}, std::nullopt}});
    auto bg = std::make_unique<CTaskBG>();
    bg->ParseSceneData(first);
    Stay(bg->CollectSoundAreas({0, 0, 0}, 0), 30);
    const std::shared_ptr<CEnvSoundBase> old = mng->GetEmitters().front();
    mng->Reset();
    // From here on the emitter's own pointer is all that keeps the old area alive.
    bg->ClearAreaLists();
    bg.reset();
    Frame();
    EXPECT_EQ(old->GetArea()->GetSoundKind(), 0);
    EXPECT_EQ(old->GetArea()->GetCentre().x, 0.0f);

    auto next = std::make_unique<CTaskBG>();
    next->ParseSceneData(first);
    // Refers to the list inside next, so it is usable only as long as that background exists.
    const SoundAreaList& here = next->CollectSoundAreas({0, 0, 0}, 0);
    ASSERT_EQ(here.size(), 1u);
    // Both areas come from the same bytes, yet they are different objects. The old one is still
    // held by its emitter, so the new one cannot take its address and be mistaken for it.
    EXPECT_NE(here[0], old->GetArea());
    Stay(here, 1);
    ASSERT_EQ(mng->GetEmitters().size(), 2u) << "the new area gets its own emitter";
    EXPECT_TRUE(mng->GetEmitters()[0]->IsStopping());
    EXPECT_FALSE(mng->GetEmitters()[1]->IsStopping());
    // The old area is not in these lists, so its emitter fades out, finishes and is dropped; the
    // new one stays.
    for (int i = 0; i < 100; ++i) Stay(next->CollectSoundAreas({0, 0, 0}, 0), 1);
    ASSERT_EQ(mng->GetEmitters().size(), 1u);
    EXPECT_EQ(mng->GetEmitters()[0]->GetArea(), here[0]);
}

TEST_F(EnvSoundTest, DeletingTheManagerStopsItsVoices)
{
    Stay({MakeArea(Desc(0)), MakeArea(Desc(2))}, 5);
    ASSERT_EQ(rig.Voices(), 2);
    // Deletion asks for the stop, and the cycles after it carry it to the kit. Without that a
    // looped voice would go on with nobody left to end it.
    mng.reset();
    rig.Cycle(3);
    for (const auto& i : rig.kit.instances) EXPECT_GT(i->stops, 0);
}

} // namespace
