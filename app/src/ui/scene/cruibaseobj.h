#pragma once

#include <Eigen/Core>

namespace pel {
class CContext;
class CUIShopModel;
namespace geom {
class Camera;
}
} // namespace pel

class CRUIBaseScene;

// The base of every window object of a UI scene: one layout model of the
// scene in a parent/child tree of objects. Visibility and the disabled
// state are inherited down the tree and alpha multiplies down it.
class CRUIBaseObj {
public:
    CRUIBaseObj() = default;
    explicit CRUIBaseObj(CRUIBaseScene* scene) : m_scene(scene) {}
    CRUIBaseObj(void* owner, CRUIBaseScene* scene) : m_owner(owner), m_scene(scene) {}
    virtual ~CRUIBaseObj() = default;

    CRUIBaseObj(const CRUIBaseObj&) = delete;
    CRUIBaseObj& operator=(const CRUIBaseObj&) = delete;

    // Subclasses of other screens override by slot: keep this order.
    virtual void Reserved() {}
    virtual void Draw(pel::CContext& context, const pel::geom::Camera& camera) = 0;
    // The model with its overlay draw, also while it is hidden.
    virtual void DrawModel(pel::CContext& context, const pel::geom::Camera& camera);
    virtual void Update(float seconds) = 0;
    virtual void SetVisible(bool visible);
    virtual void SetDisabled(bool disabled);
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void SetTouchEnable(bool /*enable*/) {}
    virtual Eigen::Vector4f GetDisabledColor() const;

    bool IsVisibleInTree() const;
    bool IsDisabledInTree() const;
    float GetAlphaInTree() const;
    // Whether the object's model draws in pass 0 or 1; false without one.
    bool IsDrawnInPass(int pass) const;
    // Gives the labels of the object the tree's alpha when it changed.
    void ApplyAlphaToLabels();

    void* GetOwner() const { return m_owner; }
    CRUIBaseScene* GetScene() const { return m_scene; }
    pel::CUIShopModel* GetModel() const { return m_model; }
    void SetModel(pel::CUIShopModel* model) { m_model = model; }
    CRUIBaseObj* GetParent() const { return m_parent; }
    void SetParent(CRUIBaseObj* parent) { m_parent = parent; }
    float GetAlpha() const { return m_alpha; }
    void SetAlpha(float alpha) { m_alpha = alpha; }

protected:
    void* m_owner = nullptr;
    CRUIBaseScene* m_scene = nullptr;
    pel::CUIShopModel* m_model = nullptr;
    CRUIBaseObj* m_parent = nullptr;
    bool m_showRequest = false;
    bool m_isShown = false;
    float m_alpha = 1.0f;
    float m_appliedAlpha = -1.0f;
    bool m_canSelect = true;
    bool m_selectable = true;
};

// A window object that takes taps; the touch objects of a scene are
// switched and drawn together by its touch manager.
class CObjTouch : public CRUIBaseObj {
public:
    using CRUIBaseObj::CRUIBaseObj;
};
