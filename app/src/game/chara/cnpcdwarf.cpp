// A dwarf's 3-D twin: tint by code, the item under its hand and its follow walk.
#include "game/chara/cnpcdwarf.h"

#include <span>

#include "game/chara/npcmotiontable.h"
#include "render/model/cbone.h"
#include "storage/arc/carcmng.h"
#include "sys/base/log.h"
#include "sys/releasedeferred.h"

namespace {

// Builds and drives a dwarf. The constructor loads its motions and hangs a hidden item model under
// the right weapon bone, the Enter methods start a motion or a state, and the state methods carry
// it on. m_stateStep tells the doze and sparkle states which part of their sequence they are in.
// Idle and walk share FollowRoutine, which clears m_hasTarget as it moves the dwarf, so the target
// has to be set again for each further step.
constexpr float kFacingRadius = 0.3f;
constexpr float kDwarfBlend = 0.1f;
constexpr float kWalkSpeed = 2.0f;
constexpr float kDwarfTurnShare = 0.1f;
constexpr float kSparkleHeight = 15.0f;

} // namespace

CNpcDwarf::CNpcDwarf() = default;

CNpcDwarf::CNpcDwarf(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId)
{
    Construct(code, variant, spawn, charaId, false);
    m_collisionRadius = kFacingRadius;
    m_colour = ColourOf(code);
    pel::CArcMng* archives = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> image =
        archives != nullptr ? archives->FindEntry(kItemFile) : std::span<const uint8_t>();
    if (image.empty()) {
        pel::log::MissingLine(kItemFile, "chara", "CNpcDwarf: no model item %s", kItemFile);
    } else {
        m_itemModel = new CAppModel(image, true);
        m_itemModel->m_root.m_scale = Eigen::Vector3f::Ones();
        if (pel::CBone* root = m_itemModel->GetNode(0)) {
            // The item hangs from the hand bone and so moves with it, hidden until
            // EnterMotion6State shows it. When the file is missing m_itemModel stays null, which
            // the methods below check for.
            if (m_rightWeaponBone != nullptr) pel::geom::AddChildNode(m_rightWeaponBone, root);
            pel::SetNodeVisible(root, false);
        }
    }
    const std::span<const int16_t> files = DwarfMotionFiles();
    LoadMotionFiles(files.data(), static_cast<int32_t>(files.size()));
    // The snap sets both radii back to 5.
    SnapToGround(true);
    PlayBaseIdle();
    ChangeState(&CCharaBase::IdleState);
    SetMotionSpeed(1.0f);
}

CNpcDwarf::~CNpcDwarf()
{
    if (m_itemModel != nullptr) {
        if (pel::CBone* root = m_itemModel->GetNode(0); root != nullptr && root->GetParent() != nullptr) {
            // The root comes off the hand bone before the model is given up, or the dwarf's bone
            // tree would keep a pointer into a released model. There is no parent to leave when
            // the dwarf had no hand bone.
            pel::geom::RemoveChildNode(root->GetParent(), root);
        }
        pel::ReleaseDeferred(m_itemModel);
    }
}

Eigen::Vector4f CNpcDwarf::ColourOf(int32_t code)
{
    switch (code) {
    case 51: return {1.0f, 0.49804f, 0.0f, 1.0f};
    case 52: return {0.52941f, 0.12157f, 0.47059f, 1.0f};
    case 53: return {1.0f, 0.0f, 0.0f, 1.0f};
    case 54: return {0.19608f, 0.6f, 0.8f, 1.0f};
    case 55: return {1.0f, 1.0f, 0.0f, 1.0f};
    case 56: return {0.0f, 1.0f, 0.0f, 1.0f};
    // Code 50 lands here, as does an unknown code.
    default: return {0.0f, 0.0f, 1.0f, 1.0f};
    }
}

void CNpcDwarf::ShowItem(bool on)
{
    if (m_itemModel != nullptr) pel::SetNodeVisible(m_itemModel->GetNode(0), on);
}

bool CNpcDwarf::IsItemShown() const
{
    const pel::CBone* root = m_itemModel != nullptr ? m_itemModel->GetNode(0) : nullptr;
    return root != nullptr && pel::IsNodeVisible(root, false);
}

