/*
 * Supplies the fixtures and readers that the post-processing tests share. PostTest adds a render
 * target pool to the device fixture and can register stub programs, and FullChainTest builds the
 * whole set of passes on top of it. The passes find programs by name, so the stubs share one
 * source and are told apart by the id of their vertex stage, which is how ProgramOf turns a logged
 * draw back into a name. The free functions reduce textures and draws to view ids that can be
 * compared directly. Set-up runs from device to pool to programs to passes, and teardown has to
 * run the other way.
 */
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/headless.h"
#include "render/device/cbuffer.h"
#include "render/devicefixture.h"
#include "render/manager/crtmanager.h"
#include "render/post/cpostrenderbase.h"
#include "render/post/cshadowmap.h"
#include "render/post/csilhouette.h"
#include "render/post/postchain.h"
#include "render/shader/cshader.h"
#include "render/texture/ctexture.h"

namespace posttest {

// A small program whose uniform block holds 128 bytes.
inline constexpr char kPassSource[] = R"(
cbuffer UniformBuffer
{
    float4x4 uFirst;
    float4x4 uSecond;
};

struct VsIn
{
    float3 position : POSITION;
    float2 texcoord : TEXCOORD;
};

struct PsIn
{
    float4 position : SV_POSITION;
    float2 texcoord : TEXCOORD0;
};

PsIn vs_main(VsIn input)
{
    PsIn output;
    return output;
}

float4 ps_main(PsIn input) : SV_TARGET
{
    return float4(0.0, 0.0, 0.0, 1.0);
}
)";

// RegisterPrograms makes one stub for each name, and ProgramOf searches the same list by default.
// A program missing here is not registered, and its draws would be reported as "sprite".
inline const std::vector<std::string> kPassPrograms = {
    "VESSIK_hight_bright_win", "VESSIK_blur_p1", "VESSIK_blur_p2", "VESSIK_filter",
    "VESSIK_screen", "VESSIK_screen_test", "VESSIK_screen_test_02", "VESSIK_shadowmap_test",
    "VESSIK_shadowmap_test_ps", "VESSIK_shadowmap_test_skinning", "VESSIK_shadowmap", "VESSIK_shadowmap_ps",
    "VESSIK_shadowmap_skinning", "VESSIK_silhouette", "VESSIK_silhouette_skinning",
};

// The device, a pool, and (unless asked not to) every program the passes
// look up.
class PostTest : public rendertest::DeviceTest {
protected:
    void SetUp() override
    {
        // The device comes first because the pool's textures are made on it; TearDown deletes the
        // pool while the device still exists.
        DeviceTest::SetUp();
        pool = new CRTManager;
    }
    void TearDown() override
    {
        delete pool;
        DeviceTest::TearDown();
    }

    void RegisterPrograms()
    {
        for (const std::string& name : kPassPrograms) {
            // The pointer is not kept: SetName makes the program available to FindShader, and the
            // tests reach it that way.
            auto* program = new pel::CShader(kPassSource, "vs_main", nullptr, "ps_main", nullptr, 0);
            program->SetName(name);
            // A failed ASSERT leaves just this function, not the test that called it. The
            // remaining names then stay unregistered and the test goes on with its failure
            // recorded.
            ASSERT_TRUE(program->m_vertex) << name;
        }
    }

    // The program of `names` a draw ran, by its vertex stage; "sprite" for
    // another.
    static std::string ProgramOf(const pel::gfx::headless::DrawCall& d,
                                 const std::vector<std::string>& names = kPassPrograms)
    {
        const uint64_t vs = d.pipeline.stages[static_cast<int>(pel::gfx::ShaderStage::Vertex)].shader;
        for (const std::string& name : names) {
            // A name with no program, or a program with no vertex stage, is passed over, so this
            // also works when just some of the names are registered.
            const pel::CShader* p = pel::FindShader(name);
            if (p && p->m_vertex && p->m_vertex->GetId() == vs) return name;
        }
        return "sprite";
    }
    std::vector<std::string> DrawOrder(const std::vector<std::string>& names = kPassPrograms)
    {
        // Covers the draws now in the log, oldest first, so a test clears the log before the calls
        // it wants to see.
        std::vector<std::string> order;
        for (const auto& d : Log().Draws()) order.push_back(ProgramOf(d, names));
        return order;
    }

    CRTManager* pool = nullptr;
};

