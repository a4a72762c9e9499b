#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "render/device/renderstate.h"
#include "render/model/zem2.h"

// A material: a shader program in three variants (plain, "_skinning",
// "_ins"), one block of "UniformBuffer" values shared by all three, texture
// bindings with their samplers, and the rasterizer, depth-stencil and blend
// states. Names and the render-state record point into the model image,
// which must outlive the material.

namespace pel {

class CContext;
class CShader;

// One "UVAL" as one variant's program places it in the block. The value
// points at the variable's offset (two low bits cleared), or is null when
// that program lacks the variable or the offset lies past the block; count
// is the floats of the "UVAL" that fit in the block from there.
struct MaterialParameter {
    std::string_view name;
    uint32_t count = 0;
    float* value = nullptr;
    int32_t variant = 0;
    uint32_t storedCount = 0; // as the "UVAL" gave it
};

// A texture binding: the device's sampler record with the names it came from.
struct MaterialSampler : SamplerEntry {
    std::string_view samplerName;
    std::string_view textureName;
};

class CMaterial {
public:
    // Builds from a "MATR" chunk; the chunk's bytes must outlive the material.
    explicit CMaterial(const zem::Chunk& matr);
    ~CMaterial();
    CMaterial(const CMaterial&) = delete;
    CMaterial& operator=(const CMaterial&) = delete;

    void SetName(std::string_view name);
    const std::string& GetName() const { return m_name; }
    uint64_t GetNameHash() const { return m_nameHash; }

    // Looks the three variants up again under `shaderName`, whose bytes the
    // material keeps pointing at. With `reallocateBlock`, a block of the
    // largest existing variant's "UniformBuffer" replaces the old one (kept
    // when no variant has one) and every entry is pointed into it afresh.
    void SetShader(std::string_view shaderName, bool reallocateBlock);
    // Uploads the block into a variant's, or a given program's,
    // "UniformBuffer"; nothing without a block, or for a program whose
    // buffer is larger than the block.
    void UpdateUniforms(CContext& context, int variant);
    void UpdateUniformsFor(CContext& context, CShader* shader);
    void BindTextures(CContext& context) const;
    void ApplyStates(CContext& context) const;

    // Appends the value of every entry of that name; returns how many.
    size_t CollectParameterTargets(std::string_view name, std::vector<float*>& out) const;
    // Entry `index`'s value; null outside the list.
    float* GetParameterValue(size_t index) const;
    // Each skips entries without a value and writes only within an entry's
    // count.
    void SetParameter(std::string_view name, float value);
    void SetParameterComponent(std::string_view name, uint32_t index, float value);
    // Copies each entry's count of floats from `values`, which holds `size`.
    void SetParameterValues(std::string_view name, const float* values, size_t size);

    CShader* GetVariant(int index) const { return index >= 0 && index < 3 ? m_variants[index] : nullptr; }
    const uint8_t* GetBlock() const { return m_block.get(); }
    uint32_t GetBlockSize() const { return m_blockSize; }

    bool m_drawable = true;
    std::string_view m_shaderName;
    CShader* m_variants[3] = {nullptr, nullptr, nullptr};
    std::vector<MaterialParameter> m_parameters;
    std::vector<MaterialSampler> m_textures;
    RasterizerDesc m_rasterizerDesc;
    DepthDesc m_depthDesc;
    uint8_t m_blend = 0;
    std::vector<std::unique_ptr<CSampler>> m_samplers;
    CRasterizerState m_rasterizerState;
    CDepthState m_depthState;
    std::vector<MaterialParameter> m_firstVariantParameters;
    zem::Bytes m_renderStates; // empty without "RNST"

private:
    struct AlignedFree {
        void operator()(uint8_t* p) const { ::operator delete[](p, std::align_val_t(16)); }
    };

    void LookUpVariants(std::string_view shaderName);
    // A zeroed block of the largest existing variant's "UniformBuffer";
    // false (block kept) when none has one.
    bool ReallocateBlock();
    void PointInto(MaterialParameter& entry) const;
    void ReadUniform(const zem::Chunk& unif);
    void ReadSampler(const zem::Chunk& samp);
    void ReadRenderStates(const zem::Chunk& rnst);

    std::string m_name;
    uint64_t m_nameHash = 0;
    std::unique_ptr<uint8_t[], AlignedFree> m_block;
    std::vector<std::unique_ptr<uint8_t[], AlignedFree>> m_retiredBlocks; // replaced, still pointed at
    uint32_t m_blockSize = 0;
};

// The value of the first entry of that name and variant (any with -1);
// null when none, or when that entry's program lacks the variable.
float* FindNamedParameter(const CMaterial* material, std::string_view name, int variant);

// Byte size of a program's block of that number (CShader::kFixedBlock ...);
// 0 without one.
uint32_t UniformBlockSize(const CShader* shader, uint32_t block);

} // namespace pel
