// Any bytes as event-sound area records, 36 bytes each (a shorter tail must
// make none), the clock taken from the input; the areas' tests at points
// from the input, then emitters made, faded, reset and dropped while a
// player walks: every volume handed to the sound system is a number in
// 0..1, and every emitter goes once it has faded out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "fuzzinput.h"
#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/cenvsoundmng.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/livegame.h"
#include "rules/state/livescenestate.h"
#include "sys/sound/ccrosssound.h"

namespace {

// Hands out voices and checks the volumes it is given.
class CheckingSound : public pel::CCrossSound {
public:
    uint32_t PlayBgm(int bankId) override
    {
        if (bankId < 46 || bankId > 49) std::abort();
        return ++serial;
    }
    bool SetVolume(uint32_t handle, float volume) override
    {
        if (handle == 0 || handle > serial || !(volume >= 0.0f && volume <= 1.0f)) std::abort();
        return true;
    }
    bool StopByHandle(uint32_t handle, float seconds) override
    {
        if (handle == 0 || handle > serial || seconds != 0.01f) std::abort();
        return true;
    }
    uint32_t serial = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    fieldfuzz::Quiet();
    const std::span<const uint8_t> bytes(data, size);
    auto record = std::make_unique<FARMMAIN::FarmMainData>();
    record->calendar.season = int32_t(size % 4);
    record->calendar.day = int32_t(size % 3);
    record->calendar.hour = uint8_t(size > 0 ? data[0] % 24 : 6);
    FARMMAIN::ScopedLiveGame live(record.get());
    FARMMAIN::LiveSceneGameState state;
    SetSceneGameState(&state);
    CheckingSound sound;
    pel::SetSoundSystem(&sound);
    CCharaMng::Create();
    CCharaMng* charas = CCharaMng::GetInstance();
    charas->SetFactory([](int32_t, int32_t) -> std::unique_ptr<CCharaBase> { return std::make_unique<CPlayer>(); });
    CCharaBase* player = charas->SpawnChara(1, 0, CCharaMng::kTypePlayer, {}, 0.0f);
    {
        SoundAreaList areas;
        size_t at = 0;
        for (; at + SoundArea::kRead <= size && areas.size() < 8; at += SoundArea::kRead) {
            auto area = CreateSoundArea(bytes.subspan(at, SoundArea::kRead), {});
            if (area == nullptr) std::abort();
            areas.push_back(std::move(area));
        }
        if (at < size && size - at < SoundArea::kRead && CreateSoundArea(bytes.subspan(at), {}) != nullptr) {
            std::abort();
        }

        CEnvSoundMng mng;
        for (int frame = 0; frame < 24; ++frame) {
            const size_t from = size_t(frame) * 4 % (size + 1);
            const WorldPos p{fieldfuzz::FloatAt(bytes, from), fieldfuzz::FloatAt(bytes, from + 4), fieldfuzz::FloatAt(bytes, from + 8)};
            const float yaw = fieldfuzz::FloatAt(bytes, from + 12);
            if (player != nullptr) player->SetPosition({p.x, p.y, p.z});
            SoundAreaList inside;
            for (const auto& a : areas) {
                if (a->Contains(p, yaw, 20.0f)) inside.push_back(a);
            }
            mng.SetActiveAreas(frame % 3 == 0 ? areas : inside);
            if (frame == 16) mng.Reset();
            mng.Update(1.0f / 60.0f);
            for (const auto& e : mng.GetEmitters()) {
                const float v = e->GetFader().value;
                if (!(v >= 0.0f && v <= 1.0f)) std::abort();
                if (e->GetArea() == nullptr || !e->GetArea()->IsAudible()) std::abort();
            }
        }
        // Emitters without their areas fade out and are dropped.
        for (int frame = 0; frame < 200 && !mng.GetEmitters().empty(); ++frame) {
            mng.SetActiveAreas({});
            mng.Update(1.0f / 60.0f);
        }
        if (!mng.GetEmitters().empty()) std::abort();
    }
    delete CCharaMng::GetInstance();
    pel::SetSoundSystem(nullptr);
    SetSceneGameState(nullptr);
    return 0;
}
