#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Script {

// One script image: a place in the script table's private copy of the data
// file. The copy is shared, so a player that started a script keeps its
// bytes alive even when the table is loaded again meanwhile. The bytes are
// writable: fetching a string may cut placeholder units in place.
class ScriptImage {
public:
    ScriptImage() = default;
    ScriptImage(std::shared_ptr<std::vector<uint8_t>> file, std::size_t offset)
        : m_file(std::move(file)), m_offset(offset)
    {
    }

    // An image over a copy of the given bytes, for tools and tests.
    static ScriptImage Copy(const uint8_t* bytes, std::size_t size)
    {
        auto file = std::make_shared<std::vector<uint8_t>>(bytes, bytes + size);
        return ScriptImage(std::move(file), 0);
    }

    // False for the null image (no file).
    explicit operator bool() const { return m_file != nullptr; }

    // The image's first byte and the number of file bytes from there on
    // (the image's own form size says how many of them it uses).
    uint8_t* Bytes() const { return Size() != 0 ? m_file->data() + m_offset : nullptr; }
    std::size_t Size() const { return m_file != nullptr && m_offset < m_file->size() ? m_file->size() - m_offset : 0; }

private:
    std::shared_ptr<std::vector<uint8_t>> m_file;
    std::size_t m_offset = 0;
};

} // namespace Script
