#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "geom/primitive/primitive.h"
#include "render/draw2d/primitivebatch.h"
#include "ui/cuimodel.h"

// The layout model of every window: meshes in model or depth order with
// labels drawn in place of their meshes, meshes of other layouts drawn at
// chosen nodes, the window's alpha over every material, a fading backdrop
// behind it, and an attached scroll bar.

namespace pel {

class CUILabel;
class CUIScrollBar;

class CUIShopModel : public CUIModel {
public:
    // The material parameters kept per material, in this order.
    enum Param : int {
        kAddR, kAddG, kAddB, kBaseAlpha, kBaseR, kBaseG, kBaseB, kUScale, kUTrans, kVScale, kVTrans, kParamCount
    };

    struct RepMesh {
        CMeshDraw* mesh = nullptr;
        uint8_t shown = 1;
    };
    struct RepMeshGroup {
        CBone* baseNode = nullptr;
        std::vector<RepMesh> meshes;
        std::function<void(CMeshDraw*)> onDraw;
    };
    struct LabelSlot {
        CUILabel* label = nullptr;
        uint8_t drawMeshToo = 0;
        CMeshDraw* mesh = nullptr;
    };

    // The image must outlive the model.
    explicit CUIShopModel(zem::Bytes image);
    ~CUIShopModel() override;

    void Draw(CContext& context, const geom::Camera& camera) override;
    void UpdateTransforms(const geom::Camera* camera, bool updateRoot) override;
    void UpdateTransformsFromParent(bool updateRoot) override;
    // Draws also while hidden.
    virtual void DrawOverlay(CContext& context, const geom::Camera& camera);

    void UpdateAnim(float seconds); // also called CUIModel::UpdateAnim
    // The colour the backdrop moves to: with the ease a fifth of the way
    // left at each UpdateAnim, snapping once every channel is within 0.01;
    // without it at once. The alpha form keeps the target's colour.
    void SetColourTarget(const UIColor& target, bool ease);
    void SetColourTargetAlpha(float alpha, bool ease);
    bool IsInPass(bool secondPass) const;
    void AttachLabel(CMeshDraw* mesh, CUILabel* label, bool drawMeshToo);
    void AttachScrollBar(CUIScrollBar* bar);
    void AddNodeRepMesh(CBone* baseNode, CBone* mesh1);
    void AddNodeRepMesh(CBone* baseNode, CBone* mesh1, CBone* mesh2);
    void AddNodeRepMesh(CBone* baseNode, CBone* mesh1, CBone* mesh2, CBone* mesh3);
    void SetNodeRepMeshDisp(CBone* baseNode, CBone* meshNode, bool shown);
    void SetNodeRepMeshFunction(CBone* baseNode, CBone* meshNode, std::function<void(CMeshDraw*)> function);
    void SetMaterialCell(int material, int columns, int rows, int cell);

    std::vector<RepMeshGroup> m_repMeshGroups;
    std::vector<LabelSlot> m_labelSlots;
    int m_labelSlotCount = 0;
    CUIScrollBar* m_scrollBar = nullptr;
    uint8_t m_visible = 1;
    uint8_t m_disabled = 0;
    uint8_t m_forceSecondPass = 0;
    std::vector<std::array<float*, kParamCount>> m_materialParams;
    std::vector<std::array<float, kParamCount>> m_initialParams;
    PrimitiveBatch m_backdropBatch;
    UIColor m_backdropColour{0, 0, 0, 0};
    UIColor m_backdropTarget{0, 0, 0, 0};
    uint8_t m_backdropFading = 0;
    std::function<bool()> m_drawFilter;
    std::function<float()> m_alphaQuery;
    std::function<bool()> m_secondPassQuery;
    // A disabled model, one whose query answers true or one marked dimmed
    // draws its base colours times the dim colour.
    std::function<bool()> m_disabledQuery;
    uint8_t m_dimmed = 0;
    UIColor m_dimColour{192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f, 1.0f};
    std::map<const CMaterial*, UIColor> m_textAreaColours;
    std::map<const CMeshDraw*, geom::Aabb> m_meshBoxes;
    float m_modelAlpha = 1.0f;
    int m_drawPriority = -1;
    uint8_t m_sortByDepth = 0;
    uint8_t m_depthSorted = 0;
    std::vector<CMeshDraw*> m_sortedMeshes;
    uint8_t m_overlayDraw = 0;

private:
    void AddRepGroup(CBone* baseNode, std::initializer_list<CBone*> meshNodes);
    void DrawMesh(CMeshDraw& mesh, CContext& context, const geom::Camera& camera);
    void DrawBackdrop(CContext& context);
    bool IsDrawnDimmed() const;
    // Runs the update with the version record's root scale.
    template <class Update>
    void WithRootScale(Update update);
};

} // namespace pel
