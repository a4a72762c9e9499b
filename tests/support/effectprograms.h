#pragma once

#include <gtest/gtest.h>

#include <string>

#include "effect/ceffectshadertable.h"
#include "fxo/fxowriter.h"
#include "render/shader/cshader.h"

namespace effecttest {

// A stand-in for every effect program: block 0 (and block 1 for belts) of
// the sizes the draws fill, and three texture slots.
inline pel::CShader* StandInProgram(const std::string& name)
{
    namespace fxo = pel::fxo;
    const bool belt = name.rfind("PeaterBelt", 0) == 0;
    const bool lit = name.find("PNT") != std::string::npos;
    fxo::Object vs;
    vs.inputs = {fxo::Input("POSITION", 0, 0x7)};
    vs.blocks = {fxo::Block("EffectBlock", {{"uTransform", 0, lit ? 320u : 192u, 0}})};
    if (belt) vs.blocks.push_back(fxo::Block("BeltBlock", {{"uView", 0, 208, 0}}));
    fxo::Object ps;
    ps.stage = pel::gfx::ShaderStage::Pixel;
    ps.bindings = {fxo::Texture("g_tex", 0), fxo::Texture("g_mask", 1), fxo::Texture("g_depth", 2)};
    auto* s = new pel::CShader();
    const auto v = fxo::Build(vs), p = fxo::Build(ps);
    EXPECT_EQ(s->CreateVertexStage(v.data(), v.size(), nullptr, 0), pel::gfx::kOk);
    EXPECT_EQ(s->CreatePixelStage(p.data(), p.size()), pel::gfx::kOk);
    s->SetName(name);
    return s;
}

// Stand-ins under every effect program name (the shader cache owns them).
inline void RegisterStandInPrograms()
{
    for (int slot = 0; slot < pel::CEffectShaderTable::kProgramCount; ++slot) {
        const std::string name = pel::CEffectShaderTable::ProgramName(slot);
        if (!name.empty()) StandInProgram(name);
    }
}

} // namespace effecttest
