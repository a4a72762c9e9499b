// The name index of an archive's entries: an open-addressed table of name hashes.
#include "storage/arc/arcindex.h"

#include <cstring>
#include <functional>

#include "storage/arc/arctable.h"

namespace pel {

namespace {

// Entries in the order FindArcEntry meets them: an entry, then the table it
// leads to, then the next entry.
template <class Visit>
void Walk(const uint8_t* table, Visit& visit)
{
    const uint16_t n = ArcEntryCount(table);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* raw = table + i * kArcEntrySize;
        visit(raw);
        const ArcEntryView e = EntryAt(raw);
        if (e.type == kArcTypeNested) {
            Walk(table + e.offset, visit);
        }
    }
}

} // namespace

std::string_view ArcNameIndex::StoredName(const uint8_t* entry)
{
    const char* name = reinterpret_cast<const char*>(entry + 16);
    return {name, strnlen(name, kArcNameSize)};
}

bool ArcNameIndex::Names(const uint8_t* entry, std::string_view name)
{
    const uint8_t* stored = entry + 16;
    return name.size() < kArcNameSize && stored[name.size()] == 0 &&
           std::memcmp(stored, name.data(), name.size()) == 0 && name.find('\0') == std::string_view::npos;
}

uint64_t ArcNameIndex::Hash(std::string_view name)
{
    return std::hash<std::string_view>{}(name);
}

void ArcNameIndex::Clear()
{
    m_slots.clear();
    m_mask = 0;
}

void ArcNameIndex::Build(const uint8_t* table)
{
    Clear();
    std::size_t count = 0;
    auto counter = [&count](const uint8_t*) { ++count; };
    Walk(table, counter);
    // At most a quarter full: most misses end at the first slot, and the
    // manager asks every archive in turn.
    std::size_t size = 16;
    while (size < 4 * count) {
        size *= 2;
    }
    m_slots.assign(size, Slot{0, nullptr});
    m_mask = size - 1;
    auto inserter = [this](const uint8_t* entry) { Insert(entry); };
    Walk(table, inserter);
}

void ArcNameIndex::Insert(const uint8_t* entry)
{
    const std::string_view name = StoredName(entry);
    const uint64_t hash = Hash(name);
    for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
        Slot& slot = m_slots[i];
        if (slot.entry == nullptr) {
            slot = {hash, entry};
            return;
        }
        // A later entry of the same name is never the answer.
        if (slot.hash == hash && Names(slot.entry, name)) {
            return;
        }
    }
}

const uint8_t* ArcNameIndex::Find(std::string_view name, uint64_t hash) const
{
    if (m_slots.empty()) {
        return nullptr;
    }
    for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
        const Slot& slot = m_slots[i];
        if (slot.entry == nullptr) {
            return nullptr;
        }
        // A stored name holds no zero byte, so a name with one never matches.
        if (slot.hash == hash && Names(slot.entry, name)) {
            return slot.entry;
        }
    }
}

} // namespace pel
