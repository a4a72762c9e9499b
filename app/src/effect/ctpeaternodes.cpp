// Value nodes and the bindings that drive an instance's channels.
#include <algorithm>
#include <bit>
#include <cmath>

#include "effect/ceffectmng.h"
#include "effect/ceffectrecords.h"
#include "effect/ceffectresource.h"
#include "effect/ctpeater.h"
#include "effect/effectdraw.h"
#include "geom/mathkit.h"

namespace pel {

namespace {

// Node graphs are content: a node met again inside its own evaluation
// reads 0, and so do sources deeper than the bound. Without a cycle a
// graph whose nodes name the same source twice still doubles the work at
// each level, so each top-level evaluation also has a budget of nodes.
// That budget is per binding, and a file can hold thousands of bindings:
// the advance's own budget of visits bounds them all together.
constexpr int32_t kEvaluationBudget = 1024;

// Works out the values that drive an instance: a graph of nodes is evaluated recursively and the
// results go into the channels of the instance and its mask. EvaluateNode guards the recursion and
// hands a node on to its curve, operator, attribute or random slot; their inputs come through
// InputValue, which may call EvaluateNode again. ApplyBindings walks the nodes in stored order, so
// a random slot is filled only when its node is reached. The depth, the stack of open nodes and
// both budgets are shared by the whole recursion.
float Uniform()
{
    // The top 23 random bits become the mantissa of a float in [1, 2), and subtracting 1 gives [0,
    // 1): a mantissa of 0x400000 makes 1.5, so 0.5.
    return std::bit_cast<float>((Random() >> 9) | 0x3F800000u) - 1.0f;
}

CTPeater::RandomSlot* SlotOf(std::array<CTPeater::RandomSlot, 16>& slots, const CEffectNode& node)
{
    const int32_t n = node.GetRandomSlot();
    if (n < 0 || n >= static_cast<int32_t>(slots.size())) return nullptr;
    return &slots[static_cast<std::size_t>(n)];
}

} // namespace

float CTPeater::InputValue(const CEffectParameter& p)
{
    return p.sourceId != 0 ? EvaluateNode(p.sourceId) : p.value;
}

float CTPeater::EvaluateNode(uint32_t sourceId)
{
    if (resource == nullptr || resource->GetNodes().empty()) return 0.0f;
    // Depth 0 marks a top-level call; nested calls go on drawing from the same budget.
    if (m_evalDepth == 0) m_evalBudget = kEvaluationBudget;
    // Every call counts, refused ones too: a node of many parameters that
    // all name an open node would otherwise cost a lookup each, unbounded.
    if (m_advanceVisitsLeft <= 0) return 0.0f;
    --m_advanceVisitsLeft;
    if (m_evalDepth >= kMaxEvaluationDepth || m_evalBudget <= 0) return 0.0f;
    const CEffectNode* node = resource->FindNode(sourceId);
    // An id that names no node falls back to the last one in the list.
    if (node == nullptr) node = &resource->GetNodes().back();
    const auto open = m_evalStack.begin() + m_evalDepth;
    if (std::find(m_evalStack.begin(), open, node) != open) return 0.0f;
    --m_evalBudget;
    m_evalStack[static_cast<std::size_t>(m_evalDepth)] = node;
    ++m_evalDepth;
    float value = 0.0f;
    switch (node->GetType()) {
    case CEffectNode::kCurve: {
        float scaleBy = 1.0f;
        float offset = 0.0f;
        for (const CEffectParameter& p : node->GetParameters()) {
            if (p.channel == 99) scaleBy = InputValue(p);
            else if (p.channel == 100) offset = InputValue(p);
        }
        value = node->EvaluateCurve(time, timeFactorInverse) * scaleBy + offset;
        break;
    }
    case CEffectNode::kOperator: value = EvaluateOperator(*node); break;
    case CEffectNode::kAttribute: value = ReadAttributeNode(*node); break;
    case CEffectNode::kRandom: {
        RandomSlot* slot = SlotOf(randomSlots, *node);
        if (slot == nullptr) break;
        // Without keep the slot is drawn afresh at each read; with it, the value drawn in
        // ApplyBindings holds.
        if (slot->keep == 0) slot->value = (slot->max - slot->min) * Uniform() + slot->min;
        value = slot->value;
        break;
    }
    default: break;
    }
    // Every case must reach this line: a return inside the switch would leave the node on the
    // stack, and it could then read 0 in later evaluations.
    --m_evalDepth;
    return value;
}

float CTPeater::EvaluateOperator(const CEffectNode& node)
{
    const int32_t index = node.GetIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= nodeCache.size()) return 0.0f;
    {
        const NodeCacheEntry& entry = nodeCache[static_cast<std::size_t>(index)];
        // A once operator holds its first result, and a zero step reuses the last one, so random
        // operators do not change while the clock stands.
        if ((entry.once || stepTime == 0.0f) && entry.computed) return entry.value;
    }
    float x = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
    // Starts from the stored flag, so a node without channel 97 keeps it.
    uint8_t once = nodeCache[static_cast<std::size_t>(index)].once;
    for (const CEffectParameter& p : node.GetParameters()) {
        switch (p.channel) {
        case 97: once = InputValue(p) != 0.0f ? 1 : 0; break;
        case 99: x = InputValue(p); break;
        case 100: a = InputValue(p); break;
        case 101: b = InputValue(p); break;
        default: break;
        }
    }
    float result = 0.0f;
    switch (node.GetSubKind()) {
    case 0: result = Uniform() * (a - x) + x + b; break;
    case 1: result = a + x + b; break;
    case 2: result = x - a + b; break;
    case 3: result = a * x + b; break;
    case 4: result = x / a + b; break;
    case 5: result = std::sin(x) * a + b; break;
    case 6: result = std::cos(x) * a + b; break;
    // Blends from x to a: 2 and 10 at b 0.25 give 4.
    case 7: result = (a - x) * b + x; break;
    case 8: {
        // The term 1 - |d| is 0 for motion along the line of sight and 1 for motion across it.
        const Eigen::Vector3f v = (position + basePosition - effectdraw::EyeOf(effectdraw::CameraOf(*this))).normalized();
        const float d = v.dot(moveDirection);
        result = (1.0f - std::abs(d) + x) * a + b;
        break;
    }
    case 9: result = (1.0f - std::abs(frameMoveDirection.z()) + x) * a + b; break;
    // The upper bound is applied last, so b wins when a is above it.
    case 10: result = std::min(b, std::max(a, x)); break;
    default: break;
    }
    // Looked up again: the inputs' own evaluations leave the cache in place,
    // but the entry is this node's alone.
    NodeCacheEntry& entry = nodeCache[static_cast<std::size_t>(index)];
    entry.once = once;
    entry.value = result;
    entry.computed = 1;
    return result;
}

