// The field scene's waits and presentation services: what each request
// code waits for, sound, the screen fade, the map's background and the
// hand-overs to the 3-D screens.
#include <cstdint>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/cobjfireworksmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "game/scenes/hud/cautosavingscene.h"
#include "game/talk/cadvscene.h"
#include "render/fade/ctaskfade.h"
#include "rules/map/farmmainmapmanager.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/map/mapscenebody.h"
#include "rules/runtime/handheld.h"
#include "rules/runtime/hardwarefade.h"
#include "rules/runtime/registerblock.h"
#include "rules/scenes/wrappingselect.h"
#include "rules/state/farmmaindata.h"
#include "storage/savefile/cwinsave.h"
#include "storage/script/cscripthelpertask.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/gamesound.h"
#include "sys/task/ctaskmng.h"

namespace FARMMAIN::MAP {

namespace {

// Ids up to 100 are silent, and 0x3FFFF (262143) is the last id that gets mapped. Anything above
// it is taken as a sound id already.
constexpr int32_t kLastSilentSe = 100;
constexpr int32_t kFirstShiftedSe = 197;
constexpr int32_t kLastMappedSe = 0x3FFFF;
constexpr int32_t kSeBase = 262043;
constexpr int kSeCategory = 1;

// Indexed by a fade's speed, 0 to 2, each step about half the one before. Entries have to fit
// int16_t, because ScreenFade narrows them to that type.
constexpr int32_t kFadeSpeeds[] = {4370, 2185, 1092};

// Display control bits 8..11 show background layers 0..3; a fade in shows
// layers 1 to 3 again.
constexpr uint16_t kLayerBits = 0x0F00;
constexpr uint16_t kFadeInLayers = 0x0E00;
// The two bits form one field, so it has to be cleared before a new effect is set. ORing brighten
// (0x80) over darken (0xC0) would leave darken.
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
// Negative runs the animation in reverse, at three times the forward rate.
constexpr float kDoorBackwards = -3.0f;

constexpr int32_t kMapFarm = 2;
constexpr int32_t kMapCoop = 18;
constexpr int32_t kMapBarn = 38;

constexpr int32_t kAutoSaveSlot = 0;
constexpr int32_t kWrappingReturnKind = 22;

// The prompt's answers and the buttons that give them.
constexpr int kAnswerBButton = 11;
constexpr int kAnswerAButton = 10;
constexpr int32_t kAnswerB = 4;
constexpr int32_t kAnswerA = 5;

// Without the resident screen fade there is no fade to wait for.
bool IsScreenFadeDone()
{
    const pel::CTaskFade* fade = pel::CTaskFade::GetInstance();
    return fade == nullptr || fade->IsDone();
}

// Without a conversation scene there is nothing to wait for.
bool IsConversationIdle()
{
    const CAdvScene* scene = CAdvScene::GetInstance();
    return scene == nullptr || scene->IsReady();
}

bool IsHouseBg(int32_t bg) { return bg >= kFirstHouseBg && bg <= kLastHouseBg; }

} // namespace

// Maps a script's effect number to a sound id. 101 gives 262144; from 197 on the offset is three
// lower, so 197 gives 262237. 262144 and above come back unchanged, and 100 or less gives
// kNoSeSound, which callers have to test before playing.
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
        game->SetBgm(song);
    }
}

void MapScene::PlaySe(int32_t /*kind*/, int32_t id)
{
    const int32_t sound = GetSeSoundId(id);
    if (sound != kNoSeSound) {
        ::PlaySe(static_cast<uint32_t>(sound), kSeCategory, 0);
    }
}

