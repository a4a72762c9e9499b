// Sowing from a seed bag, and the call with game button 3.

#include <cstring>

#include "game/chara/cplayer.h"
#include "game/chara/services/animals.h"
#include "game/chara/services/fieldwork.h"
#include "game/chara/services/mapobjects.h"
#include "game/chara/services/rucksack.h"
#include "game/chara/services/types.h"
#include "render/model/cappmodel.h"
#include "render/model/cbone.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"

namespace {

constexpr int32_t kFarmMap = 2;
// The farm grid's size in cells. Neighbours of an edge cell can fall outside it, so the sowing
// loop checks against both.
constexpr int32_t kFieldColumns = 43;
constexpr int32_t kFieldRows = 25;
// This one is planted in the single cell ahead, with its own motion; other seeds are spread over
// the 3 x 3 around the player.
constexpr int32_t kCellSeed = 75;
constexpr int32_t kSowMotion = 109;
constexpr int32_t kPlantMotion = 16;
constexpr float kSeedEffectFrame = 27.0f;

constexpr int32_t kCallMotion = 111;
constexpr float kCallFrame = 27.0f;
constexpr int32_t kFirstPet = 53;
constexpr int32_t kFirstTownsperson = 1;
constexpr int32_t kLastTownsperson = 45;

// The seed is read from the rucksack in step 0 and kept here, so later frames stay on the branch
// that was chosen then.
struct SowWork {
    int16_t step;
    uint8_t actionDone;
    int32_t seed;
    float previousFrame;
    float frame;
};
static_assert(sizeof(SowWork) <= CCharaBase::kStateWorkSize);

struct CallWork {
    int16_t step;
    uint8_t called;
};
static_assert(sizeof(CallWork) <= CCharaBase::kStateWorkSize);

} // namespace

