// The record table's rows and the house's record player and owned records.
#include "rules/state/recordslot.h"

#include <cstddef>

#include "rules/state/farmmaindata.h"
#include "sys/string/messagetext.h"

namespace FARMMAIN {

namespace {

// Builds the twenty rows at compile time and answers lookups by index, with a fallback for an
// index outside the table. RecordSlot keeps what is playing as a flag plus an index into the same
// table, so Play sets both and GetSoundId turns them into a music id. SyncOwnedRecords carries
// unlocks from the game state into the collection.
constexpr std::array<RecordRow, kMusicRecordCount> BuildRows()
{
    std::array<RecordRow, kMusicRecordCount> rows{};
    for (int32_t i = 0; i < kMusicRecordCount; ++i) {
        RecordRow& r = rows[static_cast<std::size_t>(i)];
        // The music ids form two runs: records 0 to 14 give 20 to 34, records 15 to 19 give 40 to
        // 44.
        r.musicId = i < 15 ? 20 + i : 40 + (i - 15);
        r.itemId = 338 + i;
        r.nameId = 29001022 + i;
    }
    return rows;
}

constexpr std::array<RecordRow, kMusicRecordCount> kRows = BuildRows();

} // namespace

const RecordRow* RecordTable::Row(int32_t index)
{
    if (index < 0 || index >= kMusicRecordCount) {
        return nullptr;
    }
    return &kRows[static_cast<std::size_t>(index)];
}

int32_t RecordTable::GetMusicId(int32_t index)
{
    const RecordRow* row = Row(index);
    return row != nullptr ? row->musicId : RecordSlot::kNoRecordMusic;
}

std::u16string RecordTable::GetNameText(int32_t index)
{
    const RecordRow* row = Row(index);
    return row != nullptr ? ::GetMessageText(static_cast<uint32_t>(row->nameId)) : std::u16string();
}

void RecordSlot::Play(int32_t record)
{
    if (record < 0 || record >= kMusicRecordCount) {
        return;
    }
    playing = 1;
    index = record;
}

int32_t RecordSlot::GetSoundId() const
{
    // A saved index outside the table plays no record.
    return HasRecord() ? RecordTable::GetMusicId(index) : kNoRecordMusic;
}

void RecordSlot::SyncOwnedRecords(const FarmMainData& data)
{
    const bool all = data.GetRecordUnlock(FarmMainData::kAllRecordsFlag) != 0;
    for (int32_t i = 0; i < kMusicRecordCount; ++i) {
        Entry& e = collection[static_cast<std::size_t>(i)];
        // Records already owned are skipped, so a new mark that was cleared does not come back on
        // the next sync.
        if ((all || data.GetRecordUnlock(i) != 0) && e.owned == 0) {
            e = Entry{1, 1};
        }
    }
}

} // namespace FARMMAIN
