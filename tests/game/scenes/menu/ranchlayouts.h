#pragma once

// The layouts of the ranch data page's window and panels, each a root with
// numbered children so that node i is child i, and meshes (each with a
// material of its own) where the page sets textures or atlas cells.

#include <string>
#include <utility>
#include <vector>

#include "zem/uilayout.h"

namespace ranchtest {

using pel::uilayout::Layout;

struct MeshAt {
    int node;
    std::string texture;
};

inline Layout Numbered(const std::string& prefix, int count, const std::vector<MeshAt>& meshes,
                       const std::vector<std::pair<int, std::string>>& names = {})
{
    Layout l;
    const int root = l.AddNode(prefix + "root");
    for (int i = 1; i <= count; ++i) {
        std::string name = prefix + std::to_string(i);
        for (const auto& [node, given] : names) {
            if (node == i) name = given;
        }
        l.AddNode(name, root);
    }
    const std::vector<pel::uilayout::Parameter> params = {
        {"UTrans", {0.0f}}, {"VTrans", {0.0f}}, {"BaseAlpha", {1.0f}}};
    for (const MeshAt& m : meshes) l.AddMesh(m.node, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, params, m.texture);
    return l;
}

// Material 4 of the window is the portrait's.
inline std::vector<std::pair<std::string, Layout>> RanchLayouts()
{
    return {
        {"ranch_window_01.zem", Numbered("rw_", 80, {{1, ""}, {2, ""}, {3, ""}, {6, ""}, {7, "portrait"}})},
        {"ranch_family.zem", Numbered("fam_", 12, {{1, "back"}, {4, "face"}})},
        {"ranch_icon.zem", Numbered("icon_", 2, {{1, "icon"}}, {{2, "pos_txt_icon"}})},
        {"ranch_icon_ring.zem", Numbered("ring_", 1, {{1, "ring"}})},
        {"ranch_info_animal.zem", Numbered("an_", 3, {{2, "cell"}}, {{3, "pos_txt_count"}})},
        {"ranch_pet.zem", Numbered("pet_", 3, {{3, "pet"}})},
    };
}

} // namespace ranchtest
