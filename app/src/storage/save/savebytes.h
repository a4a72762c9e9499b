#pragma once

// The save records' own field kinds, without the msgpack converters
// (msgfields.h): the records are read by much of the program, which need
// not parse the packing library to use them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>

namespace pel::save {

// The packer of the save models (msgfields.h).
class Packer;

// A block of exactly N bytes, written as bin.
template <std::size_t N>
struct Bytes {
    std::array<uint8_t, N> data{};

    static constexpr std::size_t size() { return N; }
    uint8_t& operator[](std::size_t i) { return data[i]; }
    const uint8_t& operator[](std::size_t i) const { return data[i]; }
    bool operator==(const Bytes&) const = default;
};

// A value carried through unchanged: it holds the msgpack bytes of one
// complete value (re-packed in the smallest forms when read) and writes
// them back as they are.
struct OpaqueValue {
    std::string packed = std::string(1, '\xc0'); // nil

    bool operator==(const OpaqueValue&) const = default;
};

} // namespace pel::save
