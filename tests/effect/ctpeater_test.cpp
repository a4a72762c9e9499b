/*
 * Exercises one effect instance from construction to teardown: what it takes from a parent or its
 * manager, how its clock ends or loops, what each numbered channel writes, and how Step turns the
 * fields into matrices and a draw key. The fixture builds a manager over an image made in memory
 * and gives it models and a turned camera by hand. Instances from Make belong to the test, while
 * those passed to CreateEffect and StartEffect sit in the manager's live list and go with the
 * UpdateEffects sweep or with the manager. Angles in the rotation fields are degrees; the helpers
 * here take radians.
 */
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>
#include <limits>
#include <memory>

#include "effect/ceffectmng.h"
#include "effect/ctpeater.h"
#include "peb/pebwriter.h"
#include "render/camera/camera.h"
#include "render/texture/ctexture.h"

namespace {

using Mat3 = Eigen::Matrix3f;
using Vec3 = Eigen::Vector3f;

constexpr float kRightAngle = 1.5707964f;

Mat3 AxisTurn(const Vec3& axis, float angle) { return Eigen::AngleAxisf(angle, axis).toRotationMatrix(); }

// Fields other than id and type keep the values Node itself gives them, so the tests depend on
// which state a node type creates and not on the node's contents.
pel::pebw::Node TypedNode(uint32_t id, uint16_t type)
{
    pel::pebw::Node n;
    n.id = id;
    n.type = type;
    return n;
}

pel::pebw::Effect EffectWithNodes(const std::string& name, std::vector<pel::pebw::Node> nodes)
{
    pel::pebw::Effect e;
    e.name = name;
    e.nodes = std::move(nodes);
    return e;
}

// Three cached textures, a manager over an image that names them, two
// models and a camera fixed at a turn and a distance.
class EffectInstanceTest : public ::testing::Test {
protected:
    // Being the first member of the fixture, this registers the textures before the constructor
    // body builds the manager that looks for their names, and it is destroyed after the manager
    // has gone.
    struct Textures {
        Textures()
        {
            pel::RegisterTextureName(&first, "fx_inst0");
            pel::RegisterTextureName(&second, "fx_inst1");
            pel::RegisterTextureName(&third, "fx_inst2");
        }
        pel::CTexture first;
        pel::CTexture second;
        pel::CTexture third;
    };

    EffectInstanceTest()
    {
        using namespace pel::pebw;
        // In the effect "nodes", type 6 gives an emitter, 10 a force, 11 a mask and 0 no state of
        // its own. The emitters stand at indexes 0 and 5 and there are two masks, so a test can
        // see that order is kept and that the first mask is the one taken.
        image = File({Texture("fx_inst0", 0, true, true), Texture("fx_inst1", 1, false, false),
                      Texture("fx_inst2", 3, true, false), EffectChunk(EffectWithNodes("plain", {})),
                      EffectChunk(EffectWithNodes("emitting", {TypedNode(1, 6)})),
                      EffectChunk(EffectWithNodes("nodes", {TypedNode(1, 6), TypedNode(2, 10), TypedNode(3, 11),
                                                            TypedNode(4, 11), TypedNode(5, 0), TypedNode(6, 6)}))});
        mng = std::make_unique<CEffectMng>(image);
        // The models carry no data, because the tests do no more than compare their addresses.
        mng->m_models.push_back(std::make_unique<pel::CTPeaterModel>("fx_model0", std::span<const uint8_t>{}, 0));
        mng->m_models.push_back(std::make_unique<pel::CTPeaterModel>("fx_model1", std::span<const uint8_t>{}, 1));
        // Turned a third of a right angle about y, ten units back.
        cameraTurn = AxisTurn(Vec3::UnitY(), 0.5f);
        camera.m_view.setIdentity();
        // A view matrix goes from world to camera, so it holds the inverse of the camera's turn,
        // and the transpose of a rotation is its inverse. The billboard matrix below holds the
        // turn itself, since it carries local axes onto the camera's.
        camera.m_view.topLeftCorner<3, 3>() = cameraTurn.transpose();
        camera.m_view.col(3).head<3>() = Vec3(0.0f, 0.0f, 10.0f);
        mng->m_camera = &camera;
        mng->m_billboard.topLeftCorner<3, 3>() = cameraTurn;
        // The angle differs from the camera's, so a result made with the wrong one of the two
        // billboards cannot pass.
        mng->m_uprightBillboard.topLeftCorner<3, 3>() = AxisTurn(Vec3::UnitY(), -0.25f);
    }

    const CEffectResource* Effect(const char* name) const { return mng->FindResource(name); }
    // The caller owns the instance. A parent is held by plain pointer and has its child count
    // lowered when the child dies, so it must live longer than the child.
    std::unique_ptr<pel::CTPeater> Make(const char* name, pel::CTPeater* parent = nullptr) const
    {
        return std::make_unique<pel::CTPeater>(Effect(name), nullptr, parent);
    }
    // homogeneous() appends a 1, which brings in the view's translation: the world origin has
    // depth 10.
    float ViewDepth(const Vec3& p) const { return (camera.m_view * p.homogeneous()).z(); }

