#pragma once

#include <Eigen/Core>
#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "render/draw2d/cvertexbuffer.h"

namespace pel {

class CContext;
class CShader;
class CTPeater;

// A dynamic-usage vertex buffer with a CPU copy of its vertices: the owner
// writes the copy and marks it, the next draw uploads it.
template <class T>
class CDynamicVertexBuffer : public CVertexBuffer {
public:
    explicit CDynamicVertexBuffer(uint32_t count);
    ~CDynamicVertexBuffer() override;
    CDynamicVertexBuffer(const CDynamicVertexBuffer&) = delete;
    CDynamicVertexBuffer& operator=(const CDynamicVertexBuffer&) = delete;

    T* Vertices() const { return m_copy; }
    uint32_t Count() const { return m_count; }
    void MarkDirty() { m_dirty = true; }
    bool IsDirty() const { return m_dirty; }
    // Uploads the copy when it is dirty, then binds the buffer at slot 0.
    void Bind(CContext& context);

private:
    T* m_copy = nullptr; // 32-byte aligned
    uint32_t m_count = 0;
    bool m_dirty = false;
};

// The trail behind a belt instance: point 0 follows the instance, the
// others follow it as a rope or along the instance's past positions, and
// each is drawn as one vertex of a line strip with adjacency.
class CTPeaterBeltPrim {
public:
    // Vertex and point numbers are bytes: the last vertex number is the
    // point count + 3.
    static constexpr int kMaxPoints = 252;
    static constexpr int kHistory = 512;

    struct PeaterBeltVertex {
        float x, y, z;
        float width;
        float alpha;
        uint8_t vertex;
        uint8_t point;
        uint8_t unused[2];
    };
    static_assert(sizeof(PeaterBeltVertex) == 24);

    struct PointValue {
        float width = 1.0f;
        float alpha = 1.0f;
    };
    struct HistoryEntry {
        Eigen::Vector3f position = Eigen::Vector3f::Zero();
        float time = 0.0f;
    };

    // Null when the owner's effect has no belt or it has fewer than two
    // points; more than kMaxPoints keep the first kMaxPoints.
    static std::unique_ptr<CTPeaterBeltPrim> Make(CTPeater& owner);

    void Update(float dt);
    void Draw(CContext& context, float factor);
    // n <= 0 restores the limit of the shader variant; else the smaller of n
    // and that limit.
    void SetSegmentLimit(int32_t n);

    int32_t GetSegmentLimit() const { return m_segmentLimit; }
    int32_t GetPointCount() const { return m_pointCount; }
    int32_t GetVertexCount() const { return m_vertexCount; }
    int32_t GetProgramSlot() const { return m_programSlot; }
    int32_t GetRingPosition() const { return m_ringPosition; }
    const std::vector<Eigen::Vector3f>& GetPoints() const { return m_points; }
    std::vector<Eigen::Vector3f>& GetPoints() { return m_points; }
    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    std::vector<PointValue>& GetPointValues() { return m_values; }
    const std::vector<float>& GetFades() const { return m_fades; }
    const std::array<HistoryEntry, kHistory>& GetHistory() const { return m_history; }
    const CDynamicVertexBuffer<PeaterBeltVertex>& GetVertexBuffer() const { return *m_buffer; }

private:
    CTPeaterBeltPrim() = default;
    int32_t TableLimit() const;
    // The ring entry whose stored times, summed backwards from the ring
    // position, reach `target`; at most one turn.
    int32_t WalkHistory(float target) const;

    std::vector<Eigen::Vector3f> m_points;
    std::vector<PointValue> m_values;
    std::vector<float> m_fades;
    std::unique_ptr<CDynamicVertexBuffer<PeaterBeltVertex>> m_buffer;
    CTPeater* m_owner = nullptr;
    int32_t m_programSlot = -1;
    int32_t m_segmentLimit = 20;
    float m_spacing = 0.0f;
    float m_width = 0.0f;
    int32_t m_vertexCount = 0;
    int32_t m_pointCount = 0;
    int32_t m_zero = 0;
    uint8_t m_textureMode = 0;
    uint8_t m_mode = 0; // 0 history, 1 rope
    std::array<HistoryEntry, kHistory> m_history{};
    int32_t m_ringPosition = 0;
    float m_accumulated = 0.0f;
    bool m_active = false;
};

} // namespace pel
