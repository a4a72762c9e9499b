// The dwarf's watering job, a memory game on a 5 x 5 field, as a minigame task.
#include "game/minigame/cminigamedwarfwater.h"

#include <new>

#include "game/chara/ccharabase.h"
#include "game/chara/services/records.h"
#include "game/minigame/cmgobj.h"
#include "storage/scene/scenefactory.h"

namespace {

// Lies one 10-unit step outside the field: PlotPosition puts row 0 at z -20, and this is z -30.
// Display stands the dwarf here while the walker's column is negative.
const Eigen::Vector3f kWaterHome(0.0f, 0.0f, -30.0f);
constexpr const char* kWaterPlotModels[3] = {"it_crop_garden_00_test", "it_crop_garden_01_test", "it_crop_00_00_1"};

// The watering game shares the harvest archive.
const CMinigameDwarf::Traits kWaterTraits{"MG_Dwarf_Harvest", dwarfgame::kJobWatering, 0, 0,
                                          2 /* watering best */, dwarfgame::WaterRules::kSeconds, true, 6};

// Random source given to the rules as a plain function pointer. Without the records service each
// draw is 0 instead of a failure.
int WaterDraw()
{
    CharaRecords* services = GetCharaRecords();
    return services != nullptr ? services->RuntimeRand() : 0;
}

void WaterShow(CMgObj* model, bool shown)
{
    if (model != nullptr) model->visible = shown;
}

} // namespace

CMinigameDwarfWater::CMinigameDwarfWater() : CMinigameDwarf(kWaterTraits), m_rules(&WaterDraw) {}

CMinigameDwarfWater::~CMinigameDwarfWater() = default;

void CMinigameDwarfWater::RegisterSceneTask()
{
    pel::RegisterSceneTask(kTaskId, []() -> pel::CTask* { return new (std::nothrow) CMinigameDwarfWater; });
}

// Plots are numbered row by row, 10 units apart and centred on the origin. Plot 7 is row 1, column
// 2, so x is 0 and z is -10; plot 24 is the far corner at 20, 20. The -20 offset centres the field
// only while a side is 5 plots.
Eigen::Vector3f CMinigameDwarfWater::PlotPosition(int plot)
{
    const int row = plot / dwarfgame::WaterRules::kSide;
    const int column = plot % dwarfgame::WaterRules::kSide;
    return {static_cast<float>(column * 10 - 20), 0.1f, static_cast<float>(row * 10 - 20)};
}

void CMinigameDwarfWater::BuildSet()
{
    // The dwarf is added first because ApplyCues below takes it from GetDwarf.
    AddDwarf(kWaterHome);
    m_rules.BeforePlay();
    ApplyCues(GetDwarf(), m_rules.cues);
    AddBgModel("minigame_agriculture", Eigen::Vector3f::Zero(), false);
    for (int p = 0; p < dwarfgame::WaterRules::kPlots; ++p) {
        m_standPoints[static_cast<size_t>(p)] = PlotPosition(p);
        for (int layer = 0; layer < 3; ++layer) {
            m_plots[static_cast<size_t>(p)][static_cast<size_t>(layer)] = AddObject(kWaterPlotModels[layer], PlotPosition(p));
        }
    }
    // Display reads both the plot states and m_standPoints, so it comes after this reset and after
    // the loop that fills the points.
    m_rules.ResetPlots();
    Display();
}

// Has a side effect the rules depend on: it turns the counter into a level and stores it in
// m_rules, then reports that level's target.
int32_t CMinigameDwarfWater::TargetFor(int32_t counter)
{
    m_rules.SetLevel(dwarfgame::WateringLevel(counter));
    return m_rules.GetLevel().target;
}

void CMinigameDwarfWater::LeaveWindows()
{
    m_rules.NewRound();
    m_phase = 2;
}

// Handles phases 2 and 5 and returns true for them; other phases return false. Phase 2 leads to 3
// with the banner, phase 5 back to 2 for another round or on to the result. TakeRequests runs
// before the phase changes, so what the last step asked for is still carried out.
bool CMinigameDwarfWater::RunOwnPhase()
{
    if (m_phase == 2) {
        const dwarfgame::WaterRules::Next next = m_rules.Demonstrate(IsFadeDone());
        TakeRequests();
        if (next == dwarfgame::WaterRules::kCountdown) {
            m_phase = 3;
            OpenBanner(true);
        }
        return true;
    }
    if (m_phase == 5) {
        const dwarfgame::WaterRules::Next next = m_rules.BetweenRounds(IsFadeDone());
        TakeRequests();
        if (next == dwarfgame::WaterRules::kDemonstrate) m_phase = 2;
        if (next == dwarfgame::WaterRules::kResult) BeginResult();
        return true;
    }
    return false;
}

