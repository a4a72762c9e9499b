// The dwarf's crop-pulling job as a minigame task, and its once-at-a-time sounds.
#include "game/minigame/cminigamedwarfharvest.h"

#include <algorithm>

#include <new>

#include "game/chara/ccharabase.h"
#include "game/minigame/cmgobj.h"
#include "game/minigame/cminigamebg.h"
#include "render/model/transform.h"
#include "storage/scene/scenefactory.h"
#include "sys/sound/ccrosssound.h"
#include "sys/sound/gamesound.h"

namespace {

// Builds and runs a crop-pulling game around a three by three grid, with the rules deciding the
// state and this code showing it. BeforePhases advances the dwarf, hands out the cues and
// refreshes the models in every frame, and PlayFrame then adds the pull input. Cues from the rules
// pass through TakeCues, which must follow a rules call for its sounds and motions to take effect.
// DwarfOnceSounds keeps a list of sounds it started, so that one is not started again while still
// listed.
const Eigen::Vector3f kHarvestHome(5.0f, 0.0f, 0.0f);
constexpr float kHarvestGrid[] = {-10.0f, 0.0f, 10.0f};

const CMinigameDwarf::Traits kHarvestTraits{"MG_Dwarf_Harvest", dwarfgame::kJobHarvest, 1, 1,
                                            0 /* harvest best */, 60, true, 5};

// Rows 0 and 2 at their ends, and the centre.
bool HarvestOnDiagonal(int index) { return index == 0 || index == 2 || index == 4 || index == 6 || index == 8; }

void HarvestShow(CMgObj* model, bool shown)
{
    if (model != nullptr) model->visible = shown;
}

// A bed of soil cells, each under a crop; all shown.
void HarvestBed(CMinigame& game, const char* crop, std::initializer_list<float> xs, std::initializer_list<float> zs,
                bool skipFirst)
{
    bool first = true;
    for (float z : zs) {
        for (float x : xs) {
            CMgObj* soil = game.AddObject("it_crop_garden_00_test", Eigen::Vector3f(x, 0.0f, z));
            CMgObj* plant = game.AddObject(crop, Eigen::Vector3f(x, 0.0f, z));
            // Only the very first cell, first x and first z, can be hidden; its two models are
            // still created. In the first bed of BuildSet that is the cell at x -50, z -25.
            if (first && skipFirst) {
                HarvestShow(soil, false);
                HarvestShow(plant, false);
            }
            first = false;
        }
    }
}

} // namespace

// ---- the play-once rule ----

void DwarfOnceSounds::Play(uint32_t id)
{
    // An id stays listed until Purge or StopAll removes it, so a sound that has ended can be
    // started again only after one of them has run.
    if (std::find(m_playing.begin(), m_playing.end(), id) != m_playing.end()) return;
    PlaySe(id, kCategory, 0);
    m_playing.push_back(id);
}

void DwarfOnceSounds::Purge()
{
    pel::CCrossSound* sound = pel::GetSoundSystem();
    // Without a sound system every id counts as ended and the list empties.
    std::erase_if(m_playing, [sound](uint32_t id) { return sound == nullptr || !sound->IsPlayingId(id); });
}

void DwarfOnceSounds::StopAll()
{
    pel::CCrossSound* sound = pel::GetSoundSystem();
    for (uint32_t id : m_playing) {
        if (sound != nullptr && sound->IsPlayingId(id)) sound->StopById(id, kStopFade);
    }
    // The whole list is dropped, including ids that had already ended, so any of them can be
    // played again at once.
    m_playing.clear();
}

// ---- the game ----

CMinigameDwarfHarvest::CMinigameDwarfHarvest() : CMinigameDwarf(kHarvestTraits) {}

CMinigameDwarfHarvest::~CMinigameDwarfHarvest() = default;

void CMinigameDwarfHarvest::RegisterSceneTask()
{
    pel::RegisterSceneTask(kTaskId, []() -> pel::CTask* { return new (std::nothrow) CMinigameDwarfHarvest; });
}

