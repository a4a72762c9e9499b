#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "geom/mathkit.h"
#include "render/draw2d/cvertexbuffer.h"

// The records an effect file's "PTDT" chunks are read into. They view the
// file image, which must outlive them; the image is never written. Effect
// files are content: every fixed part is checked against its chunk before
// it is read, and a part that does not fit leaves no record.

class CEffectMng;

// One parameter entry of a node.
struct CEffectParameter {
    uint32_t sourceId = 0; // 0: the parameter is `value`
    uint16_t channel = 0;
    uint16_t mode = 0; // binding lists: 0 set, 1 add, 2 multiply
    float value = 0.0f;
};

class CEffectNode {
public:
    enum Type : uint16_t {
        kCurve = 0,
        kOperator = 1,
        kEmitter = 6,
        kAttribute = 8,
        kForce = 10,
        kMask = 11,
        kRandom = 12,
    };

    // Nullopt when the payload is too short for the node header.
    static std::optional<CEffectNode> Read(std::span<const uint8_t> payload, int32_t index);

    uint32_t GetId() const { return m_id; }
    uint16_t GetType() const { return m_type; }
    uint16_t GetSubKind() const { return m_subKind; }
    int32_t GetIndex() const { return m_index; }
    int32_t GetRandomSlot() const { return m_randomSlot; }
    void SetRandomSlot(int32_t slot) { m_randomSlot = slot; }
    const std::vector<CEffectParameter>& GetParameters() const { return m_parameters; }
    // Empty without a "NAME".
    std::string_view GetName() const { return m_name; }
    bool HasName() const { return m_hasName; }

    bool HasCurve() const { return m_hasCurve; }
    const std::vector<CurveKey>& GetKeys() const { return m_keys; }
    // The curve at time `t`; `factor` scales the time of a curve flagged for
    // it. 0 without a curve.
    float EvaluateCurve(float t, float factor) const;

private:
    std::span<const uint8_t> m_payload;
    uint32_t m_id = 0;
    uint16_t m_type = 0;
    uint16_t m_subKind = 0;
    int32_t m_index = 0;
    int32_t m_randomSlot = 0;
    std::vector<CEffectParameter> m_parameters;
    std::string_view m_name;
    bool m_hasName = false;
    bool m_hasCurve = false;
    bool m_scaledTime = false;
    // Compared as bit patterns: a loop is set when either word is not 0.
    uint32_t m_loopStartBits = 0;
    uint32_t m_loopEndBits = 0;
    // Copied out of the file, whose keys need not be aligned; as many as
    // fit in the chunk.
    std::vector<CurveKey> m_keys;
};

// One scheduled command; the operands are those that fit in its chunk.
class CEffectCommand {
public:
    static std::optional<CEffectCommand> Read(std::span<const uint8_t> payload);

    int16_t GetFirstFrame() const { return m_first; }
    int16_t GetLastFrame() const { return m_last; }
    uint16_t GetWord() const { return m_word; }
    uint16_t GetNumber() const { return m_word & 0x0FFF; }
    uint16_t GetWriteMode() const { return (m_word >> 12) & 0x7; }
    bool HasAbsoluteFrames() const { return (m_word & 0x8000) != 0; }
    uint16_t GetOperandCount() const { return m_operandCount; }
    // Operand `i` below the count, else 0.
    uint32_t GetOperand(uint16_t i) const;
    std::span<const uint8_t> GetPayload() const { return m_payload; }

private:
    std::span<const uint8_t> m_payload;
    int16_t m_first = 0;
    int16_t m_last = 0;
    uint16_t m_word = 0;
    uint16_t m_operandCount = 0;
};

// The vertices of an effect's revolved primitive.
struct CEffectPrimitive {
    static constexpr uint16_t kStrideWithNormals = 40;
    static constexpr uint16_t kFormatWithNormals = 0x000F;
    static constexpr uint16_t kStridePlain = 28;
    static constexpr uint16_t kFormatPlain = 0x000D;

    // Nullopt when the header does not fit, or the vertices do not fit in
    // the stated data length or the data runs past the chunk.
    static std::optional<CEffectPrimitive> Read(std::span<const uint8_t> payload);

    std::span<const uint8_t> payload;
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    float cameraDistance = 0.0f;
    uint16_t stride = 0;
    uint16_t format = 0;
    std::span<const uint8_t> vertices; // the stated data length
    std::span<const uint8_t> after;    // from the end of the data to the chunk's end
};

// An effect's belt (trail).
struct CEffectBelt {
    // Nullopt when the payload is shorter than its 12 bytes.
    static std::optional<CEffectBelt> Read(std::span<const uint8_t> payload);

    uint8_t textureMode = 0;
    uint8_t mode = 0; // 0: the belt follows the instance's past positions
    uint16_t pointCount = 0;
    float spacing = 0.0f;
    float width = 0.0f;
};

// One named effect of an effect file, built from its "PTDT" payload.
class CEffectResource {
public:
    CEffectResource(std::span<const uint8_t> payload, CEffectMng* manager, int32_t index);
    ~CEffectResource();
    CEffectResource(const CEffectResource&) = delete;
    CEffectResource& operator=(const CEffectResource&) = delete;

    // The text before the first line feed; an effect without a name is
    // never found by name.
    std::string_view GetName() const { return m_name; }
    bool HasName() const { return m_hasName; }
    uint32_t GetRegion() const { return m_region; }
    const std::vector<CEffectNode>& GetNodes() const { return m_nodes; }
    // The first node in file order with this id; null when none has it.
    const CEffectNode* FindNode(uint32_t id) const;
    const std::vector<CEffectCommand>& GetSchedule() const { return m_schedule; }
    // Null without a sound "PRIM"; the last sound one wins.
    const CEffectPrimitive* GetPrimitive() const { return m_primitive ? &*m_primitive : nullptr; }
    const pel::CVertexBuffer* GetPrimitiveBuffer() const { return m_primitiveBuffer.get(); }
    const CEffectBelt* GetBelt() const { return m_belt ? &*m_belt : nullptr; }
    CEffectMng* GetManager() const { return m_manager; }
    int32_t GetIndex() const { return m_index; }

private:
    void ReadNodes(std::span<const uint8_t> payload);

    std::string_view m_name;
    bool m_hasName = false;
    uint32_t m_region = 0;
    std::vector<CEffectNode> m_nodes;
    // (id, node index) by id, the first of each id only: bindings look their
    // sources up on every advance.
    std::vector<std::pair<uint32_t, int32_t>> m_nodeIds;
    std::vector<CEffectCommand> m_schedule;
    std::optional<CEffectPrimitive> m_primitive;
    std::unique_ptr<pel::CVertexBuffer> m_primitiveBuffer;
    std::optional<CEffectBelt> m_belt;
    int32_t m_randomSlots = 0;
    CEffectMng* m_manager;
    int32_t m_index;
};

// A "NAME" payload's text: nullopt when it has no terminating zero.
std::optional<std::string_view> ReadEffectName(std::span<const uint8_t> payload);
