// The field scene's presentation services: sound, the screen fade, the
// map's background, the hand-overs to the 3-D screens, and the waits on
// the fade, save, task and fireworks services.
#include <cstdint>

#include "game/field/cobjfireworksmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "render/fade/ctaskfade.h"
#include "rules/map/farmmainmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/runtime/handheld.h"
#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/registerblock.h"
#include "rules/state/farmmaindata.h"
#include "storage/script/cscripthelpertask.h"
#include "sys/sound/gamesound.h"
#include "sys/task/ctaskmng.h"

namespace FARMMAIN::MAP {

namespace {

constexpr int32_t kLastSilentSe = 100;
constexpr int32_t kFirstShiftedSe = 197;
constexpr int32_t kLastMappedSe = 0x3FFFF;
constexpr int32_t kSeBase = 262043;
constexpr int kSeCategory = 1;
constexpr int32_t kBgmOffset = 2;

constexpr int32_t kFadeSpeeds[] = {4370, 2185, 1092};

// Display control bits 8..11 show background layers 0..3; a fade in shows
// layers 1 to 3 again.
constexpr uint16_t kLayerBits = 0x0F00;
constexpr uint16_t kFadeInLayers = 0x0E00;
constexpr uint16_t kBlendEffectBits = 0x00C0;
constexpr uint16_t kBlendBrighten = 0x0080;
constexpr uint16_t kBlendDarken = 0x00C0;

constexpr int32_t kFarmBg = 0;
constexpr int32_t kFarmWinterBg = 1;
constexpr int32_t kFirstHouseBg = 41;
constexpr int32_t kLastHouseBg = 43;
constexpr int32_t kEventSpriteBg = 55;
constexpr int kFarmDoorAnim = 0;
constexpr int kHouseDoorAnim = 3;
constexpr float kDoorForwards = 1.0f;
constexpr float kDoorBackwards = -3.0f;

constexpr int32_t kMapFarm = 2;
constexpr int32_t kMapCoop = 18;
constexpr int32_t kMapBarn = 38;

constexpr int32_t kAutoSaveSlot = 0;

bool IsHouseBg(int32_t bg) { return bg >= kFirstHouseBg && bg <= kLastHouseBg; }

} // namespace

struct MapScene::ServiceWaits {
    RegisterBlock registers;
    HardwareFade::Holder fade;
    bool displayOff = false;
    bool fillBlack = false;
    int32_t taskEnd = 0;
    int32_t taskResult = 0;
};

void MapScene::DestroyServiceWaits(ServiceWaits* waits) { delete waits; }

MapScene::ServiceWaits& MapScene::Waits()
{
    if (m_waits == nullptr) {
        m_waits.reset(new ServiceWaits);
        ResetRegisterBlock(m_waits->registers);
    }
    return *m_waits;
}

int32_t MapScene::GetSeSoundId(int32_t id)
{
    if (id <= kLastSilentSe) {
        return kNoSeSound;
    }
    if (id < kFirstShiftedSe) {
        return id + kSeBase;
    }
    if (id <= kLastMappedSe) {
        return id - 3 + kSeBase;
    }
    return id;
}

void MapScene::PlayBgm(int32_t /*kind*/, int32_t song)
{
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) {
        game->SetBgm(song + kBgmOffset);
    }
}

void MapScene::PlaySe(int32_t /*kind*/, int32_t id)
{
    const int32_t sound = GetSeSoundId(id);
    if (sound != kNoSeSound) {
        ::PlaySe(static_cast<uint32_t>(sound), kSeCategory, 0);
    }
}

void MapScene::Fade(int32_t type, int32_t speed, bool out, bool refresh)
{
    int32_t mode = HardwareFade::kModeNone;
    bool mosaic = false;
    switch (type) {
    case 0: mode = HardwareFade::kModeBlack; break;
    case 1: mode = HardwareFade::kModeWhite; break;
    case 2: mode = HardwareFade::kModeBlack; mosaic = true; break;
    case 3: mode = HardwareFade::kModeWhite; mosaic = true; break;
    case 4: mosaic = true; break;
    default: return;
    }
    if (speed < 0 || speed > 2) {
        return;
    }
    const auto step = static_cast<int16_t>(kFadeSpeeds[speed]);
    ServiceWaits& w = Waits();
    if (w.fade == nullptr) {
        HardwareFade::Create(w.fade, &w.registers);
    }
    if (out) {
        if (pel::CTaskFade* fade = pel::CTaskFade::GetInstance()) fade->StartTransitionOut(type, speed);
        HardwareFade::StartFadeOut(w.fade, step, mode, mosaic);
        SetRequestCode(kRequestFadeOut);
    } else {
        if (pel::CTaskFade* fade = pel::CTaskFade::GetInstance()) fade->StartTransitionIn(type, speed);
        if (refresh) {
            RefreshTimeOfDay();
        }
        HardwareFade::StartFadeIn(w.fade, step, mode, mosaic);
        SetRequestCode(kRequestFadeIn);
        RegisterBlock& r = w.registers;
        r.Set16(kRegDisplayControl, static_cast<uint16_t>(r.Get16(kRegDisplayControl) | kFadeInLayers));
        const uint16_t blend = mode == HardwareFade::kModeWhite ? kBlendBrighten : kBlendDarken;
        r.Set16(kRegBlendControl, static_cast<uint16_t>((r.Get16(kRegBlendControl) & ~kBlendEffectBits) | blend));
    }
    w.displayOff = false;
    w.fillBlack = mode == HardwareFade::kModeBlack;
}

