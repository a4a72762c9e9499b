// The call-out tool, the talk tools and the show tools.

#include <array>
#include <cmath>
#include <cstring>

#include "game/chara/ccharamng.h"
#include "game/chara/cplayer.h"
#include "game/chara/services/animalhouses.h"
#include "game/chara/services/mapobjects.h"
#include "game/chara/services/mapqueries.h"
#include "game/chara/services/rucksack.h"
#include "game/chara/services/types.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

// Shared by the talk tools, which play it at speed 2, and the show tools, at speed 1.
constexpr int32_t kItemMotion = 12;
constexpr int32_t kCallOutMotion = 109;
constexpr int32_t kTownspersonKind = 2;
constexpr int32_t kDwarfKind = 3;
constexpr int32_t kStepCountingTool = 87;
// How far ahead of the player tool 86 looks at the ground when there is nobody to talk to.
constexpr float kTalkProbeReach = 20.0f;
constexpr int32_t kFieldScript = 1166;
constexpr int32_t kPondScript = 866;

// The townspeople tool 92 leaves alone.
bool IsKeptFromTool92(int32_t key)
{
    // Both ends of a range are included: 9 falls in {8, 11} and is kept, while 7 lies between two
    // ranges and is not.
    static constexpr std::array<std::array<int32_t, 2>, 8> kRanges = {{
        {1, 1}, {4, 6}, {8, 11}, {13, 18}, {22, 22}, {24, 24}, {27, 30}, {33, 35},
    }};
    for (const auto& [first, last] : kRanges) {
        if (key >= first && key <= last) return true;
    }
    return false;
}

// Keeps the target's id, not a pointer, because the character may be gone by a later frame; each
// use looks it up again. Step 0 sets dwarf only to 1, so the work must arrive zeroed.
struct TalkToolWork {
    int16_t step;
    uint8_t nodePhase;
    uint8_t dwarf;
    int32_t target; // the character's serial id, 0 none
};
static_assert(sizeof(TalkToolWork) <= CCharaBase::kStateWorkSize);

struct ShowToolWork {
    int16_t step;
    uint8_t nodePhase;
};
static_assert(sizeof(ShowToolWork) <= CCharaBase::kStateWorkSize);

} // namespace

// Only a step number is kept, so it is copied straight to and from the work buffer without a
// struct. The animals are sent for after the motion, not when the bell sounds. UseTool has already
// checked the hour before entering.
void CPlayer::CallOutState()
{
    int16_t step = 0;
    std::memcpy(&step, m_stateWork.data(), sizeof step);
    switch (step) {
    case 0:
        m_activeToolId = AttachToolModel(GetCharaRucksack()->GetEquippedToolId());
        PlayMotionEx(kCallOutMotion, false, 0.0f);
        SetMotionSpeed(1.0f);
        PlaySe(SE_BELL, 1, 0);
        step = 1;
        break;
    case 1:
        if (!IsMotionPlaying(kCallOutMotion)) step = 2;
        break;
    default:
        // As for the farm bells: the records choose which animals come out.
        GetCharaAnimalHouses()->AnswerBell(CharaAnimalHouses::kBarn);
        GetCharaAnimalHouses()->AnswerBell(CharaAnimalHouses::kCoop);
        EndHandTool();
        return;
    }
    std::memcpy(m_stateWork.data(), &step, sizeof step);
}

