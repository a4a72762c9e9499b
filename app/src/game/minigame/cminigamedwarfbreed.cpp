// The dwarf's hen-feeding job of five stations as a minigame task.
#include "game/minigame/cminigamedwarfbreed.h"

#include <cmath>

#include <new>

#include "game/chara/ccharabase.h"
#include "game/chara/services/records.h"
#include "game/chara/cnpcbase.h"
#include "game/chara/motionlist.h"
#include "game/minigame/cmgobj.h"
#include "game/minigame/cminigamebg.h"
#include "game/talk/cmentaliconscene.h"
#include "storage/scene/scenefactory.h"

namespace {

// Builds and runs a feeding game in which a rules object decides what happens and this code turns
// its state into models, motions and icons. BuildSet places the dwarf, dishes and hens and resets
// the rules. During play, PlayFrame feeds the button and stick to the rules and advances the hens,
// then AfterPhases advances the dwarf, plays its cues and calls Display. Display also writes back
// to the rules: it clears the moving and clip flags of a station once it has acted on them.
// CountResult reads the totals at the end.
constexpr float kBreedStationX[] = {-30.0f, -15.0f, 0.0f, 15.0f, 30.0f};
const Eigen::Vector3f kBreedHome(0.0f, 0.0f, -18.0f);
constexpr float kBreedPi = 3.14159265f;
constexpr float kBreedBlend = 0.1f;

// Filled by position in the order of Traits, so the 60 is the seconds of play, false the
// centredIris flag and the last 5 the resultPhase. Reordering the struct would silently shift
// these values.
const CMinigameDwarf::Traits kBreedTraits{"MG_Dwarf_Breed", dwarfgame::kJobBreeding, 2, 2,
                                          1 /* breeding best */, 60, false, 5};

// Handed to the rules as their source of random numbers. Without the records service it returns 0
// on every call, so the rules still run but their draws no longer vary.
int BreedDraw()
{
    CharaRecords* services = GetCharaRecords();
    return services != nullptr ? services->RuntimeRand() : 0;
}

// The facing and motion of a hen's state.
struct BreedHenLook {
    float yaw;
    int32_t motion;
};
// Yaw pi turns a hen the opposite way from yaw 0. A state not listed falls back to yaw 0 with
// motion 0, the same pose BeforePlay gives.
BreedHenLook BreedLookOf(int32_t state)
{
    using R = dwarfgame::BreedRules;
    switch (state) {
    case R::kIdle: return {kBreedPi, 2};
    case R::kWaiting: return {kBreedPi, 5};
    case R::kReturning: return {kBreedPi, 1};
    case R::kLeaving: return {0.0f, 1};
    case R::kAway: return {0.0f, 3};
    case R::kPausing: return {kBreedPi, 0};
    default: return {0.0f, 0};
    }
}

void BreedShow(CMgObj* model, bool shown)
{
    if (model != nullptr) model->visible = shown;
}

} // namespace

CMinigameDwarfBreed::CMinigameDwarfBreed() : CMinigameDwarf(kBreedTraits), m_rules(&BreedDraw) {}

CMinigameDwarfBreed::~CMinigameDwarfBreed() = default;

void CMinigameDwarfBreed::RegisterSceneTask()
{
    pel::RegisterSceneTask(kTaskId, []() -> pel::CTask* { return new (std::nothrow) CMinigameDwarfBreed; });
}

// Looks the hen up by its stored index at every call, so no pointer is kept while m_charas grows.
// The station itself is not range-checked and must be 0 to 4; an index outside m_charas gives
// null.
CCharaBase* CMinigameDwarfBreed::GetHen(int station) const
{
    const int i = m_henIndex[static_cast<size_t>(station)];
    return i >= 0 && static_cast<size_t>(i) < m_charas.size() ? m_charas[static_cast<size_t>(i)].chara.get() : nullptr;
}

