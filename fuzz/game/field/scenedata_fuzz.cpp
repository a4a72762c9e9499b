// Any bytes as a stage's scene data and as a scene table, then the area
// queries at positions taken from the input: every read stays inside the
// file, every bad size or offset is skipped.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "game/field/cenvsoundmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/scenetable.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livescenestate.h"
#include "sys/base/log.h"

namespace {

float FloatAt(std::span<const uint8_t> b, size_t at)
{
    float f = 0.0f;
    if (b.size() >= at + 4) std::memcpy(&f, b.data() + at, 4);
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const bool quiet = (pel::log::SetCapture([](const char*, const char*) {}), true);
    (void)quiet;
    const std::span<const uint8_t> bytes(data, size);
    auto record = std::make_unique<FARMMAIN::FarmMainData>();
    record->calendar.season = size % 4;
    record->farm.honeyTrees[0].SetKind(int32_t(size % 3));
    FARMMAIN::ScopedLiveGame live(record.get());
    FARMMAIN::LiveSceneGameState state;
    SetSceneGameState(&state);
    {
        CTaskBG task;
        task.ParseSceneData(bytes);
        const WorldPos p{FloatAt(bytes, 8), FloatAt(bytes, 12), FloatAt(bytes, 16)};
        const float yaw = FloatAt(bytes, 20);
        if (const AreaTrigger* t = task.FindAreaTrigger(p, yaw)) {
            t->StoreArrival();
            (void)GetTriggerTargetMap(t->GetScriptIndex());
        }
        (void)task.FindActionArea(p, yaw);
        (void)task.CollectSoundAreas(p, yaw);
        const std::string name(reinterpret_cast<const char*>(data), size < 12 ? size : 12);
        (void)task.FindNamedPoint(name);
        (void)task.FindPoint(name);
    }
    SetSceneGameState(nullptr);

    const SceneTable table(bytes);
    for (uint32_t row = 0; row < table.GetCount() && row < 64; ++row) {
        for (int w = SceneTable::kDisplayName; w <= SceneTable::kSceneName; ++w) {
            (void)table.GetString(row, SceneTable::Word(w));
        }
        (void)table.GetValue(row);
    }
    return 0;
}
