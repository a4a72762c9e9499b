#pragma once

#include <memory>
#include <vector>

#include "render/model/transform.h"
#include "ui/cuicontrol.h"

// The shared scroll bar layout drawn in place of a placeholder node of a
// window, following a paged list by rows.

class CRUISortBase;

namespace pel {

class CUIManager;
class CUIModel;

// The bar's model hangs under the owner's node as a guest: when the owner's
// model is handed over first, the bar forgets the owner.
class CUIScrollBar : public CUIControl, public geom::NodeGuest {
public:
    static constexpr int kBarDirty = 0x10;
    static constexpr const char* kLayoutName = "common_scroll.zem";

    struct AlphaParam {
        float* value = nullptr;
        float saved = 0.0f;
    };

    CUIScrollBar() = default;
    // Unbinds the list and hands the bar's model to the deferred release.
    ~CUIScrollBar() override;

    // Set up, shown or not, registered with the manager when there is one,
    // and bound to the list.
    static CUIScrollBar* CreateForList(CModel* owner, int nodeIndex, bool visible, CUIManager* manager,
                                       CRUISortBase* list);

    void Update() override;
    void Draw(CContext& context, const geom::Camera& camera) override;
    // Keep this slot after the control's.
    virtual void Setup(CModel* owner, int nodeIndex);

    void SetRange(int visible, int total);
    void SetPosition(int firstVisible);
    void BindToList(CRUISortBase* list);
    void UnbindList();
    void DrawBar(CContext& context, const geom::Camera& camera);
    // Takes the bar's model off the owner's node and forgets the owner,
    // before the owner's model goes.
    void DetachFromOwner();

    std::string DescribeGuest() const override;
    void OnGuestDetached(geom::Transform* node) override;

    int m_barFlags = 0;
    float m_width = 0.0f;
    float m_trackLength = 0.0f;
    std::unique_ptr<CUIModel> m_barModel;
    std::vector<AlphaParam> m_alphaParams;
    int m_total = 100;
    int m_visibleCount = 100;
    float m_thumbLength = 0.0f;
    CRUISortBase* m_list = nullptr;
    uint8_t m_drawSelf = 1;

private:
    void SetBarScaleY(int node, float scale);
    void SetAlphas(float alpha);
};

} // namespace pel
