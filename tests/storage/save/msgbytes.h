/*
 * Appends bytes to one string through chained calls and gives out the result. No call checks that
 * a count or length in a header matches what follows, so broken input can be built too.
 */
#pragma once

// Builds msgpack bytes by hand, in the exact forms the tests expect.
#include <cstdint>
#include <initializer_list>
#include <string>

class MsgBytes {
public:
    MsgBytes& Raw(std::initializer_list<int> bytes)
    {
        for (int b : bytes) m_bytes.push_back(static_cast<char>(b));
        return *this;
    }
    MsgBytes& Repeat(int byte, int count)
    {
        m_bytes.append(static_cast<std::size_t>(count), static_cast<char>(byte));
        return *this;
    }
    MsgBytes& Be(uint64_t v, int width)
    {
        // Highest byte first, as msgpack stores numbers: Be(500, 2) appends 0x01 0xf4.
        for (int i = width - 1; i >= 0; --i) m_bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        return *this;
    }
    MsgBytes& Array(uint32_t n)
    {
        if (n < 16) return Raw({0x90 | static_cast<int>(n)});
        if (n < 65536) return Raw({0xdc}).Be(n, 2);
        return Raw({0xdd}).Be(n, 4);
    }
    MsgBytes& Str(const std::string& s)
    {
        // The longer form has a one-byte length, so a text may have at most 255 bytes.
        if (s.size() < 32) Raw({0xa0 | static_cast<int>(s.size())});
        else Raw({0xd9}).Be(s.size(), 1);
        m_bytes += s;
        return *this;
    }
    MsgBytes& Bin(const std::string& s)
    {
        Raw({0xc4}).Be(s.size(), 1);
        m_bytes += s;
        return *this;
    }
    MsgBytes& Float(float f)
    {
        uint32_t u;
        static_assert(sizeof(u) == sizeof(f));
        __builtin_memcpy(&u, &f, sizeof(u));
        return Raw({0xca}).Be(u, 4);
    }
    MsgBytes& Append(const std::string& s)
    {
        m_bytes += s;
        return *this;
    }
    // Refers into the builder, so the bytes of a temporary must be copied within the same
    // statement.
    const std::string& Get() const { return m_bytes; }
    operator const std::string&() const { return m_bytes; }

private:
    std::string m_bytes;
};
