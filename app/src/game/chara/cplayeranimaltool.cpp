// The hand tools used on the animal in front: the brush, the milker, the
// clippers and the insemination items, with what they share.

#include <cmath>
#include <cstring>

#include "effect/ctpeater.h"
#include "game/chara/cplayer.h"
#include "game/chara/services/animalhouses.h"
#include "game/chara/services/animals.h"
#include "game/chara/services/fieldwork.h"
#include "game/chara/services/hud.h"
#include "game/chara/services/mapobjects.h"
#include "game/chara/services/rucksack.h"
#include "render/model/cappmodel.h"
#include "sys/sound/gamesound.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"

namespace {

constexpr int kNoticeTask = 3150;
// Doubles as the empty value of AnimalToolWork::target, so it has to stay outside the animal key
// ranges below.
constexpr int32_t kNoAnimal = 116;
constexpr int32_t kAnimalKind = 6;
constexpr int32_t kRabbitCode = 80;
// Lies apart from the normal steps 0 to 2, so BeginHandToolFrame can recognise a refusal in any of
// the tool states.
constexpr int16_t kRefusedStep = 100;
constexpr int32_t kNoRoomNotice = 0;
constexpr int32_t kPregnantNotice = 10;

constexpr int32_t kBrushMotion = 110;
constexpr int32_t kMilkerMotion = 112;
constexpr int32_t kClippersMotion = 113;
constexpr int32_t kItemMotion = 12;
constexpr int32_t kBrushHold = 240;
constexpr int32_t kMilkerHold = 360;
constexpr int32_t kClippersHold = 240;
constexpr int32_t kItemHold = 240;
// Both are frames of kItemMotion, between which StepToolNodeShow keeps the item visible.
constexpr float kNodeShowFrame = 16.0f;
constexpr float kNodeHideFrame = 27.0f;
constexpr float kAnimalToolTurnShare = 0.2f;
constexpr int16_t kCutEffectEvery = 5;

// Both ends are included. The ranges leave key 59 unassigned, and none of them contains kNoAnimal.
bool In(int32_t key, int32_t first, int32_t last) { return key >= first && key <= last; }
bool IsPetOrHorse(int32_t key) { return In(key, 53, 58); }
bool IsCoopAnimal(int32_t key) { return In(key, 60, 67); }
bool IsBarnAnimal(int32_t key) { return In(key, 68, 83); }

// The work of the four states; the area is cleared on entry.
struct AnimalToolWork {
    int16_t step;
    int16_t turnToTarget;
    int16_t product;
    int16_t counter;
    int16_t woolKind;
    int16_t reason;
    int16_t animalIndex;
    int16_t slot;
    int16_t target;
    uint8_t actionDone;
    uint8_t nodePhase;
    uint8_t given;
    uint8_t coop;
    int32_t room;
};
// The work is copied byte by byte into the state area, so a field added here must fit the area and
// keep the struct plainly copyable.
static_assert(sizeof(AnimalToolWork) <= CCharaBase::kStateWorkSize);

} // namespace

// The common way out of the tool states, after the last step as well as after a refusal. It drops
// the tool id, the in-use bit and the models together.
void CPlayer::EndHandTool()
{
    BackToIdle();
    m_activeToolId = kNoTool;
    ClearStateBit(kBitToolInUse);
    DetachToolModels();
}

// Changes the caller's own copy of the step. The caller must then break, not return, so that the
// copy back at its end stores the refusal. Stamina is charged in step 2, which a refused use does
// not reach.
void CPlayer::RefuseHandTool(int16_t& step, int32_t notice)
{
    step = kRefusedStep;
    PlayIdleMotion(0.1f);
    GetCharaHud()->StartErrorScene(notice, -1);
}

// Moves through the phases 0, 1 and 2 once per use, and returns true just on the call that shows
// the item. The phase lives in the caller's work, so it starts at 0 with each new state.
bool CPlayer::StepToolNodeShow(uint8_t& phase)
{
    const float frame = GetMotionFrameOf(kItemMotion);
    const auto showNode = [this](bool on) {
        if (m_itemNodeTool != nullptr && m_itemNodeTool->model) m_itemNodeTool->model->visible = on;
    };
    if (phase == 0 && frame >= kNodeShowFrame) {
        // The stretch from frame 16 to frame 27 plays at half speed, so the item stays in view
        // twice as long. Normal speed returns when it is hidden.
        SetMotionSpeed(0.5f);
        showNode(true);
        phase = 1;
        return true;
    }
    if (phase == 1 && frame >= kNodeHideFrame) {
        SetMotionSpeed(1.0f);
        showNode(false);
        phase = 2;
    }
    return false;
}