bool MapScene::IsDisplayOff() const { return m_waits != nullptr && m_waits->displayOff; }

bool MapScene::IsFillBlack() const { return m_waits != nullptr && m_waits->fillBlack; }

uint16_t MapScene::GetFadeRegister(uint32_t offset) const
{
    return m_waits != nullptr ? m_waits->registers.Get16(offset) : 0;
}

void MapScene::PlayDoorAnimation(bool forwards)
{
    const int32_t bg = GetBackgroundId();
    int entry = 0;
    if (bg == kFarmBg || bg == kFarmWinterBg) {
        entry = kFarmDoorAnim;
    } else if (IsHouseBg(bg)) {
        entry = kHouseDoorAnim;
    } else {
        return;
    }
    if (CTaskBG* task = CTaskBG::GetInstance()) {
        task->SetBgAnimPlaying(entry, true);
        task->SetBgAnimSpeed(entry, forwards ? kDoorForwards : kDoorBackwards);
    }
}

void MapScene::RestartBgAnimation()
{
    const int32_t map = GetCurrentMapId();
    int entry = 0;
    if (map == kMapFarm) {
        entry = 1;
    } else if (map == kMapCoop || map == kMapBarn) {
        entry = 0;
    } else {
        return;
    }
    if (CTaskBG* task = CTaskBG::GetInstance()) {
        task->SetBgAnimFrame(entry, 0.0f);
        task->SetBgAnimPlaying(entry, true);
    }
}

void MapScene::SetScenerySwitch(int32_t n, bool on)
{
    if (auto* manager = dynamic_cast<FarmMainMapManager*>(MapManager::GetInstance())) {
        if (on) {
            manager->SetMapProp(n, 0);
        } else {
            manager->ClearMapProp(n, 0);
        }
        return;
    }
    FarmMainData* data = GetFarmMainData();
    if (data == nullptr) {
        return;
    }
    if (on) {
        data->scenery.Set(n, 0);
    } else {
        data->scenery.Clear(n, 0);
    }
}

void MapScene::DeleteEventSprite()
{
    const int32_t bg = GetBackgroundId();
    if (!IsHouseBg(bg) && bg != kEventSpriteBg) {
        return;
    }
    CTaskBG* task = CTaskBG::GetInstance();
    if (CBgModel* model = task != nullptr ? task->GetBgModel() : nullptr) {
        model->StopEventAnimation();
    }
}

void MapScene::OpenWrappingSelect() { SetRequestCode(kRequestSubScene); }

void MapScene::SaveGame()
{
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) {
        game->SaveToSlot(kAutoSaveSlot);
    }
    SetRequestCode(kRequestSave);
}

void MapScene::WaitTaskEnd(int32_t id)
{
    Waits().taskEnd = id;
    SetRequestCode(kRequestTaskEnd);
}

void MapScene::WaitTaskResult(int32_t id)
{
    Waits().taskResult = id;
    SetRequestCode(kRequestTaskResult);
}

void MapScene::WaitFireworks() { SetRequestCode(kRequestFireworks); }

void MapScene::UpdateServiceWait()
{
    bool done = false;
    switch (GetRequestCode()) {
    case kRequestFadeOut:
    case kRequestFadeIn: {
        ServiceWaits& w = Waits();
        done = !HardwareFade::Step(w.fade);
        if (done && GetRequestCode() == kRequestFadeOut) {
            // The picture is gone: the display is filled until a fade in.
            RegisterBlock& r = w.registers;
            w.displayOff = true;
            r.Set16(kRegDisplayControl, static_cast<uint16_t>(r.Get16(kRegDisplayControl) & ~kLayerBits));
            r.Set16(kRegBlendControl, static_cast<uint16_t>(r.Get16(kRegBlendControl) & ~kBlendEffectBits));
            r.Set16(kRegMosaic, 0);
        }
        break;
    }
    case kRequestSubScene:
        done = true;
        break;
    case kRequestSave: {
        const CTaskMainGame* game = CTaskMainGame::GetInstance();
        done = game == nullptr || game->GetSaveStatus() == CTaskMainGame::kSaveDone;
        break;
    }
    case kRequestTaskEnd:
        done = !pel::CTaskMng::ExistsTask(Waits().taskEnd);
        break;
    case kRequestTaskResult: {
        // The id comes from the script, so the task may be of any kind;
        // one that reports nothing keeps the script waiting.
        auto* helper = dynamic_cast<pel::CScriptHelperTask*>(pel::CTaskMng::FindTask(Waits().taskResult));
        done = helper != nullptr && helper->IsFinished();
        break;
    }
    case kRequestFireworks: {
        const CObjFireWorksMng* fireworks = CObjFireWorksMng::GetInstance();
        done = fireworks == nullptr || !fireworks->IsRocketRunning();
        break;
    }
    default:
        break;
    }
    if (done) {
        SetRequestCode(kRequestScript);
    }
}

} // namespace FARMMAIN::MAP
