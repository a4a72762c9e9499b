// The area music and the time-of-day light of the field.

#include <algorithm>
#include <array>

#include "game/field/cbgmodel.h"
#include "game/field/cobjmng.h"
#include "game/field/ctaskbg.h"
#include "game/field/fieldmap.h"
#include "game/field/maingame/cmaingametask.h"
#include "game/field/skymodels.h"
#include "geom/mathkit.h"
#include "render/model/canimation.h"
#include "render/model/cappmodel.h"
#include "render/post/cshadowmap.h"
#include "rules/state/farmmaindata.h"
#include "storage/arc/carcmng.h"
#include "storage/playdata/playdatalinks.h"
#include "storage/script/scriptglobals.h"
#include "sys/base/log.h"
#include "sys/sound/gamesound.h"

namespace {

// Plain pointer to the task the music hooks answer for. The hooks capture nothing and go through
// it, so the task must call LinkAreaMusic(false) before it is destroyed.
CMainGameTask* g_musicTask = nullptr;

constexpr int kHoursPerDay = 24;
constexpr int kNewYearFrames = 1201;

bool IsCaveStage(int32_t s) { return (s >= 56 && s <= 61) || (s >= 67 && s <= 70); }

bool UsesFarmTunes(int32_t s)
{
    return s == 0 || s == 1 || (s >= 10 && s <= 17) || (s >= 36 && s <= 43) || s == 53 || s == 71 ||
           (s >= 77 && s <= 80) || (s >= 86 && s <= 92);
}

bool UsesOwnAreaTune(int32_t s)
{
    return s == 8 || s == 9 || s == 27 || s == 28 || s == 54 || s == 75 || s == 84;
}

// The clear row and the row of every other weather.
constexpr std::array<std::array<float, kHoursPerDay>, 2> kShadowLevels = {{
    {1.0f, 0.883f, 0.766f, 0.649f, 0.532f, 0.415f, 0.3f, 0.2667f, 0.2334f, 0.2f, 0.1668f, 0.1335f,
     0.1f, 0.08f, 0.06f, 0.04f, 0.02f, 0.0f, 0.3f, 0.6f, 0.68f, 0.76f, 0.84f, 0.92f},
    {1.0f, 0.9666f, 0.9333f, 0.9f, 0.8666f, 0.8333f, 0.8f, 0.7833f, 0.7666f, 0.75f, 0.7333f, 0.7166f,
     0.7f, 0.7214f, 0.7428f, 0.7643f, 0.7857f, 0.8071f, 0.8286f, 0.8571f, 0.8857f, 0.9143f, 0.9428f, 0.9714f},
}};

// Start points of the four quarters of the day from 00:00; each blends
// into the next one.
const std::array<Eigen::Vector3f, 4>& QuarterPoints()
{
    static const std::array<Eigen::Vector3f, 4> points = {
        Eigen::Vector3f(200, 500, 0), Eigen::Vector3f(200, 500, 300), Eigen::Vector3f(100, 500, 300),
        Eigen::Vector3f(-400, 500, 300)};
    return points;
}

// The remainder keeps the sign of the hour, so a day is added and wrapped again: -1 becomes 23, 24
// becomes 0.
int WrapHour(int hour) { return ((hour % kHoursPerDay) + kHoursPerDay) % kHoursPerDay; }

// An index outside the table, or a table not loaded yet, gives zero, which means a black tint.
Eigen::Vector4f Entry(const CMainGameTask::ColorTable& table, int index)
{
    return index >= 0 && static_cast<size_t>(index) < table.size() ? table[static_cast<size_t>(index)]
                                                                   : Eigen::Vector4f::Zero();
}

} // namespace