// Step 0 picks a target from the character being faced, step 1 shows the tool and calls the target
// over, and the last step either opens the talk or puts the tool away.
void CPlayer::TalkToolState()
{
    TalkToolWork w;
    std::memcpy(&w, m_stateWork.data(), sizeof w);
    CharaMapQueries* mapQueries = GetCharaMapQueries();
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    CharaRucksack* rucksack = GetCharaRucksack();
    CCharaMng* mng = CCharaMng::GetInstance();
    switch (w.step) {
    case 0: {
        const int32_t tool = rucksack->GetEquippedToolId();
        m_activeToolId = AttachToolModel(tool);
        PlayMotionEx(kItemMotion, false, 0.0f);
        SetMotionSpeed(2.0f);
        w.target = 0;
        if (const CCharaBase* chara = FindFacingCharacter()) {
            const int32_t kind = chara->GetCharaType();
            // Tool 86 works on any townsperson and on dwarfs. Tool 92 works only on townspeople
            // outside the kept ranges.
            if (kind == kTownspersonKind && (tool == 86 || (tool == 92 && !IsKeptFromTool92(chara->GetMapObjectIndex())))) {
                w.target = chara->GetCharaKey();
            } else if (kind == kDwarfKind && tool == 86) {
                w.target = chara->GetCharaKey();
                w.dwarf = 1;
            }
        }
        w.step = 1;
        break;
    }
    case 1: {
        // Called on its own line so that nodePhase moves on each frame. Inside the condition below
        // it could be skipped when there is no target.
        const bool shown = StepToolNodeShow(w.nodePhase);
        const CCharaBase* target = w.target != 0 && mng != nullptr ? mng->FindByCharaId(w.target) : nullptr;
        CharaServiceTypes::MapSpot at;
        // A dwarf is not called over; the talk with one simply begins when the motion ends.
        if (shown && target != nullptr && w.dwarf == 0 && mapObjects->GetPlayerObjectSpot(at)) {
            mapObjects->CallVillagerObject(target->GetMapObjectIndex(), at);
        }
        if (!IsMotionPlaying(kItemMotion)) w.step = 2;
        break;
    }
    default: {
        // Looked up again because the target may have left during the motion. It then counts as
        // having none, and the tool is put away.
        CCharaBase* target = w.target != 0 && mng != nullptr ? mng->FindByCharaId(w.target) : nullptr;
        if (target != nullptr) {
            // The tool stays out and in hand while they talk.
            mapObjects->SetPlayerTalkMark();
            StartTalk(target);
            SetTargetYaw(GetYaw(), false);
            target->StartTalk(this);
        } else {
            // Must come before m_activeToolId is reset below. With tool 86 and no target, the
            // ground ahead decides: area 0 queues one script, area 2 the other, and other values
            // queue nothing.
            if (m_activeToolId == 86) {
                const float yaw = GetYaw();
                const float x = m_position.x + kTalkProbeReach * std::sin(yaw);
                const float z = m_position.z + kTalkProbeReach * std::cos(yaw);
                if (mapQueries->IsAreaFree(x, z)) {
                    const int32_t area = mapQueries->FindAreaValue(x, z);
                    if (area == 0) mapObjects->QueueEventScript(kFieldScript, 0, 0);
                    else if (area == 2) mapObjects->QueueEventScript(kPondScript, 0, 0);
                }
            }
            m_activeToolId = kNoTool;
            DetachToolModels();
        }
        // Reached with or without a talk, so the bit set by UseTool is cleared either way.
        ClearStateBit(kBitToolInUse);
        BackToIdle();
        return;
    }
    }
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}

// Turns the player to yaw 0 while the tool is shown, then back to the old facing before the tool
// is put away.
void CPlayer::ShowToolState()
{
    ShowToolWork w;
    std::memcpy(&w, m_stateWork.data(), sizeof w);
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    CharaRucksack* rucksack = GetCharaRucksack();
    switch (w.step) {
    case 0: {
        const int32_t tool = rucksack->GetEquippedToolId();
        // The second model replaces the first.
        AttachToolModel(tool);
        m_activeToolId = AttachToolModel(tool);
        // Must be saved before step 1 starts turning the player, as TurnBackToSavedYaw reads the
        // old yaw from it.
        m_savedRotation = m_orientation;
        PlayMotionEx(kItemMotion, false, 0.0f);
        SetMotionSpeed(1.0f);
        w.step = 1;
        break;
    }
    case 1:
        SetYaw(GetYaw() + 0.3f * (0.0f - GetYaw()));
        // The order of the two tests matters: StepToolNodeShow has to run for each show tool, and
        // with the id tested first it would run for tool 87 alone.
        if (StepToolNodeShow(w.nodePhase) && m_activeToolId == kStepCountingTool) mapObjects->AddPlayerStep();
        if (!IsMotionPlaying(kItemMotion)) w.step = 2;
        break;
    case 2:
        // Stays in this step until the old yaw is reached, with the tool still in hand.
        if (!TurnBackToSavedYaw()) break;
        PutAwayToolAndItem();
        w.step = 3;
        break;
    default:
        ClearStateBit(kBitToolInUse);
        BackToIdle();
        return;
    }
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}

// Closes 30% of the gap per call and returns true once the saved yaw is set. A gap of 1.0 goes
// 0.7, 0.49 and so on, and drops under 0.1 on the seventh call.
bool CPlayer::TurnBackToSavedYaw()
{
    const float saved = m_savedRotation[1];
    SetYaw(GetYaw() + 0.3f * (saved - GetYaw()));
    if (std::fabs(saved - GetYaw()) > 0.1f) return false;
    // Easing alone would only come closer without arriving, so the last 0.1 is jumped.
    SetYaw(saved);
    return true;
}
