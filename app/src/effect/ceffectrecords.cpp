// What an effect instance keeps for its emitter, force and mask nodes.
#include "effect/ceffectrecords.h"

#include <algorithm>
#include <cmath>

#include "effect/ceffectmng.h"
#include "effect/ceffecttexture.h"
#include "geom/mathkit.h"

namespace {
constexpr float kDegrees = 3.14159265358979f / 180.0f;
// The spawned count's end when the emitter has none.
constexpr int32_t kNoEnd = 0x7F000000;
} // namespace

// Only the corner element is 1 here, so until RebuildMatrix has run the matrix maps every point to
// the origin.
CEffectEmitter::CEffectEmitter(const CEffectNode* n) : node(n)
{
    localMatrix.setZero();
    localMatrix(3, 3) = 1.0f;
}

// Stores raw values only: new scale or rotation channels reach localMatrix at the next
// RebuildMatrix. Channels without a case are ignored.
void CEffectEmitter::SetChannel(uint16_t channel, float value)
{
    switch (channel) {
    case 2: childTimeOffset = value; break;
    case 6: case 7: case 8: translation[channel - 6] = value; break;
    case 12: case 13: case 14: scale[channel - 12] = value; break;
    case 18: case 19: case 20: rotation[channel - 18] = value; break;
    case 80: spawnShape = ChannelToInt(value); break;
    case 81: childEffect = ChannelToInt(value); break;
    case 82: rate = value; break;
    case 83: startFrame = value; break;
    case 84: endFrame = value; break;
    case 85: inFrameMatrix = value != 0.0f || std::isnan(value); break;
    case 86: countPerSpawn = ChannelToInt(value); break;
    case 87: case 88: case 89: case 90: shape[channel - 87] = value; break;
    case 91: timeMode = ChannelToInt(value); break;
    default: break;
    }
}

void CEffectEmitter::RebuildMatrix()
{
    const Eigen::Matrix4f r = EulerToMatrix(rotation[0] * kDegrees, rotation[1] * kDegrees, rotation[2] * kDegrees);
    // The scale applies first, along the unrotated axes, then the rotation. The fourth diagonal
    // entry is 1 so that the homogeneous coordinate stays unscaled.
    localMatrix = r * Eigen::Vector4f(scale[0], scale[1], scale[2], 1.0f).asDiagonal();
}

void CEffectEmitter::SyncCount(float t, float factor)
{
    // A negative frame means unset and becomes exactly -1, which the tests below compare against.
    // In time mode 1 a start frame of 10 with factor 2 becomes 20.
    const auto frame = [&](float f) { return f < 0.0f ? -1 : ChannelToInt(timeMode == 1 ? f * factor : f); };
    const int32_t s = frame(startFrame);
    const int32_t e = frame(endFrame);
    // Once t has passed a set end, the count stays as it was.
    if (!(static_cast<float>(e) >= t || e == -1)) return;
    const float until = std::min(t, static_cast<float>(e >= 0 ? e : kNoEnd));
    // The count is the frames elapsed since the start, an unset start counting as 0. With start
    // 10, end 40 and t 25 it becomes 15.
    spawnedCount = ChannelToInt(until - static_cast<float>(std::max(s, 0)));
}

CEffectForce::CEffectForce(const CEffectNode* n) : node(n)
{
    // Takes the high half of a 64-bit product: a 32-bit draw x gives x - 1, and 0 stays 0, so the
    // word never reaches 0xFFFFFFFF.
    randomWord = static_cast<uint32_t>((uint64_t{Random()} * 0xFFFFFFFFu) >> 32);
}

void CEffectForce::SetChannel(uint16_t channel, float value)
{
    switch (channel) {
    case 105: kind = ChannelToInt(value); break;
    case 106: inFrameMatrix = value != 0.0f || std::isnan(value); break;
    case 107: case 108: case 109: vector[channel - 107] = value; break;
    case 110: strength = value; break;
    case 111: case 112: case 113: vector2[channel - 111] = value; break;
    default: break;
    }
}

CEffectMask::CEffectMask(const CEffectNode* n, const CEffectTexture* t)
    : texture(t), sampler(t != nullptr ? t->GetSampler() : -1), node(n)
{
}

void CEffectMask::SetChannel(uint16_t channel, float value, const CEffectMng& manager)
{
    switch (channel) {
    case 36: {
        const int32_t index = ChannelToInt(value);
        const auto& textures = manager.GetTextures();
        // The sign is tested before the cast, since a negative index would turn into a huge
        // unsigned one. The mask only borrows the texture, which the manager owns.
        if (index >= 0 && static_cast<size_t>(index) < textures.size()) {
            texture = textures[static_cast<size_t>(index)].get();
            sampler = texture->GetSampler();
        } else {
            texture = nullptr;
        }
        break;
    }
    // Channels 40 and 41 set the scale, 42 and 43 the offset, the reverse of their order in the
    // array. uvRect follows only when UpdateUv runs.
    case 40: baseUvRect[2] = value; break;
    case 41: baseUvRect[3] = value; break;
    case 42: baseUvRect[0] = value; break;
    case 43: baseUvRect[1] = value; break;
    case 44: columns = ChannelToInt(value); break;
    case 45: rows = ChannelToInt(value); break;
    case 46: frame = ChannelToInt(value); break;
    case 47: rotation = value; break;
    default: break;
    }
}

// Starts from the base rectangle on each call, so repeated calls do not accumulate. Frames count
// along a row first: with 4 columns, 2 rows, frame 5 and the default base, u is 1/4, v is 1/2, and
// the cell is 1/4 wide and 1/2 high. The base offset is added undivided.
void CEffectMask::UpdateUv()
{
    std::copy(std::begin(baseUvRect), std::end(baseUvRect), std::begin(uvRect));
    if (texture == nullptr) return;
    if (columns > 1) {
        uvRect[0] = static_cast<float>(frame % columns) / static_cast<float>(columns) + baseUvRect[0];
        uvRect[2] = baseUvRect[2] / static_cast<float>(columns);
    }
    if (rows > 1) {
        // Columns below 1 count as 1 here, so the division stays defined.
        const int32_t across = std::max(columns, 1);
        uvRect[1] = static_cast<float>(frame / across) / static_cast<float>(rows) + baseUvRect[1];
        uvRect[3] = baseUvRect[3] / static_cast<float>(rows);
    }
}
