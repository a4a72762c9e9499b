// A person acting in a minigame: the dressed player or a model-file person, with the game motions.
#include "game/minigame/cmgplayer.h"

#include <iterator>

#include "game/chara/services/records.h"
#include "game/chara/cplayer.h"
#include "game/minigame/minigamemodel.h"
#include "render/model/cbone.h"

namespace {

constexpr float kBlend = 0.1f;

// Ties the count handed to LoadMotionFiles to the table, so adding a motion without raising the
// count stops the build.
static_assert(std::size(CMgPlayer::kExtraMotionFiles) == CMgPlayer::kExtraMotionCount);

} // namespace

CMgPlayer::CMgPlayer(int32_t code, int32_t variant, const CharaSpawn* frame, int32_t lookupId)
    : CNpcBase(code, variant, frame, lookupId)
{
    SetCollisionRadius(kCollisionRadius);
    // Without a game state the record's look reads as all zeros, as the
    // field player is dressed then.
    CharaRecords::PlayerLook look;
    GetCharaRecords()->GetPlayerLook(look);
    CPlayer::ApplyPartMaterial(this, look.variant, look.costume, look.colour);
    m_handNode = FindOwnNode("Item");
    FinishSetup();
}

CMgPlayer::CMgPlayer(const std::string& file, const Eigen::Vector3f& position, int32_t lookupId)
{
    const std::span<const uint8_t> image = FindMinigameModel(file, "CMgPlayer");
    if (!image.empty()) LoadZem(image);
    SetCharaKey(lookupId);
    m_position = {position.x(), position.y(), position.z(), 1.0f};
    // Both positions start equal, so the first move does not see a jump from the origin.
    m_prevPosition = m_position;
    m_headBone = FindOwnNode("head");
    SetCollisionRadius(kCollisionRadius);
    FinishSetup();
}

// A held prop is not touched: the game may have deleted it already.
CMgPlayer::~CMgPlayer() = default;

void CMgPlayer::FinishSetup()
{
    LoadMotionFiles(kExtraMotionFiles, kExtraMotionCount);
    // The motion is started directly on the model, so m_currentMotion is set by hand to match;
    // otherwise SetMotion would compare against a stale number.
    CAppModel::PlayMotion(0, kBlend);
    m_currentMotion = 0;
    // A call through a pointer to a virtual method still dispatches virtually, so this state runs
    // the empty IdleState of this class.
    ChangeState(&CCharaBase::IdleState);
    SetMotionSpeed(1.0f);
}

bool CMgPlayer::SetMotion(int32_t motion, float blendSeconds)
{
    // Asking for the current motion again neither restarts it nor changes the blend, even if it
    // has played out.
    if (motion == m_currentMotion) return false;
    CAppModel::PlayMotion(motion, blendSeconds);
    m_currentMotion = motion;
    return true;
}

void CMgPlayer::HoldModel(CAppModel* model)
{
    if (m_handNode == nullptr || model == nullptr) return;
    pel::CBone* root = model->GetNode(0);
    if (root == nullptr) return;
    // Letting go comes before the parent is read below. When the same model is held again, its
    // root hangs under the hand node until this call, and that node would otherwise be recorded as
    // the former parent.
    ReleaseModel();
    m_heldModel = model;
    m_heldRoot = root;
    m_heldRootParent = root->GetParent();
    pel::geom::AddChildNode(m_handNode, root);
}

void CMgPlayer::ReleaseModel()
{
    // The held model must still be alive here, as its root node is unlinked and hung back. A root
    // that had no parent is just detached.
    if (m_heldRoot != nullptr) {
        pel::geom::RemoveChildNode(m_handNode, m_heldRoot);
        if (m_heldRootParent != nullptr) pel::geom::AddChildNode(m_heldRootParent, m_heldRoot);
    }
    m_heldModel = nullptr;
    m_heldRoot = nullptr;
    m_heldRootParent = nullptr;
}

bool CMgPlayer::ExecState()
{
    if (m_stateFn != nullptr) (this->*m_stateFn)();
    MoveAndCollide();
    return true;
}

void CMgPlayer::DrawShadowCaster(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                                 const Eigen::Matrix4f& view, bool /*drawAll*/)
{
    CAppModel::DrawShadowCaster(context, viewProjection, view, false);
}
