#pragma once

#include <functional>
#include <string_view>

#include <Eigen/Core>

// The base of every on-screen control: bound to one node of a layout
// model, hit-tested against screen points through the UI camera, and told
// of the pointer through its hooks by the control manager.

namespace pel {

class CContext;
class CModel;

namespace geom {
class Camera;
class Transform;
} // namespace geom

class CUIControl {
public:
    enum Flag : int {
        kEnabled = 0x01,
        kVisible = 0x02,
        kPressed = 0x04,
        kHitTestable = 0x08,
        kDirty = 0x10,
        kAlwaysUpdate = 0x20,
        kHoverInput = 0x80,
    };
    static constexpr int kInitialFlags = kEnabled | kHitTestable | kDirty;

    CUIControl() = default;
    virtual ~CUIControl() = default;
    CUIControl(const CUIControl&) = delete;
    CUIControl& operator=(const CUIControl&) = delete;

    // Subclasses of other screens override by slot: keep this order.
    virtual void SetEnable(bool enable);
    virtual void SetVisible(bool visible);
    // Both flags at once, without the hooks.
    virtual void SetEnableVisible(bool on);
    virtual void SetHoverInput(bool on);
    virtual void SetAlwaysUpdate(bool on);
    // The model is only searched, not kept.
    virtual void BindNodeByName(CModel* model, std::string_view name);
    virtual void SetNode(geom::Transform* node);
    virtual bool HitTestAny(const Eigen::Matrix4f& matrix, float x, float y);
    virtual bool IsBasicControl() const;
    virtual void Update();
    virtual void Draw(CContext& context, const geom::Camera& camera);
    virtual bool HitTest(const Eigen::Matrix4f& matrix, float x, float y);
    virtual bool TrackProjected(geom::Transform* node, const Eigen::Matrix4f& matrix, float x, float y);
    virtual bool HitTestTracking(const Eigen::Matrix4f& matrix, float x, float y);
    virtual bool HitTestProjected(geom::Transform* node, const Eigen::Matrix4f& matrix, float x, float y);
    virtual geom::Transform* GetNode() const;
    virtual const Eigen::Matrix4f& TransformPoint(const Eigen::Matrix4f& matrix);
    // Click: the left button went down this frame on this control.
    virtual void OnPointerDown(int x, int y);
    // Hover.
    virtual void OnSecondaryInput(int x, int y);
    virtual void OnPress(int x, int y, bool topmost);
    virtual void OnDrag(int x, int y);
    virtual void OnReleaseResult(bool inside);
    virtual void OnRelease(int x, int y);
    virtual void OnDragEnter(int x, int y);
    virtual void OnDragLeave();
    virtual void OnEnableChanged();
    // Gives the bound node and every node below it the control's visibility.
    virtual void OnVisibleChanged();
    virtual void PostUpdate();

    // The manager's steps for one control; x, y test, px, py reach the hooks.
    void Press(const Eigen::Matrix4f& matrix, int x, int y, int px, int py, bool topmost);
    void Drag(const Eigen::Matrix4f& matrix, int x, int y, int px, int py);
    void Release(const Eigen::Matrix4f& matrix, int x, int y, int px, int py);

    bool IsEnabled() const { return (m_flags & kEnabled) != 0; }
    // Flag 0x02, and the visible query when there is one.
    bool IsVisible() const;
    bool IsPressed() const { return (m_flags & kPressed) != 0; }
    // Enabled and visible: takes pointer events.
    bool IsLive() const { return IsEnabled() && IsVisible(); }
    bool IsOverlay() const { return m_overlayQuery && m_overlayQuery(); }

    CModel* m_model = nullptr;
    geom::Transform* m_node = nullptr;
    geom::Transform* m_anchorNode = nullptr;
    float m_pressScale[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    int m_flags = kInitialFlags;
    // Set by the owner.
    std::function<bool()> m_visibleQuery;
    std::function<float()> m_alphaQuery;
    std::function<bool()> m_overlayQuery;

private:
    bool BoxTest(const Eigen::Matrix4f& matrix, float x, float y, bool anyOrder);
    void SetFlag(int flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
};

} // namespace pel
