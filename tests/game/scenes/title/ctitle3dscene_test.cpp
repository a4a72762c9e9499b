/*
 * Builds the 3D title scene from an archive, drives it with phase changes and fixed-step updates,
 * and compares the outcome with exact positions, picks, sounds and draw counts. Each scene test
 * calls WriteArchive before Loaded, since the scene takes its models, motions and collision from
 * there. The scene also acts on state outside itself: the render manager's keys, the shadow map,
 * the screen parameters, the character list, the global hit list and the current UI camera. Scenes
 * are therefore held in a scope or owning pointer, so that destruction can be observed too. Draw
 * tests clear the log just before the call they measure, and the fixture's draw value makes the
 * random picks repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "data/emotiontitletables.h"
#include "support/memoryarc.h"
#include "titlefixture.h"

namespace {

using titletest::kFrame;
using titletest::TitleTest;

// Radians per degree, because yaws are stored in radians: 80 degrees is compared as about 1.396.
constexpr float kDegree = 0.017453292f;

// The inner scope ends the scene's life halfway through, so the same singletons can be checked
// while it holds them and again after it lets go.
TEST_F(TitleTest, ConstructionSetsTheViewAndTakesTheKeysDestructionPutsItBack)
{
    CRenderManager* render = CRenderManager::GetInstance();
    int fieldPasses = 0;
    // Passes sit on the four keys before the scene exists. If the scene added its own beside them,
    // the pass count would exceed 4; if it left them in place, DrawAll would raise fieldPasses.
    for (uint32_t key : {0x100C8u, 0x200C8u, 0x300C8u, 0x400C8u}) render->SetRenderFunc([&] { ++fieldPasses; }, key);
    CShadowMap* map = CShadowMap::GetInstance();
    // Non-zero values that differ from the scene's own, so the comparison after destruction can
    // tell a restored step from a cleared one.
    const float step[3] = {0.04f, 0.0f, 0.02f};
    std::copy(std::begin(step), std::end(step), map->m_scrollStep);
    screen->m_shaderVariant = 0;
    WriteArchive();
    {
        auto scene = Loaded();
        const CAppCamera& camera = *scene->GetSceneCamera();
        EXPECT_EQ(pel::currentUICamera, &camera);
        EXPECT_FLOAT_EQ(camera.m_lightDistance, 11250.0f);
        EXPECT_FLOAT_EQ(camera.m_near, 20.0f);
        EXPECT_FLOAT_EQ(camera.m_far, 500.0f);
        EXPECT_FLOAT_EQ(camera.m_fov, 40.0f);
        // This is the unit vector along (0, 10, 1): 10 and 1 divided by the square root of 101.
        EXPECT_TRUE(camera.m_lightDirection.isApprox(Eigen::Vector3f(0.0f, 0.995037f, 0.0995037f), 1e-5f));
        EXPECT_TRUE(camera.m_lightTargetOffset.isApprox(Eigen::Vector3f(0.0f, 0.0f, -125.0f)));
        // Together with the z value below this is a step of length 0.1, turned 7.5 degrees from
        // the negative x axis: 0.1 * cos 7.5 = 0.0991445 and 0.1 * sin 7.5 = 0.0130526.
        EXPECT_NEAR(map->m_scrollStep[0], -0.0991445f, 1e-6f);
        EXPECT_EQ(map->m_scrollStep[1], 0.0f);
        EXPECT_NEAR(map->m_scrollStep[2], 0.0130526f, 1e-6f);
        EXPECT_EQ(map->m_extraTexture, cloud);
        EXPECT_FLOAT_EQ(map->m_strength, 0.5f);
        EXPECT_EQ(screen->m_shaderVariant, 1);
        EXPECT_FLOAT_EQ(screen->m_param1, 2.45f);
        EXPECT_FLOAT_EQ(screen->m_param2, 4.0f);
        EXPECT_FLOAT_EQ(screen->m_param3, 2.5f);
        // The keys hold the scene's passes: without a ready device they run
        // none of the field's.
        EXPECT_EQ(render->GetPassCount(), 4u);
        render->DrawAll();
        EXPECT_EQ(fieldPasses, 0);
        // Setting a function on a key that is already in use returns false, which shows that the
        // scene still holds this one.
        EXPECT_FALSE(render->SetRenderFunc([] {}, 0x300C8));
        EXPECT_EQ(CCharaMng::GetInstance()->GetRegistered().size(), 66u);
        EXPECT_GT(CHit::GetGlobalHitListSize(), 0u);
    }
    // The scene's destructor empties the keys; the passes registered before it do not come back.
    EXPECT_EQ(render->GetPassCount(), 0u);
    EXPECT_EQ(screen->m_shaderVariant, 0);
    // Compared exactly, since the saved numbers are put back and not worked out again.
    EXPECT_EQ(map->m_scrollStep[0], 0.04f);
    EXPECT_EQ(map->m_scrollStep[2], 0.02f);
    EXPECT_TRUE(CCharaMng::GetInstance()->GetRegistered().empty());
    EXPECT_EQ(CHit::GetGlobalHitListSize(), 0u);
    EXPECT_EQ(pel::currentUICamera, &pel::defaultUICamera);
}

// The strip moves as one. With the eye at 300 the tile at -600 is 900 away and still stays, and
// once the eye passes 300 all three tiles shift by 600 together.
TEST_F(TitleTest, TilesWrapTowardsTheEyeAndTheirCollisionGoesWithThem)
{
    WriteArchive();
    auto scene = Loaded();
    scene->Update(kFrame); // the title view's first step
    const auto xs = [](const auto& list) {
        std::vector<float> out;
        for (const auto& m : list) out.push_back(m->GetX());
        return out;
    };
    EXPECT_EQ(xs(scene->GetGroundTiles()), (std::vector<float>{0, 600, -600}));
    EXPECT_EQ(xs(scene->GetSkyTiles()), (std::vector<float>{0, 600, -600}));
    EXPECT_EQ(xs(scene->GetTrees()), (std::vector<float>{42, 42 + TitleBgRepeatOffset}));
    EXPECT_FLOAT_EQ(scene->GetTrees()[1]->m_root.m_scale.x(), 0.9f);
    EXPECT_FLOAT_EQ(scene->GetTrees()[0]->m_root.m_translation.y(), -2.5f);

    // A character beyond the strip's right end finds no ground yet.
    titletest::TitleChara& probe = titletest::TitleTest::Chara(*scene, 20);
    // The rightmost tile stands at 600, and 1000 is more than half a tile width (300) from it.
    // After the wrap a tile stands at 1200, only 200 away.
    probe.PlaceAt(CharaVector{1000.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    probe.SnapToGround(true);
    // A snap that finds no ground leaves the height as it was.
    EXPECT_EQ(probe.GetPosition().y, 0.0f);

    scene->SetEye(Eigen::Vector3f(300.0f, 15.0f, 84.5f));
    scene->Update(kFrame);
    EXPECT_EQ(xs(scene->GetGroundTiles()), (std::vector<float>{0, 600, -600}));
    // Half a unit past the half width is enough to wrap; exactly 300, tried above, is not.
    scene->SetEye(Eigen::Vector3f(300.5f, 15.0f, 84.5f));
    scene->Update(kFrame);
    EXPECT_EQ(xs(scene->GetGroundTiles()), (std::vector<float>{600, 1200, 0}));
    EXPECT_EQ(xs(scene->GetSkyTiles()), (std::vector<float>{600, 1200, 0}));

    probe.PlaceAt(CharaVector{1000.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    probe.SnapToGround(true);
    // The tile's collision surface is at height 2, so this height shows that the body followed its
    // tile to the new place.
    EXPECT_FLOAT_EQ(probe.GetPosition().y, 2.0f);
}

TEST_F(TitleTest, TheRosterComesInOrderWithItsPlacesScalesAndExtraMotions)
{
    WriteArchive();
    auto scene = Loaded();
    const auto& all = scene->GetCharacters();
    ASSERT_EQ(all.size(), 66u);
    EXPECT_EQ(std::vector<int32_t>(codes.begin(), codes.begin() + 14),
              (std::vector<int32_t>{1, 2, 3, 4, 65, 66, 67, 62, 63, 64, 58, 59, 60, 61}));
    // The roster order matters to the picks: indices 0 to 3 are the walker candidates, 4 to 13 the
    // dogs, and the animals begin at 14.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(all[i]->GetCharaType(), 2);
    for (size_t i = 4; i < 14; ++i) EXPECT_EQ(all[i]->GetCharaType(), 5);

    const CCharaBase& animal = *all[14];
    EXPECT_EQ(animal.GetCharaCode(), 72);
    EXPECT_FLOAT_EQ(animal.GetPosition().x, -55.0f);
    EXPECT_FLOAT_EQ(animal.GetPosition().z, -55.0f);
    EXPECT_FLOAT_EQ(animal.GetYaw(), 80.0f * kDegree);

    const CCharaBase* pacer = scene->GetPacer();
    ASSERT_NE(pacer, nullptr);
    EXPECT_EQ(pacer->GetCharaCode(), 20);
    EXPECT_FLOAT_EQ(pacer->GetPosition().x, -711.25f);
    EXPECT_FLOAT_EQ(pacer->GetPosition().z, -10.0f);
    EXPECT_FLOAT_EQ(pacer->GetYaw(), -90.0f * kDegree);

    // Finds the first character with a code. The result is dereferenced without a check against
    // the end, so ask only for codes that are in the roster.
    const auto first = [&](int32_t code) {
        return *std::find_if(all.begin(), all.end(), [code](const CCharaBase* c) { return c->GetCharaCode() == code; });
    };
    // Code 72 stands for the unscaled case beside three codes with a scale of their own.
    for (auto [code, scale] : {std::pair{70, 1.5f}, {73, 0.7f}, {75, 0.9f}, {72, 1.0f}}) {
        EXPECT_FLOAT_EQ(first(code)->m_root.m_scale.x(), scale) << code;
        EXPECT_FLOAT_EQ(first(code)->m_root.m_scale.z(), scale) << code;
    }
    EXPECT_TRUE(first(7)->cullEnabled);

    const CCharaBase& slow = *first(7);
    ASSERT_EQ(slow.m_animations.size(), 22u);
    EXPECT_EQ(slow.GetAnimation(0)->GetName(), "tanemaki");
    // The casts are needed because GetLastMotionTrack cannot be called on a const character.
    ASSERT_NE(const_cast<CCharaBase&>(slow).GetLastMotionTrack(), nullptr);
    // Indices start at 0, so 21 is the last of the 22 animations.
    EXPECT_EQ(const_cast<CCharaBase&>(slow).GetLastMotionTrack()->animIndex, 21);
    EXPECT_FLOAT_EQ(const_cast<CCharaBase&>(slow).GetLastMotionTrack()->speed, 0.6f);
    // Code 24 takes the first of the two watering files, 41 the second; the
    // others' files are missing and add nothing.
    ASSERT_EQ(first(41)->m_animations.size(), 1u);
    EXPECT_EQ(first(41)->GetAnimation(0)->GetName(), "jouromakiLV1");
    EXPECT_EQ(first(24)->m_animations.size(), 1u);
    EXPECT_TRUE(first(42)->m_animations.empty());
}

TEST_F(TitleTest, PicksAreUniformDrawsAmongTheCandidatesOthersSuspended)
{
    WriteArchive();
    // Must be set before loading, because the scene already makes its picks then. A draw is a
    // fraction of 2^32, here one half: 4 walkers * 0.5 gives index 2, and 10 dogs * 0.5 gives 5,
    // counted from index 4.
    draw = 0x80000000u;
    auto scene = Loaded();
    // The update shows them by their distance again; the suspended stay
    // hidden by their suspension.
    scene->PickWalker(4);
    EXPECT_EQ(scene->GetWalkerPick(), 2);
    EXPECT_EQ(scene->GetWalker(), scene->GetCharacters()[2]);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(scene->GetCharacters()[i]->IsHiddenBySuspend(), i != 2) << i;
        EXPECT_EQ(scene->GetCharacters()[i]->visible, i == 2) << i;
    }
    // Dogs 4..13: the half-way draw is the sixth.
    EXPECT_EQ(scene->GetDogPick(), 9);
    EXPECT_EQ(scene->GetDog(), scene->GetCharacters()[9]);
    for (size_t i = 4; i < 14; ++i) EXPECT_EQ(scene->GetCharacters()[i]->IsHiddenBySuspend(), i != 9) << i;

    // The largest draw must still land on the last candidate: 4 times just under 1 truncates to 3,
    // and 10 times just under 1 to 9, which is index 13.
    draw = 0xFFFFFFFFu;
    scene->PickWalker(0);
    scene->PickDog(0);
    EXPECT_EQ(scene->GetWalkerPick(), 3);
    EXPECT_EQ(scene->GetDogPick(), 13);
}

TEST_F(TitleTest, CharactersShowWithinRangeAndAnimalsBackInRangeStandOnTheGround)
{
    WriteArchive();
    auto scene = Loaded();
    scene->Update(kFrame);
    CCharaBase& townsperson = titletest::TitleTest::Chara(*scene, 40);
    CCharaBase& animal = titletest::TitleTest::Chara(*scene, 14);
    struct Case {
        float x;
        bool shown;
    };
    // The limit of 180 is exclusive and applies on both sides: 179.9 shows, 180.0 does not, and
    // -179.9 shows again.
    for (const Case& c : {Case{179.9f, true}, Case{180.0f, false}, Case{-179.9f, true}}) {
        townsperson.PlaceAt(CharaVector{c.x, 0.0f, -5.0f, 1.0f}, 0.0f);
        scene->Update(kFrame);
        EXPECT_EQ(townsperson.visible, c.shown) << c.x;
    }
    // Out of range, lifted; back in range it is put on the ground again.
    animal.PlaceAt(CharaVector{200.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    scene->Update(kFrame);
    // The grounding is tested on the change from hidden to shown, so the rest means nothing unless
    // the animal is hidden here.
    ASSERT_FALSE(animal.visible);
    animal.PlaceAtPoint(CharaVector{100.0f, 50.0f, 0.0f, 1.0f});
    scene->Update(kFrame);
    EXPECT_TRUE(animal.visible);
    // The animal was put at height 50 while hidden; the update that shows it brings it down to the
    // ground at 2.
    EXPECT_NEAR(animal.GetPosition().y, 2.0f, 0.01f);
}

TEST_F(TitleTest, PhasesReturnToIdleAndTheMusicStartsOnce)
{
    WriteArchive();
    {
        auto scene = Loaded();
        EXPECT_EQ(scene->GetPhase(), CTitle3DScene::kPhaseTitleView);
        EXPECT_EQ(scene->GetMusicHandle(), pel::kNoSoundHandle);
        scene->SetPhase(CTitle3DScene::kPhaseIdle);
        // Entering idle starts the music; the title view before it had no sound handle.
        EXPECT_EQ(sound.bgm, (std::vector<int>{56}));
    }
    // The whole list is compared, so destroying the scene issues exactly one stop and nothing
    // before it issued another.
    EXPECT_EQ(sound.stops, (std::vector<std::pair<uint32_t, float>>{{7, 1.0f}}));
    sound.bgm.clear();
    auto scene = Loaded(true);
    // Loaded(true) yields a scene that is already idle, with the music started without a phase
    // change from the test.
    EXPECT_EQ(scene->GetPhase(), CTitle3DScene::kPhaseIdle);
    EXPECT_EQ(sound.bgm, (std::vector<int>{56}));
    scene->SetPhase(CTitle3DScene::kPhaseWait);
    scene->SetPhase(CTitle3DScene::kPhaseIdle);
    EXPECT_EQ(sound.bgm, (std::vector<int>{56})) << "once";

    draw = 0;
    CCharaBase* walker = scene->GetWalker();
    CCharaBase* dog = scene->GetDog();
    // A plain reset keeps the walker and the dog, and takes two updates to get back to idle.
    scene->SetPhase(CTitle3DScene::kPhaseReset);
    scene->Update(kFrame);
    scene->Update(kFrame);
    EXPECT_EQ(scene->GetPhase(), CTitle3DScene::kPhaseIdle);
    EXPECT_EQ(scene->GetWalker(), walker);
    EXPECT_EQ(scene->GetDog(), dog);

    // Three quarters of the range: 4 * 0.75 gives walker 3, and 10 * 0.75 = 7.5 truncates to 7, so
    // the dog is 4 + 7 = 11.
    draw = 0xC0000000u;
    scene->SetPhase(CTitle3DScene::kPhaseResetNewPicks);
    // The first update makes the new picks and puts them in their places; the phase turns idle
    // with the second.
    scene->Update(kFrame);
    EXPECT_EQ(scene->GetWalkerPick(), 3);
    EXPECT_EQ(scene->GetDogPick(), 4 + 7);
    EXPECT_FLOAT_EQ(scene->GetWalker()->GetPosition().x, 27.0f);
    EXPECT_FLOAT_EQ(scene->GetWalker()->GetYaw(), -60.0f * kDegree);
    EXPECT_FLOAT_EQ(scene->GetDog()->GetPosition().x, 17.0f);
    scene->Update(kFrame);
    EXPECT_EQ(scene->GetPhase(), CTitle3DScene::kPhaseIdle);
}

TEST_F(TitleTest, TheWalkEndsOnlyWhenThePanAndTheDogAreDone)
{
    WriteArchive();
    auto scene = Loaded(true);
    scene->SetPhase(CTitle3DScene::kPhaseWalk);
    int updates = 0;
    int panUpdates = 0;
    // The cap ends the loop if the phase never changes; the expectation after it then fails
    // instead of the test hanging.
    while (scene->GetPhase() == CTitle3DScene::kPhaseWalk && updates < 20000) {
        const float eyeX = scene->GetEye().x();
        scene->Update(kFrame);
        ++updates;
        // A change in the eye's x marks an update in which the camera panned, so updates before
        // and after the pan are not counted.
        if (scene->GetEye().x() != eyeX && ++panUpdates == 1) {
            // The pan's first update eases the depth of field.
            EXPECT_NEAR(screen->m_param1, 2.36f, 1e-5f);
            // The two parameters start at 2.45 and 4.0, as set on construction, so the first step
            // takes off 0.09 and 0.15.
            EXPECT_NEAR(screen->m_param2, 3.85f, 1e-5f);
        }
        // Checked in the very update that ends the walk, when both conditions must already hold.
        if (scene->GetPhase() == CTitle3DScene::kPhaseWalkDone) {
            EXPECT_FALSE(scene->IsPanning());
            EXPECT_EQ(scene->GetDogRoutine(), 0);
        }
    }
    EXPECT_EQ(scene->GetPhase(), CTitle3DScene::kPhaseWalkDone);
    // 6241 steps of 0.25 make 1560.25, the distance of the eye's final x from 0. A change to the
    // pan speed or its end alters both numbers.
    EXPECT_EQ(panUpdates, 6241);
    EXPECT_FLOAT_EQ(scene->GetEye().x(), -1560.25f);
    EXPECT_FLOAT_EQ(scene->GetTarget().x(), -1560.25f);
    EXPECT_NEAR(scene->GetWalker()->GetYaw(), -66.0f * kDegree, 1e-5f);
    EXPECT_NEAR(scene->GetDog()->GetYaw(), -66.0f * kDegree, 1e-5f);
}

TEST_F(TitleTest, TheScenePassStacksSkyLayersAndDrawsCharactersWithoutCastShadows)
{
    WriteArchive();
    auto scene = Loaded();
    scene->Update(kFrame);
    // All in view, so that every tile draws.
    for (const auto* list : {&scene->GetGroundTiles(), &scene->GetSkyTiles(), &scene->GetTrees()}) {
        for (const auto& model : *list) model->cullEnabled = false;
    }
    pel::CTexture* blurred = Texture("blurred");
    // A texture other than the one expected during character drawing, so that both the swap and
    // its undoing can be seen.
    CShadowMap::GetInstance()->SetShadowTexture(blurred);
    Log().Clear();
    scene->RenderScenePass(*ctx);
    std::vector<uint32_t> expected;
    // Layers form the outer order and tiles the inner one. Layer n draws 3 * n, so the sky gives
    // 3, 3, 3, 6, 6, 6, 9, 9, 9, 12, 12, 12 before the ground and the trees.
    for (uint32_t layer = 1; layer <= 4; ++layer) expected.insert(expected.end(), 3, 3 * layer);
    expected.insert(expected.end(), 3, titletest::kGroundCount);
    expected.insert(expected.end(), 2, titletest::kTreeCount);
    EXPECT_EQ(DrawCounts(), expected);
    const titletest::TitleChara& drawn = titletest::TitleTest::Chara(*scene, 0);
    EXPECT_GT(drawn.draws, 0);
    // Characters are drawn with tofu as their shadow texture; the pass then puts the earlier one
    // back.
    EXPECT_EQ(drawn.drawnShadow, tofu);
    EXPECT_EQ(CShadowMap::GetInstance()->GetShadowTexture(), blurred);
}

TEST(TitleBgModel, TheWrapShiftKeepsTheModelWithinHalfAWidth)
{
    struct Case {
        float modelX;
        float eyeX;
        float shift;
    };
    // At a distance of exactly 300 nothing shifts. At 300.5 the shift is +600, which would leave
    // the model 299.5 from the eye, and at -301 it is -600.
    for (const Case& c : {Case{0, 300, 0}, Case{0, -300, 0}, Case{0, 300.5f, 600}, Case{0, -301, -600}}) {
        // An empty image is enough, since the shift is worked out from the model's position, the
        // eye and the width.
        CTitleBgModel model{pel::zem::Bytes{}};
        model.m_root.m_translation.x() = c.modelX;
        EXPECT_EQ(model.GetWrapShift(Eigen::Vector3f(c.eyeX, 0, 0), 600.0f), c.shift) << c.eyeX;
    }
}

// Gives the layer tests a suite name of their own while keeping the same fixture.
class TitleBgLayers : public TitleTest {};

TEST_F(TitleBgLayers, TheSmallerModelDrawsNothingForLayersItLacks)
{
    const auto five = titletest::SceneryImage(4, [](int i) { return uint32_t(3 * i); });
    const auto three = titletest::SceneryImage(2, [](int i) { return uint32_t(3 * i); });
    CTitleBgModel big{pel::zem::Bytes(five)};
    CTitleBgModel small{pel::zem::Bytes(three)};
    const Eigen::Matrix4f identity = Eigen::Matrix4f::Identity();
    // The return value is the number of layers including layer 0, hence 5 for an image made with
    // 4.
    EXPECT_EQ(big.SetDrawContext(ctx, identity), 5);
    EXPECT_EQ(small.SetDrawContext(ctx, identity), 3);
    // Runs from layer 0, which draws nothing in either model, to 5, which is past the end of both.
    // Layers 3 and 4 exist in the big model alone.
    for (int32_t j = 0; j <= 5; ++j) {
        Log().Clear();
        big.DrawLayer(j);
        small.DrawLayer(j);
        std::vector<uint32_t> expected;
        if (j >= 1 && j <= 4) expected.push_back(uint32_t(3 * j));
        if (j >= 1 && j <= 2) expected.push_back(uint32_t(3 * j));
        EXPECT_EQ(DrawCounts(), expected) << j;
    }
}

// The collision mesh is optional: the tiles still load, with a null body. The empty hit list also
// shows that the characters add no entries to it.
TEST_F(TitleTest, WithoutACollisionMeshTilesHaveNoBody)
{
    WriteArchive(false);
    auto scene = Loaded();
    for (const auto& tile : scene->GetGroundTiles()) EXPECT_EQ(tile->GetCollision(), nullptr);
    EXPECT_EQ(CHit::GetGlobalHitListSize(), 0u);
}

} // namespace

namespace {

// Reaches the drawing through the registered keys, where the earlier pass test calls
// RenderScenePass directly.
TEST_F(TitleTest, TheRenderManagerRunsTheFourPassesOfTheScene)
{
    WriteArchive();
    auto scene = Loaded();
    scene->Update(kFrame);
    Log().Clear();
    CRenderManager::GetInstance()->DrawAll();
    // Searched for single counts and not compared as a whole, because the other passes may add
    // draws of their own.
    const std::vector<uint32_t> counts = DrawCounts();
    // The sky's first layer is the scene pass's first draw of tile 0.
    EXPECT_NE(std::find(counts.begin(), counts.end(), 3u), counts.end());
    EXPECT_NE(std::find(counts.begin(), counts.end(), titletest::kGroundCount), counts.end());
    EXPECT_GT(titletest::TitleTest::Chara(*scene, 0).draws, 0);
}

} // namespace

namespace {

TEST_F(TitleBgLayers, ATileTakesItsCollisionBodyWithIt)
{
    pel::tools::ArcBuilder b;
    // The archive holds this one entry, so the other name asked for below cannot be found and
    // gives null.
    ASSERT_TRUE(b.AddData(CTitle3DScene::kGroundCollision, 0, titletest::TileCollision()));
    pel_test::MemoryArc arc(b.Build());
    const auto image = titletest::SceneryImage(1, [](int) { return titletest::kGroundCount; });
    auto tile = std::make_unique<CTitleBgModel>(pel::zem::Bytes(image));
    EXPECT_EQ(tile->AttachCollision("missing.ctc", 11), nullptr);
    CHit* body = tile->AttachCollision(CTitle3DScene::kGroundCollision, 11);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->m_group, 11);
    EXPECT_EQ(body->GetName(), CTitle3DScene::kGroundCollision);
    // The body follows a matrix inside the tile by address, so it must not outlive the tile.
    EXPECT_EQ(body->GetFollowedTransform(), &tile->collisionMatrix);
    EXPECT_EQ(CHit::GetGlobalHitListSize(), 1u);
    // Destroying the tile also takes the body off the global hit list; body dangles from here on.
    tile.reset();
    EXPECT_EQ(CHit::GetGlobalHitListSize(), 0u);
}

} // namespace