// Picks the tune by priority: caves, then weather, then place, a record in the house, hour, and
// season. Without a game state it falls back to weather 0, a default calendar and no record.
int32_t CMainGameTask::SelectAreaBgm() const
{
    const int32_t s = pel::ScriptGlobalVars[2];
    if (IsCaveStage(s)) return 45;
    const int32_t weather = m_gameState != nullptr ? m_gameState->weatherToday : 0;
    const FARMMAIN::CalendarRecord clock = m_gameState != nullptr ? m_gameState->calendar : FARMMAIN::CalendarRecord{};
    const FARMMAIN::RecordSlot* record = m_gameState != nullptr ? m_gameState->farm.house.GetRecordShelf() : nullptr;
    const bool farmSide = UsesFarmTunes(s);
    const bool recordOn = farmSide && record != nullptr && record->HasRecord();
    // A record beats the tune of weather 1, but weathers 3 and 4 beat the record.
    if (weather == 1) return recordOn ? record->GetSoundId() : 12;
    if (weather == 3 || weather == 4) return 13;
    // Day runs from 6:00 to 19:59 here, while UpdateLighting switches to night at 18:00.
    const bool day = clock.hour >= 6 && clock.hour <= 19;
    if (!farmSide) {
        if (UsesOwnAreaTune(s)) return 14;
        return day ? 15 : 16;
    }
    if (recordOn) return record->GetSoundId();
    if (!day) return 16;
    // Counts days with four seasons of 30 days a year and reduces them to a seven-day week. With
    // yearLow 0, season 0 and day 1: (6 * 4 + 0) * 30 + 1 = 721, and 721 % 7 = 0, so the tune is
    // 52 plus the display season.
    int64_t w = (static_cast<int64_t>(clock.yearLow + 6) * 4 + clock.season) * 30 + clock.day;
    if (w > 6) w %= 7;
    const int32_t season = std::clamp(clock.GetDisplaySeason(), 0, 3);
    if (w == 0 || w == 6 || clock.GetSeasonDay().HasCalendarEvent()) return 52 + season;
    return 3 + season;
}

// The same id is left playing, so a move between areas that share a tune does not restart it. The
// id is remembered whatever PlayBgm returns, so a repeat call does not try again.
void CMainGameTask::SetBgm(int32_t id)
{
    if (id == m_musicId) return;
    if (m_musicHandle != 0) StopSound(m_musicHandle, 0.5f);
    m_musicHandle = 0;
    m_musicId = id;
    m_musicHandle = PlayBgm(id);
}

// Unlike SetBgm it plays the same id again and replaces the handle without stopping the old sound.
// The hook set in LinkAreaMusic uses it.
void CMainGameTask::StartBgm(int32_t id)
{
    m_musicId = id;
    m_musicHandle = PlayBgm(id);
}

// The last task linked owns the hooks. Unlinking a task that no longer owns them does nothing, so
// a new task may link before the old one unlinks.
void CMainGameTask::LinkAreaMusic(bool on)
{
    pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    if (!on) {
        if (g_musicTask == this) {
            g_musicTask = nullptr;
            links.getAreaMusic = nullptr;
            SetMainGameBgmHook(nullptr);
        }
        return;
    }
    g_musicTask = this;
    links.getAreaMusic = [](uint32_t* handle, bool* weatherOrNight) {
        if (g_musicTask == nullptr) return false;
        if (handle != nullptr) *handle = g_musicTask->GetMusicHandle();
        if (weatherOrNight != nullptr) *weatherOrNight = IsWeatherOrNightBgm(g_musicTask->GetMusicId());
        return true;
    };
    SetMainGameBgmHook([](int id) {
        if (g_musicTask == nullptr) return false;
        g_musicTask->StartBgm(id);
        return true;
    });
}

void CMainGameTask::UpdateLighting(int weather, int hour, float fraction, bool forceNoon)
{
    // The New-Year night's tint follows the festival's own animation; the
    // record keeps no festival state yet, so the hour tables always rule.
    hour = WrapHour(hour);
    const int32_t stage = pel::ScriptGlobalVars[2];
    // Indoor maps of group 44 follow the hour tables from 19:00 to 5:59.
    const bool indoor = IsIndoorMap() && !(GetMapGroup(stage) == 44 && (hour < 6 || hour > 18));
    Eigen::Vector4f colour;
    if (forceNoon || indoor) {
        // Fixed light from entry 12 of the clear table; the night switches of background and
        // objects are left as they were.
        colour = Entry(m_hourColors[0], 12);
    } else {
        const int next = (hour + 1) % kHoursPerDay;
        const bool night = hour >= 18 || hour < 6;
        if (CTaskBG* bg = CTaskBG::GetInstance()) bg->SetNightLight(night);
        if (CObjMng* objects = CObjMng::GetInstance()) objects->SetNight(night);
        const ColorTable& table = m_hourColors[weather <= 0 ? 0 : 1];
        const Eigen::Vector4f from = Entry(table, hour);
        // Blends this hour into the next; at 23 with fraction 0.5 the colour lies halfway between
        // entries 23 and 0.
        colour = from + (Entry(table, next) - from) * fraction;
    }
    m_tint = colour;
    CAppModel::RequestColorChange(colour.data());
}

