#pragma once

#include <cstdint>
#include <deque>

class CRUIBaseScene;

// The button guide at the bottom of a menu screen: a stack of guide types
// (the front is the top) whose top decides what the bar shows, and the
// bar's slide in and out of view. Only the stack and the slide state exist
// so far; the operations do nothing until the guide's layouts come.
class CBtnGuide {
public:
    explicit CBtnGuide(CRUIBaseScene* scene) : m_scene(scene) {}
    virtual ~CBtnGuide() = default;

    CBtnGuide(const CBtnGuide&) = delete;
    CBtnGuide& operator=(const CBtnGuide&) = delete;

    virtual void PushGuide(int32_t /*type*/) {}
    virtual void PopGuide() {}
    virtual void RemoveGuide(int32_t /*type*/) {}
    // Redraws the glyphs after the input device changed.
    virtual void Refresh() {}
    // One frame of the bar's slide.
    virtual void UpdateSlide() {}

    CRUIBaseScene* GetScene() const { return m_scene; }

    // 0 shown, 1 hidden.
    float m_slideTarget = 0.0f;
    float m_slidePos = 0.0f;
    bool m_sliding = false;
    std::deque<int32_t> m_types;

private:
    CRUIBaseScene* m_scene;
};
