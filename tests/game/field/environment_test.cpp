/*
 * Drives CEnvironmentMng through weather, date and map and checks what it then shows: the kind of
 * environment, the running effect instances, the rain overlay and the splashes. ChangeEnvironment
 * picks and starts everything, Update moves it each frame, and UpdateEffects steps the effects and
 * sweeps out the killed ones. The manager reads its surroundings from globals (scene state, map
 * rows, overlay maker, effect list), so the fixture installs them before each test and takes them
 * back after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/mapinfotable.h"
#include "effect/ceffectmng.h"
#include "game/field/cenvironmentmng.h"
#include "game/field/scenegamestate.h"
#include "rules/state/calendar.h"
#include "rules/state/livescenestate.h"
#include "skyfixture.h"
#include "support/mapinforows.h"

namespace envtest {

using skytest::EffectSpec;
using Kind = EnvironmentKind;

constexpr const char* kRain = "environ_004_rain";
constexpr const char* kSnow = "environ_005_snow";
constexpr const char* kBlossom = "environ_000_cherryblos";
constexpr const char* kGreen = "environ_001_freshgreen";
constexpr const char* kLeaves = "environ_002_bakedgrass";
constexpr const char* kConfetti = "environ_006_confetti";
constexpr const char* kSplash = CEnvironmentRain::kSplashEffect;
constexpr int kSplashLife = 2;

// Only the splash gets a life here; the other effects run on until something stops them, which
// lets the tests tell an effect that ended from one that was killed.
std::vector<EffectSpec> AllEffects()
{
    return {{kBlossom}, {kGreen}, {kLeaves}, {kRain}, {kSnow}, {kConfetti}, {kSplash, kSplashLife}};
}

// Season and day count from zero: Date(0, 0) is spring 1 and Date(3, 29) is winter 30. The default
// noon keeps a case clear of the switch at 06:00, before which the previous day's season is still
// shown.
FARMMAIN::CalendarRecord Date(int32_t season, int32_t day, int hour = 12, int minute = 0)
{
    FARMMAIN::CalendarRecord d;
    d.season = season;
    d.day = day;
    d.hour = static_cast<uint8_t>(hour);
    d.minute = static_cast<uint8_t>(minute);
    return d;
}

// Map information rows by stage: the outdoor stages 0-17 and 89-92 clear,
// every other one flagged as without environment.
std::vector<MapInfoRow> StageRows()
{
    std::vector<MapInfoRow> rows(MapInfoTable::kMapIdCount);
    for (size_t stage = 0; stage < rows.size(); ++stage) {
        rows[stage].flag = stage <= 17 || (stage >= 89 && stage <= 92) ? 0 : 1;
    }
    return rows;
}

// A rain overlay counting its updates; the maker counts the overlays made
// and keeps a watch on the last.
class CountingOverlay : public CRUIBaseScene {
public:
    // In options(options) the outer name is the member and the inner one the parameter, so the
    // overlay keeps its own copy of what the manager asked for.
    explicit CountingOverlay(const Options& options) : CRUIBaseScene(options), options(options) {}
    void Update(float) override { ++updates; }
    Options options;
    int updates = 0;
};
// Counter and watch are globals because the maker is a free function with no object to keep them
// in; the fixture resets both before each test.
int g_overlaysMade = 0;
// Weak on purpose: a strong pointer here would keep the overlay alive and hide whether the manager
// has let it go.
std::weak_ptr<CountingOverlay> g_lastOverlay;
std::shared_ptr<CRUIBaseScene> MakeOverlay(const CRUIBaseScene::Options& options)
{
    ++g_overlaysMade;
    auto made = std::make_shared<CountingOverlay>(options);
    g_lastOverlay = made;
    return made;
}

// The manager over the field's effects with the live view and the stage
// rows; the player with its colour stands at the origin.
class Environment : public ::testing::Test {
protected:
    // Members are built before this body runs, so the manager already exists when the rows and the
    // view are installed. It therefore has to look them up at each change rather than at its
    // creation.
    Environment() : game(AllEffects()), rows(StageRows())
    {
        UseMapInfoRows(rows);
        SetSceneGameState(&view);
        g_overlaysMade = 0;
        g_lastOverlay.reset();
    }
    ~Environment() override
    {
        // The manager goes first, while the effects, the view and the rows it may still use are in
        // place. The globals are emptied next, so that no later test finds a pointer to this
        // fixture's view.
        mng.reset();
        CEnvironmentMng::SetRainOverlayMaker(nullptr);
        SetSceneGameState(nullptr);
        MapInfoTable::Use({});
    }

    Kind KindNow() const
    {
        const CEnvironmentBase* e = mng->GetEnvironment();
        // No environment at all reads as kNone too; tests that must tell an absent object look at
        // GetEnvironment() themselves.
        return e != nullptr ? e->GetKind() : Kind::kNone;
    }
    // One frame: the manager, then the effects.
    void Frame(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            // The manager comes first, so a splash it makes already goes through an effect step in
            // the same frame. The steps differ in scale: 1/60 for the manager, 1.0 for the
            // effects.
            mng->Update(1.0f / 60.0f);
            UpdateEffects(1.0f);
        }
    }

    skytest::FieldGame game;
    std::vector<MapInfoRow> rows;
    FARMMAIN::LiveSceneGameState view;
    std::unique_ptr<CEnvironmentMng> mng = std::make_unique<CEnvironmentMng>();
};

// One manager runs through all the cases, so each change also has to replace whatever the case
// before it left behind.
TEST_F(Environment, TheKindFollowsTheFestivalTheWeatherTheSpecialMapsAndTheShownSeason)
{
    struct Case {
        int32_t weather;
        FARMMAIN::CalendarRecord date;
        int32_t map;
        Kind kind;
    };
    // Order of choice: on a listed festival date map 6 shows the festival even in rain or snow,
    // while map 5 on the same date follows the weather. Maps 48 and 49 give rain and snow under
    // weather 0. Otherwise weather 1 is rain, 2 is snow, and 0 leaves it to the season, where
    // clear winter shows nothing. Summer 1 at 05:59 is still spring, at 06:00 it is summer.
    const Case cases[] = {
        {1, Date(0, 0), 6, Kind::kFestival}, // the list's spring 1
        {2, Date(0, 0), 6, Kind::kFestival},
        {1, Date(0, 0), 5, Kind::kRain},
        {0, Date(0, 0), 5, Kind::kSpring},
        {1, Date(0, 1), 6, Kind::kRain},
        {0, Date(3, 29), 6, Kind::kFestival}, // winter 30
        {0, Date(3, 10), 48, Kind::kRain},
        {0, Date(0, 10), 49, Kind::kSnow},
        {1, Date(2, 10), 46, Kind::kRain},
        {0, Date(2, 10), 47, Kind::kAutumn},
        {0, Date(1, 0, 5, 59), 0, Kind::kSpring},
        {0, Date(1, 0, 6, 0), 0, Kind::kSummer},
        {0, Date(0, 0, 5, 59), 0, Kind::kNone}, // still winter
        {0, Date(3, 4), 3, Kind::kNone},
        {2, Date(3, 4), 3, Kind::kSnow},
    };
    for (const Case& c : cases) {
        mng->ChangeEnvironment(c.weather, c.date, c.map);
        EXPECT_EQ(KindNow(), c.kind) << "weather " << c.weather << " season " << c.date.season << " day "
                                     << c.date.day << " map " << c.map;
    }
}

TEST_F(Environment, TheInstanceCountFollowsTheMapAndTheKind)
{
    struct Case {
        int32_t weather;
        FARMMAIN::CalendarRecord date;
        int32_t map;
        const char* effect;
        size_t count;
    };
    // Seasonal effects get 4, 3 or no instances depending on the map, whereas rain and snow get 4
    // on the listed maps except 573. A count of 0 still means an environment object with its kind
    // and effect name, just with nothing started.
    const Case cases[] = {
        {1, Date(1, 3), 0, kRain, 4},     {1, Date(1, 3), 7, kRain, 4},     {2, Date(3, 3), 9, kSnow, 4},
        {2, Date(3, 3), 5, kSnow, 4},     {0, Date(0, 3), 0, kBlossom, 4},  {0, Date(1, 3), 3, kGreen, 4},
        {0, Date(2, 3), 2, kLeaves, 3},   {0, Date(0, 3), 4, kBlossom, 3},  {0, Date(1, 3), 9, kGreen, 3},
        {0, Date(2, 3), 1, kLeaves, 0},   {0, Date(0, 3), 5, kBlossom, 0},  {0, Date(1, 3), 8, kGreen, 0},
        {0, Date(1, 3), 46, kGreen, 0},   {0, Date(0, 0), 6, kConfetti, 4}, {1, Date(1, 3), 573, kRain, 0},
        {0, Date(0, 3), 573, kBlossom, 0}, {1, Date(1, 3), 48, kRain, 4},   {2, Date(1, 3), 49, kSnow, 4},
    };
    for (const Case& c : cases) {
        mng->ChangeEnvironment(c.weather, c.date, c.map);
        ASSERT_NE(mng->GetEnvironment(), nullptr) << c.map;
        EXPECT_EQ(mng->GetEnvironment()->GetEffectName(), c.effect) << c.map;
        EXPECT_EQ(mng->GetEnvironment()->GetInstanceIds().size(), c.count) << c.effect << " on map " << c.map;
        // Cases with the same effect follow each other directly, so a count of 4 and not 8 also
        // shows that the old instances were stopped within the change.
        EXPECT_EQ(game.Running(c.effect), c.count) << c.effect << " on map " << c.map;
        UpdateEffects(1.0f);
    }
}

// Stopping and deleting are separate steps: Running drops to 0 inside ChangeEnvironment, while
// Live is checked only after the next UpdateEffects has swept the stopped instances.
TEST_F(Environment, ChangingTheEnvironmentStopsTheOldEffectsByName)
{
    mng->ChangeEnvironment(1, Date(1, 3), 0);
    ASSERT_EQ(game.Running(kRain), 4u);
    mng->ChangeEnvironment(0, Date(1, 3), 0);
    EXPECT_EQ(game.Running(kRain), 0u);
    EXPECT_EQ(game.Running(kGreen), 4u);
    UpdateEffects(1.0f);
    EXPECT_TRUE(game.Live(kRain).empty());
}

TEST_F(Environment, IndoorsOrWithoutARowNothingShowsAndTheOverlayGoesAtOnce)
{
    CEnvironmentMng::SetRainOverlayMaker(&MakeOverlay);
    mng->ChangeEnvironment(1, Date(1, 3), 0);
    ASSERT_NE(mng->GetRainOverlay(), nullptr);
    ASSERT_FALSE(g_lastOverlay.expired());
    mng->ChangeEnvironment(1, Date(1, 3), 30); // the house
    EXPECT_EQ(mng->GetEnvironment(), nullptr);
    EXPECT_EQ(mng->GetRainOverlay(), nullptr);
    // An expired watch proves that the manager held the last strong reference.
    EXPECT_TRUE(g_lastOverlay.expired());
    EXPECT_EQ(game.Running(kRain), 0u);

    // No rows loaded: every stage counts as indoors.
    MapInfoTable::Use({});
    mng->ChangeEnvironment(1, Date(1, 3), 0);
    EXPECT_EQ(mng->GetEnvironment(), nullptr);
    // Nor without a view.
    UseMapInfoRows(rows);
    // The rows are back in place by now, so only the absent view can keep the environment away.
    SetSceneGameState(nullptr);
    mng->ChangeEnvironment(1, Date(1, 3), 0);
    EXPECT_EQ(mng->GetEnvironment(), nullptr);
    // Still the one from the start: the refused changes never reached the maker.
    EXPECT_EQ(g_overlaysMade, 1);
}

TEST_F(Environment, TheOverlayComesOnlyWithRainOnceThroughTheMakerAndIsUpdatedWhileEnabled)
{
    mng->ChangeEnvironment(1, Date(1, 3), 0);
    EXPECT_EQ(mng->GetRainOverlay(), nullptr) << "no maker, no overlay";
    EXPECT_EQ(game.Running(kRain), 4u) << "the rain still shows";

    CEnvironmentMng::SetRainOverlayMaker(&MakeOverlay);
    // The same weather, date and map again: the change is carried out anew and not skipped, or the
    // maker set just before would go unused.
    mng->ChangeEnvironment(1, Date(1, 3), 0);
    ASSERT_EQ(g_overlaysMade, 1);
    // This lock keeps the overlay alive for the update counts below, so its departure is checked
    // through GetRainOverlay() and not through the weak pointer.
    const std::shared_ptr<CountingOverlay> overlay = g_lastOverlay.lock();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(mng->GetRainOverlay(), overlay);
    EXPECT_EQ(overlay->options.hasButtonGuide, 0);
    EXPECT_EQ(overlay->options.takesMenuInput, 1);
    Frame(2);
    EXPECT_EQ(overlay->updates, 2);
    mng->SetEnabled(false);
    Frame(1);
    EXPECT_EQ(overlay->updates, 2);
    mng->SetEnabled(true);

    for (int32_t weather : {2, 0}) {
        mng->ChangeEnvironment(weather, Date(1, 3), 0);
        EXPECT_EQ(mng->GetRainOverlay(), nullptr);
    }
    // The overlay needs both rainy weather and the rain kind. Here the weather is 1 but the
    // festival wins; on map 48 the kind is rain but the weather is 0. The maker is called for
    // neither.
    mng->ChangeEnvironment(1, Date(0, 0), 6); // confetti, not rain
    mng->ChangeEnvironment(0, Date(1, 3), 48); // rain without the overlay
    EXPECT_EQ(KindNow(), Kind::kRain);
    EXPECT_EQ(mng->GetRainOverlay(), nullptr);
    EXPECT_EQ(g_overlaysMade, 1);
    mng->Clear();
    EXPECT_EQ(mng->GetEnvironment(), nullptr);
}

// ---- the per-frame update ----

class EnvironmentUpdate : public Environment {
protected:
    EnvironmentUpdate()
    {
        // Expected place of the instances: target plus 20 times the velocity, (10 + 20, 2 + 0, 20
        // - 40) = (30, 2, -20).
        game.camera.m_target = Eigen::Vector3f(10.0f, 2.0f, 20.0f);
        player->Velocity() = Eigen::Vector3f(1.0f, 0.0f, -2.0f);
    }
    // Looks each id up afresh, giving null for an entry that never got an instance and for one
    // whose effect is gone. Needs a current environment. The pointers hold only until an effect
    // update deletes their effect, so fetch them again after a frame.
    std::vector<pel::CTPeater*> Instances() const
    {
        std::vector<pel::CTPeater*> out;
        for (const std::optional<int32_t>& id : mng->GetEnvironment()->GetInstanceIds()) {
            out.push_back(id ? FindEffectById(nullptr, *id) : nullptr);
        }
        return out;
    }
    // Optional so that a test can remove the player midway; from then on the reference below must
    // not be used. As a member of the derived class it is destroyed before the base destructor
    // resets the manager, which therefore has to clear up without a player.
    std::optional<skytest::ColouredPlayer> playerHolder{std::in_place};
    skytest::ColouredPlayer& player = *playerHolder;
};

TEST_F(EnvironmentUpdate, TheInstancesHangTwentyFramesAheadAndTakeThePlayersColourEvery301stUpdate)
{
    player.GiveBaseColour(0.5f, 0.25f, 0.125f);
    mng->ChangeEnvironment(0, Date(0, 3), 0);
    ASSERT_EQ(Instances().size(), 4u);
    Frame();
    for (const pel::CTPeater* e : Instances()) {
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->position.isApprox(Eigen::Vector3f(30.0f, 2.0f, -20.0f)));
        EXPECT_EQ(e->colour.r, 0.5f);
        EXPECT_EQ(e->colour.g, 0.25f);
        EXPECT_EQ(e->colour.b, 0.125f);
        EXPECT_EQ(e->colour.a, 1.0f);
    }
    // The first update colours at once and sets the counter to 0. The next 300 updates keep red at
    // 0.5, and the one after them picks up 0.75.
    EXPECT_EQ(mng->GetEnvironment()->GetFrameCounter(), 0);

    player.rgb[0] = 0.75f;
    Frame(300);
    EXPECT_EQ(Instances()[0]->colour.r, 0.5f);
    Frame();
    EXPECT_EQ(Instances()[0]->colour.r, 0.75f);

    game.camera.m_target = Eigen::Vector3f::Zero();
    player->Velocity() = Eigen::Vector3f(0.0f, 1.0f, 0.0f);
    Frame();
    // The place, unlike the colour, is worked out anew in each frame and follows the height too: 0
    // + 20 * 1 = 20.
    EXPECT_TRUE(Instances()[3]->position.isApprox(Eigen::Vector3f(0.0f, 20.0f, 0.0f)));
}

TEST_F(EnvironmentUpdate, WithoutBaseColourTheyFollowUncoloured)
{
    mng->ChangeEnvironment(2, Date(3, 3), 0);
    Frame();
    for (const pel::CTPeater* e : Instances()) {
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->position.isApprox(Eigen::Vector3f(30.0f, 2.0f, -20.0f)));
        EXPECT_EQ(e->colour.r, 1.0f);
    }
}

TEST_F(EnvironmentUpdate, WithoutAPlayerNothingMovesNorSplashes)
{
    player.GiveBaseColour(0.5f, 0.5f, 0.5f);
    mng->ChangeEnvironment(1, Date(1, 3), 0);
    // The player had a base colour, so instances left white at the origin can only come from its
    // absence. The counter does not move either.
    playerHolder.reset();
    skytest::ScriptedGround ground;
    Frame(3);
    for (const pel::CTPeater* e : Instances()) {
        EXPECT_TRUE(e->position.isZero());
        EXPECT_EQ(e->colour.r, 1.0f);
    }
    EXPECT_TRUE(game.Live(kSplash).empty());
    EXPECT_TRUE(ground.sweeps.empty());
    EXPECT_EQ(mng->GetEnvironment()->GetFrameCounter(), CEnvironmentBase::kRecolourPeriod);
}

TEST_F(EnvironmentUpdate, AMissingEffectLeavesSkippedEntries)
{
    // Takes the field's effects out of the lookup, so that the smaller set below is the one
    // searched by name.
    game.mng.RemoveFromList();
    skytest::FieldGame sparse({{kRain}, {kSnow}});
    mng->ChangeEnvironment(0, Date(0, 3), 0); // no blossoms in these effects
    const std::vector<std::optional<int32_t>>& ids = mng->GetEnvironment()->GetInstanceIds();
    ASSERT_EQ(ids.size(), 4u);
    // The entries stay in the list without an id, so the list length does not tell how many
    // effects run. The two frames after this only have to pass over them.
    for (const std::optional<int32_t>& id : ids) EXPECT_FALSE(id.has_value());
    Frame(2);
}

TEST_F(EnvironmentUpdate, AnInstanceKilledFromOutsideIsSkipped)
{
    player.GiveBaseColour(0.5f, 0.5f, 0.5f);
    mng->ChangeEnvironment(2, Date(3, 3), 0);
    // Taken before the kill, because a deleted effect can no longer be found by its id. After the
    // sweep before[1] points to nothing and must not be read.
    std::vector<pel::CTPeater*> before = Instances();
    KillEffect(nullptr, before[1]);
    UpdateEffects(1.0f); // the sweep deletes it
    KillEffectsNamed(nullptr, kSnow);
    UpdateEffects(1.0f);
    Frame(2);
    for (const pel::CTPeater* e : Instances()) EXPECT_EQ(e, nullptr);

    mng->ChangeEnvironment(2, Date(3, 3), 0);
    before = Instances();
    KillEffect(nullptr, before[0]);
    UpdateEffects(1.0f);
    Frame();
    const std::vector<pel::CTPeater*> after = Instances();
    EXPECT_EQ(after[0], nullptr);
    // The hole at index 0 must not end the loop over the instances: the three behind it still get
    // their place and colour.
    for (size_t i = 1; i < after.size(); ++i) {
        ASSERT_NE(after[i], nullptr);
        EXPECT_TRUE(after[i]->position.isApprox(Eigen::Vector3f(30.0f, 2.0f, -20.0f)));
        EXPECT_EQ(after[i]->colour.r, 0.5f);
    }
}

TEST_F(EnvironmentUpdate, RainSplashesOnTheSweptGroundAroundThePlayerEachFrame)
{
    using R = skytest::ScriptedRandom;
    player.GiveBaseColour(0.5f, 0.25f, 0.125f);
    player.Place(100.0f, 7.0f, -50.0f);
    mng->ChangeEnvironment(1, Date(1, 3), 0);
    ASSERT_EQ(game.Running(kRain), 4u);
    skytest::ScriptedGround ground;
    // Made after the four rain instances were started, so that their seeds take nothing from the
    // script; the six values are then exactly two splashes.
    R random;
    // Each splash draws its instance's seed, then its two offsets.
    random.values = {0u, R::Mantissa(2.5f), R::Mantissa(3.75f), 0u, R::Mantissa(3.0f), R::Mantissa(2.0f)};

    ground.ground = 12.0f;
    // Only the manager is updated, not the effects, so the first splash has not aged when the
    // second one is counted.
    mng->Update(1.0f / 60.0f);
    std::vector<pel::CTPeater*> splashes = game.Live(kSplash);
    ASSERT_EQ(splashes.size(), 1u);
    // The draws become offsets from the player: 80 * (2.5 - 3) = -40 in x and 60 * (3.75 - 3) = 45
    // in z, so (100, -50) gives (60, -5). The height is the ground's 12 plus 1; the player's own 7
    // plays no part.
    EXPECT_TRUE(splashes[0]->basePosition.isApprox(Eigen::Vector3f(60.0f, 13.0f, -5.0f)));
    EXPECT_EQ(splashes[0]->colour.g, 0.25f);
    ASSERT_EQ(ground.sweeps.size(), 1u);
    const skytest::ScriptedGround::Sweep& s = ground.sweeps[0];
    EXPECT_EQ(s.query, 0x67Fu);
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(s.groups, 0x87D00u);
    EXPECT_EQ(s.radius, 1.0f);
    EXPECT_TRUE(s.start.head<3>().isApprox(Eigen::Vector3f(60.0f, 500.0f, -5.0f)));
    EXPECT_TRUE(s.delta.head<3>().isApprox(Eigen::Vector3f(0.0f, -1000.0f, 0.0f)));

    ground.ground.reset();
    mng->Update(1.0f / 60.0f);
    splashes = game.Live(kSplash);
    ASSERT_EQ(splashes.size(), 2u);
    // With no ground hit the splash lies where the sweep ends, 500 - 1000 = -500. The draws 3.0
    // and 2.0 give the offsets 0 and -60.
    EXPECT_TRUE(splashes[1]->basePosition.isApprox(Eigen::Vector3f(100.0f, -500.0f, -110.0f)));
    EXPECT_EQ(random.drawn, 6);

    // Splashes end by themselves and are never kept.
    UpdateEffects(1.0f);
    UpdateEffects(1.0f);
    UpdateEffects(1.0f);
    EXPECT_TRUE(game.Live(kSplash).empty());
    EXPECT_EQ(game.Running(kRain), 4u);
}

TEST_F(EnvironmentUpdate, DestroyingTheRainStopsItsSplashesAndItsRainOnly)
{
    mng->ChangeEnvironment(1, Date(1, 3), 0);
    skytest::ScriptedGround ground;
    Frame();
    ASSERT_EQ(game.Running(kSplash), 1u);
    // A snow effect started past the environment manager: Clear may stop only what belongs to the
    // rain, so this one has to survive it.
    pel::CTPeater* other = CreateEffect(&game.mng, FindEffectResource(kSnow));
    StartEffect(&game.mng, other);
    mng->Clear();
    EXPECT_EQ(game.Running(kSplash), 0u);
    EXPECT_EQ(game.Running(kRain), 0u);
    EXPECT_EQ(game.Running(kSnow), 1u);
}

} // namespace envtest
