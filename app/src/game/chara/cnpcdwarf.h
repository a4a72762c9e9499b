#pragma once

#include <cstdint>

#include <Eigen/Core>

#include "game/chara/cnpcbase.h"

// The 3-D twin of a dwarf (character type 3, codes 50..56): tinted by
// code, with a carried item under the right hand that only its motion 6
// shows, and a walk that follows its target from the first frame.
class CNpcDwarf : public CNpcBase {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    static constexpr const char* kItemFile = "it_common_241_00.zem";
    static constexpr const char* kSparkleEffect = "cha_029_kirakira_1";

    // Without a model.
    CNpcDwarf();
    CNpcDwarf(int32_t code, int32_t variant, const CharaSpawn* spawn, int32_t charaId);
    ~CNpcDwarf() override;

    // The tint of a code; blue for a code without one.
    static Eigen::Vector4f ColourOf(int32_t code);

    // The entries the dwarf objects call.
    virtual void EnterIdle();
    virtual void EnterWalk();
    virtual void EnterMotion2State();
    virtual void EnterMotion6State();
    virtual void EnterSparkleState();

    void DrawShadowCaster(pel::CContext& context, const Eigen::Matrix4f& viewProjection, const Eigen::Matrix4f& view,
                          bool drawAll) override;
    void DrawWithLightParams(pel::CContext& context, const Eigen::Matrix4f& viewProjection,
                             const Eigen::Matrix4f& view) override;
    void ActionRequest7() override;
    void IdleState() override;
    void WalkState() override;
    void TalkFaceState() override;

    void DozeState();
    void SparkleState();
    // Motion 6: the item out, nothing else to do.
    void ShowItemState() {}

    const Eigen::Vector4f& GetColour() const { return m_colour; }
    CAppModel* GetItemModel() const { return m_itemModel; }
    bool IsItemShown() const;

private:
    void ShowItem(bool on);
    // The idle and the walk are one routine.
    void FollowRoutine();
    void EaseToTargetYaw();

    Eigen::Vector4f m_colour{0.0f, 0.0f, 1.0f, 1.0f};
    CAppModel* m_itemModel = nullptr;
};