// Starts the resident screen fade and the hardware fade together, whichever of them exist, and
// leaves the matching wait in `request`. Type and speed are checked first, so a bad value returns
// with the flags, registers and request untouched and the script does not start waiting.
void MapScene::Implement::ScreenFade(int32_t type, int32_t speed, bool out, bool refresh)
{
    int32_t mode = HardwareFade::kModeNone;
    bool mosaic = false;
    switch (type) {
    case 0: mode = HardwareFade::kModeBlack; break;
    case 1: mode = HardwareFade::kModeWhite; break;
    case 2: mode = HardwareFade::kModeBlack; mosaic = true; break;
    case 3: mode = HardwareFade::kModeWhite; mosaic = true; break;
    // Mosaic alone keeps kModeNone: the fill is then not black, and a fade in takes the darken
    // effect, since only white selects brighten.
    case 4: mosaic = true; break;
    default: return;
    }
    if (speed < 0 || speed > 2) {
        return;
    }
    const auto step = static_cast<int16_t>(kFadeSpeeds[speed]);
    pel::CTaskFade* screenFade = pel::CTaskFade::GetInstance();
    if (out) {
        if (screenFade != nullptr) {
            screenFade->StartTransitionOut(type, speed);
        }
        if (fade != nullptr) {
            HardwareFade::StartFadeOut(fade->GetState(), step, mode, mosaic);
        }
        request = kRequestFadeOut;
    } else {
        if (screenFade != nullptr) {
            screenFade->StartTransitionIn(type, speed);
        }
        // Only a fade in looks at `refresh`; a fade out ignores it.
        if (refresh) {
            owner.RefreshTimeOfDay();
        }
        if (fade != nullptr) {
            HardwareFade::StartFadeIn(fade->GetState(), step, mode, mosaic);
        }
        request = kRequestFadeIn;
        // Layer 0's bit is left as it stands. After a finished fade out has cleared all four bits,
        // this gives 0x0E00 in that field, so layer 0 stays hidden until something else sets bit
        // 8.
        registers.Set16(kRegDisplayControl, static_cast<uint16_t>(registers.Get16(kRegDisplayControl) | kFadeInLayers));
        const uint16_t blend = mode == HardwareFade::kModeWhite ? kBlendBrighten : kBlendDarken;
        registers.Set16(kRegBlendControl,
                        static_cast<uint16_t>((registers.Get16(kRegBlendControl) & ~kBlendEffectBits) | blend));
    }
    // Cleared for a fade out too, because the picture is still visible while it runs.
    // HandleRequest sets it once the screen fade is done.
    displayOff = false;
    // Remembers the colour for the time the display is off: true for types 0 and 2, false for
    // white and for mosaic alone.
    fillBlack = mode == HardwareFade::kModeBlack;
}

void MapScene::ScreenFade(int32_t type, int32_t speed, bool out, bool refresh)
{
    m_impl->ScreenFade(type, speed, out, refresh);
}

void MapScene::RefreshTimeOfDay()
{
    if (FarmMainMapManager_Implement* manager = GetMapManager()) {
        manager->ApplyTimeOfDay();
    }
}

bool MapScene::IsDisplayOff() const { return m_impl->displayOff; }

bool MapScene::IsFillBlack() const { return m_impl->fillBlack; }

uint16_t MapScene::GetFadeRegister(uint32_t offset) const { return m_impl->registers.Get16(offset); }

std::size_t MapScene::GetPendingTransferCount() const { return m_impl->transfers.Size(); }

// A map manager, when there is one, handles the door alone. Otherwise the background id picks the
// animation entry: 0 for the farm in either look, 3 for houses 41 to 43. Other backgrounds have no
// door here and nothing happens.
void MapScene::PlayDoorAnimation(bool forwards)
{
    if (FarmMainMapManager_Implement* manager = GetMapManager()) {
        if (forwards) {
            manager->PlayBgAnimation();
        } else {
            manager->ReverseBgAnimation();
        }
        return;
    }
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

// Unlike the door animation, the fallback goes by map id, not background id: map 2 uses entry 1,
// maps 18 and 38 use entry 0, and other maps do nothing.
void MapScene::RestartBgAnimation()
{
    if (FarmMainMapManager_Implement* manager = GetMapManager()) {
        manager->RestartBgAnimation();
        return;
    }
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
        // Rewinds before playing, so the animation starts from its first frame even if it had
        // stopped part way.
        task->SetBgAnimFrame(entry, 0.0f);
        task->SetBgAnimPlaying(entry, true);
    }
}