// Meant to be called each frame: every call closes a fifth of the remaining angle, so a gap of 50
// degrees becomes 40, then 32.
void CPlayer::TurnToTargetPoint()
{
    const float toward = std::atan2(m_targetPoint.x() - m_position.x, m_targetPoint.z() - m_position.z);
    SetYaw(GetYaw() + kAnimalToolTurnShare * AngleDelta(GetYaw(), toward));
}

// The point lies on height 0; callers that need the ground under the player put in their own
// height. On false, out keeps its old value.
bool CPlayer::GetAnimalTargetPoint(int32_t key, Eigen::Vector3f& out) const
{
    float x = 0.0f;
    float z = 0.0f;
    if (!GetCharaAnimals()->GetAnimalPoint(key, x, z)) return false;
    out = Eigen::Vector3f(x, 0.0f, z);
    return true;
}

namespace {

AnimalToolWork LoadAnimalToolWork(const uint8_t* area)
{
    // Copying avoids reading the byte area through a pointer of another type, which would break
    // the aliasing and alignment rules. Changes to the copy are lost unless the state writes it
    // back.
    AnimalToolWork w;
    std::memcpy(&w, area, sizeof w);
    return w;
}

// Step 100: the notice of a refusal is still up.
bool NoticeShown() { return pel::CTaskMng::ExistsTask(kNoticeTask); }

// The rucksack has no place for the product the animal would give.
bool NoRoomFor(const CharaRucksack* rucksack, int32_t product)
{
    // An animal that gives nothing needs no place, so kNoItem passes without a search.
    return product != CPlayer::kNoItem && rucksack->FindSlotForItem(product, 255) < 0;
}

void PopProduct(CharaFieldWork* fieldWork, int16_t product, const Eigen::Vector3f& at)
{
    if (product != CPlayer::kNoItem) fieldWork->SpawnPopItem(product, at.x(), at.y(), at.z());
}

} // namespace

// Opens each frame of a tool state and tells it whether to go on. After a refusal it holds the
// state until the notice has closed, then ends the tool. The caller must return at once on false,
// since the state may already have been left.
bool CPlayer::BeginHandToolFrame(int16_t step, bool turn)
{
    if (turn) TurnToTargetPoint();
    if (step != kRefusedStep) return true;
    if (!NoticeShown()) EndHandTool();
    return false;
}

// The id returned by the attachment becomes the active tool, which EndHandTool resets.
void CPlayer::StartHandToolMotion(int32_t motion)
{
    m_activeToolId = AttachToolModel(GetCharaRucksack()->GetEquippedToolId());
    PlayMotionEx(motion, false, 0.0f);
    SetMotionSpeed(1.0f);
}

// Step 0 does the brushing, step 1 waits for the motion and step 2 charges stamina. The charge is
// due even if no animal was in front.
void CPlayer::BrushState()
{
    AnimalToolWork w = LoadAnimalToolWork(m_stateWork.data());
    if (!BeginHandToolFrame(w.step, w.turnToTarget != 0)) return;
    CharaAnimals* animals = GetCharaAnimals();
    switch (w.step) {
    case 0: {
        StartHandToolMotion(kBrushMotion);
        const int32_t key = GetFacingAnimalKey();
        // The key is tested first, so an animal that cannot be brushed with this tool is not made
        // to stand still. Coop animals are left out.
        if ((IsPetOrHorse(key) || IsBarnAnimal(key)) && animals->HoldAnimalStill(key, kBrushHold)) {
            GetAnimalTargetPoint(key, m_targetPoint);
            // Set for any animal that was held, even one that cannot be brushed right now. Both
            // effects then appear without a call of BrushAnimal.
            w.actionDone = 1;
            w.turnToTarget = 1;
            if (animals->CanBrushAnimal(key)) animals->BrushAnimal(key);
        }
        PlaySe(SE_BRUSH, 1, 0);
        if (w.actionDone != 0) {
            const Eigen::Vector3f at(m_targetPoint.x(), m_position.y, m_targetPoint.z());
            SpawnTintedEffectAt("cha_014_brush", at, Eigen::Vector3f::Zero());
        }
        w.step = 1;
        break;
    }
    case 1:
        if (IsMotionPlaying(kBrushMotion)) break;
        if (w.actionDone != 0) {
            const Eigen::Vector3f at(m_targetPoint.x(), m_position.y, m_targetPoint.z());
            SpawnTintedEffectAt("cha_015_clean", at, Eigen::Vector3f::Zero());
        }
        w.step = 2;
        break;
    case 2:
        SpendStamina(-2, GetFatigueModifier());
        EndHandTool();
        // Leaves before the copy back, so this state's old work is not written after EndHandTool
        // has switched to idle.
        return;
    default: break;
    }
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}

