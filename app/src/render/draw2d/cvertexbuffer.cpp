// Vertex arrays: their 8-byte head and the default-usage vertex buffer over them.
#include "render/draw2d/cvertexbuffer.h"

#include <cstring>
#include <new>

namespace pel {

// Turns a packed vertex array into a device buffer. The constructor decodes the head, checks the
// data's length against it and hands both to Create; Upload can replace the contents later. When
// no buffer was made, m_buffer stays null and Upload does nothing.
bool ReadVertexArrayHeader(const void* bytes, std::size_t size, VertexArrayHeader* out)
{
    if (!bytes || size < sizeof(VertexArrayHeader) || !out) return false;
    const auto* p = static_cast<const uint8_t*>(bytes);
    out->count = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    out->stride = static_cast<uint16_t>(p[4] | p[5] << 8);
    out->attributes = static_cast<uint16_t>(p[6] | p[7] << 8);
    return true;
}

CVertexBuffer::CVertexBuffer(const void* array, std::size_t size)
{
    VertexArrayHeader head;
    if (!ReadVertexArrayHeader(array, size, &head)) return;
    const uint64_t bytes = uint64_t{head.count} * head.stride;
    // The subtraction cannot wrap, because a size below 8 was already refused with the head.
    if (bytes > size - sizeof(VertexArrayHeader)) {
        // Too short for its count: keep the mask, make no buffer.
        m_attributes = head.attributes;
        return;
    }
    Create(head, static_cast<const uint8_t*>(array) + sizeof(VertexArrayHeader));
}

void CVertexBuffer::Create(const VertexArrayHeader& head, const void* data)
{
    m_attributes = head.attributes;
    // Widened first: a 32-bit count times a 16-bit stride can need 48 bits, while the buffer takes
    // a 32-bit size.
    const uint64_t bytes = uint64_t{head.count} * head.stride;
    if (bytes > UINT32_MAX) {
        m_buffer.reset();
        return;
    }
    m_buffer.reset(new (std::nothrow)
                       CBuffer(CBuffer::kVertex, gfx::Usage::Default, static_cast<uint32_t>(bytes), head.stride, data));
}

void CVertexBuffer::Upload(CContext& context, const void* data)
{
    if (!data || !m_buffer) return;
    m_buffer->Update(context, data, 0);
}

} // namespace pel
