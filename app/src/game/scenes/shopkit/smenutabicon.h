#pragma once

#include <string>
#include <string_view>

#include <Eigen/Core>

#include "render/model/transform.h"
#include "render/model/zem2.h"

namespace pel {
class CBone;
class CContext;
class CUIModel;
namespace geom {
class Transform;
}
} // namespace pel

// One tab icon of a title bar: a cell of the 4-column icon atlas hung
// under an anchor node, with a normal look (node 1) and a selected look
// (node 2). Without its model every operation does nothing.
struct SMenuTabIcon : pel::geom::NodeGuest {
    static constexpr float kCellStep = 0.25f;
    static constexpr int kAtlasColumns = 4;

    SMenuTabIcon() = default;
    // Releases a model still held.
    virtual ~SMenuTabIcon();
    SMenuTabIcon(const SMenuTabIcon&) = delete;
    SMenuTabIcon& operator=(const SMenuTabIcon&) = delete;

    // The atlas offsets of a cell.
    static float CellU(int cell) { return static_cast<float>(cell % kAtlasColumns) * kCellStep; }
    static float CellV(int cell) { return -static_cast<float>(cell / kAtlasColumns) * kCellStep; }

    // Builds the model from the layout data (an icon held before is
    // released first) and hangs its node 0 under the anchor. Empty data
    // builds nothing.
    void Create(pel::zem::Bytes data, pel::geom::Transform* anchor, float u, float v);
    void SetSelected(bool selected);
    // Both looks' materials ("mat_icon", "mat_icon_select").
    void SetLookParameter(std::string_view name, float value);
    // The named texture on the first material of node `node` (1 normal, 2
    // selected); a name no texture has changes nothing.
    void SetNodeTexture(size_t node, const std::string& name);
    // Draws the model with `matrix` on the left of the model's own matrix.
    void Draw(pel::CContext& context, const Eigen::Matrix4f& matrix, const Eigen::Matrix4f& view);
    // The model goes to the deferred release, taken off its anchor first.
    void Release();

    // The icon hangs in its anchor's tree as a guest.
    std::string DescribeGuest() const override;
    void OnGuestDetached(pel::geom::Transform* node) override;

    pel::CUIModel* model = nullptr;
    pel::CBone* normalNode = nullptr;
    pel::CBone* selectedNode = nullptr;
};
