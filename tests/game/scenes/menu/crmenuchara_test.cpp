// The menu character models and their list: handles and finds, the menu
// materials with their alpha, the motion lists by code, the return to idle,
// the variant parts and texture sets, the frame's passes and the teardown.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/chara/ccommander.h"
#include "game/scenes/menu/crmenuchara.h"
#include "menucharafixture.h"
#include "render/camera/cuicamera.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "sys/releasedeferred.h"

namespace menucharatest {
namespace {

using std::string_view;

// A character code is a plain integer, written as a character where it is printable: '9' is 57.
// Other codes, such as 5, are given as numbers.
constexpr int32_t kHorse = '9';

// The release queue: what was handed over, deleted when the test says.
struct Released {
    // Holds the key given to the releaser, while the thing to destroy is in pointer; the tests
    // compare pointer. The order of these fields differs from the callback's parameters, so the
    // initializer swaps the last two.
    const void* object;
    void (*destroy)(void*);
    void* pointer;
};
// Global because the releaser is a bare function pointer with no context argument. A test that
// uses it clears it before and after.
std::vector<Released> g_menuReleased;
void RecordMenuRelease(const void* key, void* object, void (*destroy)(void*))
{
    g_menuReleased.push_back({key, destroy, object});
}

// The offset counts bytes from the start of the material's block, not floats, and must lie inside
// the block on a float boundary.
float At(const pel::CMaterial& m, uint32_t offset)
{
    return *reinterpret_cast<const float*>(m.GetBlock() + offset);
}

// The first entry of a name and variant key.
const pel::MaterialParameter* Entry(const pel::CMaterial& m, string_view name, int32_t key)
{
    // Both the name and the key must match, since one name can stand in the list once for each
    // variant. The result is null when no entry fits.
    for (const pel::MaterialParameter& e : m.m_parameters) {
        if (e.name == name && e.variant == key) return &e;
    }
    return nullptr;
}

using MenuCharaListTest = MenuCharaTest;

TEST_F(MenuCharaListTest, HandlesStartAtTwoAndFindsAnswerTheFirstAdded)
{
    CRMenuCharaList list;
    EXPECT_TRUE(list.HasLock());
    // Handles count up with each model, whatever its code: the two of code 70 get 2 and 3, and
    // code 80 gets 4. Handle 1 is not given to any of them.
    EXPECT_EQ(list.AddChara(70, {1.0f, 2.0f, 3.0f, 0.0f}), 2);
    EXPECT_EQ(list.AddChara(70, {}), 3);
    EXPECT_EQ(list.AddChara(80, {}), 4);
    EXPECT_EQ(list.FindByHandle(1), nullptr);
    EXPECT_EQ(list.FindByHandle(4)->GetCharaCode(), 80);
    EXPECT_EQ(list.FindByCharaId(70)->GetHandle(), 2);
    EXPECT_EQ(list.FindByCharaId(71), nullptr);
    // This is a place in the list, not a handle: 80 is at 2 because the second model of code 70
    // takes place 1. An unknown code gives the count, here 3, in the manner of an end iterator, so
    // a caller must compare before indexing.
    EXPECT_EQ(list.IndexOf(70), 0);
    EXPECT_EQ(list.IndexOf(80), 2);
    EXPECT_EQ(list.IndexOf(71), list.GetCount());

    // Only costume previews are found as costumes, costume 0 included.
    EXPECT_EQ(list.FindCostumeChara(70, 0), nullptr);
    // Costume previews draw from the same run of handles as the others. Costume 0 is a real
    // costume, so being a preview has to be recorded separately: a zero costume number alone does
    // not make a model one.
    EXPECT_EQ(list.AddCostumeChara(70, {}, 0), 5);
    EXPECT_EQ(list.AddCostumeChara(70, {}, 3), 6);
    EXPECT_EQ(list.FindCostumeChara(70, 0)->GetHandle(), 5);
    EXPECT_EQ(list.FindCostumeChara(70, 3)->GetHandle(), 6);
    EXPECT_EQ(list.FindCostumeChara(80, 0), nullptr);
    EXPECT_FALSE(list.FindByHandle(2)->IsCostumeModel());
    EXPECT_TRUE(list.FindByHandle(6)->IsCostumeModel());
    EXPECT_EQ(list.FindByHandle(6)->GetCostume(), 3);

    // The pose places the model, which is neither culled nor the manager's.
    const CRMenuChara& first = *list.FindByHandle(2);
    EXPECT_EQ(first.GetPosition().x, 1.0f);
    EXPECT_EQ(first.GetPosition().y, 2.0f);
    EXPECT_EQ(first.GetPosition().z, 3.0f);
    // Row 1, column 3 of the world matrix is the y of its translation.
    EXPECT_EQ(first.GetWorld()(1, 3), 2.0f);
    EXPECT_EQ(first.GetCharaType(), 8);
    EXPECT_FLOAT_EQ(first.GetCollisionRadius(), 0.3f);
    EXPECT_FALSE(first.cullEnabled);
    // The models belong to this list alone; the character manager must not know them, or it would
    // handle them as well.
    EXPECT_TRUE(CCharaMng::GetInstance()->GetRegistered().empty());
}

TEST_F(MenuCharaListTest, TheYawOfThePoseIsTheYawTheModelKeepsTurning)
{
    CRMenuCharaList list;
    // The fourth number of the pose is the yaw in radians.
    CRMenuChara& model = *list.FindByHandle(list.AddChara(70, {0.0f, 0.0f, 0.0f, 1.0f}));
    // For a rotation about y the element in row 0, column 2 is the sine of the yaw, so the pose
    // has turned the model before any update.
    EXPECT_FLOAT_EQ(model.GetWorld()(0, 2), std::sin(1.0f));
    list.Update();
    EXPECT_FLOAT_EQ(model.GetYaw(), 1.0f);
    // A quaternion holds half the angle: a yaw of 1.0 gives sin(0.5) in y and cos(0.5) in w. The
    // update must rebuild the same turn from the stored yaw and not fall back to 0.
    EXPECT_FLOAT_EQ(model.m_root.m_rotation.y(), std::sin(0.5f));
    EXPECT_FLOAT_EQ(model.m_root.m_rotation.w(), std::cos(0.5f));
}

TEST_F(MenuCharaListTest, UpdateRefreshesRunsTheStateAndTurnsEveryModel)
{
    // The idle and eating motions are enough here: they are places 0 and 3 of this code's list.
    WriteChara(kHorse, std::vector<string_view>{"mo_003_00_taiki_loop", "mo_003_00_taberu"});
    CRMenuCharaList list;
    CRMenuChara& a = *list.FindByHandle(list.AddChara(kHorse, {}));
    // A second model of the same code shows that the update reaches the whole list and not just
    // the first match.
    CRMenuChara& b = *list.FindByHandle(list.AddChara(kHorse, {}));
    for (CRMenuChara* m : {&a, &b}) {
        // Held bits count only where the mask lets them through: 0x30 and 0x10 leave 0x10.
        m->GetCommander()->heldBits = 0x30;
        m->GetCommander()->enableMask = 0x10;
        m->SetYaw(0.5f);
        m->ChangeMotion(3);
        // Frame 9.5 is 0.95 of the ten-frame motion, past the 0.9 at which the state returns to
        // idle, so a single update has to bring motion 0 back.
        m->SetMotionFrame(9.5f);
    }
    list.Update();
    for (CRMenuChara* m : {&a, &b}) {
        EXPECT_EQ(m->GetCommandBits(), 0x10);
        EXPECT_EQ(m->GetMenuState(), &CRMenuChara::IdleState);
        EXPECT_EQ(m->GetMotion(), 0);
        EXPECT_FLOAT_EQ(m->m_root.m_rotation.y(), std::sin(0.25f));
    }
    // The step advances the motion by the frame time: 6 frames of 60 a
    // second.
    a.SetMotionFrame(0.0f);
    list.Step(0.1f);
    EXPECT_NEAR(a.GetMotionFrame(), 6.0f, 1e-4f);
}

TEST_F(MenuCharaListTest, ClearQueuesEveryModelOnceAndDropsTheLock)
{
    // The recorder is installed before the list exists and delays the deletion, so the models
    // outlive Clear and their addresses can still be compared.
    pel::SetDeferredReleaser(&RecordMenuRelease);
    g_menuReleased.clear();
    {
        CRMenuCharaList list;
        const CRMenuChara* a = list.FindByHandle(list.AddChara(70, {}));
        const CRMenuChara* b = list.FindByHandle(list.AddCostumeChara(71, {}, 1));
        list.Clear();
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_FALSE(list.HasLock());
        EXPECT_EQ(list.FindByCharaId(70), nullptr);
        // The size is asserted because the next two lines index the vector.
        ASSERT_EQ(g_menuReleased.size(), 2u);
        EXPECT_EQ(g_menuReleased[0].pointer, a);
        EXPECT_EQ(g_menuReleased[1].pointer, b);
    }
    // The owner's teardown after Clear hands nothing over again.
    EXPECT_EQ(g_menuReleased.size(), 2u);
    // The recorder is removed before the objects are destroyed, so nothing they release in turn
    // can be added to the vector while the loop walks it.
    pel::SetDeferredReleaser(nullptr);
    for (const Released& r : g_menuReleased) r.destroy(r.pointer);
    g_menuReleased.clear();
}

using MenuCharaMaterialTest = MenuCharaTest;

TEST_F(MenuCharaMaterialTest, EveryMaterialTakesTheMenuShaderWithItsValuesAndAnAlpha)
{
    WriteChara(kHorse);
    CRMenuCharaList list;
    CRMenuChara& plain = *list.FindByHandle(list.AddChara(kHorse, {}));
    // Costume 0 is used on purpose: the model must be treated as a preview although its costume
    // number is zero.
    CRMenuChara& costume = *list.FindByHandle(list.AddCostumeChara(kHorse, {}, 0));
    ASSERT_EQ(plain.m_materials.size(), 4u);

    for (CRMenuChara* model : {&plain, &costume}) {
        for (const auto& owned : model->m_materials) {
            const pel::CMaterial& m = *owned;
            SCOPED_TRACE(m.GetName());
            EXPECT_EQ(m.m_shaderName, CRMenuChara::kMenuShader);
            // The alpha has two entries under one name, one for each variant of the shader, and
            // each variant keeps the value at its own offset.
            const pel::MaterialParameter* alpha0 = Entry(m, "BaseAlpha", 0);
            const pel::MaterialParameter* alpha1 = Entry(m, "BaseAlpha", 1);
            ASSERT_NE(alpha0, nullptr);
            ASSERT_NE(alpha1, nullptr);
            // The entry has to point into the material's present block. If it still pointed at the
            // block from before the shader change, a later SetAlpha would write where the shader
            // does not read.
            EXPECT_EQ(reinterpret_cast<const uint8_t*>(alpha0->value), m.GetBlock() + kAlphaPlain);
            EXPECT_EQ(reinterpret_cast<const uint8_t*>(alpha1->value), m.GetBlock() + kAlphaSkinning);
            EXPECT_EQ(At(m, kAlphaPlain), 1.0f);
            EXPECT_EQ(At(m, kAlphaSkinning), 1.0f);
            // Back in the new block at the menu program's offsets.
            EXPECT_EQ(At(m, 48), kDepthOffset);
            EXPECT_EQ(At(m, 36), kUTrans);
            EXPECT_EQ(At(m, 40), kVScale);
            EXPECT_EQ(At(m, 44), kVTrans);
            // The eye had no "UScale": the new block's default stays.
            EXPECT_EQ(At(m, 32), m.GetName().ends_with("_eye") ? 0.0f : kUScale);
            EXPECT_EQ(m.m_depthDesc.stencilTest, 0);
            EXPECT_EQ(m.m_blend, 1);
            // None of the three variants may still list the material as a colour target, or a tint
            // meant for the scene's characters would reach the menu models.
            for (int v = 0; v < 3; ++v) EXPECT_FALSE(CAppModel::IsColorTarget(v, &m));
        }
        // Four materials with two alpha entries each.
        EXPECT_EQ(model->GetAlphaTargets().size(), 8u);
    }

    // The plain model's colours are reset to white; the costume keeps the
    // shadow material's own, which the time-of-day change never tinted.
    const auto colourOf = [](const CRMenuChara& model, uint32_t offset) {
        // Index 3 is the shadow material. The three channels are consecutive floats, so they lie 4
        // bytes apart.
        const pel::CMaterial& shadow = *model.m_materials[3];
        return std::vector<float>{At(shadow, offset), At(shadow, offset + 4), At(shadow, offset + 8)};
    };
    const std::vector<float> white = {1.0f, 1.0f, 1.0f};
    const std::vector<float> own = {kColour[0], kColour[1], kColour[2]};
    EXPECT_EQ(colourOf(plain, kColourPlain), white);
    EXPECT_EQ(colourOf(plain, kColourSkinning), white);
    EXPECT_EQ(colourOf(costume, kColourPlain), own);
    EXPECT_EQ(colourOf(costume, kColourSkinning), own);
}

TEST_F(MenuCharaMaterialTest, SetAlphaWritesEveryAlphaTarget)
{
    WriteChara(kHorse);
    CRMenuCharaList list;
    CRMenuChara& model = *list.FindByHandle(list.AddChara(kHorse, {}));
    // Without this the loop below would pass on an empty list, having checked nothing.
    ASSERT_FALSE(model.GetAlphaTargets().empty());
    // From 1 upwards the alpha is stored as it comes, even above 1. Below 1 it is scaled by 0.8:
    // 0.5 gives 0.4 and 0.02 gives 0.016. Very small values become a clean zero: 0.01 would be
    // 0.008 but ends as 0.
    const std::pair<float, float> cases[] = {{1.0f, 1.0f}, {1.5f, 1.5f}, {0.5f, 0.4f}, {0.02f, 0.016f}, {0.01f, 0.0f}};
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        model.SetAlpha(in);
        for (const float* target : model.GetAlphaTargets()) EXPECT_FLOAT_EQ(*target, out);
    }
}

TEST_F(MenuCharaMaterialTest, TheModelDrawsAtItsWorldPlacement)
{
    WriteChara(kHorse);
    CRMenuCharaList list;
    CRMenuChara& model = *list.FindByHandle(list.AddChara(kHorse, {}));
    Eigen::Matrix4f world = Eigen::Matrix4f::Identity();
    // A turn, a scale of 2 and a translation are used together, so losing any one of them on the
    // way to the root bone would show.
    world.topLeftCorner<3, 3>() = Eigen::AngleAxisf(0.5f, Eigen::Vector3f::UnitY()).toRotationMatrix() * 2.0f;
    world.block<3, 1>(0, 3) = Eigen::Vector3f(4.0f, 5.0f, 6.0f);
    model.SetWorld(world);
    // The counter runs on from earlier draws, so only the difference belongs to this model: one
    // draw for each of its four materials.
    const size_t before = DrawCount();
    model.Draw();
    EXPECT_EQ(DrawCount() - before, 4u) << "a material short of a value still draws";
    EXPECT_TRUE(model.m_root.m_world.isApprox(world, 1e-5f));
}

// --- motions ---

struct MotionCase {
    int32_t code;
    // The full length of the list, counting places whose file was not written.
    size_t count;
    // Place in the list to motion name. It serves twice: its names are the files written for the
    // case, and its places are the ones checked.
    std::map<size_t, std::string> at;
};

using MenuCharaMotionTest = MenuCharaTest;

TEST_F(MenuCharaMotionTest, EachCodeLoadsItsListInOrder)
{
    // The names are compared letter by letter, including code 'A', where place 0 has "016" and
    // place 3 "0016". A code may repeat a motion, as ':' does at 0, 9 and 10, or share names with
    // another, as 'H' and 'O' do.
    const MotionCase cases[] = {
        {'9', 9, {{0, "mo_003_00_taiki_loop"}, {1, "mo_003_00_aruki_loop"}, {2, "mo_003_00_hasiri_loop"},
                  {3, "mo_003_00_taberu"}, {4, "mo_003_00_nemuri_loop"}, {5, "mo_003_00_haneru"},
                  {6, "mo_003_00_jamp_start"}, {7, "mo_003_00_jamp_loop"}, {8, "mo_003_00_jamp_end"}}},
        {':', 16, {{0, "mo_011_00_taiki_loop"}, {8, "mo_011_00_haneru"}, {9, "mo_011_00_taiki_loop"},
                   {10, "mo_011_00_taiki_loop"}, {15, "mo_011_00_haneru"}}},
        {'A', 16, {{0, "mo_016_00_taiki_loop"}, {3, "mo_0016_00_taberu"}, {15, "mo_0016_00_nioikagi"}}},
        {'H', 5, {{0, "mo_004_00_taiki_loop"}, {4, "mo_004_00_nemuri_loop"}}},
        {'O', 5, {{2, "mo_004_00_taberu"}}},
        {'R', 5, {{3, "mo_009_00_nemuri_loop"}, {4, "mo_009_00_suwari_loop"}}},
        {5, 3, {{0, "mo_medium_taiki_loop"}, {1, "mo_medium_aruki_loop"}, {2, "mo_medium_win"}}},
        // No model of its own: it finds the files the model before opened.
        {'Z', 3, {{0, "mo_medium_taiki_loop"}, {2, "mo_medium_win"}}},
    };
    // One list serves all the cases, so earlier models stay alive. The order of the table matters
    // for this reason: 'Z' must come after code 5, whose files it uses.
    CRMenuCharaList list;
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.code);
        std::vector<string_view> files;
        for (const auto& [position, name] : c.at) files.push_back(name);
        if (c.code != 'Z') WriteChara(c.code, files);
        const CRMenuChara& model = *list.FindByHandle(list.AddChara(c.code, {}));
        const std::vector<std::string> names = MotionNames(model);
        // Asserted, since a shorter list would make the lookups by place read past its end.
        ASSERT_EQ(names.size(), c.count);
        for (const auto& [position, name] : c.at) EXPECT_EQ(names[position], name) << position;
        // The files not written keep their places as empty slots.
        if (c.code == ':') {
            EXPECT_EQ(names[1], "");
        }
        EXPECT_EQ(model.GetMotion(), 0);
        EXPECT_EQ(model.GetMotionIndex(), 0);
    }
}

