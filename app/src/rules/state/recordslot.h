#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace FARMMAIN {

struct FarmMainData;

constexpr int32_t kMusicRecordCount = 20;

// One row of the constant record table.
struct RecordRow {
    int32_t musicId = 0;
    int32_t itemId = 0;
    int32_t nameId = 0;
};

class RecordTable {
public:
    // The row of record 0..19; null for any other index.
    static const RecordRow* Row(int32_t index);
    // The row's music id; no music for an unknown index.
    static int32_t GetMusicId(int32_t index);
    // The row's name text; empty for an unknown index.
    static std::u16string GetNameText(int32_t index);
};

// The house's record player and the collection of the twenty records.
struct RecordSlot {
    // What the field plays when no record is on.
    static constexpr int32_t kNoRecordMusic = 262239;

    struct Entry {
        uint8_t isNew = 0;
        uint8_t owned = 0;
    };

    uint32_t playing = 0;
    int32_t index = 0;
    std::array<Entry, kMusicRecordCount> collection{};

    // Only the first byte of the flag counts.
    bool HasRecord() const { return (playing & 0xFFu) != 0; }
    // Indexes from 20 on are ignored.
    void Play(int32_t record);
    void Stop() { playing = 0; }
    // The playing record's music, else no record music.
    int32_t GetSoundId() const;
    // Every record unlocked in the game state (or all, with the all-records
    // flag) that is not owned yet becomes owned and new.
    void SyncOwnedRecords(const FarmMainData& data);
};

} // namespace FARMMAIN