void CNpcDwarf::EnterIdle()
{
    PlayMotion(0, kDwarfBlend);
    ChangeState(&CCharaBase::IdleState);
    if (GetAnimation(0) != nullptr) SetMotionSpeed(1.0f);
    ShowItem(false);
}

void CNpcDwarf::EnterWalk()
{
    PlayMotion(1, kDwarfBlend);
    ChangeState(&CCharaBase::WalkState);
    if (GetAnimation(1) != nullptr) SetMotionSpeed(kWalkSpeed);
    ShowItem(false);
}

void CNpcDwarf::EnterMotion2State()
{
    PlayMotionEx(2, false, kDwarfBlend);
    ChangeState(State(&CNpcDwarf::DozeState));
    ShowItem(false);
}

void CNpcDwarf::EnterMotion6State()
{
    PlayMotion(6, kDwarfBlend);
    // ShowItemState is empty, so nothing in it ends the motion or hides the item; the other Enter
    // methods do that.
    ChangeState(State(&CNpcDwarf::ShowItemState));
    ShowItem(true);
}

void CNpcDwarf::EnterSparkleState()
{
    // Starts no motion itself: SparkleState does so in its step 0.
    ChangeState(State(&CNpcDwarf::SparkleState));
    ShowItem(false);
}

void CNpcDwarf::ActionRequest7() { EnterIdle(); }

void CNpcDwarf::DozeState()
{
    // Waits for motion 2, started on entry, to end before motion 3 takes over. Step 1 then keeps
    // motion 3 from being started again on each run.
    if (m_stateStep == 0 && !IsMotionPlaying(2)) {
        PlayMotion(3, kDwarfBlend);
        m_stateStep = 1;
    }
}

void CNpcDwarf::SparkleState()
{
    if (m_stateStep == 0) {
        PlayMotionEx(8, false, kDwarfBlend);
        const Eigen::Vector3f at(m_position.x, m_position.y + kSparkleHeight, m_position.z);
        SpawnEffectByName(kSparkleEffect, at, Eigen::Vector3f::Zero(), m_colour, 1.0f);
        m_stateStep = 1;
    } else if (m_stateStep == 1 && !IsMotionPlaying(8)) {
        PlayMotion(0, kDwarfBlend);
        ChangeState(&CCharaBase::IdleState);
    }
    EaseToTargetYaw();
}

void CNpcDwarf::EaseToTargetYaw() { TurnToTargetYaw(kDwarfTurnShare); }

// Counts no frames, unlike the animals' walk: a dwarf turns its motion over
// on the frame its target comes or goes.
void CNpcDwarf::FollowRoutine()
{
    if (m_hasTarget != 0) {
        // The test of m_motion keeps a motion from starting over on each frame. From idle, with a
        // target on frames 1 and 2 and none on frame 3, motion 1 starts once on frame 1 and motion
        // 0 on frame 3.
        if (m_motion != 1) PlayMotion(1, kDwarfBlend);
        UpdateFootContacts(1, false);
        m_position.x = m_targetPosition.x();
        m_position.y = m_targetPosition.y();
        m_position.z = m_targetPosition.z();
        m_hasTarget = 0;
    } else if (m_motion != 0) {
        PlayMotion(0, kDwarfBlend);
    }
    EaseToTargetYaw();
}

void CNpcDwarf::IdleState() { FollowRoutine(); }

void CNpcDwarf::WalkState() { FollowRoutine(); }

void CNpcDwarf::TalkFaceState()
{
    CCharaBase::TalkFaceState();
    // Tested after the base call, which may itself have ended the event or changed the state; a
    // dwarf already in idle is not put there a second time.
    if (!IsEventBusy() && m_stateFn != &CCharaBase::IdleState) ChangeState(&CCharaBase::IdleState);
}

void CNpcDwarf::DrawShadowCaster(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                 const Eigen::Matrix4f& view, bool drawAll)
{
    CNpcBase::DrawShadowCaster(context, viewProjection, view, drawAll);
    if (m_itemModel != nullptr) m_itemModel->DrawWithMatrices(context, viewProjection, view);
}

void CNpcDwarf::DrawWithLightParams(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                    const Eigen::Matrix4f& view)
{
    CNpcBase::DrawWithLightParams(context, viewProjection, view);
    if (m_itemModel != nullptr) m_itemModel->DrawWithMatrices(context, viewProjection, view);
}
