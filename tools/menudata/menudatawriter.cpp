/*
 * Turns a Table into the bytes of a shop or recipe file, all numbers little-endian. ShopRow and
 * CookRow only collect sub-chunks in memory. Build then works from the inside out, because the
 * head of a sub-chunk, row or container holds a size that is known only once its content is. That
 * size counts the 8-byte head as well as the content.
 */
#include "menudata/menudatawriter.h"

namespace pel::menuw {

namespace {

void Put32(Bytes& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

void PutTag(Bytes& out, const std::string& tag)
{
    // A shorter tag is padded with spaces and a longer one cut, so a head keeps its 8 bytes.
    for (std::size_t k = 0; k < 4; ++k) out.push_back(k < tag.size() ? static_cast<uint8_t>(tag[k]) : uint8_t(' '));
}

Bytes WordBytes(const std::vector<int32_t>& words)
{
    Bytes b;
    for (int32_t w : words) Put32(b, static_cast<uint32_t>(w));
    return b;
}

} // namespace

SubChunk Name(const std::string& text)
{
    Bytes b(text.begin(), text.end());
    b.push_back(0);
    return {"NAME", b, std::nullopt};
}

SubChunk Values(const std::vector<int32_t>& words) { return {"VALU", WordBytes(words), std::nullopt}; }

SubChunk Position(int32_t a, int32_t b, int32_t c) { return {"POSI", WordBytes({a, b, c}), std::nullopt}; }

Row ShopRow(const std::string& name, const std::vector<int32_t>& words, int32_t x, int32_t y, int32_t z)
{
    Row row{"SHOP", {}, std::nullopt};
    if (!name.empty()) row.subs.push_back(Name(name));
    std::vector<int32_t> all = words;
    // Pads with zeros or drops surplus words, so the block is 128 bytes and its default size word
    // 136.
    all.resize(32, 0);
    row.subs.push_back(Values(all));
    row.subs.push_back(Position(x, y, z));
    return row;
}

Row CookRow(const std::vector<int32_t>& words)
{
    std::vector<int32_t> all = words;
    all.resize(51, 0);
    return {"COOK", {Name("recipe"), Values(all)}, std::nullopt};
}

std::vector<int32_t> Words(std::size_t size, const std::vector<std::pair<int, int32_t>>& set)
{
    std::vector<int32_t> w(size, 0);
    for (const auto& [index, value] : set) {
        // Pairs whose index lies outside the block are skipped.
        if (index >= 0 && std::size_t(index) < size) w[std::size_t(index)] = value;
    }
    return w;
}

Bytes Build(const Table& table)
{
    Bytes rows;
    for (const Row& row : table.rows) {
        Bytes body;
        for (const SubChunk& s : row.subs) {
            PutTag(body, s.tag);
            // An override changes only the written word; the data still follows in full.
            Put32(body, s.sizeWord.value_or(static_cast<uint32_t>(s.data.size() + 8)));
            body.insert(body.end(), s.data.begin(), s.data.end());
        }
        PutTag(rows, row.tag);
        Put32(rows, row.sizeWord.value_or(static_cast<uint32_t>(body.size() + 8)));
        rows.insert(rows.end(), body.begin(), body.end());
    }
    Bytes out;
    Put32(out, 0);
    Put32(out, table.headerSize);
    Put32(out, static_cast<uint32_t>(table.count.value_or(static_cast<int32_t>(table.rows.size()))));
    // Zero-fills up to the container but never cuts the three words already written. With the
    // default 16, one zero word follows the count.
    out.resize(table.headerSize < 12 ? 12 : table.headerSize, 0);
    PutTag(out, table.containerTag);
    Put32(out, table.containerSize.value_or(static_cast<uint32_t>(rows.size() + 8)));
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

} // namespace pel::menuw