void CMinigameDwarfHarvest::BuildSet()
{
    if (CMinigameBg* bg = AddBgModel("minigame_agriculture", Eigen::Vector3f::Zero(), false)) {
        if (pel::CBone* node = bg->FindNode("OBJ_garden_01__NSC")) pel::SetNodeVisible(node, false);
    }
    for (int row = 0; row < kGridSide; ++row) {
        for (int column = 0; column < kGridSide; ++column) {
            CMgObj* crop = AddObject("it_crop_00_00_2", Eigen::Vector3f(kHarvestGrid[column], 0.0f, kHarvestGrid[row]));
            HarvestShow(crop, false);
            // Index is row times three plus column: row 1, column 2 is index 5 and stands at x 10,
            // z 0. HarvestOnDiagonal and kFieldCrop use the same numbering.
            m_crops[static_cast<size_t>(row * kGridSide + column)] = crop;
        }
    }
    ShowGridPattern();
    m_held = AddObject("it_crop_00_00_9", Eigen::Vector3f::Zero());
    HarvestShow(m_held, false);
    HarvestBed(*this, "it_crop_04_00_3", {-50.0f, -40.0f, -30.0f}, {-25.0f, -15.0f, -5.0f}, true);
    HarvestBed(*this, "it_crop_06_00_4", {28.0f, 38.0f, 48.0f}, {-32.0f, -22.0f, -12.0f}, false);
    HarvestBed(*this, "it_crop_01_00_2", {25.0f, 35.0f}, {25.0f, 35.0f}, false);
    // The dwarf must exist before TakeCues and Display, which give it its cues and read its hand
    // node.
    AddDwarf(kHarvestHome);
    m_rules.BeforePlay();
    TakeCues();
    Display();
}

void CMinigameDwarfHarvest::ShowGridPattern()
{
    for (int i = 0; i < kGridSide * kGridSide; ++i) HarvestShow(m_crops[static_cast<size_t>(i)], HarvestOnDiagonal(i));
}

void CMinigameDwarfHarvest::TakeCues()
{
    ApplyCues(GetDwarf(), m_rules.cues);
    PlaySounds(m_rules.cues);
    // Stopping comes before the new sounds; the other way round, sounds cued in the same frame
    // would be cut off at once. Flag and list are then cleared so that nothing is carried out
    // twice.
    if (m_rules.stopAll) m_sounds.StopAll();
    m_rules.stopAll = false;
    for (uint32_t id : m_rules.onceSounds) m_sounds.Play(id);
    m_rules.onceSounds.clear();
}

void CMinigameDwarfHarvest::LeaveWindows()
{
    // The dwarf takes up the pull with the countdown.
    m_rules.StartPlay();
    TakeCues();
    CMinigameDwarf::LeaveWindows();
}

// Runs ahead of the phase machine, so what PlayFrame changes in the rules reaches the models at
// the next frame's Display, though its cues are applied straight away.
void CMinigameDwarfHarvest::BeforePhases()
{
    m_rules.UpdateDwarf();
    TakeCues();
    Display();
}

void CMinigameDwarfHarvest::PlayFrame()
{
    // Ended sounds are dropped before the pull is updated, so a cue raised in this frame can start
    // them again.
    m_sounds.Purge();
    m_rules.UpdatePull(IsDecidePressed());
    TakeCues();
}

void CMinigameDwarfHarvest::EndPlay()
{
    // Returns the rules to their waiting state before the result opens. CountResult reads the
    // successes and failures later, so this call must leave those counts intact.
    m_rules.BeforePlay();
    TakeCues();
    Display();
    CMinigameDwarf::EndPlay();
}

void CMinigameDwarfHarvest::Display()
{
    CMgObj* field = m_crops[kFieldCrop];
    if (field != nullptr) {
        HarvestShow(field, m_rules.IsFieldCropShown());
        // One factor for all three axes, so the field crop grows evenly from its root while it
        // regrows.
        const float s = m_rules.GetRegrowScale();
        field->m_root.m_scale = Eigen::Vector3f(s, s, s);
    }
    if (m_held != nullptr) {
        m_held->localPosition = DwarfNodePosition("Item");
        HarvestShow(m_held, m_rules.IsHeldCropShown());
    }
    // The rules' mood is compared with m_moodShown, which the call updates, so the icon changes
    // only when the mood does.
    FollowMoodIcon(m_rules.IsMoodShown(), m_moodShown, dwarfgame::HarvestRules::kMoodIcon);
}

void CMinigameDwarfHarvest::CountResult(std::vector<dwarfgame::ResultSheet::Line>& lines, int32_t& score)
{
    // Silences sounds still running from play before the totals are counted up.
    m_sounds.StopAll();
    score = m_rules.Score();
    // Sets all nine crops again, because Display has been changing the visibility of the field
    // crop during play.
    ShowGridPattern();
    lines = {{11, static_cast<int16_t>(m_rules.GetSuccesses()), false},
             {12, static_cast<int16_t>(m_rules.GetFailures()), true},
             {14, static_cast<int16_t>(score), false}};
}
