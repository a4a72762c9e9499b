/*
 * Builds CMaterial objects from small in-memory "MATR" chunks and checks what the constructor and
 * the later setters leave behind. The fixture registers shader programs first, because a material
 * looks up its variants by the "SNAM" name while it reads its chunks: plain, "_skinning" and
 * "_ins" are variants 0, 1 and 2. One value block serves all three, and the parameter entries are
 * pointers into it, so many checks compare addresses as well as values. Uploads are counted
 * through the fixture's device log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "modelfixture.h"
#include "render/model/cmaterial.h"
#include "sys/string/strconv.h"

namespace {

using namespace pel;
using modeltest::MaterialImage;
using modeltest::ModelTest;
using modeltest::ProgramDesc;
using modeltest::SamplerChunk;
using modeltest::Uniform;
using zemw::Chunk;
using zemw::String;

Chunk Matr(std::vector<Chunk> children) { return Chunk("MATR", {}, std::move(children)); }

// Copies n floats for comparison; a null pointer gives an empty vector, so a failed lookup shows
// as a mismatch instead of a crash.
std::vector<float> At(const float* p, size_t n) { return p ? std::vector<float>(p, p + n) : std::vector<float>(); }

TEST_F(ModelTest, MaterialDefaultsAndRenderStates)
{
    Program({"plain"});
    // Only a shader name, so every state checked below is a default. The state objects must exist
    // even so, while m_renderStates stays empty until a chunk supplies states.
    const MaterialImage none(Matr({String("SNAM", "plain")}));
    CMaterial a(none.chunk);
    EXPECT_TRUE(a.m_drawable);
    EXPECT_EQ(a.GetName(), "");
    EXPECT_EQ(a.GetNameHash(), HashFnv1a64(""));
    EXPECT_EQ(a.m_depthDesc.depthTest, 1);
    EXPECT_EQ(a.m_depthDesc.depthWrite, 1);
    EXPECT_EQ(a.m_depthDesc.depthCompare, 2);
    EXPECT_EQ(a.m_depthDesc.frontCompare, 7);
    EXPECT_EQ(a.m_depthDesc.backCompare, 7);
    EXPECT_EQ(a.m_blend, 0);
    EXPECT_TRUE(a.m_renderStates.empty());
    EXPECT_TRUE(a.m_depthState.m_state);
    EXPECT_TRUE(a.m_rasterizerState.m_state);
    EXPECT_EQ(a.GetBlockSize(), 32u);
    // A new block is zero until a "UVAL" writes it.
    ASSERT_NE(a.GetBlock(), nullptr);
    for (uint32_t i = 0; i < a.GetBlockSize(); ++i) EXPECT_EQ(a.GetBlock()[i], 0) << i;

    // The chunk carries no depth compare value, so depthCompare keeps its default of 2 while the
    // other states change.
    const MaterialImage rnst(Matr({String("NAME", "m"), String("SNAM", "plain"), zemw::RenderStates(false, 1, false, 3, false)}));
    CMaterial b(rnst.chunk);
    EXPECT_EQ(b.GetName(), "m");
    EXPECT_EQ(b.m_rasterizerDesc.cullingOn, 0);
    EXPECT_EQ(b.m_rasterizerDesc.cullFace, 1);
    EXPECT_EQ(b.m_depthDesc.depthTest, 0);
    EXPECT_EQ(b.m_depthDesc.depthWrite, 0);
    EXPECT_EQ(b.m_depthDesc.depthCompare, 2);
    EXPECT_EQ(b.m_blend, 3);
    EXPECT_FALSE(b.m_renderStates.empty());
    // The stored hash has to follow the name, or a lookup by hash would still find the old one.
    b.SetName("renamed");
    EXPECT_EQ(b.GetNameHash(), HashFnv1a64("renamed"));
}

TEST_F(ModelTest, MaterialUniformBeforeShaderIsDropped)
{
    Program({"plain"});
    // Chunks are read in order. When the uniform comes up no program is known yet to give it an
    // offset, so it enters neither list, and the later "SNAM" does not bring it back.
    const MaterialImage img(Matr({Uniform("BaseColor", {1, 2, 3, 4}), String("SNAM", "plain")}));
    CMaterial m(img.chunk);
    EXPECT_TRUE(m.m_parameters.empty());
    EXPECT_TRUE(m.m_firstVariantParameters.empty());
    EXPECT_EQ(FindNamedParameter(&m, "BaseColor", -1), nullptr);
}

TEST_F(ModelTest, MaterialWithOnlySkinningProgram)
{
    // No program named "rig" is registered, only its skinning variant, so slot 0 stays null and
    // slot 1 is filled.
    ProgramDesc skin{"rig_skinning"};
    skin.uniformSize = 48;
    skin.samplerSlot = 5;
    CShader* s = Program(skin);
    const MaterialImage img(Matr({String("SNAM", "rig"), Uniform("BaseColor", {1, 2, 3, 4}),
                                  SamplerChunk("g_tex", "nothing", 1, 1)}));
    CMaterial m(img.chunk);
    EXPECT_EQ(m.GetVariant(0), nullptr);
    EXPECT_EQ(m.GetVariant(1), s);
    EXPECT_EQ(m.GetBlockSize(), 48u);
    // The uniform leaves no entry here, although it follows the shader name. The sampler does get
    // one, with its slot taken from the skinning program.
    EXPECT_TRUE(m.m_parameters.empty());
    ASSERT_EQ(m.m_textures.size(), 1u);
    EXPECT_EQ(m.m_textures[0].slot, 5u);
    EXPECT_EQ(m.m_textures[0].slot2, 5u);
    EXPECT_EQ(m.m_samplers.size(), 1u);
}

TEST_F(ModelTest, MaterialBlockTakesTheLargestVariant)
{
    Program({"pl"});
    ProgramDesc ins{"pl_ins"};
    // The plain program keeps the fixture's 32 bytes. The block is sized for the largest variant,
    // 96 here, so that an upload to any of them can be filled from it.
    ins.uniformSize = 96;
    Program(ins);
    const MaterialImage img(Matr({String("SNAM", "pl")}));
    CMaterial m(img.chunk);
    EXPECT_EQ(m.GetBlockSize(), 96u);
    // No program at all: no block.
    const MaterialImage missing(Matr({String("SNAM", "absent")}));
    CMaterial none(missing.chunk);
    EXPECT_EQ(none.GetBlock(), nullptr);
    EXPECT_EQ(none.GetVariant(0), nullptr);
}

TEST_F(ModelTest, MaterialEntriesPerVariant)
{
    Program({"tri"});
    ProgramDesc sk{"tri_skinning"};
    sk.uniforms = {{"BaseColor", 16, 16, 0}}; // no "BaseAlpha"
    Program(sk);
    ProgramDesc ins{"tri_ins"};
    // Offset 17 is deliberately unaligned and is expected to act as 16. "BaseAlpha" at 20 then
    // lies inside the 16 bytes of "BaseColor", so in this variant the two share storage.
    ins.uniforms = {{"BaseColor", 17, 16, 0}, {"BaseAlpha", 20, 4, 0}};
    Program(ins);
    const MaterialImage img(
        Matr({String("SNAM", "tri"), Uniform("BaseAlpha", {0.5f}), Uniform("BaseColor", {1, 2, 3, 4})}));
    CMaterial m(img.chunk);
    // Two uniforms times three variants, grouped by uniform in chunk order: entries 0 to 2 are
    // "BaseAlpha", 3 to 5 "BaseColor". The first-variant list has one entry per uniform.
    ASSERT_EQ(m.m_parameters.size(), 6u);
    ASSERT_EQ(m.m_firstVariantParameters.size(), 2u);
    const uint8_t* block = m.GetBlock();
    // Variant -1 gives the same address as variant 0 here.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(FindNamedParameter(&m, "BaseColor", -1)), block + 0);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(FindNamedParameter(&m, "BaseColor", 0)), block + 0);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(FindNamedParameter(&m, "BaseColor", 1)), block + 16);
    // The two low bits of the offset are cleared.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(FindNamedParameter(&m, "BaseColor", 2)), block + 16);
    // A variant that lacks the variable answers null.
    EXPECT_EQ(FindNamedParameter(&m, "BaseAlpha", 1), nullptr);
    // The entry for the variant without "BaseAlpha" is still present, which keeps the grouping by
    // three intact.
    EXPECT_EQ(m.m_parameters[1].variant, 1);
    EXPECT_EQ(m.m_parameters[1].count, 1u);
    EXPECT_EQ(FindNamedParameter(&m, "Missing", -1), nullptr);
    EXPECT_EQ(FindNamedParameter(nullptr, "BaseColor", -1), nullptr);

    std::vector<float*> out;
    EXPECT_EQ(m.CollectParameterTargets("BaseColor", out), 3u);
    EXPECT_EQ(out.size(), 3u);
    // Index 3 is the first "BaseColor" entry, after the three of "BaseAlpha"; index 6 is one past
    // the end and answers null.
    EXPECT_EQ(m.GetParameterValue(3), out[0]);
    EXPECT_EQ(m.GetParameterValue(6), nullptr);

    m.SetParameter("BaseAlpha", 0.25f);
    EXPECT_EQ(*FindNamedParameter(&m, "BaseAlpha", 0), 0.25f);
    // Components count from zero, so index 2 turns {1, 2, 3, 4} into {1, 2, 9, 4}, and index 4 is
    // the first one outside.
    m.SetParameterComponent("BaseColor", 2, 9.0f);
    m.SetParameterComponent("BaseColor", 4, 7.0f); // past the count: nothing
    EXPECT_EQ(At(FindNamedParameter(&m, "BaseColor", 0), 4), (std::vector<float>{1, 2, 9, 4}));
    const float v[4] = {5, 6, 7, 8};
    m.SetParameterValues("BaseColor", v, 4);
    // Read through variant 1 to show that the setter reaches the other variants' copies too, not
    // just the first.
    EXPECT_EQ(At(FindNamedParameter(&m, "BaseColor", 1), 4), (std::vector<float>{5, 6, 7, 8}));
}

TEST_F(ModelTest, MaterialRepeatedUniform)
{
    Program({"dup"});
    const MaterialImage img(
        Matr({String("SNAM", "dup"), Uniform("BaseColor", {1, 1, 1, 1}), Uniform("BaseColor", {2, 3, 4, 5})}));
    CMaterial m(img.chunk);
    // Both chunks get an entry, but the two point at the same bytes, so the values read last win
    // whichever entry is used.
    ASSERT_EQ(m.m_parameters.size(), 2u);
    EXPECT_EQ(FindNamedParameter(&m, "BaseColor", -1), m.m_parameters[0].value);
    EXPECT_EQ(At(m.m_parameters[0].value, 4), (std::vector<float>{2, 3, 4, 5}));
}

TEST_F(ModelTest, MaterialValuesPastTheBlockAreCut)
{
    ProgramDesc desc{"edge"};
    desc.uniformSize = 32;
    // "BaseColor" starts at byte 24 of 32, leaving room for 8 bytes or two floats. "Far" starts
    // beyond the block altogether.
    desc.uniforms = {{"BaseColor", 24, 16, 0}, {"Far", 64, 16, 0}};
    Program(desc);
    const MaterialImage img(Matr({String("SNAM", "edge"), Uniform("BaseColor", {1, 2, 3, 4}), Uniform("Far", {7})}));
    CMaterial m(img.chunk);
    ASSERT_EQ(m.m_parameters.size(), 2u);
    // count is what fits in the block, storedCount what the chunk held. Writers must go by count.
    EXPECT_EQ(m.m_parameters[0].count, 2u);
    EXPECT_EQ(m.m_parameters[0].storedCount, 4u);
    EXPECT_EQ(At(m.m_parameters[0].value, 2), (std::vector<float>{1, 2}));
    // The entry without room stays in the list with a null value, so code walking the list has to
    // check for it.
    EXPECT_EQ(m.m_parameters[1].value, nullptr);
    const float v[4] = {9, 9, 9, 9};
    m.SetParameterValues("BaseColor", v, 4); // stays within the block
    EXPECT_EQ(At(m.m_parameters[0].value, 2), (std::vector<float>{9, 9}));
}

TEST_F(ModelTest, MaterialSamplersAndTextures)
{
    CShader* s = Program({"tex"});
    CTexture* fallback = Texture("fallback.png");
    // Must be set before the material is built, since the missing "later" texture is resolved to
    // it in the constructor.
    SetTextureFallback(fallback);
    CTexture* stone = Texture("stone.png");
    const MaterialImage img(Matr({String("SNAM", "tex"), SamplerChunk("g_tex", "stone", 0, 7),
                                  SamplerChunk("other", "later", 1, 1)}));
    CMaterial m(img.chunk);
    ASSERT_EQ(m.m_textures.size(), 2u);
    const MaterialSampler& a = m.m_textures[0];
    EXPECT_EQ(a.samplerName, "g_tex");
    EXPECT_EQ(a.textureName, "stone");
    // Loaded as "stone.png" but found as "stone": the lookup goes by the name without its
    // extension.
    EXPECT_EQ(a.texture, stone);
    EXPECT_EQ(a.slot, 3u);
    EXPECT_EQ(a.materialBytes[0], 1);
    EXPECT_EQ(a.materialBytes[1], 5);
    ASSERT_NE(a.sampler, nullptr);
    EXPECT_EQ(a.sampler->m_base->GetDesc().addressU, gfx::AddressMode::Clamp);
    EXPECT_EQ(a.sampler->m_base->GetDesc().addressV, gfx::AddressMode::Clamp);
    EXPECT_EQ(m.m_textures[1].slot, 0u); // no sampler of that name
    EXPECT_EQ(m.m_textures[1].sampler->m_base->GetDesc().addressU, gfx::AddressMode::Wrap);
    // Loaded after the material: the binding keeps the fallback.
    CTexture* later = Texture("later.png");
    EXPECT_EQ(FindTexture("later"), later);
    // A texture is looked up once, at construction. FindTexture knows the new one by now, yet the
    // material does not ask again.
    EXPECT_EQ(m.m_textures[1].texture, fallback);

    Log().Clear();
    m.BindTextures(*ctx);
    m.ApplyStates(*ctx);
    m.UpdateUniformsFor(*ctx, s);
    EXPECT_EQ(Uploads(s, CShader::kUniformBlock), 1);
    EXPECT_EQ(Log().ErrorCount(), 0u);
}

TEST_F(ModelTest, MaterialUploadsGuardTheBlock)
{
    CShader* s = Program({"up"});
    ProgramDesc big{"wide"};
    big.uniformSize = 64;
    CShader* w = Program(big);
    const MaterialImage img(Matr({String("SNAM", "up"), Uniform("BaseColor", {1, 2, 3, 4})}));
    CMaterial m(img.chunk);
    Log().Clear();
    m.UpdateUniforms(*ctx, 0);
    m.UpdateUniforms(*ctx, 2); // no "_ins" program
    // "wide" wants 64 bytes and the material's block has 32, so an upload would read past its end;
    // it is skipped instead.
    m.UpdateUniformsFor(*ctx, w); // larger than the block
    // Of the three calls only the first uploads.
    EXPECT_EQ(Uploads(s, CShader::kUniformBlock), 1);
    EXPECT_EQ(Uploads(w, CShader::kUniformBlock), 0);
    EXPECT_EQ(modeltest::Floats(BlockBytes(s, CShader::kUniformBlock), 0, 4), (std::vector<float>{1, 2, 3, 4}));
}

TEST_F(ModelTest, MaterialSetShaderRepointsEntries)
{
    Program({"first"});
    ProgramDesc next{"second"};
    next.uniformSize = 64;
    next.uniforms = {{"BaseColor", 32, 16, 0}};
    CShader* s2 = Program(next);
    const MaterialImage img(Matr({String("SNAM", "first"), Uniform("BaseColor", {1, 2, 3, 4})}));
    CMaterial m(img.chunk);
    static const char kName[] = "second";
    // With false only the variants are exchanged: the block keeps its 32 bytes although the new
    // program wants 64.
    m.SetShader(kName, false);
    EXPECT_EQ(m.GetVariant(0), s2);
    EXPECT_EQ(m.GetBlockSize(), 32u); // kept
    m.SetShader(kName, true);
    EXPECT_EQ(m.GetBlockSize(), 64u);
    // A rebuilt block has a new size and layout, so both lists must be pointed at offset 32 of it;
    // an entry left alone would still point into the old one.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(m.m_parameters[0].value), m.GetBlock() + 32);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(m.m_firstVariantParameters[0].value), m.GetBlock() + 32);
    m.SetShader("absent", true); // no program: the block stays
    EXPECT_EQ(m.GetBlockSize(), 64u);
    EXPECT_EQ(m.GetVariant(0), nullptr);
}

} // namespace
