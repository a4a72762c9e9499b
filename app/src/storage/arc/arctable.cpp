#include "storage/arc/arctable.h"

#include <cstring>
#include "sys/base/log.h"
#include "sys/base/bytereader.h"

namespace pel {

namespace {

struct Validator {
    const uint8_t* block;
    std::size_t size;
    uint64_t entriesLeft;

    bool Table(uint64_t start, int depth)
    {
        if (depth > kArcMaxNesting || start > size || size - start < kArcEntrySize) {
            return false;
        }
        const uint8_t* table = block + start;
        const uint16_t n = LoadLe16(table);
        if (n > entriesLeft || (size - start) / kArcEntrySize < n) {
            return false;
        }
        entriesLeft -= n;
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* e = table + i * kArcEntrySize;
            if (std::memchr(e + 16, 0, kArcNameSize) == nullptr) {
                return false;
            }
            const uint32_t offset = LoadLe32(e + 4);
            if (LoadLe16(e + 2) == kArcTypeNested) {
                // Offset 0 would be the table itself.
                if (offset == 0 || !Table(start + offset, depth + 1)) {
                    return false;
                }
            } else if (static_cast<uint64_t>(offset) + LoadLe32(e + 8) > size) {
                return false;
            }
        }
        return true;
    }
};

} // namespace

bool ValidateArcBlock(const uint8_t* block, std::size_t size)
{
    if (block == nullptr) {
        return false;
    }
    Validator v{block, size, size / kArcEntrySize};
    return v.Table(0, 0);
}

uint16_t ArcEntryCount(const uint8_t* table)
{
    return LoadLe16(table);
}

ArcEntryView EntryAt(const uint8_t* e)
{
    ArcEntryView v;
    v.type = LoadLe16(e + 2);
    v.offset = LoadLe32(e + 4);
    v.size = LoadLe32(e + 8);
    const char* name = reinterpret_cast<const char*>(e + 16);
    v.name = std::string_view(name, strnlen(name, kArcNameSize));
    return v;
}

ArcEntryView ReadArcEntry(const uint8_t* table, uint32_t index)
{
    return EntryAt(table + index * kArcEntrySize);
}

bool IsArcObjectType(uint16_t type)
{
    switch (type) {
    case 2: case 3: case 4: case 5: case 20: case 30: case 40:
        return true;
    default:
        return false;
    }
}

int CountArcObjects(const uint8_t* table)
{
    int count = 0;
    const uint16_t n = ArcEntryCount(table);
    for (uint32_t i = 0; i < n; ++i) {
        const ArcEntryView e = ReadArcEntry(table, i);
        if (IsArcObjectType(e.type)) {
            ++count;
        } else if (e.type == kArcTypeNested) {
            count += CountArcObjects(table + e.offset);
        }
    }
    return count;
}

const uint8_t* FindArcEntry(const uint8_t* table, std::string_view name)
{
    if (name.find('\0') != std::string_view::npos) {
        return nullptr;
    }
    const uint16_t n = ArcEntryCount(table);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* raw = table + i * kArcEntrySize;
        // Same length and same bytes: the name ends right after them.
        const uint8_t* stored = raw + 16;
        if (name.size() < kArcNameSize && stored[name.size()] == 0 &&
            std::memcmp(stored, name.data(), name.size()) == 0) {
            return raw;
        }
        if (LoadLe16(raw + 2) == kArcTypeNested) {
            if (const uint8_t* found = FindArcEntry(table + LoadLe32(raw + 4), name)) {
                return found;
            }
        }
    }
    return nullptr;
}

void LogArcProblem(const std::string& path, const char* what)
{
    if (std::strcmp(what, kArcCannotBeRead) == 0) {
        pel::log::MissingLine(path, nullptr, "archive %s: %s", path.c_str(), what);
    } else {
        pel::log::Line(nullptr, "archive %s: %s", path.c_str(), what);
    }
}

} // namespace pel