void CPlayer::MilkerState()
{
    AnimalToolWork w = LoadAnimalToolWork(m_stateWork.data());
    if (!BeginHandToolFrame(w.step, w.turnToTarget != 0)) return;
    CharaAnimals* animals = GetCharaAnimals();
    switch (w.step) {
    case 0: {
        StartHandToolMotion(kMilkerMotion);
        // Set by hand because step 1 compares with kNoItem to decide whether anything pops out; a
        // miss must not look like a product.
        w.product = kNoItem;
        const int32_t key = GetFacingAnimalKey();
        if (IsBarnAnimal(key) && animals->HoldAnimalStill(key, kMilkerHold)) {
            if (animals->CanMilkAnimal(key)) {
                const int32_t product =
                    animals->GetMilkItem(animals->GetAnimalBreed(key), animals->GetAnimalProductGrade(key));
                // Checked before MilkAnimal, so a full rucksack costs the player neither the milk
                // nor the animal's turn for it.
                if (NoRoomFor(GetCharaRucksack(), product)) {
                    RefuseHandTool(w.step, kNoRoomNotice);
                    break;
                }
                GetAnimalTargetPoint(key, m_targetPoint);
                w.turnToTarget = 1;
                animals->MilkAnimal(key);
                w.product = static_cast<int16_t>(product);
            } else if (animals->IsBarnCowPregnant(key - 68)) {
                RefuseHandTool(w.step, kPregnantNotice);
                break;
            }
        }
        PlaySe(SE_MILKER, 1, 0);
        w.step = 1;
        break;
    }
    case 1:
        if (IsMotionPlaying(kMilkerMotion)) break;
        // The milk appears when the motion has ended, although the animal was already marked as
        // milked in step 0.
        PopProduct(GetCharaFieldWork(), w.product, m_targetPoint);
        w.step = 2;
        break;
    case 2:
        SpendStamina(-4, GetFatigueModifier());
        EndHandTool();
        return;
    default: break;
    }
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}

void CPlayer::ClippersState()
{
    AnimalToolWork w = LoadAnimalToolWork(m_stateWork.data());
    if (!BeginHandToolFrame(w.step, w.turnToTarget != 0)) return;
    CharaAnimals* animals = GetCharaAnimals();
    switch (w.step) {
    case 0: {
        StartHandToolMotion(kClippersMotion);
        w.product = kNoItem;
        w.actionDone = 0;
        w.counter = 0;
        w.target = kNoAnimal;
        const int32_t key = GetFacingAnimalKey();
        if ((IsCoopAnimal(key) || IsBarnAnimal(key)) && animals->HoldAnimalStill(key, kClippersHold)) {
            if (animals->CanShearAnimal(key)) {
                // The key does not tell a rabbit from other coop animals, so the character in
                // front is asked for its kind and code. This search also moves the targeted mark.
                const CCharaBase* twin = FindFacingCharacter();
                const bool rabbit = twin != nullptr && twin->GetCharaType() == kAnimalKind &&
                                    twin->GetCharaCode() == kRabbitCode;
                // Rabbits get wool kind 2, other animals their breed number. The kind selects the
                // product here, and later the cut effect and the fleece to hide.
                w.woolKind = static_cast<int16_t>(rabbit ? 2 : animals->GetAnimalBreed(key));
                const int32_t product = animals->GetWoolItem(w.woolKind, animals->GetAnimalProductGrade(key));
                if (NoRoomFor(GetCharaRucksack(), product)) {
                    RefuseHandTool(w.step, kNoRoomNotice);
                    break;
                }
                // Remembered for step 1, when the player may no longer be facing the same animal.
                w.target = static_cast<int16_t>(key);
                GetAnimalTargetPoint(key, m_targetPoint);
                w.turnToTarget = 1;
                animals->ShearAnimal(key);
                w.actionDone = 1;
                w.product = static_cast<int16_t>(product);
            } else if ((IsCoopAnimal(key) && animals->IsCoopRabbitPregnant(key - 60)) ||
                       (IsBarnAnimal(key) && animals->IsBarnSheepPregnant(key - 68))) {
                RefuseHandTool(w.step, kPregnantNotice);
                break;
            }
        }
        PlaySe(SE_CLIPPERS, 1, 0);
        w.step = 1;
        // Past the threshold, so the first frame cuts.
        w.counter = 10;
        break;
    }
    case 1:
        // With the counter starting at 10, the first call makes it 11 and cuts. After the reset to
        // 0 every fifth call cuts, so the effect comes on calls 1, 6 and 11 until the motion ends.
        if (w.actionDone != 0 && ++w.counter >= kCutEffectEvery) {
            pel::CTPeater* cut = SpawnTintedEffectAt("cha_013_cuthair", m_targetPoint, Eigen::Vector3f::Zero());
            if (cut != nullptr && w.woolKind == 0) cut->colour2 = {1.0f, 0.0f, 0.0f, 0.0f};
            w.counter = 0;
        }
        if (IsMotionPlaying(kClippersMotion)) break;
        PopProduct(GetCharaFieldWork(), w.product, m_targetPoint);
        // The fleece stays visible during the motion and goes when the wool pops out. The second
        // argument is true for a rabbit.
        if (w.target != kNoAnimal) animals->HideAnimalFleece(w.target, w.woolKind == 2);
        w.target = kNoAnimal;
        w.actionDone = 0;
        w.step = 2;
        break;
    case 2:
        SpendStamina(-8, GetFatigueModifier());
        EndHandTool();
        return;
    default: break;
    }
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}

