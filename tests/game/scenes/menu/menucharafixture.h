#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "disc/arcbuilder.h"
#include "game/chara/ccharabase.h"
#include "game/chara/ccharamng.h"
#include "game/chara/npcfixture.h"
#include "game/scenes/menu/crmenuchara.h"
#include "render/model/modelfixture.h"
#include "storage/arc/carcmng.h"
#include "storage/content/content_fixture.h"

namespace menucharatest {

namespace zw = pel::zemw;
using pel::gfx::ReflectedVariable;

constexpr const char* kFieldShader = "VESSIK_cha_shadow";

// Where the menu programs keep their variables: the plain and the skinning
// program put "BaseColor" and "BaseAlpha" at different offsets, the
// instancing one has no alpha.
constexpr uint32_t kAlphaPlain = 52;
constexpr uint32_t kAlphaSkinning = 60;
constexpr uint32_t kColourPlain = 16;
constexpr uint32_t kColourSkinning = 0;

// The values every test material starts with.
constexpr float kColour[3] = {0.5f, 0.25f, 0.125f};
constexpr float kDepthOffset = 0.75f;
constexpr float kUScale = 2.0f;
constexpr float kUTrans = 0.125f;
constexpr float kVScale = 3.0f;
constexpr float kVTrans = 0.5f;

// The content folder of the content tests, opened inside a device test.
struct LooseContent : content_test::ContentTest {
    void TestBody() override {}
    void Open() { SetUp(); }
    void Close() { TearDown(); }
    using ContentTest::m_loose;
};

// A device with the field and menu character programs, a loose content
// folder with character archives, and the character manager, which opens
// them.
class MenuCharaTest : public modeltest::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        content.Open();
        pel::CreateArcMng();
        CCharaMng::Create();
        for (const modeltest::ProgramDesc& program : CharaPrograms()) Program(program);
    }
    void TearDown() override
    {
        delete CCharaMng::GetInstance();
        content.Close();
        ModelTest::TearDown();
    }

    static std::vector<ReflectedVariable> MenuVariables(uint32_t colour, uint32_t alpha)
    {
        return {{"BaseColor", colour, 16, 0}, {"UScale", 32, 4, 0}, {"UTrans", 36, 4, 0},    {"VScale", 40, 4, 0},
                {"VTrans", 44, 4, 0},         {"DepthOffset", 48, 4, 0}, {"BaseAlpha", alpha, 4, 0}};
    }

    // The field and menu character programs, plain, skinning and instanced.
    static std::vector<modeltest::ProgramDesc> CharaPrograms()
    {
        const std::vector<ReflectedVariable> field = {{"BaseColor", 0, 16, 0}, {"DepthOffset", 16, 4, 0},
                                                      {"UScale", 20, 4, 0},    {"UTrans", 24, 4, 0},
                                                      {"VScale", 28, 4, 0},    {"VTrans", 32, 4, 0}};
        const std::string menu = CRMenuChara::kMenuShader;
        std::vector<ReflectedVariable> instanced = MenuVariables(kColourPlain, 0);
        instanced.pop_back();
        return {{kFieldShader, 48, field},
                {std::string(kFieldShader) + "_skinning", 48, field},
                {menu, 64, MenuVariables(kColourPlain, kAlphaPlain)},
                {menu + "_skinning", 64, MenuVariables(kColourSkinning, kAlphaSkinning)},
                {menu + "_ins", 64, instanced}};
    }

    static std::string ModelName(int32_t code)
    {
        std::string name;
        CCharaBase::GetCharaModelName(code, 0, name);
        return name;
    }

    // A character material on the field program with the stencil test on;
    // `withUScale` false leaves that value out.
    static zw::Chunk CharaMaterial(const std::string& name, const std::string& texture, bool withUScale = true)
    {
        std::vector<zw::Chunk> more = {modeltest::Uniform("BaseColor", {kColour[0], kColour[1], kColour[2]}),
                                       modeltest::Uniform("DepthOffset", {kDepthOffset}),
                                       modeltest::Uniform("UTrans", {kUTrans}),
                                       modeltest::Uniform("VScale", {kVScale}),
                                       modeltest::Uniform("VTrans", {kVTrans}),
                                       modeltest::SamplerChunk("g_tex", texture, 1, 1),
                                       zw::RenderStates(true, true, zw::StencilBytes{0, 0, 2, 3, 1})};
        if (withUScale) more.push_back(modeltest::Uniform("UScale", {kUScale}));
        return modeltest::Material(name, kFieldShader, std::move(more));
    }

    // The model of a code: "root" with the variant nodes under it, the
    // head, body and eye materials of its name (the eye without "UScale")
    // and a shadow material the time-of-day change leaves alone, each drawn
    // by one mesh.
    static zw::Bytes CharaModel(const std::string& name)
    {
        zw::NodeDesc root;
        root.name = "root";
        for (const char* part : {"head", "scarf", "body_nimootu", "bell", "body_L"}) {
            zw::NodeDesc node;
            node.name = part;
            root.children.push_back(node);
        }
        zw::Chunk modl("MODL");
        modl.Add(zw::Box("AABB", {-1, -1, -1}, {1, 1, 1}));
        for (zw::Chunk& c : zw::Nodes({root})) modl.Add(std::move(c));
        modl.Add(CharaMaterial("mat_" + name + "_head", "tex_" + name + "_head_A"));
        modl.Add(CharaMaterial("mat_" + name + "_body", "tex_" + name + "_body_A"));
        modl.Add(CharaMaterial("mat_" + name + "_eye", "tex_" + name + "_eye_A", false));
        modl.Add(CharaMaterial("mat_SHADOW", "tex_shadow"));
        for (uint32_t m = 0; m < 4; ++m) modl.Add(modeltest::Mesh(0, m));
        return zw::Image({zw::Version(3, 1.0f), modl});
    }

    // The archive of a code: its model and, of the motion names, those not
    // in `missing`, each one animation of 10 frames named after its file.
    void WriteChara(int32_t code, std::span<const std::string_view> motions = {},
                    const std::vector<std::string>& missing = {})
    {
        pel::tools::ArcBuilder b;
        const std::string name = ModelName(code);
        ASSERT_TRUE(b.AddData(name + ".zem", 0, CharaModel(name)));
        std::vector<std::string> added;
        for (std::string_view m : motions) {
            const std::string file(m);
            if (std::find(missing.begin(), missing.end(), file) != missing.end()) continue;
            if (std::find(added.begin(), added.end(), file) != added.end()) continue;
            ASSERT_TRUE(b.AddData(file + ".zem", 0, npctest::MotionFile(file, 10)));
            added.push_back(file);
        }
        content_test::WriteBytes(content.m_loose / "resource" / "chara" / (name + ".lzs"), b.BuildLzs());
    }

    static std::string MotionName(const CAppModel& model, size_t index)
    {
        const pel::CAnimation* anim = model.GetAnimation(index);
        return anim != nullptr && anim->GetHeader() ? anim->GetName() : std::string();
    }
    static std::vector<std::string> MotionNames(const CAppModel& model)
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < model.m_animations.size(); ++i) names.push_back(MotionName(model, i));
        return names;
    }

    LooseContent content;
};

} // namespace menucharatest