float CTPeater::ReadAttributeNode(const CEffectNode& node)
{
    int32_t component = 0;
    float scaleBy = 1.0f;
    float offset = 0.0f;
    float fromParent = 0.0f;
    for (const CEffectParameter& p : node.GetParameters()) {
        switch (p.channel) {
        case 98: component = ChannelToInt(InputValue(p)); break;
        case 99: scaleBy = InputValue(p); break;
        case 100: offset = InputValue(p); break;
        case 102: fromParent = InputValue(p); break;
        default: break;
        }
    }
    const CTPeater& source = fromParent != 0.0f && parent != nullptr ? *parent : *this;
    const int32_t n = node.GetSubKind();
    Eigen::Vector4f v = Eigen::Vector4f::Zero();
    // Numbers 63 to 70 are the source's registers, so 65 reads register 2; above 70 v stays zero
    // and only the offset is returned.
    if (n <= 62) v = ReadAttribute(source, n);
    else if (n <= 70) v = source.registers[static_cast<std::size_t>(n - 63)];
    if (component < 0 || component > 3) return 0.0f;
    return scaleBy * v[component] + offset;
}

void CTPeater::ApplyBindings()
{
    if (resource == nullptr) return;
    for (const CEffectNode& node : resource->GetNodes()) {
        switch (node.GetType()) {
        case CEffectNode::kRandom: {
            if (time > 0.0f) break;
            const int32_t n = node.GetRandomSlot();
            RandomSlot* slot = SlotOf(randomSlots, node);
            // One draw per slot: nodes that share a slot leave the first node's value in place.
            // The null test comes first and keeps n within 0 to 15 for the shift.
            if (slot == nullptr || (randomDrawn & (1u << n)) != 0) break;
            slot->keep = 1;
            slot->min = 0.0f;
            slot->max = 1.0f;
            for (const CEffectParameter& p : node.GetParameters()) {
                if (p.channel == 97) slot->keep = p.value != 0.0f ? 1 : 0;
                else if (p.channel == 99) slot->min = p.value;
                else if (p.channel == 100) slot->max = p.value;
            }
            slot->value = (slot->max - slot->min) * Uniform() + slot->min;
            randomDrawn |= 1u << n;
            break;
        }
        case 2: case 3: case 4: case 5: case 7:
            for (const CEffectParameter& p : node.GetParameters()) {
                // Driven channels are written on every call with mode 0; constants go in only
                // while m_applyConstants is set, with their own mode.
                if (p.sourceId != 0) SetChannel(p.channel, EvaluateNode(p.sourceId), 0);
                else if (m_applyConstants) SetChannel(p.channel, p.value, p.mode);
            }
            break;
        default: break;
        }
    }
}

void CTPeater::ApplyMaskParameters()
{
    if (mask == nullptr || mask->node == nullptr || manager == nullptr) return;
    for (const CEffectParameter& p : mask->node->GetParameters()) {
        if (p.sourceId != 0) mask->SetChannel(p.channel, EvaluateNode(p.sourceId), *manager);
        else if (m_applyConstants) mask->SetChannel(p.channel, p.value, *manager);
    }
}

} // namespace pel
