#pragma once

#include "sys/csingleton.h"
#include "sys/task/ctask.h"

namespace pel {

// The screen fade task (task id 15000): moves from its from-colour to its
// to-colour over a number of frames. This holds its timing and flags; how
// it looks on screen comes with the renderer.
class CTaskFade : public CSingleton<CTaskFade>, public CTask {
public:
    static constexpr int kTaskId = 15000;

    CTaskFade() = default;
    ~CTaskFade() override = default;

    void Update(float dt) override;
    // Draws the fade over everything else; called after all tasks drew.
    void DrawTop();

    // Runs the fade over `frames` frames; 0 shows the to-colour at once.
    void Restart(int frames);
    bool IsFinished() const { return m_finished; }
    void SetFromColour(int bits);
    void SetToColour(int bits);
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    // Types 6 and 7 are circle wipes; 5 becomes 7 right after a circle
    // type, else 4.
    void SetType(int type);
    int GetType() const { return m_type; }
    void SetParamPair(int a, int b);
    void SetCircleParam(int v) { m_circleParam = v; }
    // Set by starting circle type 7, cleared by starting circle type 6.
    bool IsCircleClosed() const { return m_circleClosed; }

    float GetProgress() const { return m_duration > 0 ? float(m_frame) / float(m_duration) : 1.0f; }
    const float* GetFromColour() const { return m_from; }
    const float* GetToColour() const { return m_to; }

private:
    float m_from[4] = {0, 0, 0, 1};
    float m_to[4] = {0, 0, 0, 0};
    int m_duration = 0;
    int m_frame = 0;
    int m_type = 0;
    int m_paramA = 31;
    int m_paramB = 31;
    int m_circleParam = 0;
    bool m_finished = true;
    bool m_visible = true;
    bool m_circleClosed = false;
};

} // namespace pel