TEST_F(MenuCharaMotionTest, AMotionPlaysUntilPastNinetyPercentThenIdleReturns)
{
    WriteChara(kHorse, std::vector<string_view>{"mo_003_00_taiki_loop", "mo_003_00_taberu"});
    CRMenuCharaList list;
    CRMenuChara& model = *list.FindByHandle(list.AddChara(kHorse, {}));
    EXPECT_EQ(model.GetMenuState(), &CRMenuChara::IdleState);

    // The 7 is a marker: a change of state clears the work values, so 0 afterwards proves a change
    // and 7 proves that there was none.
    model.GetStateWork()[0] = 7;
    model.ChangeMotion(3);
    EXPECT_EQ(model.GetMotion(), 3);
    EXPECT_EQ(model.GetMotionIndex(), 3);
    // Any motion started this way sets the state that waits for its end, and the state before it
    // is remembered.
    EXPECT_EQ(model.GetMenuState(), &CRMenuChara::ReturnToIdle);
    EXPECT_EQ(model.GetPrevMenuState(), &CRMenuChara::IdleState);
    EXPECT_EQ(model.GetStateWork()[0], 0);

    // The motion is ten frames long, so 9.0 is exactly 0.9 and the comparison is strict: the state
    // stays and the marker survives. At 9.25, which is 0.925, it returns.
    model.SetMotionFrame(9.0f);
    model.GetStateWork()[0] = 7;
    list.Update();
    EXPECT_EQ(model.GetMenuState(), &CRMenuChara::ReturnToIdle) << "0.9 is not past it";
    EXPECT_EQ(model.GetStateWork()[0], 7);
    model.SetMotionFrame(9.25f);
    list.Update();
    EXPECT_EQ(model.GetMenuState(), &CRMenuChara::IdleState);
    EXPECT_EQ(model.GetPrevMenuState(), &CRMenuChara::ReturnToIdle);
    EXPECT_EQ(model.GetMotion(), 0);
    EXPECT_EQ(model.GetMotionIndex(), 0);
    EXPECT_EQ(model.GetStateWork()[0], 0);

    // The motion already playing is not started again, but still returns.
    list.Step(0.05f);
    // The step before this moved the motion on by three frames, 0.05 times 60, so a restart would
    // show either as another track or as a frame put back to the start.
    const size_t tracks = model.motionTracks.size();
    const float frame = model.GetMotionFrame();
    model.ChangeMotion(0);
    EXPECT_EQ(model.motionTracks.size(), tracks);
    EXPECT_EQ(model.GetMotionFrame(), frame);
    EXPECT_EQ(model.GetMenuState(), &CRMenuChara::ReturnToIdle);
    model.SetMotionFrame(9.5f);
    list.Update();
    EXPECT_EQ(model.GetMenuState(), &CRMenuChara::IdleState);
    EXPECT_EQ(model.GetMotion(), 0);
    // Returning to idle while idle is already playing must not add a track either.
    EXPECT_EQ(model.motionTracks.size(), tracks);
}

