#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Builds shop tables ("ZRShopParam.bin") and recipe tables
// ("ZRCookParam.bin"): a header, a row container, one chunk per row with
// its sub-chunks. Sizes and the row count are the real ones unless a
// fixture gives its own.
namespace pel::menuw {

using Bytes = std::vector<uint8_t>;

struct SubChunk {
    std::string tag; // four letters
    Bytes data;
    std::optional<uint32_t> sizeWord;
};
SubChunk Name(const std::string& text);            // the text and its NUL
SubChunk Values(const std::vector<int32_t>& words); // "VALU"
SubChunk Position(int32_t a, int32_t b, int32_t c); // "POSI"

struct Row {
    std::string tag; // "SHOP", "COOK" or a foreign one
    std::vector<SubChunk> subs;
    std::optional<uint32_t> sizeWord;
};
// A shop row: "NAME" (unless empty), "VALU" of 32 words, "POSI".
Row ShopRow(const std::string& name, const std::vector<int32_t>& words, int32_t x = 0, int32_t y = 0, int32_t z = 0);
// A recipe row: "NAME" and "VALU" of 51 words.
Row CookRow(const std::vector<int32_t>& words);

struct Table {
    std::vector<Row> rows;
    std::optional<int32_t> count;           // header row count N
    uint32_t headerSize = 16;               // offset of the container, at least 12
    std::optional<uint32_t> containerSize;  // including its head
    std::string containerTag = "LIST";
};
Bytes Build(const Table& table);

// `size` words, zero but for the (index, value) pairs given.
std::vector<int32_t> Words(std::size_t size, const std::vector<std::pair<int, int32_t>>& set);

} // namespace pel::menuw
