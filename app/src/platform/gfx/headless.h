#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/gfxdevice.h"

// The headless back end: draws nothing, but records every context call
// (with a snapshot of the pipeline at each draw), checks the limits and
// rules a Direct3D 11-class device checks, and keeps CPU images of all
// textures and buffers so clears, copies, updates, maps and read-backs
// give real bytes. Draws do not change any image.
namespace pel::gfx::headless {

struct StageSnapshot {
    uint64_t shader = 0;
    std::vector<uint64_t> constantBuffers; // trimmed after the last bound slot
    std::vector<uint64_t> shaderResources;
    std::vector<uint64_t> samplers;
};

struct VertexBinding {
    uint64_t buffer = 0;
    uint32_t stride = 0;
    uint32_t offset = 0;
};

// The pipeline at a draw, objects named by their ids (0: none).
struct PipelineSnapshot {
    uint64_t inputLayout = 0;
    std::vector<VertexBinding> vertexBuffers;
    uint64_t indexBuffer = 0;
    Format indexFormat = Format::Unknown;
    uint32_t indexOffset = 0;
    Topology topology = Topology::Undefined;
    StageSnapshot stages[kShaderStageCount];
    uint64_t rasterizerState = 0;
    std::vector<Viewport> viewports;
    std::vector<ScissorRect> scissors;
    std::vector<uint64_t> renderTargets;
    uint64_t depthStencil = 0;
    uint64_t blendState = 0;
    float blendFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t sampleMask = 0xFFFFFFFFu;
    uint64_t depthStencilState = 0;
    uint32_t stencilRef = 0;
};

struct DrawCall {
    enum class Kind { Draw, DrawInstanced, DrawIndexed, DrawIndexedInstanced };
    Kind kind = Kind::Draw;
    uint32_t count = 0; // vertices or indices
    uint32_t instanceCount = 1;
    uint32_t start = 0;
    int32_t baseVertex = 0;
    uint32_t startInstance = 0;
    PipelineSnapshot pipeline;
};

struct Record {
    uint64_t sequence = 0;
    std::string call;   // "ClearRenderTargetView", "DrawIndexed", ...
    std::string detail; // arguments, or why the call was refused
    bool refused = false;
    bool warning = false; // a note on the call that follows it
    std::shared_ptr<const DrawCall> draw;
};

// What the back end did. Thread-safe. Records are kept up to a capacity
// (oldest dropped); counts, errors and warnings are kept regardless
// (errors and warnings up to the same capacity).
class Log {
public:
    void Add(std::string_view call, std::string detail, std::shared_ptr<const DrawCall> draw = nullptr);
    void Refuse(const std::string& call, std::string why);
    void Warn(const std::string& call, std::string what);

    std::vector<Record> Records() const;
    std::vector<DrawCall> Draws() const;
    std::vector<std::string> Errors() const;
    std::vector<std::string> Warnings() const;
    uint64_t Count(const std::string& call) const; // successful calls of that name
    uint64_t ErrorCount() const;
    void Clear();
    void SetCapacity(std::size_t records);

private:
    // The newest entries up to a capacity, in slots that are reused: once
    // full, a frame's records take the places of an earlier frame's and the
    // log holds the same blocks from frame to frame.
    template <class T>
    class Ring {
    public:
        void Push(T value, std::size_t capacity);
        void Trim(std::size_t capacity);
        void Clear();
        std::vector<T> Ordered() const;
        template <class F>
        void ForEach(F f) const
        {
            for (std::size_t i = 0; i < m_size; ++i) f(m_slots[(m_head + i) % m_slots.size()]);
        }

    private:
        std::vector<T> m_slots;
        std::size_t m_head = 0; // the oldest entry
        std::size_t m_size = 0;
    };

    void Push(Record r);

    mutable std::mutex m_mutex;
    std::size_t m_capacity = 4096;
    uint64_t m_sequence = 0;
    uint64_t m_errorCount = 0;
    Ring<Record> m_records;
    Ring<std::string> m_errors;
    Ring<std::string> m_warnings;
    std::map<std::string, uint64_t, std::less<>> m_counts;
};

class HeadlessDevice : public Device {
public:
    virtual Log& GetLog() = 0;
    // What the adapter's output offers; `present` false: no output.
    virtual void SetOutput(bool present, std::vector<ModeDesc> modes) = 0;
    // The largest sample count with quality levels (a power of two).
    virtual void SetMaxSampleCount(uint32_t count) = 0;
    virtual uint64_t GetPresentCount() const = 0;
};

Ref<Device> CreateHeadlessDevice();
// The headless device behind `device`, or null for another back end.
HeadlessDevice* AsHeadless(Device* device);

// Copies the CPU image of one subresource (rows of RowPitch bytes each).
// False for a resource of another back end or a subresource out of range.
bool ReadSubresource(const Ref<Resource>& resource, uint32_t sub, std::vector<uint8_t>* bytes,
                     uint32_t* rowPitch);

} // namespace pel::gfx::headless