void CMinigameDwarfBreed::BuildSet()
{
    AddBgModel("minigame_chicken", Eigen::Vector3f::Zero(), false);
    m_noBgShadow = true;
    AddDwarf(kBreedHome);
    // Read only after AddDwarf, because the node belongs to the dwarf.
    const Eigen::Vector3f item = DwarfNodePosition("Item");
    for (int s = 0; s < dwarfgame::BreedRules::kStations; ++s) {
        m_standPoints[static_cast<size_t>(s)] = Eigen::Vector3f(kBreedStationX[s], 0.1f, -18.0f);
    }
    m_held = AddObject("it_common_009_01", item);
    m_poured = AddObject("it_common_009_01", item);
    BreedShow(m_held, false);
    BreedShow(m_poured, false);
    for (int s = 0; s < dwarfgame::BreedRules::kStations; ++s) {
        const Eigen::Vector3f dish(kBreedStationX[s], 0.1f, -10.0f);
        m_dishContent[static_cast<size_t>(s)] = AddObject("it_common_009_01", dish);
        m_dish[static_cast<size_t>(s)] = AddObject("it_common_009_02", dish);
        BreedShow(m_dishContent[static_cast<size_t>(s)], false);
        BreedShow(m_dish[static_cast<size_t>(s)], false);
    }
    for (int s = 0; s < dwarfgame::BreedRules::kStations; ++s) {
        // The lookup number is 200 plus the station, 200 to 204, and Display uses the same sum to
        // address the hen's mood icon.
        CCharaBase* hen = AddChara(kHenChara, Eigen::Vector3f(kBreedStationX[s], 0.0f, 0.0f), kFirstHenLookup + s, 0);
        // Relies on AddChara having put the new hen at the end of m_charas, so nothing may be
        // added between these two lines.
        m_henIndex[static_cast<size_t>(s)] = static_cast<int>(m_charas.size()) - 1;
        hen->SetScale({kHenScale, kHenScale, kHenScale});
        LoadMotionSlot(*hen, "mo_001_00_ikaku", "CMinigameDwarfBreed");
        LoadMotionSlot(*hen, "mo_001_00_odoroki", "CMinigameDwarfBreed");
    }
    // The rules are reset before BeforePlay, which needs the dwarf and all five hens in place to
    // pose them.
    m_rules.Reset();
    BeforePlay();
    for (CMgObj* content : m_dishContent) BreedShow(content, true);
    ResetBanner();
}

void CMinigameDwarfBreed::BeforePlay()
{
    m_rules.BeforePlay();
    PlaceDwarf(kBreedHome);
    ApplyCues(GetDwarf(), m_rules.cues);
    for (int s = 0; s < dwarfgame::BreedRules::kStations; ++s) {
        if (CCharaBase* hen = GetHen(s)) {
            hen->SetYaw(0.0f);
            if (auto* npc = dynamic_cast<CNpcBase*>(hen)) npc->PlayMotion(0, kBreedBlend);
        }
    }
}

void CMinigameDwarfBreed::StartPlay()
{
    m_rules.StartPlay();
    PlaceDwarf(kBreedHome);
    ApplyCues(GetDwarf(), m_rules.cues);
}

void CMinigameDwarfBreed::PlayFrame()
{
    // Input goes first, so the hens react to this frame's button and stick rather than the last
    // one's.
    m_rules.Input(IsDecidePressed(), ReadMoveStick());
    m_rules.UpdateHens();
}

// The dwarf moves here, not in PlayFrame, so it keeps animating in phases where no play frame
// runs. Display comes last to show the state both updates have left.
void CMinigameDwarfBreed::AfterPhases()
{
    m_rules.UpdateDwarf();
    ApplyCues(GetDwarf(), m_rules.cues);
    PlaySounds(m_rules.cues);
    Display();
}

