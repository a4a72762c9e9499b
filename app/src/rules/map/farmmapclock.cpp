// The farm map manager's frame: the clock tick, hour triggers, objects, moles and time skips.
#include <vector>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/ctaskmaingame.h"
#include "game/scenes/hud/cmainscene.h"
#include "game/talk/cadvscene.h"
#include "rules/map/boyobject.h"
#include "rules/map/farmmapmanager.h"
#include "rules/map/mapscene.h"
#include "rules/state/farmmaindata.h"
#include "rules/state/fishing.h"
#include "sys/sound/soundids.h"

namespace FARMMAIN::MAP {

namespace {

constexpr int32_t kBallIndex = 89;
constexpr int32_t kMinutesPerDay = 24 * 60;
constexpr uint8_t kMoleWaitFrames = 240;
constexpr int32_t kMorningScript = 1447;
constexpr int32_t kMorningQueue = 2;
constexpr float kMorningFadeSeconds = 1.0f;

// The objects that keep moving while time is skipped: list A every frame,
// list B every minute.
constexpr int32_t kSkipListA[] = {28, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57};

// Gives 39 indexes: 0, 28, 46 to 58 and 60 to 83, leaving out 59. List A's indexes are all in here
// too, so those objects get their last update of each skipped minute from this list, with
// minutePassed set.
std::vector<int32_t> SkipListB()
{
    std::vector<int32_t> list = {0, 28};
    for (int32_t i = 46; i <= 58; ++i) {
        list.push_back(i);
    }
    for (int32_t i = 60; i <= 83; ++i) {
        list.push_back(i);
    }
    return list;
}

// Adds fatigue to the active 3-D player's body; none without one.
bool SpendFatigue(int32_t fatigue, bool& spent)
{
    CPlayer* player = GetActivePlayer();
    if (player == nullptr) {
        return false;
    }
    spent = player->SpendStamina(0, fatigue);
    return true;
}

} // namespace

bool FarmMainMapManager_Implement::TickFrame() { return m_clock.Step(*m_calendar); }

// Runs one frame in a fixed order: a requested ball removal, the background, the clock with its
// hour triggers, the objects, the weather, the moles, then the music. Objects are stepped after
// the triggers of the same minute. Freezing or an event lock holds the clock here, but the other
// steps still run.
void FarmMainMapManager_Implement::Update(const MapObjectContext* context)
{
    const int32_t fatigueBefore = m_data->player.GetFatiguePercent();
    if (m_ballRemoval) {
        // RequestBallRemoval only sets this flag, so an object that asks for it during its own
        // step does not change the table in the middle of StepObjects; the deletion waits for the
        // next frame.
        m_ballRemoval = false;
        DeleteObject(kBallIndex);
        m_data->player.ClearFlagB();
    }
    m_bg->Update();

    const bool timeless = IsTimeless();
    bool minutePassed = false;
    // TickFrame has to stay last: the short circuit keeps the frame count from moving while one of
    // the other conditions holds the clock.
    if (!m_frozen && m_data->eventLock == 0 && !timeless && TickFrame()) {
        RunHourTriggers();
        minutePassed = true;
    }

    StepObjects({context != nullptr ? context->keys : nullptr, minutePassed}, timeless);
    if (m_weather != nullptr) {
        m_weather->Step();
    }
    RunMoles();

    if (m_data->player.GetFatiguePercent() != fatigueBefore && IsAreaMusicPlaying() && !IsEventPending()) {
        UpdateAreaMusic();
    }
}

// Update calls this when a minute has passed, so a full hour fires once. SkipTime does not call
// it: hours skipped over cost no fatigue and bring neither the bell nor the morning script. A
// player active from midnight through six is charged 3 + 4 + 4 + 10 = 21 fatigue in all.
void FarmMainMapManager_Implement::RunHourTriggers()
{
    if (m_calendar->minute != 0) {
        return;
    }
    bool spent = false;
    switch (m_calendar->hour) {
    case 0: SpendFatigue(3, spent); break;
    case 2:
    case 4: SpendFatigue(4, spent); break;
    case 6:
        // The script needs a player and a false answer from SpendStamina; without a player
        // SpendFatigue returns false and nothing is shown.
        if (SpendFatigue(10, spent) && !spent) {
            if (CTaskMainGame* main = CTaskMainGame::GetInstance()) {
                main->FadeOutBgm(kMorningFadeSeconds);
            }
            ShowMessage({kMorningScript, 0}, kMorningQueue);
        }
        break;
    case 20:
        if (m_scene != nullptr) {
            m_scene->PlaySe(0, SE_BELL);
        }
        UpdateAreaMusic();
        break;
    default: break;
    }
}

// Objects under event control are stepped on timeless maps too; the others pause there unless they
// are on the map shown. The map id is read once before the loop, so an object that changes the map
// does not alter the test for those after it.
void FarmMainMapManager_Implement::StepObjects(const MapObjectContext& context, bool timeless)
{
    const int32_t current = m_bg->GetMapId();
    for (int32_t i = 0; i < kObjectCount; ++i) {
        // Read afresh: an object's step may change the table.
        MapObject* object = GetObject(i);
        if (object == nullptr) {
            continue;
        }
        if (object->IsEventControlled()) {
            object->UpdateEventControlled(&context);
        } else if (!timeless || object->GetMapId() == current) {
            object->Update(&context);
        }
    }
}

// Takes active slots through rising, waiting and sinking, and frees a slot whose mole is gone.
// Queued slots are left alone. Update calls this whether or not the clock moves, so moles go on
// while time stands still.
void FarmMainMapManager_Implement::RunMoles()
{
    CObjMng* objects = CObjMng::GetInstance();
    for (int32_t i = 0; i < kMoleSlotCount; ++i) {
        MoleSlot& slot = m_moles[static_cast<std::size_t>(i)];
        if (slot.state != MoleSlot::kActive) {
            continue;
        }
        CObjMole* mole = objects != nullptr ? objects->GetMole(i) : nullptr;
        if (mole == nullptr) {
            slot.state = MoleSlot::kFree;
            continue;
        }
        switch (slot.phase) {
        case MoleSlot::kRising:
            if (!mole->IsMotionPlaying(0)) {
                slot.phase = MoleSlot::kWaiting;
                slot.countdown = kMoleWaitFrames;
                mole->ChangeState(CObjMole::kStop);
            }
            break;
        case MoleSlot::kWaiting:
            // With 240 set in one frame, counting starts in the next and reaches 0 on the 240th
            // waiting frame.
            if (--slot.countdown == 0) {
                slot.phase = MoleSlot::kSinking;
                mole->ChangeState(CObjMole::kDigDown);
            }
            break;
        case MoleSlot::kSinking:
            if (!mole->IsMotionPlaying(1) && !mole->IsMotionPlaying(2)) {
                slot.state = MoleSlot::kFree;
                mole->ChangeState(CObjMole::kStop);
            }
            break;
        default: break;
        }
    }
}

// Plays the clock forward minute by minute instead of setting the time, so the listed objects live
// through the minutes between. From 22:30 to 6:00 that is 90 + 360 = 450 minutes; a target equal
// to the present time takes 1440. A target out of range changes nothing.
void FarmMainMapManager_Implement::SkipTime(const ClockTime& target, bool refresh)
{
    if (target.hour < 0 || target.hour > 23 || target.minute < 0 || target.minute > 59) {
        return;
    }
    const bool wasFrozen = m_frozen;
    if (wasFrozen) {
        Unfreeze();
    }
    if (refresh) {
        for (int32_t i = 0; i < kObjectCount; ++i) {
            if (MapObject* object = GetObject(i)) {
                object->ReleaseDisplay();
            }
        }
    }

    // Both lists are settled before the first step: an object spawned into an empty index during
    // the skip is not stepped by it.
    std::vector<int32_t> listA;
    for (int32_t i : kSkipListA) {
        if (GetObject(i) != nullptr) {
            listA.push_back(i);
        }
    }
    std::vector<int32_t> listB;
    for (int32_t i : SkipListB()) {
        if (GetObject(i) != nullptr) {
            listB.push_back(i);
        }
    }
    const auto step = [this](const std::vector<int32_t>& list, bool minutePassed) {
        const MapObjectContext context{nullptr, minutePassed};
        for (int32_t i : list) {
            // An object deleted by an earlier step is skipped.
            if (MapObject* object = GetObject(i)) {
                object->SetFastForward(true);
                object->Update(&context);
                object->SetFastForward(false);
            }
        }
    };

    // Each time of the day comes once within a day, so the target is met
    // at the latest after a whole day (also when it is the time shown).
    for (int32_t minutes = 0; minutes < kMinutesPerDay; ++minutes) {
        // Goes on from the frames already counted, so the part of the minute that has passed is
        // not played again. From frame 0, list A gets kFramesPerMinute - 1 updates here and one
        // more with list B below.
        while (m_clock.GetFrameCount() < CalendarClock::kFramesPerMinute - 1) {
            m_clock.SetFrameCount(m_clock.GetFrameCount() + 1);
            step(listA, false);
        }
        m_clock.SetFrameCount(0);
        // Added before the step, so the objects see the new time, and before the comparison, which
        // is why a target equal to the start is not met at once.
        m_calendar->AddMinute();
        step(listB, true);
        if (m_calendar->hour == target.hour && m_calendar->minute == target.minute) {
            break;
        }
    }

    if (refresh) {
        for (int32_t i = 0; i < kObjectCount; ++i) {
            if (MapObject* object = GetObject(i)) {
                object->RefreshDisplay();
            }
        }
    }
    if (wasFrozen) {
        Freeze();
    }
    if (!IsTimeless()) {
        SetTimeBand(m_calendar->hour, m_calendar->minute, false);
    }
    if (auto* boy = dynamic_cast<BoyObject*>(GetObject(0))) {
        boy->Dismount();
    }
    if (IsAreaMusicPlaying() && !IsEventPending()) {
        UpdateAreaMusic();
    }
    if (CTaskBG* task = CTaskBG::GetInstance()) {
        if (CBgModel* model = task->GetBgModel()) {
            model->SetClock(m_calendar->hour, m_calendar->minute);
        }
    }
}

// The reload uses the stored band and level. The forced call then works out both from the calendar
// and marks the palette even if neither has changed; on a timeless map the stored values stay.
void FarmMainMapManager_Implement::ApplyTimeOfDay()
{
    m_bg->Reload(m_timeBand, m_level, kMaxLevel - m_level != 0);
    if (!IsTimeless()) {
        SetTimeBand(m_calendar->hour, m_calendar->minute, true);
    }
}

void FarmMainMapManager_Implement::SetTimeBand(int32_t hour, int32_t minute, bool force)
{
    const int32_t band = TimeBandOf(hour);
    if (band != m_timeBand || force) {
        m_timeBand = band;
        m_bg->MarkPaletteRefresh();
        // Carries a change of band through the level test below, even if the level is the same
        // number. From 17:59 to 18:00 the band goes from 1 to 2 and both are stored.
        force = true;
    }
    const uint8_t level = TimeOfDayTable::Lookup(hour, minute, m_calendar->GetDisplaySeason(), band);
    if (level != m_level || force) {
        m_level = level;
        m_bg->MarkPaletteRefresh();
    }
}

void FarmMainMapManager_Implement::Freeze()
{
    m_frozen = true;
    if (CMainScene* hud = CMainScene::GetInstance()) {
        hud->Hide();
    }
    for (int32_t i = 0; i < kObjectCount; ++i) {
        if (MapObject* object = GetObject(i)) {
            object->BeginEventControl();
        }
    }
    if (CAdvScene* conversation = CAdvScene::GetInstance()) {
        conversation->ClearPendingText();
    }
}

void FarmMainMapManager_Implement::Unfreeze()
{
    m_frozen = false;
    if (CMainScene* hud = CMainScene::GetInstance()) {
        hud->Show();
    }
    // Under a time stop the event keeps everyone but the player.
    const int32_t last = m_data->eventLock != 0 ? 0 : kObjectCount - 1;
    // With an event lock `last` is 0 and the loop visits index 0 alone. Update still holds the
    // clock through eventLock, although m_frozen is now false.
    for (int32_t i = 0; i <= last; ++i) {
        if (MapObject* object = GetObject(i)) {
            object->EndEventControl();
        }
    }
}

void FarmMainMapManager_Implement::StopEventMoves()
{
    for (int32_t i = 0; i < kObjectCount; ++i) {
        if (MapObject* object = GetObject(i)) {
            object->StopEventMove();
        }
    }
}

// A script that comes during a trip is dropped, not kept for later. QueueEventScript makes no such
// test.
void FarmMainMapManager_Implement::ShowMessage(const ScriptQueueEntry& script, int32_t queue)
{
    // A trip runs its own scripts: none of the manager's cut in.
    const CPlayer* player = GetActivePlayer();
    if (player != nullptr && player->IsTravelActionRunning()) {
        return;
    }
    QueueEventScript(script, queue);
}

void FarmMainMapManager_Implement::QueueEventScript(const ScriptQueueEntry& script, int32_t queue)
{
    if (queue < 0 || queue >= FarmMain::kScriptQueueCount || m_scene == nullptr) {
        return;
    }
    m_scene->QueueScript(script, queue);
}

} // namespace FARMMAIN::MAP
