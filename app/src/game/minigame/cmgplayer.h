#pragma once

#include <cstdint>
#include <string>

#include <Eigen/Core>

#include "game/chara/cnpcbase.h"

namespace pel {
class CBone;
}
namespace pel::geom {
class Transform;
}

// A person acting in a minigame: the player dressed from the player record,
// or a person built from a model file. Both get the minigame motions on top
// of their own and stand still unless the game gives them a state. The
// player can hold a prop on its "Item" node.
class CMgPlayer : public CNpcBase {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    // The motion-file indexes of the minigame motions, appended in this
    // order after the character's own motions.
    static constexpr int16_t kExtraMotionFiles[] = {13, 14, 130, 131, 132, 133, 134, 135, 136, 137, 144, 145, 146};
    static constexpr int32_t kExtraMotionCount = 13;
    static constexpr float kCollisionRadius = 0.3f;

    // The player: the model of `code` and `variant`, `lookupId` as its
    // character id, dressed from the player record.
    CMgPlayer(int32_t code, int32_t variant, const CharaSpawn* frame, int32_t lookupId);
    // A person from the model file `file` (with its extension) in the open
    // archives, at `position`; it has no hand node and no player dress.
    CMgPlayer(const std::string& file, const Eigen::Vector3f& position, int32_t lookupId);
    ~CMgPlayer() override;

    // Starts `motion` unless it is the current one; true when started.
    bool SetMotion(int32_t motion, float blendSeconds);
    int32_t GetCurrentMotion() const { return m_currentMotion; }

    // Hangs the root node (node 0) of `model` under the hand node; nothing
    // without a hand node or a model. A model already held is let go first.
    void HoldModel(CAppModel* model);
    // Gives the held root node back to its former parent.
    void ReleaseModel();
    CAppModel* GetHeldModel() const { return m_heldModel; }
    pel::CBone* GetHandNode() const { return m_handNode; }

    // The state function when one is set, else nothing; then the move.
    bool ExecState() override;
    // A minigame person stands still unless the game gives it a state.
    void IdleState() override {}
    void WalkState() override {}
    // The model's masked draw, not forced.
    void DrawShadowCaster(pel::CContext& context, const Eigen::Matrix4f& viewProjection, const Eigen::Matrix4f& view,
                          bool drawAll) override;

private:
    // Motions, the first motion, the idle state and the speed, shared by
    // both constructors.
    void FinishSetup();

    CAppModel* m_heldModel = nullptr;
    pel::geom::Transform* m_heldRoot = nullptr;
    pel::geom::Transform* m_heldRootParent = nullptr;
    pel::CBone* m_handNode = nullptr;
    int32_t m_currentMotion = 0;
};
