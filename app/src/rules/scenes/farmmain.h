#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "rules/runtime/scene/scene.h"
#include "rules/script/cplayerfarm.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/noneids.h"

namespace FARMMAIN {

// A script waiting to be run after the running one.
struct ScriptQueueEntry {
    int32_t script = 0;
    int32_t param = 0;

    bool operator==(const ScriptQueueEntry&) const = default;
};

// Where and when the player went to bed, as the event scripts keep it;
// the day change reads it for the night's sleep.
struct RememberedMap {
    uint8_t flag = 0;
    int32_t mapId = 30;
    int32_t hour = 6;
    int32_t minute = 0;
};

// The rule layer's main scene of one game: it owns the game-state record
// and the farm script player, and is reached through GetInstance while it
// lives. The field scene drains its script queues.
// Where a temporary character of an event stands while its map object is
// gone; map kMapNone is an empty slot.
struct TemporaryCharacterSlot {
    int32_t mapId = kMapNone;
    float x = 0.0f;
    float y = 0.0f;
    int32_t direction = 0;
    uint16_t animationBase = 0;
    uint16_t talkId = 0;
};

// A 3-D field object placed by an event script, by its index.
struct FieldObjectSlot {
    uint8_t used = 0;
    int32_t mapId = kMapNone;
    // Map pixels.
    float x = 0.0f;
    float y = 0.0f;
    uint16_t item = 0;
};

class FarmMain : public Scene {
public:
    static constexpr int kScriptQueueCount = 3;
    static constexpr int kTemporaryCharacterCount = 4;
    static constexpr int kFieldObjectCount = 6;

    // Takes over the record; a null one is replaced by a fresh record, so
    // the player always has one. Not a new game.
    explicit FarmMain(std::unique_ptr<FarmMainData> data);
    // A new game from the entry texts; the dog's name is not kept.
    FarmMain(std::u16string_view farmName, std::u16string_view playerName, SeasonDay birthday,
             std::u16string_view dogName);
    ~FarmMain() override;

    // The main scene that lives, null when none does.
    static FarmMain* GetInstance();

    // The main game task steps the field scene itself; nothing runs this.
    std::unique_ptr<SceneGenerator> Run() override { return nullptr; }

    FarmMainData* GetFarmMainData() const { return m_data.get(); }
    // Built from the entry texts rather than a stored record.
    bool IsNewGame() const { return m_newGame; }
    cPlayerFarm& GetPlayer() { return m_player; }

    // Appends to queue 0, 1 or 2; other queue numbers are ignored.
    void QueueScript(const ScriptQueueEntry& entry, int queue);
    // Removes the front entry of the first queue that holds one, in queue
    // order; false when all are empty.
    bool TakeQueuedScript(ScriptQueueEntry& out);
    // Queue 0..2; an empty list for other numbers.
    const std::vector<ScriptQueueEntry>& GetScriptQueue(int queue) const;

    int32_t GetNotedItem() const { return m_notedItem; }
    void SetNotedItem(int32_t item) { m_notedItem = item; }
    const RememberedMap& GetRememberedMap() const { return m_remembered; }
    void SetRememberedMap(const RememberedMap& map) { m_remembered = map; }
    // Slot 0..3; null for other numbers.
    TemporaryCharacterSlot* GetTemporaryCharacterSlot(int slot)
    {
        return slot >= 0 && slot < kTemporaryCharacterCount ? &m_temporaryCharacters[slot] : nullptr;
    }
    // Index 0..5; null for others.
    FieldObjectSlot* GetFieldObjectSlot(int index)
    {
        return index >= 0 && index < kFieldObjectCount ? &m_fieldObjects[static_cast<std::size_t>(index)] : nullptr;
    }

private:
    std::unique_ptr<FarmMainData> m_data;
    // Built after the record it is given, destroyed before it.
    cPlayerFarm m_player;
    bool m_newGame = false;
    std::array<std::vector<ScriptQueueEntry>, kScriptQueueCount> m_queues;
    int32_t m_notedItem = kItemNone;
    RememberedMap m_remembered;
    std::array<TemporaryCharacterSlot, kTemporaryCharacterCount> m_temporaryCharacters{};
    std::array<FieldObjectSlot, kFieldObjectCount> m_fieldObjects{};
};

} // namespace FARMMAIN