// --- variant parts and texture sets ---

struct VariantCase {
    int32_t code;
    int32_t variant;
    bool flag;
    // Names the nodes the call must set. A node that is missing here must keep the visibility it
    // had, so an empty map means that the call changes nothing.
    std::map<std::string, bool> shown;
};

using MenuCharaVariantTest = MenuCharaTest;

TEST_F(MenuCharaVariantTest, TheCodesVariantNodesFollowTheVariant)
{
    // For '9' the scarf follows variant 1 while body_nimootu is hidden in both cases. For 'H' the
    // bell needs variant 2. For 'P' body_L is hidden only when variant 1 and the flag come
    // together: either alone shows it. 'I' and 'D' have no rule for the values tried.
    const VariantCase cases[] = {
        {'9', 1, false, {{"body_nimootu", false}, {"scarf", true}}},
        {'9', 0, false, {{"body_nimootu", false}, {"scarf", false}}},
        {'H', 2, false, {{"bell", true}}},
        {'H', 1, false, {{"bell", false}}},
        {'I', 2, false, {}},
        {'P', 1, true, {{"body_L", false}}},
        {'P', 0, true, {{"body_L", true}}},
        {'P', 1, false, {{"body_L", true}}},
        {'D', 1, true, {}},
    };
    const char* const nodes[] = {"head", "scarf", "body_nimootu", "bell", "body_L"};
    CRMenuCharaList list;
    // One model for each code, so the search by code below cannot pick a wrong one.
    for (int32_t code : {'9', 'H', 'I', 'P', 'D'}) {
        WriteChara(code);
        list.AddChara(code, {});
    }
    for (const VariantCase& c : cases) {
        CRMenuChara& model = *list.FindByCharaId(c.code);
        // Each case runs from all nodes hidden and from all nodes shown. With one start, a node
        // left alone could have the expected value by chance.
        for (bool before : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.code << " " << c.variant << " from " << before);
            for (const char* n : nodes) pel::SetNodeVisible(model.FindNode(n), before);
            model.ShowVariantParts(c.variant, c.flag);
            for (const char* n : nodes) {
                const auto it = c.shown.find(n);
                EXPECT_EQ(pel::IsNodeVisible(model.FindNode(n), false), it != c.shown.end() ? it->second : before)
                    << n;
            }
        }
    }
    // A model without the nodes skips them.
    CRMenuChara& bare = *list.FindByHandle(list.AddChara('J', {}));
    // This call would show the bell on 'H'; here the check after it confirms that the node really
    // is absent.
    bare.ShowVariantParts(2, true);
    EXPECT_EQ(bare.FindNode("bell"), nullptr);
}

