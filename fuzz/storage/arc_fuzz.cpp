// Feeds arbitrary blocks to the archive table reader: the check, object
// making, lookups (the archive's own and the manager's) and release must
// stay inside the block.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "storage/arc/arctable.h"
#include "storage/arc/carc.h"
#include "storage/arc/carcmng.h"

namespace {

// An archive over a block it does not own. It registers with the manager even when CreateObjects
// fails, then with a null table.
class FuzzArc : public pel::CArc {
public:
    FuzzArc(uint8_t* block, std::size_t size)
    {
        m_table = block;
        m_tableSize = size;
        if (!CreateObjects(block, size, true)) {
            m_table = nullptr;
        }
        pel::CArcMng::GetInstance()->AddArc(this);
    }
    // The caller's vector owns the bytes, so the pointer is cleared before the base destructor
    // runs.
    ~FuzzArc() override { m_table = nullptr; }
};

// Volatile, so the reads in Touch are really made.
volatile uint8_t g_sink;

// Walks entries without bounds checks of its own, so the block must have passed ValidateArcBlock.
// Nested tables are found from the current table, data from the block's start.
void Touch(const uint8_t* block, const uint8_t* table, int depth)
{
    const uint16_t n = pel::ArcEntryCount(table);
    for (uint32_t i = 0; i < n; ++i) {
        const pel::ArcEntryView e = pel::ReadArcEntry(table, i);
        if (e.type == pel::kArcTypeNested) {
            Touch(block, table + e.offset, depth + 1);
        } else if (e.size > 0) {
            g_sink = block[e.offset];
            // First and last byte stand for the whole range; a size of 0 would make this read one
            // before the offset.
            g_sink = block[e.offset + e.size - 1];
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const bool made = [] {
        pel::CreateArcMng();
        return true;
    }();
    (void)made;
    std::vector<uint8_t> block(data, data + size);
    if (!pel::ValidateArcBlock(block.data(), block.size())) {
        return 0;
    }
    Touch(block.data(), block.data(), 0);
    // Declared after block, so it is destroyed first, while the bytes still exist.
    FuzzArc arc(block.data(), block.size());
    for (int i = 0; i < arc.GetObjectCount(); ++i) {
        (void)arc.GetObject(i);
    }
    const std::string first = arc.GetEntryName(0);
    (void)arc.FindData(first);
    (void)arc.FindData("absent");
    (void)arc.GetEntryName(1);
    // The manager's table must give what the archive itself gives.
    pel::CArcMng& mng = *pel::CArcMng::GetInstance();
    for (int i = 0; i < 4; ++i) {
        const std::string name = arc.GetEntryName(i);
        // Compares addresses, not contents.
        if (mng.FindEntry(name).data() != arc.FindEntry(name).data()) {
            __builtin_trap();
        }
    }
    return 0;
}
