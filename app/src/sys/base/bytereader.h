#pragma once

#include <cstddef>
#include <cstdint>

namespace pel {

// Little-endian loads from bytes whose bounds the caller has checked.
inline uint16_t LoadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t LoadLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// A view of content bytes with a read position. A read that does not fit
// before the end returns false and leaves the position and its output as
// they were, so a parser never reads past the bytes it was given.
class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const void* data, std::size_t size) : m_data(static_cast<const uint8_t*>(data)), m_size(data ? size : 0) {}

    const uint8_t* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }
    std::size_t Position() const { return m_pos; }
    std::size_t Remaining() const { return m_size - m_pos; }

    // True when [offset, offset + count) lies inside the bytes.
    bool Fits(uint64_t offset, uint64_t count) const { return offset <= m_size && count <= m_size - offset; }

    bool Seek(uint64_t position)
    {
        if (position > m_size) {
            return false;
        }
        m_pos = static_cast<std::size_t>(position);
        return true;
    }
    bool Skip(uint64_t count) { return count <= Remaining() && Seek(m_pos + count); }

    bool U8(uint8_t& out) { return Take(1, [&](const uint8_t* p) { out = p[0]; }); }
    bool U16(uint16_t& out) { return Take(2, [&](const uint8_t* p) { out = LoadLe16(p); }); }
    bool U32(uint32_t& out) { return Take(4, [&](const uint8_t* p) { out = LoadLe32(p); }); }
    bool I32(int32_t& out) { return Take(4, [&](const uint8_t* p) { out = static_cast<int32_t>(LoadLe32(p)); }); }
    // Points out at the next count bytes and steps over them.
    bool Bytes(uint64_t count, const uint8_t*& out) { return Take(count, [&](const uint8_t* p) { out = p; }); }

    // Reads at an absolute offset; the position does not move.
    bool U16At(uint64_t offset, uint16_t& out) const
    {
        if (!Fits(offset, 2)) {
            return false;
        }
        out = LoadLe16(m_data + offset);
        return true;
    }
    bool U32At(uint64_t offset, uint32_t& out) const
    {
        if (!Fits(offset, 4)) {
            return false;
        }
        out = LoadLe32(m_data + offset);
        return true;
    }

private:
    template <class F>
    bool Take(uint64_t count, F&& read)
    {
        if (count > Remaining()) {
            return false;
        }
        read(m_data + m_pos);
        m_pos += static_cast<std::size_t>(count);
        return true;
    }

    const uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
};

} // namespace pel