void CMainGameTask::UpdateLightDirection(int hour, float fraction)
{
    hour = WrapHour(hour);
    Eigen::Vector3f direction;
    float level = 0.0f;
    if (IsIndoorMap()) {
        direction = Eigen::Vector3f(0, 500, 100);
        level = 0.5f;
    } else {
        // At hour 7 with fraction 0.5: quarter 1, t = 1.5 / 6 = 0.25, a quarter of the way from
        // (200, 500, 300) to (100, 500, 300). The clear row gives a level midway between 0.2667
        // and 0.2334, about 0.25. Both lookups wrap round at midnight, so nothing jumps there.
        const int quarter = hour / 6;
        const Eigen::Vector3f& start = QuarterPoints()[static_cast<size_t>(quarter)];
        const Eigen::Vector3f& end = QuarterPoints()[static_cast<size_t>((quarter + 1) % 4)];
        const float t = (static_cast<float>(hour % 6) + fraction) / 6.0f;
        Vec3Slerp(direction, start, end, t);
        const int row = m_gameState != nullptr && m_gameState->weatherToday != 0 ? 1 : 0;
        const float from = kShadowLevels[static_cast<size_t>(row)][static_cast<size_t>(hour)];
        const float to = kShadowLevels[static_cast<size_t>(row)][static_cast<size_t>((hour + 1) % kHoursPerDay)];
        level = from + (to - from) * fraction;
    }
    Vec3Normalize(direction);
    m_lightDirection = direction;
    // The field camera is the one the shadow pass builds its light from.
    m_fieldCamera.m_lightDirection = direction;
    m_shadowLevel = level;
    if (CShadowMap* shadow = CShadowMap::GetInstance()) shadow->m_strength = level;
}

bool CMainGameTask::SampleLightTable(ColorTable& table, const char* file, int first, int last)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image = arcs != nullptr ? arcs->FindEntry(file) : std::span<const uint8_t>();
    CTaskBG* bg = CTaskBG::GetInstance();
    if (!SampleLightImage(table, image, bg != nullptr ? bg->GetBgModel() : nullptr, first, last)) {
        pel::log::Line("light", "colour table \"%s\" not read; the tint stays black", file);
        return false;
    }
    return true;
}

// The table is sized and zeroed before anything can fail, so after a failure it still has its
// entries, in black. A last below first gives an empty table.
bool CMainGameTask::SampleLightImage(ColorTable& table, std::span<const uint8_t> image, pel::CModel* model, int first,
                                     int last)
{
    table.assign(last >= first ? static_cast<size_t>(last - first + 1) : 0, Eigen::Vector4f::Zero());
    if (model == nullptr) return false;
    const std::unique_ptr<pel::CAnimation> animation = ReadTimeAnimation(*model, image, "colour table");
    if (!animation) return false;
    for (int frame = first; frame <= last; ++frame) {
        Eigen::Vector4f& entry = table[static_cast<size_t>(frame - first)];
        for (size_t c = 0; c < 3; ++c) {
            float value[4] = {};
            animation->EvaluateChannel(c, static_cast<float>(frame), value);
            entry[static_cast<Eigen::Index>(c)] = value[0];
        }
        entry[3] = 0.0f;
    }
    return true;
}

void CMainGameTask::LoadLightTables()
{
    if (m_lightTablesLoaded) return;
    // Set before reading, so a failed load is not tried again. The background model must exist by
    // now, since the tables are sampled through it.
    m_lightTablesLoaded = true;
    // One file gives both hour tables; a missing one is reported once.
    if (SampleLightTable(m_hourColors[0], "map_Base_color.zem", 0, kHoursPerDay - 1)) {
        // Frames 30 to 53 fill entries 0 to 23 of the table for weathers above 0.
        SampleLightTable(m_hourColors[1], "map_Base_color.zem", 30, 30 + kHoursPerDay - 1);
    } else {
        m_hourColors[1].assign(kHoursPerDay, Eigen::Vector4f::Zero());
    }
    SampleLightTable(m_newYearColors, "map_Base_color_NEWYEAR.zem", 0, kNewYearFrames - 1);
}
