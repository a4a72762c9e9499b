#pragma once

#include <cstdint>
#include <vector>

#include <Eigen/Core>

// A screen's controls in one list: once a frame the pointer of CTouch
// becomes their press, drag, release, click and hover events, then they are
// updated; they are drawn in two passes. The controls are not owned.

namespace pel {

class CContext;
class CUIControl;

namespace geom {
class Camera;
class Transform;
} // namespace geom

class CUIManager {
public:
    enum Flag : int { kActive = 0x01, kInputEnabled = 0x02, kPointerDown = 0x04 };

    CUIManager() = default;

    void AddControl(CUIControl* control);
    // Every occurrence; whether there was one.
    bool RemoveControl(CUIControl* control);
    // The first control anchored at the node.
    CUIControl* FindControl(const geom::Transform* node) const;
    void Clear() { m_controls.clear(); }
    void SetInputEnabled(bool on);
    void UpdateControls(const Eigen::Matrix4f& matrix);
    // Pass true draws the controls whose overlay query answers true, pass
    // false all others.
    void DrawControls(CContext& context, const geom::Camera& camera, bool pass);
    void ProcessPointer(const Eigen::Matrix4f& matrix);
    // Kind 16 hovers the first live hover-input control at the point, any
    // other kind clicks the first live one; whether one was there.
    bool FindTopControlAtPointer(int x, int y, int kind);

    std::vector<CUIControl*> m_controls;
    int m_pointerX = 0;
    int m_pointerY = 0;
    // Never set: the hooks get the position as it is.
    float m_pointerScale = 1.0f;
    int m_flags = kActive | kInputEnabled;
    // Never set to a custom shape.
    uint8_t m_customCursor = 0;

private:
    // The first live control (of hover input, when asked) whose hit test
    // holds the point.
    CUIControl* FirstLiveAt(const Eigen::Matrix4f& matrix, int x, int y, bool hoverOnly) const;
};

} // namespace pel