    Textures textures;
    pel::pebw::Bytes image;
    std::unique_ptr<CEffectMng> mng;
    pel::geom::Camera camera;
    Mat3 cameraTurn;
};

TEST_F(EffectInstanceTest, AnInstanceWithoutParentStartsFromItsDefaults)
{
    ASSERT_EQ(mng->GetTextures().size(), 3u);
    // This must come before the instance is made, because the constructor is what picks the
    // default up.
    mng->m_alphaExemptDefault = 4;
    EffectAffine start = EffectAffine::Identity();
    start.col(3) = Vec3(1.0f, 2.0f, 3.0f);
    const pel::CTPeater e(Effect("plain"), &start);
    EXPECT_EQ(e.rotationMode, 3);
    EXPECT_EQ(e.frameRotationMode, 3);
    EXPECT_EQ(e.drawableKind, 9);
    EXPECT_EQ(e.blendMode, 1);
    EXPECT_EQ(e.depthMode, 3);
    EXPECT_EQ(e.hsv, Eigen::Vector4f(0.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(e.hsv2, Eigen::Vector4f(0.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(e.softParams, Eigen::Vector4f(0.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(e.uvRect, Eigen::Vector4f(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(e.loopFrame, -1);
    EXPECT_EQ(e.life, 0);
    EXPECT_EQ(e.timeFactorInverse, 0.0f);
    EXPECT_EQ(e.visible, 1);
    EXPECT_EQ(e.finished, 0);
    EXPECT_EQ(e.colour.r, 1.0f);
    EXPECT_EQ(e.colour.a, 1.0f);
    EXPECT_EQ(e.colour2.a, 0.0f);
    EXPECT_EQ(e.direction, Vec3::UnitZ());
    EXPECT_EQ(e.worldScale, Vec3::Ones());
    EXPECT_EQ(e.basePosition, Vec3(1.0f, 2.0f, 3.0f));
    // The start matrix reaches basePosition alone at this point; the world matrix stays the
    // identity until the first step.
    EXPECT_EQ(e.worldMatrix, EffectAffine::Identity());
    EXPECT_EQ(e.texture, mng->GetTextures()[0].get());
    EXPECT_EQ(e.sampler, mng->GetTextures()[0]->GetSampler());
    EXPECT_EQ(e.model, nullptr);
    EXPECT_EQ(e.alphaExempt, 4);
    EXPECT_EQ(e.manager, mng.get());
    EXPECT_EQ(e.GetResource(), Effect("plain"));
    EXPECT_EQ(e.emitOverride, -1);
    EXPECT_TRUE(e.emitters.empty());
    EXPECT_EQ(e.mask, nullptr);
    EXPECT_TRUE(e.nodeCache.empty());
    // A heap instance has to start at a multiple of 32 bytes, and make_unique honours the
    // alignment the class declares. Lowering that alignment could make this check fail.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Make("plain").get()) % 32, 0u);
}

TEST_F(EffectInstanceTest, NodeStatesFollowTheEffectsNodes)
{
    const auto e = Make("nodes");
    ASSERT_EQ(e->emitters.size(), 2u);
    // States follow the order of the nodes and point into the resource's own node array, so the
    // resource has to outlive its instances.
    EXPECT_EQ(e->emitters[0]->node, &Effect("nodes")->GetNodes()[0]);
    EXPECT_EQ(e->emitters[1]->node, &Effect("nodes")->GetNodes()[5]);
    ASSERT_EQ(e->forces.size(), 1u);
    ASSERT_NE(e->mask, nullptr);
    EXPECT_EQ(e->mask->node, &Effect("nodes")->GetNodes()[2]) << "the first mask node";
    EXPECT_EQ(e->mask->texture, e->texture);
    ASSERT_EQ(e->nodeCache.size(), 8u) << "two emitters and six nodes";
    for (const pel::CTPeater::NodeCacheEntry& entry : e->nodeCache) {
        EXPECT_EQ(entry.value, 0.0f);
        EXPECT_EQ(entry.once, 0);
        EXPECT_EQ(entry.computed, 0);
    }
}

// Holds what the last destroy callback received. The callback is a plain function with no context
// besides its word, so the record is global, and a test must clear it before the destruction it
// wants to observe.
struct Destroyed {
    pel::CTPeater* instance = nullptr;
    uint64_t word = 0;
    int calls = 0;
};
Destroyed g_destroyed;

void RecordDestroy(pel::CTPeater* instance, uint64_t word)
{
    g_destroyed.instance = instance;
    g_destroyed.word = word;
    ++g_destroyed.calls;
}

TEST_F(EffectInstanceTest, AChildCopiesTheInheritedFieldsAndHoldsItsParent)
{
    const auto parent = Make("plain");
    parent->position = Vec3(1, 2, 3);
    parent->basePosition = Vec3(4, 5, 6);
    parent->worldScale = Vec3(2, 2, 2);
    parent->colour = {0.1f, 0.2f, 0.3f, 0.4f};
    parent->registers[7] = Eigen::Vector4f(1, 2, 3, 4);
    parent->frameStep = 1;
    parent->alphaExempt = 1;
    parent->serial = 2;
    parent->id = 77;
    parent->emitterNodeId = 5;
    parent->sheetColumns = 4;
    parent->drawKeyOffset = 1.5f;
    // Any address would do here, since the test merely compares it.
    parent->sceneModel = this;
    // The settings from here to the texture channel are ones a child must not take over. Each
    // differs from the default, so an inherited value would show below.
    parent->SetLife(30);
    parent->time = 12.0f;
    parent->drawableKind = 0;
    parent->rotationMode = 0;
    parent->SetChannel(36, 2, 0);

    g_destroyed = {};
    auto child = Make("plain", parent.get());
    EXPECT_EQ(parent->liveChildren, 1);
    EXPECT_EQ(child->GetParent(), parent.get());
    EXPECT_EQ(child->position, parent->position);
    EXPECT_EQ(child->origin, parent->position);
    // Position, origin and previous position all receive the parent's position, so a new child
    // shows no movement since its last position.
    EXPECT_EQ(child->prevPosition, parent->position);
    EXPECT_EQ(child->basePosition, parent->basePosition);
    EXPECT_EQ(child->worldScale, parent->worldScale);
    EXPECT_EQ(child->colour.b, 0.3f);
    EXPECT_EQ(child->registers[7], parent->registers[7]);
    EXPECT_EQ(child->frameStep, 1);
    EXPECT_EQ(child->alphaExempt, 1);
    EXPECT_EQ(child->serial, 2);
    EXPECT_EQ(child->id, 77);
    EXPECT_EQ(child->emitterNodeId, 5);
    EXPECT_EQ(child->sheetColumns, 4);
    EXPECT_EQ(child->drawKeyOffset, 1.5f);
    EXPECT_EQ(child->sceneModel, this);
    // Not inherited.
    EXPECT_EQ(child->life, 0);
    EXPECT_EQ(child->time, 0.0f);
    EXPECT_EQ(child->drawableKind, 9);
    EXPECT_EQ(child->rotationMode, 3);
    EXPECT_EQ(child->texture, mng->GetTextures()[0].get());

    child->destroyCallback = RecordDestroy;
    // The two halves of the word differ, so a value cut to 32 bits on its way to the callback
    // would be noticed.
    child->userWord = 0x0123456789ABCDEFull;
    // The address is saved for the comparison below; after the reset it points to nothing and must
    // not be dereferenced.
    pel::CTPeater* gone = child.get();
    child.reset();
    EXPECT_EQ(parent->liveChildren, 0);
    EXPECT_EQ(g_destroyed.calls, 1);
    EXPECT_EQ(g_destroyed.instance, gone);
    EXPECT_EQ(g_destroyed.word, 0x0123456789ABCDEFull);
}

TEST_F(EffectInstanceTest, AnEffectThatNeverSetsItsLifeEndsAfterItsFirstFullFrame)
{
    const auto e = Make("plain");
    // A step of 0 does not use up the default life of 0, but the next positive step does. The
    // clock is then left at 0 and not moved on to 1.
    e->Advance(0.0f);
    EXPECT_FALSE(e->finished);
    e->Advance(1.0f);
    EXPECT_TRUE(e->finished);
    EXPECT_EQ(e->time, 0.0f);
    e->Advance(1.0f);
    EXPECT_EQ(e->time, 0.0f) << "a finished instance does nothing";
}

TEST_F(EffectInstanceTest, ALifeOfSixtySeesTheFramesZeroToSixty)
{
    const auto e = Make("plain");
    e->SetChannel(78, 60.0f, 0);
    // timeFactor is life / 100, here 60 / 100, and the inverse is 100 / life.
    EXPECT_FLOAT_EQ(e->timeFactor, 0.6f);
    EXPECT_FLOAT_EQ(e->timeFactorInverse, 100.0f / 60.0f);
    e->Advance(0.0f);
    // Sixty steps bring the clock to 60, and that frame still belongs to the life, which makes 61
    // frames with frame 0. The step after it ends the instance and leaves the clock at 60.
    for (int i = 0; i < 60; ++i) e->Advance(1.0f);
    EXPECT_FALSE(e->finished);
    EXPECT_EQ(e->time, 60.0f);
    e->Advance(1.0f);
    EXPECT_TRUE(e->finished);
    EXPECT_EQ(e->time, 60.0f);
    // The inverse would divide by zero for a life of 0, so both factors become 0.
    e->SetLife(0);
    EXPECT_EQ(e->timeFactor, 0.0f);
    EXPECT_EQ(e->timeFactorInverse, 0.0f);
}

TEST_F(EffectInstanceTest, ALoopJumpsBackAndResyncsTheEmitters)
{
    const auto e = Make("emitting");
    e->SetChannel(78, 60.0f, 0);
    e->SetChannel(79, 10.0f, 0);
    ASSERT_EQ(e->emitters.size(), 1u);
    e->Advance(0.0f);
    for (int i = 0; i < 60; ++i) e->Advance(1.0f);
    EXPECT_EQ(e->emitters[0]->spawnedCount, 60) << "one a frame, frames 0 to 59";
    // This step would leave the life of 60, but with a loop frame set the clock goes to 10 and the
    // instance goes on.
    e->Advance(1.0f);
    EXPECT_EQ(e->time, 10.0f);
    EXPECT_FALSE(e->finished);
    // If the count stayed at 60, the emitter would stand fifty spawns ahead of the clock.
    EXPECT_EQ(e->emitters[0]->spawnedCount, 10) << "the count for frame 10";
}

TEST_F(EffectInstanceTest, FrameStepCountsEveryPositiveStepAsOneFrame)
{
    const auto e = Make("plain");
    // A life of -1 does not run out. With the default of 0 the first positive step would finish
    // the instance and the clock could not be watched.
    e->SetLife(-1);
    e->frameStep = 1;
    e->Advance(3.5f);
    EXPECT_EQ(e->time, 1.0f);
    EXPECT_EQ(e->stepTime, 1.0f);
    // Even in this mode a step of 0 is no frame, so a paused update leaves the clock alone.
    e->Advance(0.0f);
    EXPECT_EQ(e->time, 1.0f);
    // Back to real step lengths; otherwise the 0.5 below would count as a whole frame and give 2.
    e->frameStep = 0;
    e->Advance(std::numeric_limits<float>::quiet_NaN());
    e->Advance(-2.0f);
    EXPECT_EQ(e->time, 1.0f) << "NaN and negative steps count as 0";
    e->Advance(0.5f);
    EXPECT_EQ(e->time, 1.5f);
}

TEST_F(EffectInstanceTest, ChannelsWriteTheirFieldsByMode)
{
    const auto e = Make("plain");
    // The result 2 also shows that the column count starts at 1, for a start at 0 would stay 0
    // when multiplied.
    e->SetChannel(44, 2.0f, 2);
    EXPECT_EQ(e->sheetColumns, 2) << "multiplies";
    e->SetChannel(44, 2.0f, 2);
    EXPECT_EQ(e->sheetColumns, 4);
    // The blend mode starts at 1, so adding would give 3. Channels that choose a mode ignore how
    // the value is to be combined.
    e->SetChannel(48, 2.0f, 1);
    EXPECT_EQ(e->blendMode, 2) << "always sets";
    // Mode 0 sets, 1 adds and 2 multiplies: 2, then 2 + 3 = 5, then 5 * 2 = 10.
    e->SetChannel(6, 2.0f, 0);
    e->SetChannel(6, 3.0f, 1);
    e->SetChannel(6, 2.0f, 2);
    EXPECT_EQ(e->position.x(), 10.0f);
    e->SetChannel(6, 7.0f, 3);
    e->SetChannel(44, 7.0f, 5);
    EXPECT_EQ(e->position.x(), 10.0f) << "a mode the table lacks keeps the field";
    EXPECT_EQ(e->sheetColumns, 4);
    e->SetChannel(0, 5.0f, 3);
    EXPECT_EQ(e->rotationMode, 5) << "the always-set channels still set";
    // The value is cut to 2, and adding -2.9 ends at 0. Rounding down in place of cutting would
    // end at -1.
    e->SetChannel(46, 2.9f, 0);
    EXPECT_EQ(e->sheetFrame, 2);
    e->SetChannel(46, -2.9f, 1);
    EXPECT_EQ(e->sheetFrame, 0);

    // Maps a channel to the field it is expected to write, so one loop can cover many channels. A
    // channel missing from the switch yields -1, which differs from the 0.75 written and fails the
    // check.
    const auto component = [&](int32_t channel) -> float {
        switch (channel) {
        case 3: return e->pivot.x();
        case 11: return e->framePosition.z();
        case 13: return e->scale.y();
        case 17: return e->frameScale.z();
        case 19: return e->rotation.y();
        case 23: return e->frameRotation.z();
        case 26: return e->worldScale.z();
        case 27: return e->speed;
        case 30: return e->acceleration.z();
        case 31: return e->frameSpeed;
        case 33: return e->frameAcceleration.y();
        // The rectangle's channels do not follow its element order: 40 writes the width in element
        // 2, and 43 the v offset in element 1.
        case 40: return e->baseUvRect[2];
        case 43: return e->baseUvRect[1];
        case 47: return e->uvRotation;
        case 51: return e->alphaReference;
        case 58: return e->softParams[3];
        case 61: return e->colour.g;
        case 67: return e->colour2.a;
        case 70: return e->hsv[1];
        case 77: return e->hsv2[3];
        default: return -1.0f;
        }
    };
    for (int32_t channel : {3, 11, 13, 17, 19, 23, 26, 27, 30, 31, 33, 40, 43, 47, 51, 58, 61, 67, 70, 77}) {
        e->SetChannel(channel, 0.75f, 0);
        EXPECT_EQ(component(channel), 0.75f) << channel;
    }

    // These channels are switches tested against zero. NaN is not equal to 0, so the last write
    // leaves them on, even though NaN counts as 0 for the integer channels.
    for (int32_t channel : {52, 54, 68, 73}) {
        e->SetChannel(channel, 0.25f, 2);
        e->SetChannel(channel, std::numeric_limits<float>::quiet_NaN(), 0);
        const uint8_t on = channel == 52 ? e->drawFirst : channel == 54 ? e->soft : channel == 68 ? e->useHsv : e->useHsv2;
        EXPECT_EQ(on, 1) << channel;
    }
    e->SetChannel(52, 0.0f, 1);
    EXPECT_EQ(e->drawFirst, 0);

    // The loop frame starts at -1, so multiplying would give -12; this channel sets whatever the
    // mode.
    e->SetChannel(79, 12.0f, 2);
    EXPECT_EQ(e->loopFrame, 12);
    e->SetChannel(78, -1.0f, 1);
    EXPECT_EQ(e->life, -1);
    e->SetChannel(38, 3.0f, 0);
    e->SetChannel(49, 2.0f, 0);
    e->SetChannel(53, 7.0f, 0);
    // The drawable kind starts at 9, so adding would give 19 and not the 10 expected below.
    e->SetChannel(35, 10.0f, 1);
    EXPECT_EQ(e->cullMode, 3);
    EXPECT_EQ(e->maskMode, 2);
    EXPECT_EQ(e->depthMode, 7);
    EXPECT_EQ(e->drawableKind, 10);
}

TEST_F(EffectInstanceTest, IntegerChannelsSaturateInsteadOfOverflowing)
{
    const auto e = Make("plain");
    // This is 2^30, and four times it is 2^32. Wrapped to 32 bits that would be 0, a count of no
    // columns; the field stops at the maximum.
    e->SetChannel(44, 1073741824.0f, 0);
    e->SetChannel(44, 4.0f, 2);
    EXPECT_EQ(e->sheetColumns, std::numeric_limits<int32_t>::max());
    // Infinity is already stored as the maximum, so the addition that follows starts at the limit,
    // where signed overflow would be undefined. The next pair does the same at the lower end.
    e->SetChannel(39, std::numeric_limits<float>::infinity(), 0);
    e->SetChannel(39, 1.0f, 1);
    EXPECT_EQ(e->userValue, std::numeric_limits<int32_t>::max());
    e->SetChannel(50, -std::numeric_limits<float>::infinity(), 0);
    e->SetChannel(50, -1.0f, 1);
    EXPECT_EQ(e->maskReference, std::numeric_limits<int32_t>::min());
    e->SetChannel(45, std::numeric_limits<float>::quiet_NaN(), 0);
    EXPECT_EQ(e->sheetRows, 0);
}

TEST_F(EffectInstanceTest, TextureAndModelChannelsPickFromTheManagersLists)
{
    const auto e = Make("plain");
    e->SetChannel(36, 2.0f, 0);
    EXPECT_EQ(e->texture, mng->GetTextures()[2].get());
    EXPECT_EQ(e->sampler, mng->GetTextures()[2]->GetSampler());
    // Index 5 is outside the list and clears the texture, but the sampler of the last texture
    // found stays in place.
    e->SetChannel(36, 5.0f, 0);
    EXPECT_EQ(e->texture, nullptr) << "3 textures";
    EXPECT_EQ(e->sampler, mng->GetTextures()[2]->GetSampler());
    // A valid texture goes in first, so that the -1 has something to clear.
    e->SetChannel(36, 1.0f, 0);
    e->SetChannel(36, -1.0f, 0);
    EXPECT_EQ(e->texture, nullptr);

    // Models count from 1 while textures count from 0, so a channel value of 0 can stand for no
    // model.
    e->SetChannel(37, 1.0f, 0);
    EXPECT_EQ(e->model, mng->m_models[0].get()) << "1-based";
    e->SetChannel(37, 2.0f, 0);
    EXPECT_EQ(e->model, mng->m_models[1].get());
    e->SetChannel(37, 3.0f, 0);
    EXPECT_EQ(e->model, nullptr);
    e->SetChannel(37, 2.0f, 0);
    e->SetChannel(37, 0.0f, 0);
    EXPECT_EQ(e->model, nullptr) << "below 1: no model";
    // Minus infinity becomes the lowest int32_t, and subtracting 1 from that to get an index would
    // overflow. The case covers the range test that has to come before the subtraction.
    e->SetChannel(37, -std::numeric_limits<float>::infinity(), 0);
    EXPECT_EQ(e->model, nullptr);
}

TEST_F(EffectInstanceTest, TheSamplerOverrideChannelTakesValuesZeroToSeven)
{
    struct Case {
        float value;
        int32_t kind;
        uint8_t repeatU;
        uint8_t repeatV;
    };
    // Up to 3, the kind is 0 and the value's two low bits are the repeats in u and v. From 4 on
    // the pattern breaks: 5 repeats in v alone and 7 in u alone. The combinations therefore have
    // to be listed one by one.
    const Case cases[] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 0, 1}, {3, 0, 1, 1},
                          {4, 1, 0, 0}, {5, 1, 0, 1}, {6, 2, 0, 0}, {7, 2, 1, 0}};
    for (const Case& c : cases) {
        const auto e = Make("plain");
        e->SetChannel(59, c.value, 1);
        EXPECT_EQ(e->samplerOverride, 1) << c.value;
        EXPECT_EQ(e->samplerOverrideKind, c.kind) << c.value;
        EXPECT_EQ(e->samplerOverrideRepeat[0], c.repeatU) << c.value;
        EXPECT_EQ(e->samplerOverrideRepeat[1], c.repeatV) << c.value;
    }
    for (float outside : {9.0f, 8.0f, -1.0f, std::numeric_limits<float>::infinity()}) {
        const auto e = Make("plain");
        // Starting from kind 2 tells an ignored value apart from one that resets the override to
        // kind 0. 8 is the first value past the accepted ones.
        e->SetChannel(59, 6.0f, 0);
        e->SetChannel(59, outside, 0);
        EXPECT_EQ(e->samplerOverrideKind, 2) << outside << " changes nothing";
        EXPECT_EQ(e->samplerOverrideRepeat[0], 0) << outside;
    }
}

TEST_F(EffectInstanceTest, UnknownChannelsAreIgnored)
{
    const auto e = Make("plain");
    // A twin that gets no channel writes but the same Advance serves as the reference.
    const auto fresh = Make("plain");
    // 80 comes right after the loop frame channel 79, and 81 is a channel that emitters accept but
    // the instance does not. The others lie far from the instance's numbers on either side.
    for (int32_t channel : {-1, 80, 81, 200, 100000}) e->SetChannel(channel, 3.0f, 0);
    e->Advance(0.0f);
    fresh->Advance(0.0f);
    EXPECT_EQ(e->position, fresh->position);
    EXPECT_EQ(e->uvRect, fresh->uvRect);
    EXPECT_EQ(e->rotationMode, fresh->rotationMode);
    EXPECT_EQ(e->worldMatrix, fresh->worldMatrix);
    EXPECT_EQ(e->life, fresh->life);
}

TEST_F(EffectInstanceTest, TheSheetFrameSelectsItsCell)
{
    const auto e = Make("plain");
    e->baseUvRect = Eigen::Vector4f(0.1f, 0.2f, 0.5f, 0.8f);
    e->sheetColumns = 4;
    e->sheetRows = 2;
    e->sheetFrame = 5;
    // Frame 5 in four columns is column 1, row 1, so the cell starts at (1/4, 1/2). The base
    // offset is added as it is, while the base size is divided by the counts: 0.5 / 4 = 0.125 and
    // 0.8 / 2 = 0.4.
    e->UpdateUvFrame();
    EXPECT_FLOAT_EQ(e->uvRect[0], 0.25f + 0.1f);
    EXPECT_FLOAT_EQ(e->uvRect[1], 0.5f + 0.2f);
    EXPECT_FLOAT_EQ(e->uvRect[2], 0.125f);
    EXPECT_FLOAT_EQ(e->uvRect[3], 0.4f);

    e->texture = nullptr;
    e->UpdateUvFrame();
    EXPECT_EQ(e->uvRect, e->baseUvRect) << "no texture, no sheet";
}

TEST_F(EffectInstanceTest, ColumnOrRowCountsBelowOneCountAsOne)
{
    struct Case {
        int32_t columns;
        int32_t rows;
        int32_t frame;
    };
    // Used as they are, 0 columns would divide by zero, and the lowest frame divided by -1 has no
    // int32_t result. With one column and one row the frame no longer matters and the base
    // rectangle comes out whole. INT32_MIN is a power of two in size, so it survives the trip
    // through float below.
    const Case cases[] = {{0, 1, 3}, {-1, 1, std::numeric_limits<int32_t>::min()}, {0, 0, 7}, {-5, -5, -9}};
    for (const Case& c : cases) {
        const auto e = Make("plain");
        e->baseUvRect = Eigen::Vector4f(0.1f, 0.2f, 0.5f, 0.8f);
        e->SetChannel(44, static_cast<float>(c.columns), 0);
        e->SetChannel(45, static_cast<float>(c.rows), 0);
        e->SetChannel(46, static_cast<float>(c.frame), 0);
        e->Advance(0.0f);
        EXPECT_EQ(e->uvRect, e->baseUvRect) << c.columns << " " << c.rows;
        EXPECT_EQ(e->sheetColumns, c.columns) << "the field keeps its value";
        EXPECT_EQ(e->sheetRows, c.rows);
    }
    const auto rowsOnly = Make("plain");
    rowsOnly->sheetColumns = 0;
    rowsOnly->sheetRows = 4;
    rowsOnly->sheetFrame = 3;
    // With more than one row the sheet is still used, so the column count of 0 has to be read as 1
    // before the frame is split into column and row.
    rowsOnly->UpdateUvFrame();
    EXPECT_FLOAT_EQ(rowsOnly->uvRect[1], 0.75f) << "frame 3 of one column";
    EXPECT_FLOAT_EQ(rowsOnly->uvRect[3], 0.25f);
}

TEST_F(EffectInstanceTest, HsvColoursAreMadeEachAdvance)
{
    const auto e = Make("plain");
    e->SetLife(-1);
    e->SetChannel(68, 1.0f, 0);
    // Channel 72 writes the alpha of the first colour. Its hue, saturation and value keep their
    // defaults 0, 1 and 1, which is pure red.
    e->SetChannel(72, 0.5f, 0);
    e->SetChannel(73, 1.0f, 0);
    // Hue runs from 0 to 1 around the circle, so a third is green. Writing the values after the
    // switch works because the conversion waits for Advance.
    e->hsv2 = Eigen::Vector4f(1.0f / 3.0f, 1.0f, 1.0f, 0.25f);
    e->Advance(1.0f);
    EXPECT_FLOAT_EQ(e->colour.r, 1.0f);
    EXPECT_NEAR(e->colour.g, 0.0f, 1e-6f);
    EXPECT_NEAR(e->colour.b, 0.0f, 1e-6f);
    EXPECT_EQ(e->colour.a, 0.5f);
    EXPECT_NEAR(e->colour2.g, 1.0f, 1e-5f);
    EXPECT_NEAR(e->colour2.r, 0.0f, 1e-5f);
    EXPECT_EQ(e->colour2.a, 0.25f);
}

TEST_F(EffectInstanceTest, AParentWinsOverTheFollowedPosition)
{
    const Vec3 followed(9.0f, 8.0f, 7.0f);
    const auto alone = Make("plain");
    // The instance keeps this pointer and reads through it on Advance, so the vector has to stay
    // alive until then.
    alone->followPosition = followed.data();
    // A step of 0 refreshes position and matrices without using up the default life.
    alone->Advance(0.0f);
    EXPECT_EQ(alone->basePosition, followed);
    EXPECT_EQ(alone->worldMatrix.col(3), followed);

    const auto parent = Make("plain");
    const auto child = Make("plain", parent.get());
    // The parent changes after the child was made, so equality below means that Advance reads the
    // parent again and does not rely on the values copied at construction.
    parent->basePosition = Vec3(1.0f, 2.0f, 3.0f);
    parent->worldScale = Vec3(2.0f, 3.0f, 4.0f);
    child->followPosition = followed.data();
    child->Advance(0.0f);
    EXPECT_EQ(child->basePosition, parent->basePosition);
    EXPECT_EQ(child->worldScale, parent->worldScale);
}

TEST_F(EffectInstanceTest, AnEmitterTooDeepInItsChainStopsTheManager)
{
    const auto deep = Make("emitting");
    deep->SetLife(-1);
    // The second argument is the depth in the chain of emitting effects. For an instance with
    // emitters 9 is refused: its matrices are still made, but its clock stays and the manager is
    // stopped.
    deep->Advance(1.0f, 9);
    EXPECT_EQ(mng->m_stopped, 1);
    EXPECT_EQ(deep->time, 0.0f) << "the clock does not move";
    EXPECT_EQ(deep->worldMatrix.col(3), deep->basePosition) << "stepped before";

    // The stop flag belongs to the manager and stays raised, so it is lowered before the next
    // case. Depth 8 is the last one accepted.
    mng->m_stopped = 0;
    const auto level8 = Make("emitting");
    level8->SetLife(-1);
    level8->Advance(1.0f, 8);
    EXPECT_EQ(mng->m_stopped, 0);
    EXPECT_EQ(level8->time, 1.0f);

    const auto plain = Make("plain");
    plain->SetLife(-1);
    plain->Advance(1.0f, 20);
    EXPECT_EQ(mng->m_stopped, 0) << "no emitters, no depth limit";
    EXPECT_EQ(plain->time, 1.0f);
}

TEST_F(EffectInstanceTest, AStoppedManagerSweepsButAdvancesNothing)
{
    pel::CTPeater* e = CreateEffect(mng.get(), Effect("plain"));
    StartEffect(mng.get(), e);
    // Without an end to its life the instance would advance, so a clock that stays at 0 is due to
    // the stop alone.
    e->SetLife(-1);
    mng->m_stopped = 1;
    UpdateEffects(1.0f);
    EXPECT_EQ(e->time, 0.0f);
    e->finished = 1;
    // The sweep destroys the finished instance, stopped or not; e must not be used after this
    // call.
    UpdateEffects(1.0f);
    EXPECT_TRUE(mng->GetLiveEffects().empty());
}

TEST_F(EffectInstanceTest, AFinishedParentWaitsForItsChildren)
{
    pel::CTPeater* parent = CreateEffect(mng.get(), Effect("plain"));
    StartEffect(mng.get(), parent);
    parent->SetLife(-1);
    // A child the test holds: the parent must outlive it.
    auto child = Make("plain", parent);
    parent->finished = 1;
    UpdateEffects(1.0f);
    // The one entry left is the parent. The child came from Make and never entered the live list.
    ASSERT_EQ(mng->GetLiveEffects().size(), 1u);
    // The child's end lowers the parent's count to 0, which lets the next sweep remove the parent.
    // The child has to go first, since its destructor writes to the parent.
    child.reset();
    UpdateEffects(1.0f);
    EXPECT_TRUE(mng->GetLiveEffects().empty());
}

TEST_F(EffectInstanceTest, TearingDownTheManagerRunsNoCallbackAndTouchesNoParent)
{
    pel::CTPeater* parent = CreateEffect(mng.get(), Effect("plain"));
    StartEffect(mng.get(), parent);
    // Made after the parent and placed before it in the live list.
    pel::CTPeater* child = CreateEffect(mng.get(), Effect("plain"));
    StartEffect(mng.get(), child);
    // Links the two by hand the way a constructor given a parent does. Pointer and count have to
    // change together, because a child's ordinary end lowers the count again.
    child->parent = parent;
    ++parent->liveChildren;
    parent->destroyCallback = RecordDestroy;
    g_destroyed = {};
    // Teardown may free the parent while the child still points to it, so a child that lowered the
    // count on its way out could write to freed memory. The parent's callback must stay silent
    // too, unlike in an ordinary destruction.
    mng.reset();
    EXPECT_EQ(g_destroyed.calls, 0);
}

// The transform tests.

TEST_F(EffectInstanceTest, DefaultsGiveTheIdentityAtTheBasePosition)
{
    // Step makes the matrices and the draw key without moving the clock, so these tests set fields
    // and call it directly, with no life to set up first.
    const auto e = Make("plain");
    e->basePosition = Vec3(1.0f, 2.0f, 3.0f);
    e->Step();
    EffectAffine expected = EffectAffine::Identity();
    expected.col(3) = e->basePosition;
    EXPECT_TRUE(e->worldMatrix.isApprox(expected));
    EXPECT_EQ(e->frameMatrix, EffectAffine::Identity());
    // The draw key is the depth of the instance's point as the camera sees it, not its world z;
    // the camera's turn and distance both enter.
    EXPECT_FLOAT_EQ(e->drawKey, ViewDepth(e->basePosition));
}

TEST_F(EffectInstanceTest, ABillboardFacesTheCameraTurnedByItsOwnZ)
{
    const auto e = Make("plain");
    e->rotationMode = 0;
    e->frameRotationMode = 0;
    e->rotation = Vec3(0.0f, 0.0f, 90.0f);
    e->Step();
    // The right-hand factor acts first: the shape turns by its own z in its flat plane, and then
    // the camera's turn faces it to the viewer.
    const Mat3 expected = cameraTurn * AxisTurn(Vec3::UnitZ(), kRightAngle);
    EXPECT_TRUE(e->worldMatrix.leftCols<3>().isApprox(expected, 1e-5f));
    EXPECT_TRUE(e->frameMatrix.isApprox(EffectAffine::Identity())) << "frame mode 0 read as 3";
    // The replacement by 3 is made for the calculation, and the field keeps the value it was
    // given.
    EXPECT_EQ(e->frameRotationMode, 0);

    // Frame mode 0 stays a billboard frame beside the upright mode.
    e->rotationMode = 10;
    e->frameRotationMode = 3;
    e->Step();
    // Mode 10 puts the upright matrix in the place of the camera's and applies the same z turn
    // before it.
    const Mat3 upright = mng->m_uprightBillboard.topLeftCorner<3, 3>() * AxisTurn(Vec3::UnitZ(), kRightAngle);
    EXPECT_TRUE(e->worldMatrix.leftCols<3>().isApprox(upright, 1e-5f));
}

TEST_F(EffectInstanceTest, EulerModesUseTheirOrderAndOthersActAsThree)
{
    const auto e = Make("plain");
    e->rotation = Vec3(10.0f, 20.0f, 30.0f);
    // The factor is pi / 180, since EulerToMatrixByOrder takes radians.
    const Vec3 a = e->rotation * 0.01745329f;
    for (int32_t mode : {2, 3, 4, 5, 6, 7, 8, 11, -1}) {
        e->rotationMode = mode;
        e->Step();
        // Mode 2 turns like order 3. The remaining modes pass through unchanged, so 11 and -1 must
        // give whatever EulerToMatrixByOrder gives for numbers outside its orders.
        const int32_t order = mode == 2 ? 3 : mode;
        const EffectAffine r = EulerToMatrixByOrder(order, a.x(), a.y(), a.z());
        EXPECT_TRUE(e->worldMatrix.leftCols<3>().isApprox(r.leftCols<3>(), 1e-5f)) << mode;
    }
}

TEST_F(EffectInstanceTest, TheMotionModesTurnAlongTheMotion)
{
    const auto e = Make("plain");
    e->rotationMode = 1;
    e->moveDirection = Vec3(1.0f, 0.0f, 0.0f);
    e->drawableKind = 0;
    e->Step();
    Mat3 basis;
    // Eigen fills row by row, but the columns are the images of the local axes. The second column
    // is (1,0,0), so local y points along the motion while z stays put.
    basis << 0, 1, 0, -1, 0, 0, 0, 0, 1;
    EXPECT_TRUE(e->worldMatrix.leftCols<3>().isApprox(basis, 1e-5f));

    e->drawableKind = 11;
    e->moveDirection = Vec3(0.0f, 5.0f, 0.0f);
    e->Step();
    Mat3 look;
    // For this drawable kind local z lies against the motion: the third column is (0,-1,0) for a
    // motion along +y. The length of 5 drops out, as the columns have length 1.
    look << 1, 0, 0, 0, 0, -1, 0, 1, 0;
    EXPECT_TRUE(e->worldMatrix.leftCols<3>().isApprox(look, 1e-5f));

    // Turned to the motion on screen: a proper rotation, whatever the motion.
    e->rotationMode = 9;
    // The zero vector has no direction to normalise, yet it must still give a usable basis.
    for (const Vec3& d : {Vec3(1, 0, 0), Vec3(0, 0, 0), Vec3(0.3f, -2, 1)}) {
        e->moveDirection = d;
        e->Step();
        const Mat3 r = e->worldMatrix.leftCols<3>();
        // A matrix times its transpose is the identity for a rotation and also for a mirrored
        // basis; the determinant of +1 rules the mirrored one out.
        EXPECT_TRUE((r * r.transpose()).isApprox(Mat3::Identity(), 1e-4f));
        EXPECT_NEAR(r.determinant(), 1.0f, 1e-4f);
    }
}

TEST_F(EffectInstanceTest, TheScreenPlaneModeOrdersByItsZ)
{
    const auto e = Make("plain");
    e->rotationMode = 2;
    e->position = Vec3(1.0f, 2.0f, 7.0f);
    e->drawKeyBias = 1.0f;
    e->drawFirst = 1;
    e->Step();
    // The key is the position's z plus the bias, 7 + 1. The z is used up for ordering, so the
    // matrix gets 0 there, and drawFirst adds nothing in this mode.
    EXPECT_FLOAT_EQ(e->drawKey, 8.0f) << "no lift in the screen plane";
    EXPECT_EQ(e->worldMatrix(2, 3), 0.0f);
    EXPECT_EQ(e->worldMatrix(0, 3), 1.0f);
}

TEST_F(EffectInstanceTest, DrawFirstLiftsTheViewDepthKey)
{
    const auto e = Make("plain");
    e->basePosition = Vec3(2.0f, 0.0f, -3.0f);
    e->drawKeyBias = 0.5f;
    e->drawKeyOffset = 0.25f;
    e->Step();
    const float key = e->drawKey;
    // Bias and offset simply add to the depth: 0.5 + 0.25 = 0.75.
    EXPECT_FLOAT_EQ(key, ViewDepth(e->basePosition) + 0.75f);
    e->drawFirst = 1;
    e->Step();
    // The lift of 5000 comes on top of bias and offset and does not replace them.
    EXPECT_FLOAT_EQ(e->drawKey, key + 5000.0f);
}

TEST_F(EffectInstanceTest, TheSecondFrameFollowsItsOwnMotionOrElseTheFirst)
{
    const auto e = Make("plain");
    e->frameRotationMode = 1;
    e->moveDirection = Vec3(1.0f, 0.0f, 0.0f);
    // Not zero, but too short to count as a motion, so the second frame borrows the first
    // direction (1,0,0) and gets the same basis as an instance moving along x.
    e->frameMoveDirection = Vec3(0.0f, 1e-6f, -1e-6f);
    e->Step();
    Mat3 basis;
    basis << 0, 1, 0, -1, 0, 0, 0, 0, 1;
    EXPECT_TRUE(e->frameMatrix.leftCols<3>().isApprox(basis, 1e-5f));

    // A real motion of its own now wins over the first direction. Local y points to (0,-1,0), and
    // the length of 2 has no effect.
    e->frameMoveDirection = Vec3(0.0f, -2.0f, 0.0f);
    e->Step();
    EXPECT_TRUE(e->frameMatrix.leftCols<3>().isApprox(Eigen::Vector3f(1, -1, 1).asDiagonal().toDenseMatrix()));
}

TEST_F(EffectInstanceTest, APivotOnTheFramePositionLeavesNoFrameOffset)
{
    const auto e = Make("plain");
    e->pivot = Vec3(0.0f, 1.0f, 0.0f);
    e->framePosition = Vec3(0.0f, 1.0f, 0.0f);
    // The frame offset is the frame position less the pivot, which is zero here.
    e->Step();
    EXPECT_TRUE(e->frameMatrix.col(3).isZero());

    // The offset turns with the instance and scales with its scale.
    e->pivot.setZero();
    e->rotation = Vec3(0.0f, 0.0f, 90.0f);
    e->scale = Vec3(2.0f, 1.0f, 1.0f);
    e->Step();
    // The frame matrix holds the offset (0,1,0) unturned. The world matrix scales it by (2,1,1),
    // which leaves y at 1, and then the quarter turn about z takes it to (-1,0,0).
    EXPECT_TRUE(e->frameMatrix.col(3).isApprox(Vec3(0.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(e->worldMatrix.col(3).isApprox(Vec3(-1.0f, 0.0f, 0.0f), 1e-5f));

    // A billboard frame keeps its offset turned by the first rotation.
    e->frameRotationMode = 0;
    e->Step();
    EXPECT_TRUE(e->frameMatrix.leftCols<3>().isApprox(cameraTurn, 1e-5f));
    EXPECT_TRUE(e->frameMatrix.col(3).isApprox(Vec3(-1.0f, 0.0f, 0.0f), 1e-5f));
}

TEST_F(EffectInstanceTest, AnAttachedBillboardFollowsTheNodesPointOnly)
{
    const auto e = Make("plain");
    // The node is a quarter turn about z with an offset of 5 along x, so its turn and its point
    // can be told apart in the results.
    e->attachCopy.leftCols<3>() = AxisTurn(Vec3::UnitZ(), kRightAngle);
    e->attachCopy.col(3) = Vec3(5.0f, 0.0f, 0.0f);
    e->attachMatrix = &e->attachCopy;
    e->position = Vec3(1.0f, 0.0f, 0.0f);
    e->basePosition = Vec3(0.0f, 0.0f, 2.0f);

    e->rotationMode = 0;
    e->Step();
    EXPECT_TRUE(e->worldMatrix.leftCols<3>().isApprox(cameraTurn, 1e-5f));
    // The node turns the position (1,0,0) to (0,1,0), then its own (5,0,0) and the base (0,0,2)
    // are added. The axes above stay the camera's.
    EXPECT_TRUE(e->worldMatrix.col(3).isApprox(Vec3(5.0f, 1.0f, 2.0f), 1e-5f));

    e->rotationMode = 3;
    e->Step();
    // With no rotation of its own, an instance in mode 3 takes its axes from the node too. The
    // point is the same as for the billboard.
    EXPECT_TRUE(e->worldMatrix.leftCols<3>().isApprox(e->attachCopy.leftCols<3>(), 1e-5f));
    EXPECT_TRUE(e->worldMatrix.col(3).isApprox(Vec3(5.0f, 1.0f, 2.0f), 1e-5f));
}

TEST_F(EffectInstanceTest, WorldScaleScalesTheOffsetsAroundTheBasePosition)
{
    const auto e = Make("plain");
    e->worldScale = Vec3(2.0f, 3.0f, 4.0f);
    e->position = Vec3(1.0f, 1.0f, 1.0f);
    e->basePosition = Vec3(10.0f, 0.0f, 0.0f);
    e->Step();
    EXPECT_TRUE(e->worldMatrix.leftCols<3>().isApprox(Vec3(2, 3, 4).asDiagonal().toDenseMatrix()));
    // The scale acts on the position and leaves the base alone: x is 10 + 2 * 1 = 12.
    EXPECT_TRUE(e->worldMatrix.col(3).isApprox(Vec3(12.0f, 3.0f, 4.0f)));
}

TEST_F(EffectInstanceTest, ABeltIgnoresTheSecondFrameUnlessItIsABillboard)
{
    const auto e = Make("plain");
    e->drawableKind = 10;
    e->frameRotationMode = 2;
    e->rotation = Vec3(0.0f, 0.0f, 90.0f);
    e->scale = Vec3(2.0f, 1.0f, 1.0f);
    e->position = Vec3(1.0f, 0.0f, 0.0f);
    e->basePosition = Vec3(0.0f, 0.0f, 5.0f);
    // Pivot, frame position and frame scale get values that would show in either matrix if the
    // belt used them.
    e->pivot = Vec3(3.0f, 3.0f, 3.0f);
    e->framePosition = Vec3(4.0f, 4.0f, 4.0f);
    e->frameScale = Vec3(7.0f, 7.0f, 7.0f);
    e->Step();
    EXPECT_EQ(e->frameMatrix, EffectAffine::Identity());
    // Just the instance's own rotation and scale are left, with the scale applied first.
    const Mat3 r1s1 = AxisTurn(Vec3::UnitZ(), kRightAngle) * Vec3(2, 1, 1).asDiagonal();
    EXPECT_TRUE(e->worldMatrix.leftCols<3>().isApprox(r1s1, 1e-5f));
    EXPECT_TRUE(e->worldMatrix.col(3).isApprox(Vec3(1.0f, 0.0f, 5.0f)));

    e->frameRotationMode = 0;
    e->Step();
    EXPECT_TRUE(e->frameMatrix.leftCols<3>().isApprox(cameraTurn, 1e-5f));
    EXPECT_TRUE(e->frameMatrix.col(3).isZero());
    // The camera's turn takes the place of the quarter turn about z and is not combined with it;
    // the scale of the instance still applies.
    EXPECT_TRUE(e->worldMatrix.leftCols<3>().isApprox(cameraTurn * Vec3(2, 1, 1).asDiagonal(), 1e-5f));
}

TEST_F(EffectInstanceTest, AnInstanceWithoutManagerStepsWithIdentityMatrices)
{
    pel::CTPeater e(nullptr);
    e.rotationMode = 0;
    e.basePosition = Vec3(0.0f, 0.0f, 4.0f);
    // Without a manager there are no lists to pick from, so both channels must end in null instead
    // of reaching for one.
    e.SetChannel(36, 0.0f, 0);
    e.SetChannel(37, 1.0f, 0);
    e.Advance(1.0f);
    EXPECT_EQ(e.texture, nullptr);
    EXPECT_EQ(e.model, nullptr);
    EXPECT_TRUE(e.worldMatrix.leftCols<3>().isIdentity());
    // With no camera the view counts as the identity, so the key is the world z of the base
    // position.
    EXPECT_EQ(e.drawKey, 4.0f);
    // The default life of 0 ends on the first full step here as well.
    EXPECT_TRUE(e.finished);
}

} // namespace
