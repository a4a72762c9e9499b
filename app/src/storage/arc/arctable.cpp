/*
 * Checks and reads the entry tables at the head of an archive block, and words the log lines about
 * archives that fail. Validation has to come first: it follows the outermost table and its nested
 * ones by recursion, and the readers then rely on the counts, offsets and names without checking
 * them again. They work straight on the block's bytes, so the pointers and name views they return
 * last only as long as the block.
 */
#include "storage/arc/arctable.h"

#include <cstring>
#include <string_view>

#include "storage/resource/resourcepath.h"
#include "sys/base/log.h"
#include "sys/base/bytereader.h"

namespace pel {

namespace {

struct Validator {
    const uint8_t* block;
    std::size_t size;
    // One budget for the whole recursion: each table takes its count from it, so tables leading
    // back into each other use it up and fail. A 640-byte block starts with 10.
    uint64_t entriesLeft;

    bool Table(uint64_t start, int depth)
    {
        // The comparison with size comes before the unsigned subtraction, which would otherwise
        // wrap. With size 128 and start 96 only 32 bytes remain, so the table fails.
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
            // Both sums made with this offset are 64-bit: in 32 bits 0xFFFFFFF0 + 0x20 would wrap
            // to 0x10 and pass.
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

// This total sizes CArc's object list, so the counted types must cover those CreateEntryObject
// makes textures for. A nested entry adds its table's objects and nothing for itself.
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
    // Bytes after a stored name's terminator could match the rest of a name with a zero inside, so
    // such names are turned away first.
    if (name.find('\0') != std::string_view::npos) {
        return nullptr;
    }
    const uint16_t n = ArcEntryCount(table);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* raw = table + i * kArcEntrySize;
        // Same length and same bytes: the name ends right after them.
        const uint8_t* stored = raw + 16;
        // The size test keeps stored[name.size()] within the name field. For "abc" byte 3 must be
        // zero, so a stored "abcd" fails before the compare.
        if (name.size() < kArcNameSize && stored[name.size()] == 0 &&
            std::memcmp(stored, name.data(), name.size()) == 0) {
            return raw;
        }
        // An entry's own name is tried before its nested table, and that table before the next
        // entry. ArcNameIndex keeps the first of equal names in this same order.
        if (LoadLe16(raw + 2) == kArcTypeNested) {
            if (const uint8_t* found = FindArcEntry(table + LoadLe32(raw + 4), name)) {
                return found;
            }
        }
    }
    return nullptr;
}

namespace {

// What the player loses without an archive, by the start of its name: the
// first row that matches.
struct ArcPurpose {
    std::string_view prefix;
    const char* purpose;
};
// Longer prefixes stand before shorter ones that cover them: below "resource/map/", the scene
// table would be reported as a stage.
constexpr ArcPurpose kArcPurposes[] = {
    {"common/", "the shared start-up data"},
    {"debug/", "the debug data"},
    {"resource/chara/ch_motion_all", "the characters' motions"},
    {"resource/chara/an_", "an animal's model"},
    {"resource/chara/ch_", "a character's model"},
    {"resource/chara/it_", "the tools' and items' models"},
    {"resource/item/", "the item models"},
    {"resource/map/scene_data", "the scene table that names every stage"},
    {"resource/map/", "a stage"},
    {"resource/message/", "the message texts"},
    {"resource/particle/", "the effects"},
    {"resource/ui/bustup", "the conversation portraits"},
    {"resource/ui/font", "the fonts"},
    {"resource/ui/", "the screens' layouts"},
};

const char* ArcPurposeOf(const std::string& name)
{
    std::string lower = name;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (const ArcPurpose& row : kArcPurposes) {
        if (lower.compare(0, row.prefix.size(), row.prefix) == 0) return row.purpose;
    }
    return "content";
}

} // namespace

void LogArcProblem(const std::string& path, const char* what)
{
    // Said by resource name, whichever root and separators the caller used.
    const std::string name = ResourceNameOf(path);
    if (std::strcmp(what, kArcCannotBeRead) == 0) {
        const bool there = ResourceFileExists(path, true);
        pel::log::MissingLine(name, nullptr, "archive %s (%s): %s", name.c_str(), ArcPurposeOf(name),
                              there ? "cannot be read" : "missing");
    } else {
        pel::log::Line(nullptr, "archive %s (%s): %s", name.c_str(), ArcPurposeOf(name), what);
    }
}

} // namespace pel
