#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "render/model/zem2.h"

namespace pel {
class CBone;
class CContext;
class CMaterial;
class CUIModel;
namespace geom {
class Camera;
}
} // namespace pel

// The conversation box's layout: its opening and idle animation, ten
// expression nodes per side and the item picture shown in the box.
class AdvMenuModel {
public:
    static constexpr int kExpressionCount = 10;
    static constexpr int kItemAnchorNode = 7;
    static constexpr const char* kItemModel = "item_big.zem";
    static constexpr float kOpenFrame = 30.0f;
    static constexpr float kIdleLoopStart = 60.0f;
    static constexpr float kIdleLoopEnd = 120.0f;
    // Layout nodes of the expressions, side 0 (right) then side 1 (left).
    static constexpr std::array<std::array<int, kExpressionCount>, 2> kExpressionNodes = {{
        {35, 36, 37, 38, 39, 40, 41, 42, 43, 45},
        {20, 21, 22, 23, 24, 25, 26, 27, 28, 30},
    }};

    AdvMenuModel();
    ~AdvMenuModel();
    AdvMenuModel(const AdvMenuModel&) = delete;
    AdvMenuModel& operator=(const AdvMenuModel&) = delete;

    // The image must outlive the model.
    void Build(pel::zem::Bytes layout);
    void ApplyFrame();
    // True once the opening has reached its last frame.
    bool StepOpen(float step);
    void StepIdle(float step);
    // Sides other than 0 and 1 are ignored.
    void ShowExpression(int side);
    void HideExpression(int side);
    // Clamped to 0..9.
    void SetSelectedExpression(int side, int expression);
    int GetSelectedExpression(int side) const;
    // A name no node has does nothing.
    void SetNodeTreeVisible(std::string_view name, bool visible);
    // -1 hides the item; 0 or more shows that item's picture.
    void ShowItem(int32_t item);
    void Draw(pel::CContext& context, const pel::geom::Camera& camera);

    pel::CUIModel* GetLayout() const { return m_layout.get(); }
    pel::CUIModel* GetItemModel() const { return m_itemModel.get(); }
    pel::CMaterial* GetItemMaterial() const { return m_itemMaterial; }
    pel::CBone* GetItemAnchor() const { return m_itemAnchor; }
    pel::CBone* GetExpressionNode(int side, int expression) const;
    float m_frame = 0.0f;

private:
    std::unique_ptr<pel::CUIModel> m_layout;
    pel::CBone* m_itemAnchor = nullptr;
    std::unique_ptr<pel::CUIModel> m_itemModel;
    pel::CMaterial* m_itemMaterial = nullptr;
    std::string m_itemTextureName;
    std::array<std::array<pel::CBone*, kExpressionCount>, 2> m_expressionNodes{};
    std::array<uint8_t, 2> m_selected{};
};
