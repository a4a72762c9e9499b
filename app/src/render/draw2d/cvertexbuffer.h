#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "render/device/cbuffer.h"

namespace pel {

class CContext;

// The 8-byte head of a vertex array (also of a model's "VERT" payload).
struct VertexArrayHeader {
    uint32_t count = 0;
    uint16_t stride = 0;
    uint16_t attributes = 0; // bit 0 position; the other bits per mesh format
};
static_assert(sizeof(VertexArrayHeader) == 8);

// Reads a head from 8 little-endian bytes; false when fewer are given.
bool ReadVertexArrayHeader(const void* bytes, std::size_t size, VertexArrayHeader* out);

// One default-usage vertex buffer of count x stride bytes and the
// attribute mask of its vertices.
class CVertexBuffer {
public:
    CVertexBuffer() = default;
    // A head immediately followed by its data; data shorter than
    // count x stride gives no device buffer.
    CVertexBuffer(const void* array, std::size_t size);
    virtual ~CVertexBuffer() = default;
    CVertexBuffer(const CVertexBuffer&) = delete;
    CVertexBuffer& operator=(const CVertexBuffer&) = delete;

    // The vertices from `data`, or none (contents zero) when it is null.
    void Create(const VertexArrayHeader& head, const void* data);
    // Replaces all count x stride bytes from `data` and binds at input slot
    // 0; the caller supplies that many. Nothing with null data.
    void Upload(CContext& context, const void* data);

    std::unique_ptr<CBuffer> m_buffer;
    uint16_t m_attributes = 0;
};

} // namespace pel