TEST_F(MenuCharaVariantTest, TextureSetsComeFromTheCacheOnly)
{
    const std::string name = ModelName(kHorse);
    ASSERT_EQ(name, "an_003_00");
    std::map<std::string, pel::CTexture*> textures;
    for (const char* part : {"head", "body", "eye"}) {
        // Six textures in all, three parts with the sets A and B, named like
        // "tex_an_003_00_head_A". They are put in the cache before the model is loaded.
        for (const char* letter : {"A", "B"}) {
            const std::string t = "tex_" + name + "_" + part + "_" + letter;
            textures[t] = Texture(t.c_str());
        }
    }
    WriteChara(kHorse);
    CRMenuCharaList list;
    CRMenuChara& model = *list.FindByHandle(list.AddChara(kHorse, {}));
    const auto bound = [&](const char* part) {
        const pel::MaterialSampler& s = model.FindMaterial("mat_" + name + "_" + part)->m_textures[0];
        // Name and pointer are checked together, so a sampler that was renamed but not rebound
        // fails. An unknown name gives null from the map and so does not match a bound texture.
        EXPECT_EQ(s.texture, textures[std::string(s.textureName)]) << s.textureName;
        return std::string(s.textureName);
    };
    const auto expectSet = [&](const char* letter) {
        for (const char* part : {"head", "body", "eye"}) {
            EXPECT_EQ(bound(part), "tex_" + name + "_" + part + "_" + letter);
        }
    };
    expectSet("A");
    model.ApplyTextureVariant(1);
    expectSet("B");
    // 5 is a variant without a set letter of its own and gives set A.
    model.ApplyTextureVariant(5);
    expectSet("A");
    // Back to B first, so that a missing set which keeps the present textures can be told from one
    // that falls back to A.
    model.ApplyTextureVariant(1);
    // No C set in the cache, not even behind the cache's stand-in.
    pel::SetTextureFallback(Texture("fallback"));
    // Variant 2 asks for the C set. With a fallback in place a plain lookup would return that
    // texture, so the model has to see that the real one is missing and keep what it has.
    model.ApplyTextureVariant(2);
    expectSet("B");
    // The shadow texture's name has no set letter, and it must come through all the changes
    // untouched.
    EXPECT_EQ(model.m_materials[3]->m_textures[0].textureName, "tex_shadow");
}

} // namespace
} // namespace menucharatest
