#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Builds archive blocks: a table of 64-byte entries with nested tables
// (type 120) and the entries' bytes behind the tables.
namespace pel::tools {

class ArcBuilder {
public:
    ArcBuilder();
    ~ArcBuilder();
    ArcBuilder(ArcBuilder&&) noexcept;
    ArcBuilder& operator=(ArcBuilder&&) noexcept;

    // Names are at most 47 bytes; false (nothing added) otherwise.
    bool AddData(const std::string& name, uint16_t type, const std::vector<uint8_t>& bytes);
    bool AddData(const std::string& name, uint16_t type, const std::string& bytes);
    // An entry without bytes (texture by name, type 5, ...).
    bool AddNamed(const std::string& name, uint16_t type);
    bool AddNested(const std::string& name, ArcBuilder nested);
    // An entry written exactly as given (offset, size and name bytes kept),
    // for malformed fixtures. The name may fill all 48 bytes.
    void AddRaw(const std::string& name48, uint16_t type, uint32_t offset, uint32_t size);

    std::size_t GetEntryCount() const;
    // The whole block; `lzs` wraps it as an ".lzs" block.
    std::vector<uint8_t> Build() const;
    std::vector<uint8_t> BuildLzs() const;

private:
    struct Entry;
    std::size_t Layout(std::size_t tableStart, std::vector<const ArcBuilder*>& order,
                       std::vector<std::size_t>& starts) const;
    std::vector<Entry> m_entries;
};

// Packs a folder: files become data entries (".png" type 4, ".dds" type 30,
// others type 0), subfolders nested tables, in name order. False with a
// message in `error` when a name is too long or a file cannot be read.
bool PackFolderToArc(const std::string& folder, ArcBuilder& out, std::string& error);

// One line per entry, "<depth spaces><type> <size> <name>"; false for a
// block whose table is bad.
bool ListArc(const std::vector<uint8_t>& block, std::vector<std::string>& lines);
// Writes data entries as files and nested tables as folders below `folder`.
bool UnpackArc(const std::vector<uint8_t>& block, const std::string& folder, std::string& error);

// Reads a file; decodes it when `lzs` is true. False when either fails.
bool ReadArcFile(const std::string& path, bool lzs, std::vector<uint8_t>& block);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace pel::tools
