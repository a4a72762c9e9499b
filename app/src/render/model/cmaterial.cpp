// Materials: their program variants, uniform values, texture bindings and render states.
#include "render/model/cmaterial.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "render/device/ccontext.h"
#include "render/shader/cshader.h"
#include "render/texture/ctexture.h"
#include "sys/string/strconv.h"

namespace pel {

// Builds a material from the children of one "MATR" chunk and keeps its uniform values in a single
// block that several programs read. Parameter entries hold raw pointers into that block, so
// lookups by name hand out addresses that callers can write to directly, and an upload later
// passes the block to a program. Chunk order matters: the shader name finds the programs and sizes
// the block, and the uniform and sampler chunks depend on both. A draw then uploads the block,
// binds the textures and applies the states.
uint32_t UniformBlockSize(const CShader* shader, uint32_t block)
{
    if (!shader) return 0;
    const int32_t index = shader->GetUniformSlot(block);
    // Such a block counts as 0 bytes, which passes the size test in UpdateUniformsFor.
    if (index < 0 || static_cast<size_t>(index) >= shader->m_uniformBlocks.size()) return 0;
    return shader->m_uniformBlocks[index].size;
}

CMaterial::CMaterial(const zem::Chunk& matr)
{
    SetName("");
    // The defaults go in first, so a material without "RNST" still has complete descriptions.
    CRasterizerState::InitDefaultDesc(m_rasterizerDesc);
    m_depthDesc.depthTest = 1;
    m_depthDesc.depthWrite = 1;
    m_depthDesc.depthCompare = 2;
    m_depthDesc.frontCompare = 7;
    m_depthDesc.backCompare = 7;
    for (const zem::Chunk& c : zem::Children(matr)) {
        if (c.tag == zem::kTagName) {
            SetName(zem::ReadString(c.payload));
        } else if (c.tag == zem::kTagSnam) {
            LookUpVariants(zem::ReadString(c.payload));
            // If no variant has a uniform buffer and there is no block yet, m_block stays null and
            // ReadUniform skips the "UNIF" chunks.
            ReallocateBlock();
        } else if (c.tag == zem::kTagUnif) {
            ReadUniform(c);
        } else if (c.tag == zem::kTagSamp) {
            ReadSampler(c);
        } else if (c.tag == zem::kTagRnst) {
            ReadRenderStates(c);
        }
    }
    // "RNST" may stand anywhere among the children, so the descriptions are final only after the
    // loop.
    m_rasterizerState.Create(m_rasterizerDesc);
    m_depthState.Create(m_depthDesc);
}

CMaterial::~CMaterial()
{
    m_depthState.Release();
    m_rasterizerState.Release();
    for (std::unique_ptr<CSampler>& s : m_samplers) {
        s->Release();
        s.reset();
    }
}

void CMaterial::SetName(std::string_view name)
{
    // Name and hash change together here, which keeps GetNameHash in step with GetName.
    m_name = name;
    m_nameHash = HashFnv1a64(m_name);
}

void CMaterial::LookUpVariants(std::string_view shaderName)
{
    m_shaderName = shaderName;
    const std::string base(shaderName);
    // The name "water" looks up "water", "water_skinning" and "water_ins". CMeshDraw relies on
    // this order: 1 for skinned vertices, 2 for instancing.
    m_variants[0] = FindShader(base);
    m_variants[1] = FindShader(base + "_skinning");
    m_variants[2] = FindShader(base + "_ins");
}

bool CMaterial::ReallocateBlock()
{
    // The largest, so that no variant's upload reads past the block.
    uint32_t size = 0;
    // Kept apart from the size, because a program can have a slot while UniformBlockSize still
    // gives 0.
    bool any = false;
    for (CShader* s : m_variants) {
        if (s && s->GetUniformSlot(CShader::kUniformBlock) >= 0) {
            any = true;
            size = std::max(size, UniformBlockSize(s, CShader::kUniformBlock));
        }
    }
    if (!any) return false;
    // At least 16 bytes are allocated, but m_blockSize keeps the real size, so with a size of 0
    // PointInto gives out no pointers.
    const size_t bytes = std::max<size_t>(size, 16);
    // Animations and game code keep pointers into the old block; it lives
    // on with the material, so their writes land nowhere harmful.
    if (m_block) m_retiredBlocks.push_back(std::move(m_block));
    // The empty parentheses zero the bytes. The alignment of 16 must match the one AlignedFree
    // passes to delete.
    m_block.reset(new (std::align_val_t(16)) uint8_t[bytes]());
    m_blockSize = size;
    return true;
}

// Works from the entry's name, variant and storedCount alone, so it can run again after the
// programs or the block change. A count cut short by a small block can grow back in a larger one.
void CMaterial::PointInto(MaterialParameter& entry) const
{
    entry.value = nullptr;
    entry.count = 0;
    CShader* program = GetVariant(entry.variant);
    if (!program || !m_block) return;
    const int32_t offset = program->FindUniform(std::string(entry.name));
    if (offset < 0) return;
    const uint32_t at = static_cast<uint32_t>(offset) & ~3u;
    if (at >= m_blockSize) return;
    entry.value = reinterpret_cast<float*>(m_block.get() + at);
    // In a block of 64 bytes, a variable at offset 56 with 4 stored floats gets a count of (64 -
    // 56) / 4 = 2.
    entry.count = std::min(entry.storedCount, (m_blockSize - at) / 4);
}

void CMaterial::SetShader(std::string_view shaderName, bool reallocateBlock)
{
    LookUpVariants(shaderName);
    if (!reallocateBlock || !ReallocateBlock()) return;
    // The new block starts zeroed and the old values are not carried over, so parameters read 0
    // until they are set again.
    for (MaterialParameter& e : m_parameters) PointInto(e);
    for (MaterialParameter& e : m_firstVariantParameters) PointInto(e);
}

void CMaterial::ReadUniform(const zem::Chunk& unif)
{
    if (!m_block) return; // "SNAM" must come first
    std::string_view name;
    for (const zem::Chunk& c : zem::Children(unif)) {
        if (c.tag == zem::kTagName) {
            // The name holds for the "UVAL" chunks after it, so "NAME" has to come first.
            name = zem::ReadString(c.payload);
            continue;
        }
        if (c.tag != zem::kTagUval) continue;
        const std::optional<zem::UniformValueRecord> values = zem::ReadUniformValue(c.payload);
        if (!values) continue;
        // One entry per program, up to the first null slot. Each program may place the variable at
        // its own offset in the shared block.
        for (int32_t j = 0; j < 3 && m_variants[j]; ++j) {
            MaterialParameter entry;
            entry.name = name;
            entry.variant = j;
            entry.storedCount = values->count;
            PointInto(entry);
            if (entry.value) std::memcpy(entry.value, values->words.data(), size_t{entry.count} * 4);
            // The file's count stays on an entry its program lacks.
            if (!entry.value) entry.count = values->count;
            m_parameters.push_back(entry);
            // This is a second copy of the entry, which is why SetShader points both lists afresh.
            if (j == 0) m_firstVariantParameters.push_back(entry);
        }
    }
}

void CMaterial::ReadSampler(const zem::Chunk& samp)
{
    // One slot per binding serves all variants; the skinning program is asked for it first.
    CShader* program = m_variants[1] ? m_variants[1] : m_variants[0];
    if (!program) return;
    MaterialSampler entry;
    entry.materialBytes[0] = 1;
    entry.materialBytes[1] = 5;
    entry.addressU = 1;
    entry.addressV = 1;
    for (const zem::Chunk& c : zem::Children(samp)) {
        if (c.tag == zem::kTagName) {
            entry.samplerName = zem::ReadString(c.payload);
        } else if (c.tag == zem::kTagTxfm) {
            entry.textureName = zem::ReadString(c.payload);
        } else if (c.tag == zem::kTagSapr) {
            if (const std::optional<zem::SamplerRecord> r = zem::ReadSampler(c.payload)) {
                entry.addressU = r->addressU;
                entry.addressV = r->addressV;
            }
        }
    }
    CTexture* texture = FindTexture(std::string(entry.textureName));
    const uint32_t slot = program->FindSamplerSlot(std::string(entry.samplerName));
    CreateTextureSampler(entry, texture, slot);
    // m_samplers owns the sampler, while the entry in m_textures only borrows the pointer.
    m_samplers.emplace_back(entry.sampler);
    m_textures.push_back(entry);
}

void CMaterial::ReadRenderStates(const zem::Chunk& rnst)
{
    const std::optional<zem::RenderStateRecord> r = zem::ReadRenderStates(rnst.payload);
    if (!r) return;
    m_rasterizerDesc.cullingOn = r->cull ? 1 : 0;
    m_rasterizerDesc.cullFace = r->cullSide;
    // depthCompare is not taken from the record and keeps the constructor's 2.
    m_depthDesc.depthTest = r->depthTest ? 1 : 0;
    m_depthDesc.depthWrite = r->depthWrite ? 1 : 0;
    m_depthDesc.stencilTest = r->stencil ? 1 : 0;
    m_depthDesc.frontFail = m_depthDesc.backFail = r->stencilFail;
    m_depthDesc.frontDepthFail = m_depthDesc.backDepthFail = r->stencilDepthFail;
    m_depthDesc.frontPass = m_depthDesc.backPass = r->stencilPass;
    m_depthDesc.frontCompare = m_depthDesc.backCompare = r->stencilCompare;
    m_depthDesc.stencilRef = r->stencilRef;
    m_blend = r->blend;
    m_renderStates = rnst.payload;
}

void CMaterial::UpdateUniforms(CContext& context, int variant) { UpdateUniformsFor(context, GetVariant(variant)); }

void CMaterial::UpdateUniformsFor(CContext& context, CShader* shader)
{
    // The size test matters for a program from outside the variants, or after SetShader without a
    // new block.
    if (!shader || !m_block || UniformBlockSize(shader, CShader::kUniformBlock) > m_blockSize) return;
    shader->UpdateUniformBuffer(context, m_block.get(), CShader::kUniformBlock);
}

void CMaterial::BindTextures(CContext& context) const
{
    for (const MaterialSampler& e : m_textures) {
        // Nothing is bound for such an entry, so its slots keep what they had.
        if (!e.texture) continue;
        if (e.sampler) e.sampler->BindPixelShader(context, e.slot2);
        e.texture->BindPixelShader(context, e.slot);
    }
}

void CMaterial::ApplyStates(CContext& context) const
{
    m_rasterizerState.Apply(context);
    m_depthState.Apply(context);
    ApplyBlendState(m_blend, context);
}

size_t CMaterial::CollectParameterTargets(std::string_view name, std::vector<float*>& out) const
{
    size_t n = 0;
    for (const MaterialParameter& e : m_parameters) {
        if (e.name == name) {
            // Null values are appended and counted too, so callers must test each pointer.
            out.push_back(e.value);
            ++n;
        }
    }
    return n;
}

float* CMaterial::GetParameterValue(size_t index) const
{
    // The list is flat: with all three variants present, the second "UVAL" starts at index 3.
    return index < m_parameters.size() ? m_parameters[index].value : nullptr;
}

void CMaterial::SetParameter(std::string_view name, float value) { SetParameterComponent(name, 0, value); }

void CMaterial::SetParameterComponent(std::string_view name, uint32_t index, float value)
{
    for (MaterialParameter& e : m_parameters) {
        // The null test is needed besides the count, since an entry its program lacks keeps the
        // file's count.
        if (e.name == name && e.value && e.count > index) e.value[index] = value;
    }
}

void CMaterial::SetParameterValues(std::string_view name, const float* values, size_t size)
{
    if (!values) return;
    for (MaterialParameter& e : m_parameters) {
        // Both limits are in floats: a count of 4 with a size of 3 copies 12 bytes.
        if (e.name == name && e.value) std::memcpy(e.value, values, std::min<size_t>(e.count, size) * 4);
    }
}

float* FindNamedParameter(const CMaterial* material, std::string_view name, int variant)
{
    if (!material) return nullptr;
    for (const MaterialParameter& e : material->m_parameters) {
        // The first match ends the search even if its value is null; with -1, later variants are
        // not tried.
        if (e.name == name && (variant == -1 || e.variant == variant)) return e.value;
    }
    return nullptr;
}

} // namespace pel
