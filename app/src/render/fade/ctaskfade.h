#pragma once

#include <cstdint>

#include <Eigen/Core>

#include "render/camera/cappcamera.h"
#include "render/camera/cuicamera.h"
#include "render/draw2d/drawcommon.h"
#include "render/draw2d/primitivebatch.h"
#include "sys/csingleton.h"
#include "sys/task/ctask.h"

namespace pel {

class CContext;
class CFadeBase;

// The characters and the main game sit above the fade; they answer these.
// Without an answer there is no main game and no player.
using FadeMainGameQuery = bool (*)();
using FadePlayerRootQuery = bool (*)(Eigen::Vector3f& root);
void SetFadeMainGameQuery(FadeMainGameQuery query);
void SetFadePlayerRootQuery(FadePlayerRootQuery query);
bool FadeSeesMainGame();
bool FadePlayerRoot(Eigen::Vector3f& root);

// The resident screen fade (task id 15000): covers the screen with a colour
// or the circle wipe and uncovers it again, one step per update.
class CTaskFade : public CSingleton<CTaskFade>, public CTask {
public:

    static constexpr int kTaskId = 15000;
    static constexpr uint32_t kRenderKey = 0x60000;

    // Types; 5 turns into 4 or 7 and is never stored.
    enum : int32_t {
        kToWhite = 0,
        kToBlack = 1,
        kReverse = 4,
        kReverseAny = 5,
        kCircleClose = 6,
        kCircleOpen = 7,
        kWhiteFromLevel = 8,
        kBlackFromLevel = 9,
        kOpaqueFromLevel = 10,
        kNothing = 11,
    };
    static constexpr int32_t kCodeAll = 31;

    CTaskFade();
    ~CTaskFade() override;

    void Update(float dt) override;
    // The task's draw slot.
    void Draw() override { TaskDraw(); }

    void StartFade(int32_t type, int32_t frames, int32_t codeA, int32_t codeB, int32_t delay);
    void SetType(int32_t type);
    // Restarts the current type over `frames`.
    void Begin(int32_t frames);
    // 1 fully covered; 0 while not shown or not enabled.
    float GetFadeLevel() const;
    void SetFromAll(float value);
    void SetToAll(float value);
    void SetFromBlack();
    void SetCircleValue(int32_t value);
    // The field's area-change fades; speed 1 lasts 16 frames, 2 lasts 30,
    // any other 8.
    void StartTransitionOut(int32_t kind, int32_t speed);
    void StartTransitionIn(int32_t kind, int32_t speed);
    static int32_t TransitionFrames(int32_t speed);

    // The pass under kRenderKey.
    void Draw(CContext& context);
    // Only while no main game runs.
    void TaskDraw();
    // After all tasks drew; only with on-top set.
    void DrawTop();

    static bool IsColourType(int32_t type) { return (type >= 0 && type <= 4) || (type >= 8 && type <= 10); }

    int32_t GetType() const { return m_type; }
    bool IsDone() const { return m_done != 0; }
    int32_t GetFrames() const { return m_frames; }
    int32_t GetStep() const { return m_step; }
    float GetLevel() const { return m_level; }
    int32_t GetCodeA() const { return m_codeA; }
    int32_t GetCodeB() const { return m_codeB; }
    void SetLevelCodes(int32_t a, int32_t b)
    {
        m_codeA = a;
        m_codeB = b;
    }
    int32_t GetCircleValue() const { return m_circleValue; }
    int32_t GetDelay() const { return m_delay; }
    CFadeBase* GetCircle() const { return m_circle; }
    const Color4f& GetColour() const { return m_colour; }
    const Color4f& GetFromColour() const { return m_from; }
    const Color4f& GetToColour() const { return m_to; }
    void SetToColour(const Color4f& colour) { m_to = colour; }
    void SetFromRgb(float r, float g, float b);

    bool IsShown() const { return m_shown != 0; }
    void SetShown(bool on) { m_shown = on ? 1 : 0; }
    bool IsEnabled() const { return m_enabled != 0; }
    void SetEnabled(bool on) { m_enabled = on ? 1 : 0; }
    bool GetReverseToClear() const { return m_reverseToClear != 0; }
    void SetReverseToClear(bool on) { m_reverseToClear = on ? 1 : 0; }
    bool IsClosing() const { return m_closing != 0; }
    void SetClosing(bool on) { m_closing = on ? 1 : 0; }
    bool IsOnTop() const { return m_onTop != 0; }
    void SetOnTop(bool on) { m_onTop = on ? 1 : 0; }
    bool IsCircleOnScreenCentre() const { return m_circleOnScreenCentre != 0; }
    void SetCircleOnScreenCentre(bool on) { m_circleOnScreenCentre = on ? 1 : 0; }

    // The current fade's frame count, step and circle value back to 0 (the
    // bed's sequence starts its own fade).
    void Clear()
    {
        m_frames = 0;
        m_step = 0;
        m_circleValue = 0;
    }

    const PrimitiveBatch& GetBatch() const { return m_batch; }
    CAppCamera& GetAppCamera() { return m_appCamera; }
    CUICamera& GetUICamera() { return m_uiCamera; }

private:
    // done, frames, step and the colour of a fade starting now.
    void Restart(int32_t frames);
    // Closes or opens a linked circle for its type.
    void BeginCircle();
    void LinkCircle();

    int32_t m_type = kNothing;
    uint8_t m_done = 1;
    uint8_t m_shown = 1;
    int32_t m_frames = 0;
    int32_t m_step = 0;
    int32_t m_circleValue = 0;
    float m_level = 0.0f;
    Color4f m_colour{1.0f, 1.0f, 1.0f, 0.0f};
    Color4f m_from{1.0f, 1.0f, 1.0f, 0.0f};
    Color4f m_to{1.0f, 1.0f, 1.0f, 0.0f};
    uint8_t m_reverseToClear = 1;
    uint8_t m_closing = 0;
    CFadeBase* m_circle = nullptr;
    int32_t m_delay = 0;
    uint8_t m_enabled = 1;
    CAppCamera m_appCamera;
    CUICamera m_uiCamera;
    int32_t m_codeA = kCodeAll;
    int32_t m_codeB = kCodeAll;
    PrimitiveBatch m_batch;
    uint8_t m_onTop = 0;
    uint8_t m_insideDrawTop = 0;
    uint8_t m_circleOnScreenCentre = 0;
};

// A fade of the resident fade task, nothing without one: the screen
// uncovers (type 5, all colour codes) over `frames`; and any fade with the
// task set to close first.
void StartScreenFade(int32_t frames);
void StartScreenFadeEx(int32_t type, int32_t frames, int32_t codeA, int32_t codeB, int32_t delay);

} // namespace pel
