// Device buffers of each kind and index lists: creation, binding and updates.
#include "render/device/cbuffer.h"

#include <new>

#include "render/device/ccontext.h"
#include "render/device/cdevice.h"

namespace pel {

// A constructor cannot return a failure, so callers find it in m_result, with m_buffer left empty.
CBuffer::CBuffer(uint32_t kind, gfx::Usage usage, uint32_t byteWidth, uint32_t stride, const void* data)
{
    m_desc.byteWidth = byteWidth;
    m_desc.usage = usage;
    m_desc.bindFlags = kind;
    m_desc.cpuAccess = usage == gfx::Usage::Dynamic ? uint32_t{gfx::kCpuAccessWrite} : 0u;
    m_desc.miscFlags = 0;
    m_desc.structureStride = kind == kConstant ? byteWidth : stride;
    Make(data);
    // Uses the stride argument, not the stored one, so a constant buffer made with stride 0 counts
    // 0 elements. 1200 bytes at stride 24 give 50.
    m_elementCount = stride ? byteWidth / stride : 0;
    // Matters only for index buffers, where IndexList passes a stride of 2 or 4.
    m_indexFormat = stride == 2 ? gfx::Format::R16_Uint : gfx::Format::R32_Uint;
}

// The element count and index format keep their defaults here, since only the descriptor is given.
CBuffer::CBuffer(const gfx::BufferDesc& desc, const void* data) : m_desc(desc) { Make(data); }

CBuffer::CBuffer(uint32_t byteWidth, uint32_t stride)
{
    m_desc.byteWidth = byteWidth;
    m_desc.bindFlags = kVertex;
    m_desc.structureStride = stride;
    Make(nullptr);
}

CBuffer::~CBuffer() = default;

void CBuffer::Make(const void* data)
{
    gfx::Device* device = GetGfxDevice();
    if (!device) {
        m_result = gfx::kFail;
        return;
    }
    gfx::SubresourceData init{data, 0, 0};
    m_result = device->CreateBuffer(m_desc, data ? &init : nullptr, &m_buffer);
}

gfx::HResult CBuffer::CreateStructured(uint32_t count, uint32_t stride, const void* data, uint8_t unordered)
{
    // Everything old is released first, so a failed call on a reused object leaves no views of the
    // previous buffer.
    m_buffer.reset();
    m_resourceView.reset();
    m_unorderedView.reset();
    m_cpuCopy.reset();
    // Multiplied in 64 bits because the product can wrap: 70000 elements of 65536 bytes are
    // 4587520000 bytes, which 32 bits would turn into 292552704.
    const uint64_t bytes = static_cast<uint64_t>(count) * stride;
    if (bytes > UINT32_MAX) {
        m_result = gfx::kInvalidArg;
        return m_result;
    }
    m_desc = gfx::BufferDesc{};
    m_desc.byteWidth = static_cast<uint32_t>(bytes);
    m_desc.usage = gfx::Usage::Default;
    m_desc.bindFlags = unordered == 1 ? kStructuredUnordered : kStructured;
    m_desc.miscFlags = gfx::kMiscBufferStructured;
    m_desc.structureStride = stride;
    gfx::Device* device = GetGfxDevice();
    if (!device) {
        m_result = gfx::kFail;
        return m_result;
    }
    gfx::SubresourceData init{data, 0, 0};
    m_result = device->CreateBuffer(m_desc, data ? &init : nullptr, &m_buffer);
    gfx::ShaderViewDesc view;
    // A structured view has no format of its own; its element size comes from the buffer's
    // structure stride.
    view.format = gfx::Format::Unknown;
    view.dimension = gfx::ViewDimension::Buffer;
    view.firstElement = 0;
    view.numElements = count;
    m_result = device->CreateShaderResourceView(m_buffer, &view, &m_resourceView);
    if (unordered == 1) {
        gfx::UnorderedViewDesc uav;
        uav.format = gfx::Format::Unknown;
        uav.dimension = gfx::ViewDimension::Buffer;
        uav.numElements = count;
        m_result = device->CreateUnorderedAccessView(m_buffer, &uav, &m_unorderedView);
    }
    if (bytes > 0) {
        // The alignment must match the one in AlignedFree. A failed allocation leaves CpuCopy()
        // null without changing m_result.
        m_cpuCopy.reset(new (std::align_val_t(64), std::nothrow) uint8_t[bytes]);
        if (m_cpuCopy) {
            if (data) {
                std::memcpy(m_cpuCopy.get(), data, bytes);
            } else {
                // Zeroed so that an owner who fills only some elements does not upload
                // indeterminate bytes.
                std::memset(m_cpuCopy.get(), 0, bytes);
            }
        }
    }
    return m_result;
}

// CStructuredBuffer overrides this to upload pending data first; calling BindByKind directly skips
// that upload.
void CBuffer::Bind(CContext& context, uint32_t slot, uint32_t count, const uint32_t* offsets)
{
    BindByKind(context, slot, count, offsets);
}

void CBuffer::BindByKind(CContext& context, uint32_t slot, uint32_t /*count*/, const uint32_t* offsets)
{
    // One device buffer: whatever the count, one is bound.
    gfx::Context* c = context.GetContext();
    // Matches the whole flag value, so a buffer with combined flags, such as 136, falls to the
    // default and binds nothing.
    switch (m_desc.bindFlags) {
    case kVertex: {
        const uint32_t stride = m_desc.structureStride;
        const uint32_t offset = offsets ? offsets[0] : 0;
        c->SetVertexBuffers(slot, 1, &m_buffer, &stride, &offset);
        break;
    }
    // There is a single index binding, so the slot is ignored.
    case kIndex: c->SetIndexBuffer(m_buffer, m_indexFormat, offsets ? offsets[0] : 0); break;
    case kConstant:
        c->SetConstantBuffers(gfx::ShaderStage::Vertex, slot, 1, &m_buffer);
        c->SetConstantBuffers(gfx::ShaderStage::Pixel, slot, 1, &m_buffer);
        c->SetConstantBuffers(gfx::ShaderStage::Geometry, slot, 1, &m_buffer);
        break;
    case kStructured: c->SetShaderResources(gfx::ShaderStage::Vertex, slot, 1, &m_resourceView); break;
    default: break;
    }
}

// The source must hold at least m_desc.byteWidth bytes, as no size is passed along.
void CBuffer::Update(CContext& context, const void* data, uint32_t slot)
{
    if (!data) {
        return;
    }
    if (m_buffer) {
        context.GetContext()->UpdateSubresource(m_buffer, 0, nullptr, data, 0, 0);
    }
    BindByKind(context, slot, 1, nullptr);
}

IndexList::IndexList(const void* payload, std::size_t size)
{
    const auto* p = static_cast<const uint8_t*>(payload);
    // The eight header bytes must exist before Build reads them, and size - 8 below would wrap for
    // anything shorter.
    if (!p || size < 8) {
        return;
    }
    Build(p, size, p + 8, size - 8);
}

// The result is never null: a missing or short header gives an empty list. Null indices count as 0
// bytes, so only a count of 0 passes the size check in Build.
std::unique_ptr<IndexList> IndexList::IndexListFromData(const void* header, std::size_t headerSize,
                                                        const void* indices, std::size_t indicesSize)
{
    auto list = std::make_unique<IndexList>();
    if (header && headerSize >= 8) {
        list->Build(static_cast<const uint8_t*>(header), headerSize, static_cast<const uint8_t*>(indices),
                    indices ? indicesSize : 0);
    }
    return list;
}

void IndexList::Build(const uint8_t* header, std::size_t /*headerSize*/, const uint8_t* indices,
                      std::size_t indicesSize)
{
    uint16_t wide;
    uint32_t count;
    // Copied out bytewise because the payload need not be aligned for these types.
    std::memcpy(&wide, header + 2, 2);
    std::memcpy(&count, header + 4, 4);
    const uint32_t width = wide ? 4 : 2;
    const uint64_t bytes = static_cast<uint64_t>(count) * width;
    m_buffer.reset();
    m_count = 0;
    m_wide = wide;
    // With 16-bit indices a count of 300 needs 600 bytes, so a payload of at least 608. On refusal
    // m_count stays 0 and m_buffer null, and the two agree.
    if (bytes > indicesSize || bytes > UINT32_MAX) {
        return;
    }
    m_count = count;
    m_buffer = std::make_unique<CBuffer>(CBuffer::kIndex, gfx::Usage::Default, static_cast<uint32_t>(bytes), width,
                                         count ? indices : nullptr);
}

} // namespace pel
