#pragma once

#include <cstdint>
#include <string>

#include <Eigen/Core>

#include "geom/primitive/primitive.h"
#include "render/model/cappmodel.h"

// A prop of a minigame, by item or by model file, turned about the y axis
// by its yaw. The game places it (its translation) before each update.
class CMgObj : public CAppModel {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    // The item with the highest id; items above it have no model.
    static constexpr int32_t kLastItem = 420;
    // The model of an item whose table row names none.
    static constexpr const char* kDefaultItemModel = "it_common_003_00";

    // The item's model; nothing for an item outside 0..420.
    explicit CMgObj(int32_t item);
    CMgObj(int32_t item, const Eigen::Vector3f& localPosition);
    // The model `name` + ".zem".
    explicit CMgObj(const std::string& name);
    CMgObj(const std::string& name, const Eigen::Vector3f& localPosition);

    void SetYaw(float yaw) { m_yaw = yaw; }
    // Turns and keeps the yaw within [-pi, pi].
    void AddYaw(float angle);
    float GetYaw() const { return m_yaw; }

    // The yaw into the rotation, then motion, transforms and skin matrices.
    void Update(float dt) override;

    // The model file an item loads: its table name or the default, with
    // the extension; empty for an item outside 0..420.
    static std::string ItemModelFile(int32_t item);

    Eigen::Vector3f localPosition = Eigen::Vector3f::Zero();
    pel::geom::Aabb box{Eigen::Vector3f::Zero(), Eigen::Vector3f::Zero()};

private:
    void Load(const std::string& file);

    float m_yaw = 0.0f;
};
