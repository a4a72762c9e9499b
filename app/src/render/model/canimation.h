#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/model/zem2.h"

// One keyframed animation of a model, built from an "ANI3" chunk. Channels
// drive the translation, scale and rotation of named nodes and single
// components of material uniforms. Targets are bound once, when the
// animation is built; the curves point into the image, which must outlive
// the animation. Times are frames as floats.

namespace pel {

class CBone;
class CModel;

// Frames per second of the header's rate codes.
inline constexpr std::array<float, 18> AnimFrameRates = {60.0f, 120.0f, 100.0f, 60.0f,    50.0f, 48.0f,
                                                         30.0f, 30.0f,  29.97f, 29.97f,   25.0f, 24.0f,
                                                         1000.0f, 23.976f, 60.0f, 96.0f, 72.0f, 59.94f};
// A code past the table reads as code 0.
float AnimFrameRate(uint32_t code);

class CAnimation;
// An animation's first and last frames and its frames per second; without
// a header, frames 0 at code 0's rate.
struct AnimFrameRange {
    float first = 0.0f;
    float last = 0.0f;
    float fps = 0.0f;
};
AnimFrameRange FrameRangeOf(const CAnimation& anim);

// One segment's interpolation. Code 0 steps, 1 is linear, 3 the spherical
// blend of four values (not normalised); any other code, and code 3 on
// other than four values, leaves `out` as it was.
void InterpolateKeys(float time, float time0, float time1, const float* values0, const float* values1, float* out,
                     uint32_t code, uint32_t valueCount);

// Samples a curve into `out` (words per key − 1 floats). Answers the
// segment used, searched from `startSegment` with one wrap to 0; 0 when the
// time lies outside the keys. Keys out of order leave `out` unchanged.
int32_t EvaluateAnimCurve(const zem::ChannelRecord& curve, float time, float* out, int32_t startSegment);

class CAnimation {
public:
    static constexpr uint8_t kTranslation = 0;
    static constexpr uint8_t kScale = 1;
    static constexpr uint8_t kRotation = 2;
    static constexpr uint8_t kVisibility = 3;
    static constexpr uint8_t kUniform0 = 4; // components 0-3: kinds 4-7
    static constexpr uint8_t kUniform3 = 7;
    static constexpr size_t kMaxTargets = 3;

    struct Channel {
        // Absent when the "MFCD" is malformed: no keys, a key block past the
        // payload, or words per key that do not match the kind.
        std::optional<zem::ChannelRecord> curve;
        CBone* node = nullptr;                    // kinds 0-3
        std::array<float*, kMaxTargets> floats{}; // kinds 4-7, null where not taken
        int32_t targetCount = 0;                  // entries the material had, at most 3
    };

    CAnimation() = default;
    // Builds from an "ANI3" chunk and binds its channels to `model`'s nodes
    // and materials as they are now.
    CAnimation(CModel* model, const zem::Chunk& ani3);
    virtual ~CAnimation() = default;
    CAnimation(const CAnimation&) = delete;
    CAnimation& operator=(const CAnimation&) = delete;

    // Every channel at `time` with `weight`; nothing at a weight of 0 or less.
    void Apply(float time, float weight);
    // One channel, without the weight test: 0 leaves the target, a negative
    // weight moves it away from the curve.
    void ApplyChannel(size_t index, float time, float weight);
    // Samples one channel into `out` (as many floats as its keys hold
    // values, at most 4) whatever its kind or binding, and answers the
    // segment. An index not below the channel count samples nothing: 0.
    int32_t EvaluateChannel(size_t index, float time, float* out);

    void SetName(std::string_view name);
    const std::string& GetName() const { return m_name; }
    uint64_t GetNameHash() const { return m_nameHash; }
    // Name-table entry `index`; nullopt without a table or past its entries.
    std::optional<std::string_view> GetName(size_t index) const;

    const std::optional<zem::AnimationHeader>& GetHeader() const { return m_header; }
    // Channels Apply walks: the header's count, at most the channels read.
    size_t ChannelCount() const;
    const std::vector<Channel>& GetChannels() const { return m_channels; }
    const std::vector<int32_t>& GetCursors() const { return m_cursors; }
    CModel* GetModel() const { return m_model; }

private:
    void ReadChannel(const zem::Chunk& mfcd);
    void BindUniform(Channel& channel, const zem::ChannelRecord& curve);
    // Samples from the channel's cursor and moves the cursor on.
    int32_t Sample(size_t index, float time, float* out);
    void ApplyOne(size_t index, float time, float weight);

    CModel* m_model = nullptr;
    std::string m_name = "no name";
    uint64_t m_nameHash = 0;
    std::optional<zem::AnimationHeader> m_header;
    std::optional<zem::NameTable> m_names;
    std::vector<Channel> m_channels;
    std::vector<int32_t> m_cursors;
};

} // namespace pel
