#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "render/model/zem2.h"

// Bounded views of the dynamics chunks, which are content.

namespace pel::dynamics {

inline constexpr uint32_t kTagString = zem::MakeTag("STRG");
inline constexpr uint32_t kTagCollider = zem::MakeTag("CSCL");

// The payload of a whole chunk (head included) whose size word fits the
// bytes; nullopt otherwise.
inline std::optional<zem::Bytes> PayloadOf(std::span<const uint8_t> chunk)
{
    if (chunk.size() < 8) {
        return std::nullopt;
    }
    const uint32_t declared = zem::ReadU32(chunk.data() + 4);
    if (declared < 8 || declared > chunk.size()) {
        return std::nullopt;
    }
    return chunk.subspan(8, declared - 8);
}

// The whole chunk (head included) of a walked child.
inline std::span<const uint8_t> WholeChunk(const zem::Chunk& c) { return {c.payload.data() - 8, c.payload.size() + 8}; }

// The string at `at` of a payload, cut at its NUL or the payload's end;
// false when `at` is not inside the payload.
inline bool StringAt(zem::Bytes payload, uint64_t at, std::string_view& out)
{
    if (at >= payload.size()) {
        return false;
    }
    out = zem::ReadString(payload.subspan(static_cast<std::size_t>(at)));
    return true;
}

// The chunks of an image after its 8-byte header when it starts with one of
// the model magics, else the bytes themselves; empty for a header whose size
// word does not fit.
inline zem::Bytes AfterModelHeader(zem::Bytes bytes)
{
    if (bytes.size() < 8) {
        return bytes;
    }
    const uint32_t magic = zem::ReadU32(bytes.data());
    if (magic != zem::kTagZem2 && magic != zem::kTagLegacy) {
        return bytes;
    }
    return PayloadOf(bytes).value_or(zem::Bytes());
}

} // namespace pel::dynamics
