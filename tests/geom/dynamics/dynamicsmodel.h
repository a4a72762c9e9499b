#pragma once

#include <memory>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "render/model/transform.h"

namespace dynamicstest {

// A model's node tree: bones placed straight in world space under one
// model root, the "root" bone at the origin among them.
struct Model {
    pel::geom::Transform node;
    std::vector<std::unique_ptr<pel::geom::Transform>> bones;

    Model() { Add("root", Eigen::Vector3f::Zero()); }

    pel::geom::Transform* Add(const std::string& name, const Eigen::Vector3f& at,
                              pel::geom::Transform* parent = nullptr)
    {
        bones.push_back(std::make_unique<pel::geom::Transform>());
        pel::geom::Transform* b = bones.back().get();
        b->SetName(name);
        b->m_world.col(3).head<3>() = at;
        pel::geom::AddChildNode(parent ? parent : &node, b);
        return b;
    }
    pel::geom::Transform* Find(const std::string& name) { return pel::geom::FindNodeByName(&node, name); }
    pel::geom::Transform* Root() { return bones.front().get(); }
};

} // namespace dynamicstest
