/*
 * Steps a bouncing ball body and checks its ground contact, its probe and its entry into water.
 * The sphere tests work out the expected motion beside the body, frame by frame. The splash tests
 * put a player with a known material colour, an effect manager and a recording sound system around
 * it, because entering water reaches for all three through process-wide state. The fixture
 * therefore sets that state before each test and clears it afterwards, with the player going
 * first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include <Eigen/Geometry>

#include "../../render/model/modelfixture.h"
#include "effect/ceffectmng.h"
#include "game/chara/ccharamng.h"
#include "game/chara/charafakes.h"
#include "game/chara/cplayer.h"
#include "game/chara/spawnplayer.h"
#include "game/field/cball.h"
#include "game/field/ctaskmaingame.h"
#include "peb/pebwriter.h"
#include "render/camera/cuicamera.h"
#include "render/model/cappmodel.h"
#include "render/model/cmaterial.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"
#include "zem/zemwriter.h"

namespace balltest {

namespace zw = pel::zemw;
using Vector = CBall::Vector;

// A body from a box of half extents `half` centred at `at`.
std::unique_ptr<CBall> Body(const Eigen::Vector3f& at, const Eigen::Vector3f& half = Eigen::Vector3f::Ones(),
                            float scale = 1.0f)
{
    // The place goes into the translation column only, so the body starts unturned and Init gets
    // the box about its own centre.
    auto body = std::make_unique<CBall>();
    Eigen::Matrix4f world = Eigen::Matrix4f::Identity();
    world.block<3, 1>(0, 3) = at;
    body->Init(world, -half, half, scale);
    return body;
}

TEST(Sphere, InitTakesTheBoxThePlaceAndTheDefaults)
{
    auto body = Body({1, 40, -2}, {1, 2, 2});
    EXPECT_EQ(body->GetPosition(), Vector(1, 40, -2, 0));
    EXPECT_EQ(body->GetPreviousPosition(), body->GetPosition());
    // The reference point takes x and z from the place, but its height is 10 and not the body's
    // 40.
    EXPECT_EQ(body->GetReferencePoint(), Eigen::Vector3f(1, 10, -2));
    // The radius is the length of the half extents plus 0.01: for (1, 2, 2) that is the root of 9,
    // so 3.01.
    EXPECT_FLOAT_EQ(body->GetRadius(), 3.0f + 0.01f);
    EXPECT_EQ(body->GetSmallestHalfExtent(), 1.0f);
    EXPECT_EQ(body->GetGravity(), -0.02f);
    EXPECT_EQ(body->GetRestitution(), 0.5f);
    EXPECT_EQ(body->GetContactCount(), 0);
    EXPECT_EQ(body->GetProbe(), nullptr);
    EXPECT_TRUE(body->active);

    // A very flat model, and a tiny one, still get a sphere.
    auto flat = Body({0, 0, 0}, {1, 0, 1});
    // Each half extent is raised to at least 0.02 after scaling, and the radius comes from the
    // raised values. In the tiny case 1 times 0.001 becomes 0.02 on all three axes.
    EXPECT_EQ(flat->GetHalfExtents(), Vector(1, 0.02f, 1, 0));
    EXPECT_FLOAT_EQ(flat->GetRadius(), std::sqrt(2.0f + 0.0004f) + 0.01f);
    auto tiny = Body({0, 0, 0}, {1, 1, 1}, 0.001f);
    EXPECT_EQ(tiny->GetHalfExtents(), Vector(0.02f, 0.02f, 0.02f, 0));
    EXPECT_EQ(tiny->GetSmallestHalfExtent(), 0.02f);
}

TEST(Sphere, ADroppedBallSettlesSlightlyBelowItsRadiusHeight)
{
    auto body = Body({0, 10, 0});
    const float r = body->GetRadius();
    int32_t contactsBefore = 0;
    for (int frame = 0; frame < 400; ++frame) {
        Vector p = body->GetPosition();
        Vector v = body->GetVelocity();
        const float d = p.y() - r;
        // The distance is negative below the ground, so subtracting a quarter of it lifts the
        // ball. With a radius of about 1.742 and a height of 1.342, d is -0.4 and the ball rises
        // by 0.1.
        if (d < 0.0f) {
            // A quarter of the penetration up; every component halved.
            p.y() -= 0.25f * d;
            // Below this speed the velocity is left alone, though the lift above still happens.
            // Otherwise the vertical part is turned upwards before the halving, so a ball already
            // rising is not sent down again.
            if (v.cwiseAbs().maxCoeff() > 0.00001f) {
                v.y() = std::fabs(v.y());
                v *= 0.5f;
            }
        }
        // Gravity is added after the rebound, so it is not halved in the frame of the contact.
        v.y() += body->GetGravity();
        body->Step();
        // The previous position is the corrected place from which the step moved on, so it is
        // compared with p before any velocity is added.
        ASSERT_FLOAT_EQ(body->GetPreviousPosition().y(), p.y()) << frame;
        ASSERT_TRUE(body->GetVelocity().isApprox(v, 1e-5f)) << frame;
        ASSERT_EQ(body->GetContactCount(), contactsBefore + (d < 0.0f ? 1 : 0)) << frame;
        contactsBefore = body->GetContactCount();
    }
    // At rest it goes below the ground every frame.
    const int32_t settled = body->GetContactCount();
    // Gravity pulls the resting ball under its radius height each frame and the lift undoes only
    // part of that, so every one of the 50 steps counts a contact.
    for (int frame = 0; frame < 50; ++frame) body->Step();
    EXPECT_EQ(body->GetContactCount(), settled + 50);
    EXPECT_LT(body->GetPosition().y(), r);
    EXPECT_GT(body->GetPosition().y(), r - 0.1f);
    EXPECT_EQ(body->GetStepCount(), 450);
}

TEST(Sphere, AStillBodyOnlyRisesAndAnInactiveOneDoesNothing)
{
    auto body = Body({0, 1, 0});
    body->SetGravity(0.0f);
    // Every component is under 0.00001 in size, so the contact must neither turn nor halve this
    // velocity.
    const Vector slow(0.000009f, -0.000009f, 0.0f, 0.0f);
    body->SetVelocity(slow);
    const float d = 1.0f - body->GetRadius();
    body->Step();
    EXPECT_EQ(body->GetVelocity(), slow);
    // The ball starts about 0.742 too low and is lifted by a quarter of that, roughly 0.186.
    EXPECT_FLOAT_EQ(body->GetPreviousPosition().y(), 1.0f - 0.25f * d);
    EXPECT_EQ(body->GetContactCount(), 1);

    body->active = false;
    const Vector at = body->GetPosition();
    // The step count also stays at 1, so an inactive body returns before it counts.
    body->Step();
    EXPECT_EQ(body->GetPosition(), at);
    EXPECT_EQ(body->GetStepCount(), 1);
}

// A probe that asks for a rebound in its contact test and finds no ground.
bool PendingProbe(CBall* body, uint8_t mode)
{
    // The probe is called with more than one mode, and the rebound is asked for in mode 1 only.
    // Returning false reports no ground.
    if (mode == 1) body->SetPendingVelocity(Vector(1, 0, 0, 0));
    return false;
}

TEST(Sphere, APendingVelocityShowsOneFrameLater)
{
    auto body = Body({0, 50, 0});
    body->SetGravity(0.0f);
    body->SetVelocity(Vector(0, 0, 2, 0));
    body->SetProbe(&PendingProbe);
    body->Step();
    // This frame still moved along the old velocity.
    EXPECT_EQ(body->GetPosition(), Vector(0, 50, 2, 0));
    // The pending velocity replaces the old one whole: the 2 along z is gone, not mixed with the
    // new 1 along x.
    EXPECT_EQ(body->GetVelocity(), Vector(1, 0, 0, 0));
    EXPECT_FALSE(body->HasPendingVelocity());
    body->SetProbe(nullptr);
    body->Step();
    EXPECT_EQ(body->GetPosition(), Vector(1, 50, 2, 0));
}

// What the splash plays.
class SplashSounds : public pel::CCrossSound {
public:
    // The object makes itself the sound system while it lives, so a test only has to own one to
    // hear what is played.
    SplashSounds() { pel::SetSoundSystem(this); }
    ~SplashSounds() override { pel::SetSoundSystem(nullptr); }
    uint32_t Play(uint32_t soundId, int category, uint8_t loop) override
    {
        played.push_back({soundId, category, loop});
        return 1;
    }
    struct Played {
        uint32_t id;
        int category;
        uint8_t loop;
    };
    std::vector<Played> played;
};

// A player whose first material is the colour model's.
class ColouredPlayer : public CPlayer {
public:
    pel::CMaterial* GetMaterial(size_t index) const override
    {
        // The colours are borrowed from a model the fixture owns. Without one the player has no
        // material.
        return colours != nullptr ? colours->GetMaterial(index) : nullptr;
    }
    CAppModel* colours = nullptr;
};

class ListedManagers : public CTaskMainGame {
public:
    // The list is set by each test, as its length decides how often a new splash is advanced.
    std::vector<CEffectMng*> GetEffectManagerList() const override { return managers; }
    std::vector<CEffectMng*> managers;
};

zw::Bytes MaterialImage()
{
    zw::NodeDesc root;
    root.name = "root";
    zw::Chunk modl("MODL");
    for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
    modl.Add(modeltest::Material("skin", "prog"));
    return zw::Image({zw::Version(3, 1.0f), modl});
}

class Splash : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        ResetGameSoundState();
        services.mapId = 2;
        services.effects = &common;
        colours = std::make_unique<CAppModel>(colourImage, false);
        ASSERT_NE(colours->GetMaterial(0), nullptr);
        pel::MaterialParameter p;
        p.name = "BaseColor";
        // The parameter refers to the fixture's own array, which has to stay alive as long as the
        // material is read.
        p.value = rgba;
        p.count = 4;
        colours->GetMaterial(0)->m_parameters.push_back(p);
        CTaskMainGame::SetInstance(&game);
        game.managers = {&common};
    }
    void TearDown() override
    {
        // The player goes first because it still points at the colour model, which is destroyed
        // two lines further down.
        player.reset();
        CTaskMainGame::SetInstance(nullptr);
        colours.reset();
        ResetGameSoundState();
        ModelTest::TearDown();
    }
    void WithPlayer()
    {
        player.emplace();
        (*player)->colours = colours.get();
    }

    zw::Bytes colourImage = MaterialImage();
    std::unique_ptr<CAppModel> colours;
    float rgba[4] = {0.25f, 0.5f, 0.75f, 0.5f};
    charatest::FakeCharaServices services;
    pel::pebw::Bytes commonFile = pel::pebw::NamedEffects({CBall::kSplashEffect});
    CEffectMng common{commonFile};
    pel::pebw::Bytes otherFile = pel::pebw::NamedEffects({"cha_001_run"});
    ListedManagers game;
    SplashSounds sounds;
    std::optional<charatest::ActivePlayer<ColouredPlayer>> player;
};

TEST_F(Splash, TheFirstEntrySplashesThroughThePlayerAndSlowsTheBody)
{
    WithPlayer();
    auto body = Body({3, 4, 5});
    body->SetVelocity(Vector(1, -2, 4, 8));
    body->SetGravity(-0.04f);
    // Cleared so that the check below can tell that entering the water set the camera.
    common.m_camera = nullptr;
    body->EnterWater();

    EXPECT_TRUE(body->IsInWater());
    ASSERT_EQ(common.GetLiveEffects().size(), 1u);
    const pel::CTPeater& splash = *common.GetLiveEffects()[0];
    EXPECT_EQ(splash.basePosition.head<3>(), Eigen::Vector3f(3, 4, 5));
    EXPECT_EQ(splash.colour.r, 0.25f);
    EXPECT_EQ(splash.colour.g, 0.5f);
    EXPECT_EQ(splash.colour.b, 0.75f);
    // Only red, green and blue come from the material. Its alpha is 0.5, but the splash is opaque.
    EXPECT_EQ(splash.colour.a, 1.0f);
    EXPECT_EQ(splash.worldScale, Eigen::Vector3f::Ones());
    // One listed manager: pointed at the camera, one advance of half a frame.
    EXPECT_EQ(common.m_camera, pel::currentUICamera);
    EXPECT_FLOAT_EQ(splash.time, 0.5f);
    ASSERT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(sounds.played[0].id, 0x40008u);
    EXPECT_EQ(sounds.played[0].category, 1);
    EXPECT_EQ(sounds.played[0].loop, 0);
    EXPECT_EQ(body->GetReferencePoint(), Eigen::Vector3f(3, 4, 5));
    // Velocity and gravity are both cut to a quarter, the fourth component included: 8 becomes 2
    // and -0.04 becomes -0.01.
    EXPECT_EQ(body->GetVelocity(), Vector(0.25f, -0.5f, 1, 2));
    EXPECT_EQ(body->GetGravity(), -0.01f);

    // The second entry does nothing at all.
    body->SetPosition(Vector(0, -10, 0, 0));
    // The body is moved and the sound history run on first, so the unchanged reference point and
    // the single sound below come from the flag set by the first entry.
    UpdateUiSeHistory();
    for (int i = 0; i < 10; ++i) UpdateUiSeHistory();
    body->EnterWater();
    EXPECT_EQ(common.GetLiveEffects().size(), 1u);
    EXPECT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(body->GetVelocity(), Vector(0.25f, -0.5f, 1, 2));
    EXPECT_EQ(body->GetGravity(), -0.01f);
    EXPECT_EQ(body->GetReferencePoint(), Eigen::Vector3f(3, 4, 5));
    // Init keeps the flag.
    body->Init(Eigen::Matrix4f::Identity(), -Eigen::Vector3f::Ones(), Eigen::Vector3f::Ones(), 1.0f);
    // A body that is initialised again in place still counts as being in the water, so it will not
    // splash a second time.
    EXPECT_TRUE(body->IsInWater());
}

TEST_F(Splash, EachListedManagerAdvancesTheSplashByHalfAFrame)
{
    WithPlayer();
    CEffectMng other(otherFile);
    struct Case {
        std::vector<CEffectMng*> list;
        float time; // negative: the splash ended
    };
    // Three managers: the splash ends at the second advance and the third
    // steps nothing.
    for (const Case& c : {Case{{}, 0.0f}, Case{{&other}, 0.5f}, Case{{&common, &other}, -1.0f},
                          Case{{&other, &common, &other}, -1.0f}}) {
        // Killing only marks the end of the last case's splash, and an update of no time clears it
        // from the list, so each case starts with no live effect.
        KillEffectsNamed(&common, CBall::kSplashEffect);
        UpdateEffectTree(0.0f, nullptr);
        ASSERT_TRUE(common.GetLiveEffects().empty());
        common.m_camera = pel::currentUICamera;
        // The other manager does not own the splash, yet listing it alone gives 0.5: each advance
        // runs the whole effect tree, not just the effects of that manager.
        other.m_camera = nullptr;
        game.managers = c.list;
        auto body = Body({0, 0, 0});
        body->EnterWater();
        for (CEffectMng* m : c.list) EXPECT_EQ(m->m_camera, pel::currentUICamera);
        if (c.time < 0.0f) {
            // A splash of no frames ends at its second half frame.
            EXPECT_TRUE(common.GetLiveEffects().empty()) << c.list.size();
        } else {
            ASSERT_EQ(common.GetLiveEffects().size(), 1u) << c.list.size();
            EXPECT_FLOAT_EQ(common.GetLiveEffects()[0]->time, c.time) << c.list.size();
        }
    }
}

TEST_F(Splash, WithoutAPlayerOrTheEffectOnlyTheSplashIsMissing)
{
    auto body = Body({0, 0, 0});
    body->SetVelocity(Vector(4, 4, 4, 4));
    // Without a player there is no splash, but the sound, the slowing and the lower gravity do not
    // depend on one.
    body->EnterWater();
    EXPECT_TRUE(common.GetLiveEffects().empty());
    EXPECT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(body->GetVelocity(), Vector(1, 1, 1, 1));
    // A quarter of the default gravity of -0.02.
    EXPECT_EQ(body->GetGravity(), -0.005f);

    // A player, but an effect file without the splash.
    WithPlayer();
    CEffectMng other(otherFile);
    // The services now offer a manager whose file has no effect of the splash's name, so the
    // lookup fails while a player is present.
    services.effects = &other;
    game.managers = {&other};
    auto second = Body({0, 0, 0});
    second->EnterWater();
    EXPECT_TRUE(other.GetLiveEffects().empty());
    EXPECT_TRUE(second->IsInWater());
    EXPECT_EQ(second->GetGravity(), -0.005f);
}

} // namespace balltest
