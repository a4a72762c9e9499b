#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/gfx/gfxdevice.h"

namespace pel {

class CContext;

// One device buffer of one kind, bound to its stage by that kind: 1 vertex,
// 2 index, 4 constant, 8 structured (vertex-stage shader resource), 136
// structured with unordered access (never bound here).
class CBuffer {
public:
    enum : uint32_t { kVertex = 1, kIndex = 2, kConstant = 4, kStructured = 8, kStructuredUnordered = 136 };

    CBuffer() = default;
    // CBufferWithData: a constant buffer stores its byte width as its stride.
    CBuffer(uint32_t kind, gfx::Usage usage, uint32_t byteWidth, uint32_t stride, const void* data);
    CBuffer(const gfx::BufferDesc& desc, const void* data);
    // A default-usage vertex buffer without data.
    CBuffer(uint32_t byteWidth, uint32_t stride);
    virtual ~CBuffer();
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;

    // count elements of `stride` bytes with their views and CPU copy; the
    // unordered-access view when `unordered` is 1.
    gfx::HResult CreateStructured(uint32_t count, uint32_t stride, const void* data, uint8_t unordered);

    // count must be 1; offsets may be null.
    virtual void Bind(CContext& context, uint32_t slot, uint32_t count, const uint32_t* offsets);
    virtual void BindByKind(CContext& context, uint32_t slot, uint32_t count, const uint32_t* offsets);
    // Writes the whole buffer from `data` and binds it at `slot`; nothing
    // with null data.
    void Update(CContext& context, const void* data, uint32_t slot);

    uint32_t Kind() const { return m_desc.bindFlags; }
    uint8_t* CpuCopy() const { return m_cpuCopy.get(); }

    gfx::BufferDesc m_desc;
    gfx::HResult m_result = gfx::kOk;
    gfx::Ref<gfx::Buffer> m_buffer;
    gfx::Ref<gfx::ShaderResourceView> m_resourceView;
    gfx::Ref<gfx::UnorderedAccessView> m_unorderedView;
    uint32_t m_elementCount = 0;
    gfx::Format m_indexFormat = gfx::Format::R16_Uint;
    int32_t m_slot = 0;

private:
    struct AlignedFree {
        void operator()(uint8_t* p) const { ::operator delete[](p, std::align_val_t(64)); }
    };
    void Make(const void* data);
    std::unique_ptr<uint8_t[], AlignedFree> m_cpuCopy;
};

// The name the uniform-block code uses for the update.
using CUniformBuffer = CBuffer;

// Per-instance data: the owner writes the CPU copy and marks it; the next
// bind uploads it.
template <class T>
class CStructuredBuffer : public CBuffer {
public:
    CStructuredBuffer() = default;
    CStructuredBuffer(uint32_t count, const T* data, bool unordered = false)
    {
        CreateStructured(count, sizeof(T), data, unordered ? 1 : 0);
    }

    T* Elements() const { return reinterpret_cast<T*>(CpuCopy()); }
    void MarkForUpload() { m_uploadPending = 1; }

    void Bind(CContext& context, uint32_t slot)
    {
        if (m_uploadPending) {
            m_uploadPending = 0;
            Update(context, CpuCopy(), slot);
        } else {
            BindByKind(context, slot, 1, nullptr);
        }
    }
    void Bind(CContext& context, uint32_t slot, uint32_t, const uint32_t*) override { Bind(context, slot); }

    uint8_t m_uploadPending = 0;
};

// A mesh's index buffer.
class IndexList {
public:
    // A "DRWA" payload: index width flag (u16) at 2, count (u32) at 4,
    // indices from 8. A payload too short for its count gives no buffer.
    IndexList(const void* payload, std::size_t size);
    IndexList() = default;
    // The same header with the indices elsewhere.
    static std::unique_ptr<IndexList> IndexListFromData(const void* header, std::size_t headerSize,
                                                        const void* indices, std::size_t indicesSize);

    std::unique_ptr<CBuffer> m_buffer;
    uint32_t m_count = 0;
    uint16_t m_wide = 0; // 0: 16-bit indices

private:
    void Build(const uint8_t* header, std::size_t headerSize, const uint8_t* indices, std::size_t indicesSize);
};

} // namespace pel
