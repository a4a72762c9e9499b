// Keyframed model animations from "ANI3" chunks: channel binding, key decoding and evaluation.
#include "render/model/canimation.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmodel.h"
#include "sys/string/strconv.h"

namespace pel {

namespace {

// Turns an animation chunk into channels, each a key curve tied to a bone's transform or to floats
// inside a material's uniform block, and plays them at a given time. The constructor reads and
// binds; Apply and ApplyChannel go through ApplyOne, which samples the curve and writes or blends
// the result into the bound target. EvaluateAnimCurve picks the key segment and InterpolateKeys
// computes inside it. Each channel's cursor remembers the last segment, so the next search starts
// there.
constexpr uint32_t kMaxValues = 4;

// Bits 0-27 of a key's first word, sign-extended.
float KeyTime(uint32_t word) { return float(int32_t(word << 4) >> 4); }

// The top four bits give the interpolation code of the segment this key begins: 0x30000010 is code
// 3 at frame 16.
uint32_t KeyCode(uint32_t word) { return word >> 28; }

// The words a key of that kind must have; a larger count would write past
// the target.
uint8_t WordsFor(uint8_t kind)
{
    if (kind == CAnimation::kTranslation || kind == CAnimation::kScale) return 4;
    if (kind == CAnimation::kRotation) return 5;
    return 2;
}

// The spherical blend of a towards b by u; `out` may be `a`.
void Slerp4(const float* a, const float* b, float u, float* out)
{
    const float d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    float s0 = 1.0f - u;
    float s1 = u;
    // For near-parallel inputs the sine approaches zero, so they keep the linear weights instead
    // of dividing by it.
    if (!(std::fabs(d) >= 1.0f - FLT_EPSILON)) {
        const float theta = std::acos(std::fabs(d));
        const float st = std::sin(theta);
        s0 = std::sin((1.0f - u) * theta) / st;
        s1 = std::sin(u * theta) / st;
    }
    // A quaternion and its negation are the same rotation; flipping b's share takes the shorter
    // way round.
    if (d < 0.0f) s1 = -s1;
    float r[4];
    for (int k = 0; k < 4; ++k) r[k] = s0 * a[k] + s1 * b[k];
    std::memcpy(out, r, sizeof r);
}

} // namespace

float AnimFrameRate(uint32_t code) { return AnimFrameRates[code < AnimFrameRates.size() ? code : 0]; }

AnimFrameRange FrameRangeOf(const CAnimation& anim)
{
    const std::optional<zem::AnimationHeader>& h = anim.GetHeader();
    if (!h) return {0.0f, 0.0f, AnimFrameRate(0)};
    return {float(h->firstFrame), float(h->lastFrame), AnimFrameRate(h->rateCode)};
}

void InterpolateKeys(float time, float time0, float time1, const float* values0, const float* values1, float* out,
                     uint32_t code, uint32_t valueCount)
{
    if (code == 0) {
        std::memmove(out, values0, size_t{valueCount} * sizeof(float));
    } else if (code == 1) {
        // time1 must differ from time0. EvaluateAnimCurve ensures it by picking only segments with
        // time0 <= time < time1; keys at 10 and 20 with time 15 give u = 0.5.
        const float u = (time - time0) / (time1 - time0);
        for (uint32_t k = 0; k < valueCount; ++k) out[k] = values0[k] + (values1[k] - values0[k]) * u;
    } else if (code == 3 && valueCount == 4) {
        Slerp4(values0, values1, (time - time0) / (time1 - time0), out);
    }
}

int32_t EvaluateAnimCurve(const zem::ChannelRecord& curve, float time, float* out, int32_t startSegment)
{
    const uint32_t n = curve.keyCount;
    const uint32_t w = curve.wordsPerKey;
    // Each key takes w words of 4 bytes, so three keys of 4 words need 48 bytes. Dividing the
    // size, rather than multiplying the count, cannot overflow. At most four values fit the local
    // buffers below.
    if (n == 0 || w < 2 || w - 1 > kMaxValues || curve.keys.size() / (size_t{w} * 4) < n) return 0;
    const uint32_t v = w - 1;
    auto time_of = [&](uint32_t i) { return KeyTime(curve.Word(i, 0)); };
    auto values_of = [&](uint32_t i, float* dst) {
        for (uint32_t k = 0; k < v; ++k) dst[k] = std::bit_cast<float>(curve.Word(i, 1 + k));
    };
    // A time at or beyond either end takes that end key's values without interpolation; a single
    // key always supplies its own.
    if (n == 1 || time <= time_of(0) || time >= time_of(n - 1)) {
        values_of(time >= time_of(n - 1) ? n - 1 : 0, out);
        return 0;
    }
    const uint32_t start = startSegment > 0 ? uint32_t(startSegment) : 0;
    // Half-open, so a time exactly on a key belongs to the segment that key begins.
    auto match = [&](uint32_t i) { return time_of(i) <= time && time < time_of(i + 1); };
    uint32_t found = n;
    for (uint32_t i = start; i + 1 < n && found == n; ++i) {
        if (match(i)) found = i;
    }
    // The wrap, for a time that moved back or looped. With start 0 the first pass has already
    // tried every segment.
    for (uint32_t i = 0; start != 0 && i + 1 < n && found == n; ++i) {
        if (match(i)) found = i;
    }
    if (found == n) return 0;
    float v0[kMaxValues], v1[kMaxValues];
    values_of(found, v0);
    values_of(found + 1, v1);
    InterpolateKeys(time, time_of(found), time_of(found + 1), v0, v1, out, KeyCode(curve.Word(found, 0)), v);
    return int32_t(found);
}

// Chunk order matters for binding: a channel read before the name table is kept but stays unbound.
// The header may come before or after the channels.
CAnimation::CAnimation(CModel* model, const zem::Chunk& ani3) : m_model(model)
{
    for (const zem::Chunk& c : zem::Children(ani3)) {
        if (c.tag == zem::kTagMpra) {
            // Channels read before the header stay.
            if (const std::optional<zem::AnimationHeader> h = zem::ReadAnimationHeader(c.payload)) {
                m_header = h;
                m_channels.reserve(std::max<size_t>(m_channels.size(), h->channelCount));
            }
        } else if (c.tag == zem::kTagFctn) {
            m_names = zem::ReadNameTable(c.payload);
        } else if (c.tag == zem::kTagName) {
            SetName(zem::ReadString(c.payload));
        } else if (c.tag == zem::kTagMfcd) {
            ReadChannel(c);
        }
    }
    // Without a header the animation has nothing to walk.
    if (!m_header) m_channels.clear();
    m_cursors.assign(std::max<size_t>(m_header ? m_header->channelCount : 0, m_channels.size()), 0);
}

void CAnimation::SetName(std::string_view name)
{
    m_name = name;
    m_nameHash = HashFnv1a64(m_name);
}

std::optional<std::string_view> CAnimation::GetName(size_t index) const
{
    if (!m_names) return std::nullopt;
    return m_names->Entry(index);
}

size_t CAnimation::ChannelCount() const
{
    return m_header ? std::min<size_t>(m_header->channelCount, m_channels.size()) : 0;
}

void CAnimation::ReadChannel(const zem::Chunk& mfcd)
{
    // The slot is added before parsing, so a malformed chunk still takes its index and later
    // channels keep theirs.
    Channel& ch = m_channels.emplace_back();
    const std::optional<zem::ChannelRecord> r = zem::ReadChannel(mfcd.payload);
    if (!r || r->wordsPerKey != WordsFor(r->kind)) return;
    ch.curve = r;
    // Without a model or names the curve stays unbound, yet EvaluateChannel can still sample it.
    if (!m_model || !m_names) return;
    if (r->kind <= kVisibility) {
        // Only this model's bones: one hung on them dies on its own.
        if (const std::optional<std::string_view> name = m_names->Entry(r->target)) {
            ch.node = m_model->FindOwnNode(*name);
        }
    } else if (r->kind <= kUniform3) {
        BindUniform(ch, *r);
    }
}

void CAnimation::BindUniform(Channel& ch, const zem::ChannelRecord& curve)
{
    const std::optional<std::string_view> materialName = m_names->Entry(curve.target);
    CMaterial* material = materialName ? m_model->FindMaterial(*materialName) : nullptr;
    const std::optional<std::string_view> uniform = m_names->Entry(curve.uniform);
    if (!material || !uniform) return;
    std::vector<float*> found;
    material->CollectParameterTargets(*uniform, found);
    const size_t count = std::min(found.size(), kMaxTargets);
    // The component must lie inside the block; packed scalars may sit past
    // their own variable.
    const auto block = reinterpret_cast<uintptr_t>(material->GetBlock());
    const size_t end = material->GetBlockSize();
    const size_t component = size_t(curve.kind - kUniform0);
    for (size_t k = 0; k < count; ++k) {
        const auto at = reinterpret_cast<uintptr_t>(found[k]);
        if (!found[k] || !block || at < block) continue;
        const size_t offset = at - block;
        // With a 64-byte block and offset 48, four floats remain, so component 3 fits; at offset
        // 52 only three remain and the slot stays null. Testing the offset first keeps the
        // subtraction from wrapping.
        if (offset <= end && (end - offset) / sizeof(float) > component) ch.floats[k] = found[k] + component;
    }
    // Counted before the range check, so some of the floats below this count may be null.
    ch.targetCount = int32_t(count);
}

int32_t CAnimation::Sample(size_t index, float time, float* out)
{
    const zem::ChannelRecord& curve = *m_channels[index].curve;
    int32_t& cursor = m_cursors[index];
    int32_t start = cursor;
    if (start < 0 || uint32_t(start) >= curve.keyCount) start = int32_t(curve.keyCount - 1);
    cursor = EvaluateAnimCurve(curve, time, out, start);
    return cursor;
}

void CAnimation::Apply(float time, float weight)
{
    // Written as a negation so that a NaN weight is refused too.
    if (!(weight > 0.0f)) return;
    const size_t n = ChannelCount();
    for (size_t i = 0; i < n; ++i) ApplyOne(i, time, weight);
}

void CAnimation::ApplyChannel(size_t index, float time, float weight)
{
    if (index < ChannelCount()) ApplyOne(index, time, weight);
}

void CAnimation::ApplyOne(size_t index, float time, float weight)
{
    Channel& ch = m_channels[index];
    if (!ch.curve || !ch.curve->enabled) return;
    const uint8_t kind = ch.curve->kind;
    float* dest = nullptr;
    size_t count = 1;
    if (kind == kTranslation || kind == kScale || kind == kRotation) {
        if (!ch.node) return;
        dest = kind == kTranslation ? ch.node->m_translation.data()
               : kind == kScale     ? ch.node->m_scale.data()
                                    : ch.node->m_rotation.data();
        count = kind == kRotation ? 4 : 3;
    } else if (kind >= kUniform0 && kind <= kUniform3) {
        // The first target carries the value the others copy, so without it the channel does
        // nothing.
        if (!ch.floats[0]) return;
        dest = ch.floats[0];
    } else {
        return; // visibility is never applied; other kinds drive nothing
    }
    // Full weight samples straight into the target; a weight above 1 does not overshoot.
    if (weight >= 1.0f) {
        Sample(index, time, dest);
    } else {
        // Starts as the target, so a segment that leaves its output keeps it.
        float s[kMaxValues];
        std::memcpy(s, dest, count * sizeof(float));
        Sample(index, time, s);
        if (kind == kRotation) {
            Slerp4(dest, s, weight, dest);
        } else {
            // A target of 2, a sample of 6 and a weight of 0.25 give 3.
            for (size_t k = 0; k < count; ++k) dest[k] += (s[k] - dest[k]) * weight;
        }
    }
    if (kind >= kUniform0) {
        // Copied after the blend, so the weight acts once, on the first target's old value.
        for (size_t k = 1; k < kMaxTargets; ++k) {
            if (ch.floats[k]) *ch.floats[k] = *dest;
        }
    }
}

// Ignores the curve's enabled flag. It moves the same cursor Apply uses, which changes where the
// next search starts.
int32_t CAnimation::EvaluateChannel(size_t index, float time, float* out)
{
    if (index >= ChannelCount() || !m_channels[index].curve) return 0;
    return Sample(index, time, out);
}

} // namespace pel
