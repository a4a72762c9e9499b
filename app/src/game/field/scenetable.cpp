// The scene table file: a view over its stage rows and their names in the string pool.
#include "game/field/scenetable.h"

#include <cstring>

#include "game/field/fieldmap.h"
#include "storage/arc/carcmng.h"
#include "sys/base/bytereader.h"
#include "sys/base/log.h"

namespace {

// Reads without a bounds check, so a caller must first know that at + 4 bytes lie inside the span.
uint32_t Word32(std::span<const uint8_t> b, size_t at) { return pel::LoadLe32(b.data() + at); }

} // namespace

SceneTable::SceneTable(std::span<const uint8_t> file)
{
    if (file.size() < 4) {
        pel::log::Line("scene table", "%s is shorter than its count", kFileName);
        return;
    }
    const uint32_t count = Word32(file, 0);
    // The records and the pool start must lie inside the file.
    if (count > file.size() / 20) {
        pel::log::Line("scene table", "%s: %u rows do not fit in %zu bytes", kFileName, count, file.size());
        return;
    }
    // Both members are set only after the checks, so a refused file keeps a count of 0 and the
    // getters turn down its rows.
    m_file = file;
    m_count = count;
}

SceneTable SceneTable::FromArchives()
{
    pel::CArcMng* mng = pel::CArcMng::GetInstance();
    return mng ? SceneTable(mng->FindEntry(kFileName)) : SceneTable();
}

std::optional<std::string_view> SceneTable::GetString(uint32_t row, Word word) const
{
    if (row >= m_count || word < kDisplayName || word > kSceneName) return std::nullopt;
    const size_t pool = size_t{m_count} * 20;
    // Record 0's first word is the count.
    const uint32_t offset = row == 0 && word == kDisplayName ? 0 : Word32(m_file, size_t{row} * 20 + size_t(word) * 4);
    // The subtraction cannot wrap, since the constructor accepted the count. An offset equal to
    // the pool size is refused too, so the search below has at least one byte.
    if (offset >= m_file.size() - pool) return std::nullopt;
    const uint8_t* start = m_file.data() + pool + offset;
    const size_t room = m_file.size() - pool - offset;
    const void* nul = std::memchr(start, 0, room);
    if (!nul) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(start), size_t(static_cast<const uint8_t*>(nul) - start));
}

int32_t SceneTable::GetValue(uint32_t row) const
{
    // Row 2 reads byte 56. The 0 for a row outside the table looks the same as a stored 0.
    return row < m_count ? int32_t(Word32(m_file, size_t{row} * 20 + 16)) : 0;
}

std::string_view GetSceneRowString(const SceneTable& table, SceneTable::Word word)
{
    const int32_t stage = GetCurrentStageId();
    // The sign is tested before the cast below, which would turn -1 into a huge row number.
    if (stage < 0 || !table.HasPool()) return "Error!";
    return table.GetString(uint32_t(stage), word).value_or("Error!");
}
