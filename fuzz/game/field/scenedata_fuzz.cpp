// Any bytes as a stage's scene data and as a scene table, then the area
// queries at positions taken from the input: every read stays inside the
// file, every bad size or offset is skipped.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "fuzzinput.h"
#include "game/field/cenvsoundmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/scenetable.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livescenestate.h"
#include "sys/base/log.h"

// The same bytes are read twice, first as scene data by a task under a live game state, then as a
// scene table once that state is unregistered.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fieldfuzz::Quiet();
    const std::span<const uint8_t> bytes(data, size);
    auto record = std::make_unique<FARMMAIN::FarmMainData>();
    // The input's length picks the game state: 10 bytes give season 2 and honey tree kind 1.
    record->calendar.season = size % 4;
    record->farm.honeyTrees[0].SetKind(int32_t(size % 3));
    FARMMAIN::ScopedLiveGame live(record.get());
    FARMMAIN::LiveSceneGameState state;
    SetSceneGameState(&state);
    {
        // The inner block ends the task's life while the state is still registered.
        CTaskBG task;
        task.ParseSceneData(bytes);
        const WorldPos p{fieldfuzz::FloatAt(bytes, 8), fieldfuzz::FloatAt(bytes, 12), fieldfuzz::FloatAt(bytes, 16)};
        const float yaw = fieldfuzz::FloatAt(bytes, 20);
        if (const AreaTrigger* t = task.FindAreaTrigger(p, yaw)) {
            t->StoreArrival();
            (void)GetTriggerTargetMap(t->GetScriptIndex());
        }
        (void)task.FindActionArea(p, yaw);
        (void)task.CollectSoundAreas(p, yaw);
        // Built with an explicit length, at most 12, so the bytes need no terminator and a zero
        // byte stays part of the name.
        const std::string name(reinterpret_cast<const char*>(data), size < 12 ? size : 12);
        (void)task.FindNamedPoint(name);
        (void)task.FindPoint(name);
    }
    // The state is a local, so its pointer must be withdrawn before the function returns.
    SetSceneGameState(nullptr);

    const SceneTable table(bytes);
    // The row count comes from the input, so the cap of 64 bounds the time one run can take.
    for (uint32_t row = 0; row < table.GetCount() && row < 64; ++row) {
        for (int w = SceneTable::kDisplayName; w <= SceneTable::kSceneName; ++w) {
            (void)table.GetString(row, SceneTable::Word(w));
        }
        (void)table.GetValue(row);
    }
    return 0;
}
