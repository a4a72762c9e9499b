#include "game/scenes/menu/crmenuchara.h"

#include <cmath>

#include <Eigen/Geometry>

CRMenuChara::CRMenuChara(int32_t charaCode, int32_t handle, const Eigen::Matrix4f& pose)
    : charaCode(charaCode), handle(handle), world(pose)
{
}

void CRMenuChara::ChangeMotion(int32_t newMotion)
{
    if (newMotion == motion) return;
    motion = newMotion;
    motionTime = 0.0f;
}

void CRMenuChara::ShowVariantParts(int32_t variant, bool flag)
{
    shownVariant = variant;
    shownVariantFlag = flag;
}

void CRMenuChara::Update(float seconds) { motionTime += seconds; }

int32_t CRMenuCharaList::AddChara(int32_t charaCode, float x, float y, float z, float yaw)
{
    const int32_t handle = ++lastHandle;
    Eigen::Affine3f pose = Eigen::Affine3f::Identity();
    pose.translate(Eigen::Vector3f(x, y, z));
    pose.rotate(Eigen::AngleAxisf(yaw, Eigen::Vector3f::UnitY()));
    models.push_back(std::make_unique<CRMenuChara>(charaCode, handle, pose.matrix()));
    return handle;
}

CRMenuChara* CRMenuCharaList::FindByCharaId(int32_t charaCode) const
{
    for (const auto& model : models) {
        if (model->GetCharaCode() == charaCode) return model.get();
    }
    return nullptr;
}

CRMenuChara* CRMenuCharaList::FindByHandle(int32_t handle) const
{
    for (const auto& model : models) {
        if (model->GetHandle() == handle) return model.get();
    }
    return nullptr;
}

void CRMenuCharaList::Update() {}

void CRMenuCharaList::Step(float seconds)
{
    for (const auto& model : models) model->Update(seconds);
}

void CRMenuCharaList::Clear() { models.clear(); }