// Step 0 picks the way of sowing, step 1 spreads over the area, step 2 plants one cell, and step 3
// falls to the default branch, which pays for the use and leaves. UseTool sets m_seedItemId before
// entering, and that is the id sown.
void CPlayer::SowState()
{
    SowWork w;
    std::memcpy(&w, m_stateWork.data(), sizeof w);
    CharaRucksack* rucksack = GetCharaRucksack();
    CharaFieldWork* fieldWork = GetCharaFieldWork();
    // Eases the player round to yaw 0 by 30% of the gap each frame: 1.0, 0.7, 0.49 and so on. Step
    // 0 is left out because the seed is not yet known there, and the single-cell seed keeps its
    // facing.
    if (w.step != 0 && w.seed != kCellSeed) SetYaw(GetYaw() + 0.3f * (0.0f - GetYaw()));
    switch (w.step) {
    case 0: {
        w.seed = rucksack->GetEquippedToolId();
        int32_t motion = kSowMotion;
        if (w.seed == kCellSeed) {
            // The same test UseTool made before entering, asked again for the front point as it is
            // now.
            if (IsFrontCellSoil(m_frontPoint)) {
                m_activeToolId = kNoTool;
                DetachToolModels();
                AttachLiftModel("it_common_004_00");
                PlayMotionEx(kPlantMotion, false, 0.0f);
                motion = kPlantMotion;
                w.step = 2;
            } else {
                w.step = 3;
            }
        } else {
            m_activeToolId = AttachToolModel(w.seed);
            if (m_itemNodeTool != nullptr && m_itemNodeTool->model) m_itemNodeTool->model->visible = true;
            PlayMotionEx(kSowMotion, false, 0.0f);
            SetMotionSpeed(1.0f);
            w.step = 1;
        }
        // Both frames start from the motion just begun, so step 1 does not compare against values
        // from an earlier use.
        w.previousFrame = GetMotionFrameOf(motion);
        w.frame = w.previousFrame;
        w.actionDone = 0;
        break;
    }
    case 1: {
        w.previousFrame = w.frame;
        w.frame = GetMotionFrameOf(kSowMotion);
        if (w.actionDone == 0 && w.frame > kSeedEffectFrame) {
            const pel::CBone* hand = GetRightWeaponBone();
            // The last column of the bone's world matrix is its position. Without a hand bone the
            // effect starts at the player's own position.
            const Eigen::Vector3f at = hand != nullptr ? Eigen::Vector3f(hand->m_world.block<3, 1>(0, 3))
                                                       : Eigen::Vector3f(m_position.x, m_position.y, m_position.z);
            SpawnTintedEffectAt("cha_012_useseed", at, Eigen::Vector3f::Zero());
            w.actionDone = 1;
        }
        // Seeds are sown and paid for only after the motion, so a state left before then uses up
        // nothing.
        if (IsMotionPlaying(kSowMotion)) break;
        PlaySe(SE_SOW, 1, 0);
        int32_t c = 0;
        int32_t r = 0;
        if (FarmCellAt(Eigen::Vector3f(m_position.x, m_position.y, m_position.z), c, r)) {
            for (int32_t i = c - 1; i <= c + 1; ++i) {
                for (int32_t j = r - 1; j <= r + 1; ++j) {
                    // In a corner cell only 4 of the 9 cells remain, and along an edge 6.
                    if (i < 0 || i >= kFieldColumns || j < 0 || j >= kFieldRows) continue;
                    // Cells are 10 units apart and cell (15, 11) lies at the world origin. UseTool
                    // counts sowable cells with the same formula, so the two must change together.
                    fieldWork->SowSeed(kFarmMap, 10.0f * float(i) - 150.0f, 10.0f * float(j) - 110.0f, m_seedItemId);
                }
            }
        }
        w.step = 3;
        break;
    }
    case 2:
        if (IsMotionPlaying(kPlantMotion)) break;
        fieldWork->SowSeed(kFarmMap, m_frontPoint.x(), m_frontPoint.z(), m_seedItemId);
        DetachLiftModel();
        w.step = 3;
        break;
    default:
        // One use costs the same for one cell as for nine: 2 stamina before the fatigue modifier,
        // and one piece. The panel is refreshed after the piece is taken so that it can show the
        // new count.
        SpendStamina(-2, GetFatigueModifier());
        rucksack->TakeEquippedToolPiece();
        rucksack->RefreshEquipPanel();
        BackToIdle();
        m_activeToolId = kNoTool;
        DetachToolModels();
        // UseTool set this bit on the way in, and the state has to clear it on the way out.
        ClearStateBit(kBitToolInUse);
        return;
    }
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}

// Starts the motion, calls once partway through, then goes back to idle. UseTool enters it without
// setting the tool bit, so none is cleared here. Step 0 does not reset called, so the work must
// arrive zeroed.
void CPlayer::CallState()
{
    CallWork w;
    std::memcpy(&w, m_stateWork.data(), sizeof w);
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    CharaAnimals* animals = GetCharaAnimals();
    switch (w.step) {
    case 0:
        PlayMotionEx(kCallMotion, false, 0.0f);
        SetMotionSpeed(2.0f);
        w.step = 1;
        break;
    case 1: {
        const bool ended = !IsMotionPlaying(kCallMotion);
        // A motion shorter than the call's frame still calls, at its end.
        if (w.called == 0 && (GetMotionFrameOf(kCallMotion) >= kCallFrame || ended)) {
            // Set before the spot is asked for: if there is none, the sound still plays but the
            // call is not tried again.
            w.called = 1;
            PlaySe(SE_CALL, 1, 0);
            CharaServiceTypes::MapSpot at;
            if (mapObjects->GetPlayerObjectSpot(at)) {
                const int32_t pets = animals->GetPetListCapacity();
                // Goes by the list's capacity, not by a count of pets: a capacity of 3 calls 53,
                // 54 and 55.
                for (int32_t i = 0; i < pets; ++i) mapObjects->CallDogObject(kFirstPet + i, at);
                mapObjects->CallHorseObject(at);
                for (int32_t i = kFirstTownsperson; i <= kLastTownsperson; ++i) mapObjects->CallVillagerObject(i, at);
            }
        }
        if (ended) w.step = 2;
        break;
    }
    default: BackToIdle(); return;
    }
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}