void MapScene::SetScenerySwitch(int32_t n, bool on)
{
    // The cast gives null both when there is no manager and when it is of another class. In either
    // case the switch is written straight into the saved scenery state instead.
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

void MapScene::TurnOffTv()
{
    if (FarmMainMapManager_Implement* manager = GetMapManager()) {
        manager->TurnOffTv();
        return;
    }
    const int32_t bg = GetBackgroundId();
    // Without a map manager, only the house backgrounds 41 to 43 and background 55 are acted on;
    // on others the model's event animation is left running.
    if (!IsHouseBg(bg) && bg != kEventSpriteBg) {
        return;
    }
    CTaskBG* task = CTaskBG::GetInstance();
    if (CBgModel* model = task != nullptr ? task->GetBgModel() : nullptr) {
        model->StopEventAnimation();
    }
}

void MapScene::OpenWrappingSelect()
{
    Implement& s = *m_impl;
    MapSceneStart back;
    back.kind = kWrappingReturnKind;
    // The inner generator carries the way back: it holds this scene's data and a start of kind 22,
    // and the wrapping scene's generator owns it. HandleRequest ends kRequestSubScene the first
    // time it sees it, without a further test.
    s.pending = std::make_unique<WrappingSelect::CustomGenerator>(std::make_unique<CustomGenerator>(s.data, back), s.data);
    s.request = kRequestSubScene;
}

// The save wait is set whether the save started, was refused or had no game to run it. A refusal
// therefore does not stop the script: it goes on as soon as the save writer is not busy.
void MapScene::SaveGame()
{
    // A refused automatic save is said as the diary says a refused save:
    // the mark shows the failure, where a silent refusal would leave the
    // player believing the day was kept.
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    if (game != nullptr && !game->SaveToSlot(kAutoSaveSlot)) {
        if (CAutoSavingScene* mark = CAutoSavingScene::GetInstance()) mark->ShowRefused();
    }
    SetRequestCode(kRequestSave);
}

// The wait ends when the task manager no longer knows the id, so an id that is already gone ends
// it at the first check.
void MapScene::WaitTaskEnd(int32_t id)
{
    m_impl->awaitedTaskA = id;
    SetRequestCode(kRequestTaskEnd);
}

// Kept apart from the id of WaitTaskEnd because a missing task means the opposite here: the script
// goes on waiting until a helper task with this id exists and reports that it is finished.
void MapScene::WaitTaskResult(int32_t id)
{
    m_impl->awaitedTaskB = id;
    SetRequestCode(kRequestTaskResult);
}

void MapScene::WaitFireworks() { SetRequestCode(kRequestFireworks); }

// B before A: an answer both ways takes B.
void MapScene::Implement::UpdateAnswerWait()
{
    const CAdvScene* scene = CAdvScene::GetInstance();
    if (scene == nullptr) {
        // No conversation to answer: the wait ends unanswered, as the
        // other waits end without their seam.
        request = kRequestScript;
        return;
    }
    // An answer counts only if the conversation accepts it and its button is triggered at this
    // check; otherwise the request stays and is tried again. The value is pushed before the script
    // is resumed, so the script finds it there: 4 for B, 5 for A.
    if (scene->IsAnswerB() && pel::IsButtonTrigger(kAnswerBButton)) {
        PushToScript(kAnswerB);
        request = kRequestScript;
    } else if (scene->IsAnswerA() && pel::IsButtonTrigger(kAnswerAButton)) {
        PushToScript(kAnswerA);
        request = kRequestScript;
    }
}

// Handles one request per call. kRequestScript runs the script, which may leave a new request
// behind; the other codes test their condition and, once it holds, switch back to kRequestScript.
// The script thus resumes on the next call, not in the one that ended the wait.
void MapScene::Implement::HandleRequest()
{
    bool done = false;
    switch (request) {
    case kRequestScript:
        RunScript();
        return;
    case kRequestOpenMessage:
    case kRequestPrintMessage:
        done = IsConversationIdle();
        break;
    case kRequestCloseMessage:
        // The window is destroyed only after the conversation has come to rest, and the script
        // resumes after that.
        if (IsConversationIdle()) {
            MessageWindow::Destroy(window);
            done = true;
        }
        break;
    case kRequestPrintForAnswer:
        UpdateAnswerWait();
        return;
    case kRequestFadeOut:
        if (IsScreenFadeDone()) {
            // The picture is gone: the display is filled until a fade in.
            displayOff = true;
            // Resets what the fade used: all four layer bits, the blend effect and the mosaic. The
            // other bits are kept, so a display control of 0x1F40 becomes 0x1040.
            registers.Set16(kRegDisplayControl, static_cast<uint16_t>(registers.Get16(kRegDisplayControl) & ~kLayerBits));
            registers.Set16(kRegBlendControl, static_cast<uint16_t>(registers.Get16(kRegBlendControl) & ~kBlendEffectBits));
            registers.Set16(kRegMosaic, 0);
            done = true;
        }
        break;
    case kRequestFadeIn:
        done = IsScreenFadeDone();
        break;
    case kRequestChoice:
        // Any state other than waiting ends the request, and the choice is pushed first so that
        // the resumed script can read it.
        if (MessageWindow::GetState(window) != MessageWindow::kWaitingChoice) {
            PushToScript(MessageWindow::GetChoice(window));
            done = true;
        }
        break;
    case kRequestWaitFrames:
        // Counts down before comparing, so 1 ends at the first check and 3 at the third. The
        // counter has to be at least 1 when the wait begins, since 0 would step past the end
        // value.
        done = --counter == 0;
        break;
    case kRequestObjectWalk:
        // `waitObject` is shared with the action motion wait below, so one object can be waited
        // for at a time.
        done = owner.IsObjectWalkDone(waitObject);
        break;
    case kRequestScroll:
        // Both have to hold: the script stays held while the field camera still moves, even if the
        // scroll itself has ended.
        done = owner.IsScrollDone() && IsFieldCameraAtRest();
        break;
    case kRequestSubScene:
        done = true;
        break;
    case kRequestPlayerAction: {
        const CPlayer* player = GetActivePlayer();
        done = player == nullptr || player->IsInEventStandby();
        break;
    }
    case kRequestHillTop:
        done = !owner.HasTopHillSprites();
        break;
    case kRequestTopHillAnimation:
        done = owner.IsTopHillAnimationDone();
        break;
    case kRequestHandheldSound:
        // Watches the first handheld sound player only; sounds on other players do not hold the
        // script.
        done = !SoundIsPlaying(soundPlayers[0]);
        break;
    case kRequestEventPhase: {
        const CTaskMainGame* game = CTaskMainGame::GetInstance();
        done = game == nullptr || !game->IsInEventPhase();
        break;
    }
    case kRequestSave: {
        pel::CWinSave* save = pel::GetWinSave();
        done = save == nullptr || !pel::IsSaveBusy(save->GetWriteStatus());
        break;
    }
    case kRequestTaskEnd:
        done = !pel::CTaskMng::ExistsTask(awaitedTaskA);
        break;
    case kRequestTaskResult: {
        // The id comes from the script, so the task may be of any kind;
        // one that reports nothing keeps the script waiting.
        auto* helper = dynamic_cast<pel::CScriptHelperTask*>(pel::CTaskMng::FindTask(awaitedTaskB));
        done = helper != nullptr && helper->IsFinished();
        break;
    }
    case kRequestFireworks: {
        const CObjFireWorksMng* fireworks = CObjFireWorksMng::GetInstance();
        done = fireworks == nullptr || !fireworks->IsRocketRunning();
        break;
    }
    case kRequestActionMotion:
        done = owner.IsObjectActionDone(waitObject);
        break;
    // An unknown code leaves `done` false, so the request stays as it is and the script does not
    // resume.
    default:
        break;
    }
    if (done) {
        request = kRequestScript;
    }
}

} // namespace FARMMAIN::MAP
