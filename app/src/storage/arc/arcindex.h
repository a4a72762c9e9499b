#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pel {

// The names of an archive's entries, nested tables included, each to the
// entry FindArcEntry would give for it (the first in table order), in an
// open-addressed table of hashes. Built once when the table is read.
class ArcNameIndex {
public:
    static uint64_t Hash(std::string_view name);

    // `table` must have passed ValidateArcBlock and outlive the index.
    void Build(const uint8_t* table);
    void Clear();
    // The entry named exactly `name` (whose Hash is `hash`), or null.
    const uint8_t* Find(std::string_view name, uint64_t hash) const;
    // Each indexed entry with its name's hash, in no particular order.
    template <class Visit>
    void ForEach(Visit&& visit) const
    {
        for (const Slot& slot : m_slots) {
            if (slot.entry != nullptr) {
                visit(slot.hash, slot.entry);
            }
        }
    }
    // True when `entry` is stored under exactly `name`.
    static bool Names(const uint8_t* entry, std::string_view name);
    static std::string_view StoredName(const uint8_t* entry);

private:
    struct Slot {
        uint64_t hash;
        const uint8_t* entry; // null: empty
    };
    void Insert(const uint8_t* entry);

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
};

} // namespace pel
