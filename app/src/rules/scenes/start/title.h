#pragma once

#include <cstdint>
#include <memory>

#include "rules/runtime/scene/scene.h"

class GeneralEnvironment;

// The rule layer's title: a logo screen and an animated title screen in
// turn until an entry of its menu is chosen; then the generator of a new
// game (the entry process) or of the load-only diary.
class Title : public Scene {
public:
    // Steps of the title screen; the logo screen uses 0 to 2.
    enum Step : uint16_t {
        kLogoFadeIn = 0,
        kLogoCountdown = 1,
        kLogoFadeOut = 2,
        kFadeIn = 3,
        kScrollIn = 4,
        kPose = 5,
        kPoseEnd = 6,
        kSlideIn = 7,
        kJinglePause = 8,
        kDropLogo = 9,
        kZoom = 10,
        kSkip = 11,
        kShowMenu = 12,
        kMenu = 13,
        kDecided = 14,
        kFadeOut = 15,
        kFadeOutWait = 16,
    };
    // Frames of the logo's wait, of the menu's wait, and of the wait after
    // a left or right.
    static constexpr int kLogoFrames = 120;
    static constexpr int kMenuFrames = 2340;
    static constexpr int kMenuFramesAfterMove = 1800;
    static constexpr int kDecideFrames = 60;

    Title();
    ~Title() override;

    std::unique_ptr<SceneGenerator> Run() override;

    // 0 while the logo screen runs (or is next), 1 for the title screen.
    int GetScreen() const;
    int GetStep() const;
    // 0 while the menu is not shown, else 1 or 2.
    int GetMenuEntryCount() const;
    // 0 new game, 1 continue.
    int GetSelection() const;
    int GetCountdown() const;
    // The screen the title draws on (its registers and sprite list).
    GeneralEnvironment& GetEnvironment();

    class Implement;

private:
    std::unique_ptr<Implement> m_body;
};
