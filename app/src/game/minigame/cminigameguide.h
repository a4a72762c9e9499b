#pragma once

#include "sys/csingleton.h"

// The minigame overlay scene over every game: made by the first game when
// none exists, deleted when the field is given back.
class CMinigameGuideScene : public pel::CSingleton<CMinigameGuideScene> {
public:
    CMinigameGuideScene() = default;
    ~CMinigameGuideScene() override = default;

    virtual void Update(float /*dt*/) {}
    virtual void Render() {}
};

// The window that explains a game before it starts.
class CMinigameTutorialWindow {
public:
    virtual ~CMinigameTutorialWindow() = default;
    virtual void Update(float /*dt*/) {}
    virtual void Draw() {}
    bool IsShown() const { return m_shown; }
    void SetShown(bool shown) { m_shown = shown; }

private:
    bool m_shown = false;
};

// The window that shows what a game scored.
class CMinigameResultWindow {
public:
    virtual ~CMinigameResultWindow() = default;
    virtual void Update(float /*dt*/) {}
    virtual void Draw() {}
    bool IsShown() const { return m_shown; }
    void SetShown(bool shown) { m_shown = shown; }

private:
    bool m_shown = false;
};