void CMinigameDwarfWater::PlayFrame()
{
    m_rules.Input(ReadMoveStick(), IsDecidePressed());
    TakeRequests();
    if (m_rules.RoundDone(m_clock.IsOver())) {
        WriteTime();
        m_pauseAllowed = false;
        m_rules.BeginBetween();
        m_phase = 5;
    }
}

void CMinigameDwarfWater::AfterPhases()
{
    CCharaBase* dwarf = GetDwarf();
    // A missing dwarf counts as finished watering, so the rules do not wait for a motion that
    // cannot end.
    const bool wateringOver = dwarf == nullptr || !dwarf->IsMotionPlaying(dwarfgame::WaterRules::kMotionWater);
    m_rules.UpdateDwarf(wateringOver);
    TakeRequests();
    Display();
}

// Fade, sparkle and pose requests are reset as they are taken. This can therefore run more than
// once in a frame, from a phase and again from AfterPhases, without repeating them.
void CMinigameDwarfWater::TakeRequests()
{
    CCharaBase* dwarf = GetDwarf();
    const Eigen::Vector3f colour(m_tint[0], m_tint[1], m_tint[2]);
    if (m_rules.fade != dwarfgame::WaterRules::kNoFade) StartCircleFade(m_rules.fade);
    m_rules.fade = dwarfgame::WaterRules::kNoFade;
    if (m_rules.sparklePlot >= 0) {
        SpawnEffectByName("cha_030_kirakira_ground_1", PlotPosition(m_rules.sparklePlot), Eigen::Vector3f::Zero(),
                          colour, 1.0f);
    }
    m_rules.sparklePlot = -1;
    // The yaw is saved before the cues are applied and restored after them, so a restore has the
    // last word over whatever the cues do to the dwarf.
    if (m_rules.savePose && dwarf != nullptr) m_savedYaw = dwarf->GetYaw();
    m_rules.savePose = false;
    ApplyCues(dwarf, m_rules.cues);
    PlaySounds(m_rules.cues);
    if (m_rules.sparkleAtDwarf) {
        const dwarfgame::DwarfWalker& w = m_rules.dwarf;
        SpawnEffectByName("cha_029_kirakira_1", w.Position(m_standPoints, dwarfgame::WaterRules::kSide),
                          Eigen::Vector3f::Zero(), colour, 1.0f);
    }
    m_rules.sparkleAtDwarf = false;
    if (m_rules.restorePose && dwarf != nullptr) dwarf->SetYaw(m_savedYaw);
    m_rules.restorePose = false;
}

void CMinigameDwarfWater::Display()
{
    const dwarfgame::DwarfWalker& w = m_rules.dwarf;
    PlaceDwarf(w.column < 0 ? kWaterHome : w.Position(m_standPoints, dwarfgame::WaterRules::kSide));
    for (int p = 0; p < dwarfgame::WaterRules::kPlots; ++p) {
        const dwarfgame::WaterRules::Plot& look = m_rules.GetPlot(p);
        WaterShow(m_plots[static_cast<size_t>(p)][0], look.dry);
        WaterShow(m_plots[static_cast<size_t>(p)][1], look.wet);
        WaterShow(m_plots[static_cast<size_t>(p)][2], look.sprout);
    }
    FollowMoodIcon(m_rules.IsMoodShown(), m_moodShown, dwarfgame::WaterRules::kMoodIcon);
}

void CMinigameDwarfWater::CountResult(std::vector<dwarfgame::ResultSheet::Line>& lines, int32_t& score)
{
    score = m_rules.Score();
    lines = {{6, static_cast<int16_t>(m_rules.GetCorrect()), false},
             {7, static_cast<int16_t>(m_rules.GetBonus()), false},
             {8, static_cast<int16_t>(m_rules.GetMisses()), true},
             {14, static_cast<int16_t>(score), false}};
}
