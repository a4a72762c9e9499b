// What effect draws share: constant blocks, the manager's camera and texture bindings.
#include "effect/effectdraw.h"

#include <algorithm>
#include <cstring>

#include "effect/ceffecttexture.h"
#include "effect/ctpeater.h"
#include "effect/ctpeatersampler.h"
#include "effect/ceffectmng.h"
#include "geom/mathkit.h"
#include "render/camera/camera.h"
#include "render/device/cbuffer.h"
#include "render/device/cdevice.h"
#include "render/shader/cshader.h"
#include "render/texture/ctexture.h"

namespace pel::effectdraw {

// Builds byte-addressed constant blocks from an effect instance and binds the textures and
// samplers its draw reads. A draw fills a Block through Floats, Ints, Matrix and FillEntries, and
// WriteBlock then hands the bytes to the shader program, so the filling has to come first. Pixel
// slots are fixed here: 0 for the instance's texture, 1 for its mask, 2 for scene depth.
void Block::Floats(std::size_t offset, std::initializer_list<float> values)
{
    // A write that would run past the end is dropped whole: four floats at offset 64 fit an
    // 80-byte block, at 68 none are stored.
    if (offset + values.size() * sizeof(float) > bytes.size()) return;
    std::memcpy(bytes.data() + offset, values.begin(), values.size() * sizeof(float));
}

void Block::Ints(std::size_t offset, std::initializer_list<int32_t> values)
{
    if (offset + values.size() * sizeof(int32_t) > bytes.size()) return;
    std::memcpy(bytes.data() + offset, values.begin(), values.size() * sizeof(int32_t));
}

void Block::Matrix(std::size_t offset, const Eigen::Matrix4f& m)
{
    if (offset + sizeof(float) * 16 > bytes.size()) return;
    // Eigen stores column by column by default, so the translation lands in the last four floats,
    // from byte 48 of the matrix.
    std::memcpy(bytes.data() + offset, m.data(), sizeof(float) * 16);
}

void WriteBlock(CContext& context, CShader& program, uint32_t index, Block& block)
{
    if (index < program.m_uniformBuffers.size() && program.m_uniformBuffers[index]) {
        const std::size_t size = program.m_uniformBuffers[index]->m_desc.byteWidth;
        // Grows the caller's block itself, with zeros, and never shrinks it.
        if (block.bytes.size() < size) block.bytes.resize(size, 0);
    }
    program.UpdateUniformBufferAt(context, block.bytes.data(), index);
}

const geom::Camera& CameraOf(const CTPeater& effect)
{
    static const geom::Camera fallback;
    if (effect.manager != nullptr && effect.manager->m_camera != nullptr) return *effect.manager->m_camera;
    return fallback;
}

Eigen::Vector3f EyeOf(const geom::Camera& camera)
{
    Eigen::Matrix4f inverse;
    geom::InvertRigidTransform(camera.m_view, inverse);
    return inverse.col(3).head<3>();
}

void BindTexture(CContext& context, const CTexture* texture, int32_t sampler, uint32_t slot)
{
    // With a null texture the slot keeps whatever an earlier draw bound, while the sampler is
    // still set.
    if (texture != nullptr) texture->BindPixelShader(context, slot);
    if (const CTPeaterSampler* samplers = CTPeaterSampler::Instance()) {
        if (const CSampler* s = samplers->GetSampler(sampler)) s->BindPixelShader(context, slot);
    }
}

void BindInstanceTextures(CContext& context, const CTPeater& effect)
{
    const CTexture* texture = effect.texture != nullptr ? effect.texture->GetTexture() : nullptr;
    BindTexture(context, texture, effect.sampler, 0);
    if (effect.soft != 0 && HasDevice()) BindTexture(context, GetDevice()->GetSceneDepth(), effect.sampler, 2);
}

bool HasDrawableMask(const CTPeater& effect)
{
    return effect.mask != nullptr && effect.mask->texture != nullptr && effect.mask->texture->GetTexture() != nullptr;
}

void BindMask(CContext& context, const CTPeater& effect)
{
    if (!HasDrawableMask(effect)) return;
    BindTexture(context, effect.mask->texture->GetTexture(), effect.mask->sampler, 1);
}

Eigen::Vector4f RotationEntry(float degrees)
{
    if (degrees == 0.0f) return {1.0f, 0.0f, 0.0f, 1.0f};
    float s = 0.0f, c = 1.0f;
    ::ScalarSinCos(s, c, degrees * 0.017453292f);
    return {c, s, -s, c};
}

Eigen::Vector4f SoftEntry(const CTPeater& effect)
{
    const geom::Camera& camera = CameraOf(effect);
    // The two soft parameters go in swapped, second before first. The 0.001 keeps an entry above
    // zero when its parameter is 0; a parameter of 2 gives 0.101.
    return {camera.m_near, camera.m_far, 0.05f * effect.softParams[1] + 0.001f,
            0.05f * effect.softParams[0] + 0.001f};
}

void FillEntries(Block& b, const CTPeater& e, float factor, const EntryOffsets& at)
{
    b.Floats(at.uvRect, {e.uvRect[0], e.uvRect[1], e.uvRect[2], e.uvRect[3]});
    // Only this alpha takes the factor; colour2 is written unscaled.
    b.Floats(at.colour, {e.colour.r, e.colour.g, e.colour.b, e.colour.a * factor});
    b.Floats(at.colour2, {e.colour2.r, e.colour2.g, e.colour2.b, e.colour2.a});
    if (e.soft != 0) {
        const Eigen::Vector4f s = SoftEntry(e);
        b.Floats(at.soft, {s[0], s[1], s[2], s[3]});
    }
    // kNone is the largest size_t, so adding 16 bytes to it wraps to 15 and would pass the bounds
    // test in Floats; the entry must be skipped here.
    if (at.uvRotation != EntryOffsets::kNone) {
        const Eigen::Vector4f r = RotationEntry(e.uvRotation);
        b.Floats(at.uvRotation, {r[0], r[1], r[2], r[3]});
    }
    b.Floats(at.alphaReference, {e.alphaReference * (1.0f / 255.0f)});
}

Eigen::Matrix4f World4(const CTPeater& effect)
{
    Eigen::Matrix4f w = Eigen::Matrix4f::Identity();
    // The instance stores three rows; the identity supplies the last one, 0 0 0 1.
    w.topRows<3>() = effect.worldMatrix;
    return w;
}

} // namespace pel::effectdraw