void CMinigameDwarfBreed::Display()
{
    const dwarfgame::DwarfWalker& walker = m_rules.dwarf;
    // A negative column means the dwarf stands at no station, so it is drawn at home instead of at
    // a stand point.
    PlaceDwarf(walker.column < 0 ? kBreedHome
                                 : walker.Position(m_standPoints, dwarfgame::BreedRules::kStations));
    CMentalIconScene* icons = CMentalIconScene::GetInstance();
    for (int s = 0; s < dwarfgame::BreedRules::kStations; ++s) {
        dwarfgame::BreedRules::Station& st = m_rules.GetStation(s);
        CCharaBase* hen = GetHen(s);
        MinigameChara& entry = m_charas[static_cast<size_t>(m_henIndex[static_cast<size_t>(s)])];
        // Four quarter steps to where the rules have the hen.
        if (st.moving) {
            // The counter is 0 between moves, and the starting z is stored only then. A move from
            // 0 to 8 puts the hen at 2, 4, 6 and 8 on four successive calls; the fourth clears the
            // counter and the moving flag so that the next move starts afresh.
            int& k = m_henSteps[static_cast<size_t>(s)];
            if (k == 0) m_henFrom[static_cast<size_t>(s)] = entry.localPosition.z();
            ++k;
            const float from = m_henFrom[static_cast<size_t>(s)];
            entry.localPosition.z() = from + (st.distance - from) * static_cast<float>(k) / 4.0f;
            if (k >= 4) {
                k = 0;
                st.moving = false;
            }
        }
        // The flag is cleared only when there is a hen to pose, so a request stays pending until
        // it can be carried out.
        if (st.clip && hen != nullptr) {
            st.clip = false;
            const BreedHenLook look = BreedLookOf(st.hen);
            hen->SetYaw(look.yaw);
            if (auto* npc = dynamic_cast<CNpcBase*>(hen)) npc->PlayMotion(look.motion, kBreedBlend);
            hen->SetMotionSpeed(1.0f);
        }
        // TakeMoodChange stands first in the condition, so it is called even when there is no icon
        // scene.
        if (m_rules.TakeMoodChange(s) && icons != nullptr) {
            const int32_t lookup = kFirstHenLookup + s;
            if (st.mood == dwarfgame::BreedRules::kNoMood) {
                icons->HideIcon(lookup);
            } else {
                icons->ShowIcon(hen != nullptr ? hen->GetCharaCode() : kHenChara, lookup,
                                st.mood == dwarfgame::BreedRules::kBad ? 0 : 5, true, 0.0f, false);
                icons->SetIconOffset(lookup, 0.0f, 0.0f, -5.0f);
            }
        }
        // A full dish is left alone while the dwarf pours.
        if (st.dish == dwarfgame::BreedRules::kFull) {
            // While the poured content is visible, a dish that has just become full keeps its
            // former look; both models appear once the pour is over.
            if (!m_rules.IsPouredShown()) {
                BreedShow(m_dishContent[static_cast<size_t>(s)], true);
                BreedShow(m_dish[static_cast<size_t>(s)], true);
            }
        } else {
            BreedShow(m_dishContent[static_cast<size_t>(s)], false);
            // An emptied dish shows the bowl without content; in the remaining states both models
            // are hidden.
            BreedShow(m_dish[static_cast<size_t>(s)], st.dish == dwarfgame::BreedRules::kEmptied);
        }
    }
    const Eigen::Vector3f item = DwarfNodePosition("Item");
    if (m_held != nullptr) {
        // In action state 3 the held content stays where it was last placed instead of following
        // the hand node.
        if (m_rules.dwarf.actionState != 3) m_held->localPosition = item;
        BreedShow(m_held, !m_rules.dwarf.locked && m_rules.IsHeldShown());
    }
    if (m_poured != nullptr) {
        m_poured->localPosition = item + Eigen::Vector3f(0.0f, 0.0f, 1.0f);
        BreedShow(m_poured, m_rules.IsPouredShown());
    }
}

void CMinigameDwarfBreed::CountResult(std::vector<dwarfgame::ResultSheet::Line>& lines, int32_t& score)
{
    score = m_rules.Score();
    lines = {{11, static_cast<int16_t>(m_rules.ShownFills()), false},
             {12, static_cast<int16_t>(m_rules.ShownMisses()), true},
             {14, static_cast<int16_t>(score), false}};
}
