#include "disc/arcbuilder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "storage/arc/arctable.h"
#include "storage/lzs/lzs.h"
#include "storage/resource/resourcepath.h"

namespace fs = std::filesystem;

namespace pel::tools {

struct ArcBuilder::Entry {
    std::string name;
    uint16_t type = 0;
    std::vector<uint8_t> bytes;
    std::unique_ptr<ArcBuilder> nested;
    bool raw = false;
    uint32_t rawOffset = 0;
    uint32_t rawSize = 0;
};

ArcBuilder::ArcBuilder() = default;
ArcBuilder::~ArcBuilder() = default;
ArcBuilder::ArcBuilder(ArcBuilder&&) noexcept = default;
ArcBuilder& ArcBuilder::operator=(ArcBuilder&&) noexcept = default;

bool ArcBuilder::AddData(const std::string& name, uint16_t type, const std::vector<uint8_t>& bytes)
{
    if (name.size() >= kArcNameSize || name.find('\0') != std::string::npos || m_entries.size() >= 0xFFFF) {
        return false;
    }
    Entry e;
    e.name = name;
    e.type = type;
    e.bytes = bytes;
    m_entries.push_back(std::move(e));
    return true;
}

bool ArcBuilder::AddData(const std::string& name, uint16_t type, const std::string& bytes)
{
    return AddData(name, type, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

bool ArcBuilder::AddNamed(const std::string& name, uint16_t type)
{
    return AddData(name, type, std::vector<uint8_t>());
}

bool ArcBuilder::AddNested(const std::string& name, ArcBuilder nested)
{
    if (!AddData(name, kArcTypeNested, std::vector<uint8_t>())) {
        return false;
    }
    m_entries.back().nested = std::make_unique<ArcBuilder>(std::move(nested));
    return true;
}

void ArcBuilder::AddRaw(const std::string& name48, uint16_t type, uint32_t offset, uint32_t size)
{
    Entry e;
    e.name = name48.substr(0, kArcNameSize);
    e.type = type;
    e.raw = true;
    e.rawOffset = offset;
    e.rawSize = size;
    m_entries.push_back(std::move(e));
}

std::size_t ArcBuilder::GetEntryCount() const
{
    return m_entries.size();
}

// Tables first, each nested table right after the tables before it in
// pre-order; returns the end of the last table.
std::size_t ArcBuilder::Layout(std::size_t tableStart, std::vector<const ArcBuilder*>& order,
                               std::vector<std::size_t>& starts) const
{
    order.push_back(this);
    starts.push_back(tableStart);
    std::size_t end = tableStart + kArcEntrySize * std::max<std::size_t>(m_entries.size(), 1);
    for (const Entry& e : m_entries) {
        if (e.nested && !e.raw) {
            end = e.nested->Layout(end, order, starts);
        }
    }
    return end;
}

namespace {

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

} // namespace

std::vector<uint8_t> ArcBuilder::Build() const
{
    std::vector<const ArcBuilder*> order;
    std::vector<std::size_t> starts;
    const std::size_t tablesEnd = Layout(0, order, starts);
    std::vector<uint8_t> block(tablesEnd, 0);
    auto startOf = [&](const ArcBuilder* b) {
        return starts[static_cast<std::size_t>(std::find(order.begin(), order.end(), b) - order.begin())];
    };
    for (std::size_t t = 0; t < order.size(); ++t) {
        const ArcBuilder* b = order[t];
        const std::size_t tableStart = starts[t];
        Put16(&block[tableStart], static_cast<uint16_t>(b->m_entries.size()));
        for (std::size_t i = 0; i < b->m_entries.size(); ++i) {
            const Entry& e = b->m_entries[i];
            uint32_t offset = 0;
            uint32_t size = 0;
            if (e.raw) {
                offset = e.rawOffset;
                size = e.rawSize;
            } else if (e.nested) {
                offset = static_cast<uint32_t>(startOf(e.nested.get()) - tableStart);
            } else if (!e.bytes.empty()) {
                while (block.size() % 16 != 0) {
                    block.push_back(0);
                }
                offset = static_cast<uint32_t>(block.size());
                size = static_cast<uint32_t>(e.bytes.size());
                block.insert(block.end(), e.bytes.begin(), e.bytes.end());
            }
            uint8_t* p = &block[tableStart + i * kArcEntrySize];
            Put16(p + 2, e.type);
            Put32(p + 4, offset);
            Put32(p + 8, size);
            std::memcpy(p + 16, e.name.data(), std::min(e.name.size(), kArcNameSize));
        }
    }
    return block;
}

std::vector<uint8_t> ArcBuilder::BuildLzs() const
{
    const std::vector<uint8_t> block = Build();
    return LzsEncode(block.data(), block.size());
}

bool ReadArcFile(const std::string& path, bool lzs, std::vector<uint8_t>& block)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!lzs) {
        block = std::move(bytes);
        return true;
    }
    const uint32_t raw = GetLzsRawSize(bytes.data(), bytes.size());
    block.assign(raw, 0);
    return raw != 0 && LzsDecode(bytes.data(), bytes.size(), block.data()) == static_cast<int32_t>(raw);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

namespace {

uint16_t TypeForFile(const fs::path& p)
{
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".png") {
        return 4;
    }
    if (ext == ".dds") {
        return 30;
    }
    return 0;
}

void ListTable(const uint8_t* block, const uint8_t* table, int depth, std::vector<std::string>& lines)
{
    const uint16_t n = ArcEntryCount(table);
    for (uint32_t i = 0; i < n; ++i) {
        const ArcEntryView e = ReadArcEntry(table, i);
        lines.push_back(std::string(static_cast<std::size_t>(depth) * 2, ' ') + std::to_string(e.type) + " " +
                        std::to_string(e.size) + " " + std::string(e.name));
        if (e.type == kArcTypeNested) {
            ListTable(block, table + e.offset, depth + 1, lines);
        }
    }
}

bool UnpackTable(const uint8_t* block, const uint8_t* table, const fs::path& folder, std::string& error)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    const uint16_t n = ArcEntryCount(table);
    for (uint32_t i = 0; i < n; ++i) {
        const ArcEntryView e = ReadArcEntry(table, i);
        const std::string name(e.name);
        // Entry names come from the file: one plain name each.
        if (!IsSafeResourceName(name) || name.find_first_of("/\\") != std::string::npos || name == ".") {
            error = "entry name refused: " + name;
            return false;
        }
        if (e.type == kArcTypeNested) {
            if (!UnpackTable(block, table + e.offset, folder / name, error)) {
                return false;
            }
        } else if (e.size > 0) {
            if (!WriteFile((folder / name).string(), std::vector<uint8_t>(block + e.offset, block + e.offset + e.size))) {
                error = "cannot write " + (folder / name).string();
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool PackFolderToArc(const std::string& folder, ArcBuilder& out, std::string& error)
{
    std::error_code ec;
    std::vector<fs::directory_entry> items;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        items.push_back(e);
    }
    if (ec) {
        error = "cannot list " + folder;
        return false;
    }
    std::sort(items.begin(), items.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    for (const auto& item : items) {
        const std::string name = item.path().filename().string();
        bool ok = false;
        if (item.is_directory()) {
            ArcBuilder nested;
            if (!PackFolderToArc(item.path().string(), nested, error)) {
                return false;
            }
            ok = out.AddNested(name, std::move(nested));
        } else {
            std::vector<uint8_t> bytes;
            if (!ReadArcFile(item.path().string(), false, bytes)) {
                error = "cannot read " + item.path().string();
                return false;
            }
            ok = out.AddData(name, TypeForFile(item.path()), bytes);
        }
        if (!ok) {
            error = "name too long (47 bytes at most): " + name;
            return false;
        }
    }
    return true;
}

bool ListArc(const std::vector<uint8_t>& block, std::vector<std::string>& lines)
{
    lines.clear();
    if (!ValidateArcBlock(block.data(), block.size())) {
        return false;
    }
    ListTable(block.data(), block.data(), 0, lines);
    return true;
}

bool UnpackArc(const std::vector<uint8_t>& block, const std::string& folder, std::string& error)
{
    if (!ValidateArcBlock(block.data(), block.size())) {
        error = "bad entry table";
        return false;
    }
    return UnpackTable(block.data(), block.data(), folder, error);
}

} // namespace pel::tools