// Everything is decided and given in step 0; step 2 then pays for it and queues the script that
// reports the result. The work carries the outcome between them.
void CPlayer::AnimalItemState()
{
    AnimalToolWork w = LoadAnimalToolWork(m_stateWork.data());
    if (!BeginHandToolFrame(w.step, w.turnToTarget != 0)) return;
    CharaMapObjects* mapObjects = GetCharaMapObjects();
    CharaRucksack* rucksack = GetCharaRucksack();
    CharaAnimals* animals = GetCharaAnimals();
    CharaAnimalHouses* houses = GetCharaAnimalHouses();
    switch (w.step) {
    case 0: {
        const int32_t tool = rucksack->GetEquippedToolId();
        StartHandToolMotion(kItemMotion);
        // Tool 50 is for the coop and any other for the barn. This choice picks the building, the
        // key range and the closing script.
        w.coop = tool == 50 ? 1 : 0;
        const int32_t key = GetFacingAnimalKey();
        const bool present = key != kNoAnimal && animals->HoldAnimalStill(key, kItemHold);
        const bool coop = w.coop != 0;
        w.room = houses->GetBuildingCapacity(coop) - houses->CountBuildingOccupied(coop);
        // Stays at -1 when the animal does not belong to the tool's building, which rules out
        // giving the item.
        w.slot = -1;
        if (coop) {
            // The incubator's egg will need a place too.
            if (houses->GetNestFlag(0)) --w.room;
            if (IsCoopAnimal(key)) {
                w.animalIndex = static_cast<int16_t>(key - 60);
                w.slot = static_cast<int16_t>(houses->FindFreeBirthSlot(true));
            }
        } else if (IsBarnAnimal(key)) {
            w.animalIndex = static_cast<int16_t>(key - 68);
            w.slot = static_cast<int16_t>(houses->FindFreeBirthSlot(false));
        }
        const bool takes = present && animals->CanAnimalTakeItem(key, tool);
        // All three must hold before anything changes, because the lines below give the item and
        // reserve the birth slot together.
        if (takes && w.room > 0 && w.slot >= 0) {
            w.given = 1;
            w.target = static_cast<int16_t>(key);
            GetAnimalTargetPoint(key, m_targetPoint);
            w.turnToTarget = 1;
            animals->GiveAnimalItem(key, tool);
            houses->ReserveBirthSlot(coop, w.slot, w.animalIndex);
            const Eigen::Vector3f lift = tool == 48 ? Eigen::Vector3f(0.0f, 12.0f, 8.0f) : Eigen::Vector3f(0.0f, 10.0f, 5.0f);
            SpawnEffectByName("cha_029_kirakira_1", m_targetPoint + lift, Eigen::Vector3f::Zero(),
                              Eigen::Vector4f(1.0f, 1.0f, 0.0f, 1.0f), 1.0f);
        } else {
            // The first failing test names the reason: 0 if the animal does not take the item, 1
            // if the building has no room, 2 if no birth slot is free.
            w.reason = static_cast<int16_t>(!takes ? 0 : (w.room <= 0 ? 1 : 2));
        }
        PlaySe(SE_ANIMAL_ITEM, 1, 0);
        w.step = 1;
        break;
    }
    case 1:
        StepToolNodeShow(w.nodePhase);
        if (IsMotionPlaying(kItemMotion)) break;
        w.step = 2;
        break;
    case 2:
        // The piece and the stamina are spent only if the item was given; a failed try costs
        // neither.
        if (w.given != 0) {
            SpendStamina(-4, GetFatigueModifier());
            mapObjects->SetPlayerAnimalIndex(w.animalIndex);
            rucksack->TakeEquippedToolPiece();
            rucksack->RefreshEquipPanel();
            mapObjects->QueueEventScript(w.coop != 0 ? 2 : 1, 0, 0);
        } else {
            // The same value that carries the animal's index after a success carries the reason
            // here. It is set before script 4 is queued, so it is in place when the script runs.
            mapObjects->SetPlayerAnimalIndex(w.reason);
            mapObjects->QueueEventScript(4, 0, 0);
        }
        EndHandTool();
        return;
    default: break;
    }
    std::memcpy(m_stateWork.data(), &w, sizeof w);
}