// An id of 0 stands for no texture or no view, and PixelSlot and Target0 give 0 for an empty slot
// too. Assert that a texture is not null before comparing its id, so that two zeros do not count
// as a match.
inline uint64_t Srv(const pel::CTexture* t) { return t && t->m_resourceView ? t->m_resourceView->GetId() : 0; }
inline uint64_t Rtv(const pel::CTexture* t) { return t && t->m_targetView ? t->m_targetView->GetId() : 0; }
inline uint64_t PixelSlot(const pel::gfx::headless::DrawCall& d, std::size_t slot)
{
    const auto& views = d.pipeline.stages[static_cast<int>(pel::gfx::ShaderStage::Pixel)].shaderResources;
    return slot < views.size() ? views[slot] : 0;
}
inline uint64_t Target0(const pel::gfx::headless::DrawCall& d)
{
    return d.pipeline.renderTargets.empty() ? 0 : d.pipeline.renderTargets[0];
}

// The floats a program's uniform block holds now.
inline std::vector<float> BlockOf(const pel::CShader* program)
{
    std::vector<float> floats;
    // A program without the block gives an empty vector, which is why callers assert the size
    // before they index. The program itself must not be null.
    const int32_t index = program->GetUniformSlot(pel::CShader::kUniformBlock);
    if (index < 0) return floats;
    std::vector<uint8_t> bytes;
    pel::gfx::headless::ReadSubresource(program->m_uniformBuffers[static_cast<std::size_t>(index)]->m_buffer, 0,
                                        &bytes, nullptr);
    // The two matrices of the stub take 2 * 64 = 128 bytes, which is 32 floats, more than a pass
    // with a smaller block writes.
    floats.resize(bytes.size() / 4);
    std::memcpy(floats.data(), bytes.data(), floats.size() * 4);
    return floats;
}

// Whether the pool entry behind a texture is taken.
inline bool IsTaken(const CRTManager& pool, const pel::CTexture* texture)
{
    for (const auto& e : pool.GetEntries()) {
        if (e->texture.get() == texture) return e->inUse != 0;
    }
    // A texture the pool does not know counts as not taken, the same as a free entry.
    return false;
}

// The chain's objects as the application system builds them, with the
// shadow map and the silhouette.
class FullChainTest : public PostTest {
protected:
    void SetUp() override
    {
        PostTest::SetUp();
        // The programs have to be there before the passes, the shadow map and the silhouette are
        // built, since those look them up by name.
        RegisterPrograms();
        sceneBlur = std::make_unique<pel::CBlurRender>(1, 28);
        shadowBlur = std::make_unique<pel::CBlurRender>(3, 34);
        glowBlur = std::make_unique<pel::CBlurRender>(1, 28);
        glowBlur->m_spread = 1.875f;
        glowBlur->m_falloff = 0.001f;
        screen = std::make_unique<pel::CScreenRender>(0);
        filter = std::make_unique<pel::CColorFilterRender>(0);
        preDepth = std::make_unique<pel::CPreDepthRender>(0);
        bloom = std::make_unique<pel::CBloomRender>(0);
        picture = std::make_unique<pel::CSimpleTextureRender>();
        // Bloom shares the screen's stencil view, so the view is made first and then handed over.
        screen->CreateStencilView();
        bloom->SetStencilView(screen->GetStencilView());
        // The chain is filled by position, so this list must follow the member order of PostChain.
        // It holds plain pointers, and the unique_ptr members stay the owners.
        chain = {sceneBlur.get(), shadowBlur.get(), glowBlur.get(), nullptr, screen.get(), filter.get(),
                 preDepth.get(), bloom.get(), picture.get()};
        // A main game run earlier in the program leaves its shadow map
        // behind; a second instance would orphan it.
        delete CShadowMap::GetInstance();
        delete CSilhouette::GetInstance();
        new CShadowMap;
        CShadowMap::GetInstance()->SetUp(3);
        new CSilhouette;
        CSilhouette::GetInstance()->SetUp(0);
    }
    void TearDown() override
    {
        // All objects that hold pool targets go before PostTest::TearDown deletes the pool. Bloom
        // goes before the screen whose view it was given. After the resets the chain's pointers
        // dangle and must not be used.
        delete CSilhouette::GetInstance();
        delete CShadowMap::GetInstance();
        picture.reset();
        bloom.reset();
        preDepth.reset();
        filter.reset();
        screen.reset();
        glowBlur.reset();
        shadowBlur.reset();
        sceneBlur.reset();
        PostTest::TearDown();
    }

    std::unique_ptr<pel::CBlurRender> sceneBlur, shadowBlur, glowBlur;
    std::unique_ptr<pel::CScreenRender> screen;
    std::unique_ptr<pel::CColorFilterRender> filter;
    std::unique_ptr<pel::CPreDepthRender> preDepth;
    std::unique_ptr<pel::CBloomRender> bloom;
    std::unique_ptr<pel::CSimpleTextureRender> picture;
    pel::PostChain chain;
};

} // namespace posttest
