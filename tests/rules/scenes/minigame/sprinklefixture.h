#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "objfile/objfilebuilder.h"
#include "rules/runtime/keyrecord.h"
#include "rules/runtime/messagewindow.h"
#include "rules/scenes/minigame/minigamefixture.h"
#include "rules/scenes/minigame/sprinkle.h"
#include "rules/scenes/minigame/sprinklebody.h"
#include "rules/scenes/scenedriver.h"

namespace sprinkletest {

using Body = Sprinkle::Implement;

// The shared fixture's sprite file with the cell count before the duration.
inline std::vector<uint8_t> SpriteFile(uint16_t animations, int8_t cellY, uint16_t cells = 1, uint16_t duration = 4)
{
    return minigametest::FixtureSpriteFile(animations, cellY, duration, cells);
}

// The lines (cell y + frame) each file's sprites are drawn on; chosen so
// that no two sprites share a line where the tests look.
constexpr int8_t kMarkCellY = 0;   // marks on 40, 56, 72, 88, 104
constexpr int8_t kBonusCellY = 2;  // bonus marks on 42, 58, 74, 90, 106
constexpr int8_t kDwarfCellY = -80;
constexpr int8_t kMissCellY = -24;
constexpr int8_t kSignCellY = 90;  // 154
constexpr int8_t kBannerCellY = -10;

// Points the scene's resource entries at fixture files while it lives;
// `markCells` cells a frame for the marks and bonus marks.
class Fixtures {
public:
    explicit Fixtures(uint16_t markCells = 1)
    {
        files.Set(107, SpriteFile(1, kSignCellY));
        files.Set(108, SpriteFile(1, kSignCellY));
        files.Set(109, SpriteFile(1, 0));
        files.Set(110, SpriteFile(1, kMarkCellY, markCells));
        files.Set(111, SpriteFile(1, kBonusCellY, markCells));
        files.Set(112, SpriteFile(1, kBannerCellY));
        files.Set(113, SpriteFile(1, kBannerCellY));
        files.Set(114, SpriteFile(2404, kDwarfCellY));
        files.Set(115, SpriteFile(7, kMissCellY));
    }

private:
    minigametest::ResourceFixtures files;
};

inline void SetTexts(scenetest::SceneDriver& driver)
{
    driver.Texts().texts[36001579] = u"０";
    driver.Texts().texts[31000007] = u"Goal ";
    driver.Texts().texts[31000008] = u" plots";
}

// Answers each question the window asks with the next of `answers`.
class Answers {
public:
    explicit Answers(std::vector<int32_t> answers) : m_answers(std::move(answers)) {}
    void OnFrame(scenetest::SceneDriver& driver, const Body& b, int frame)
    {
        const int32_t state = MessageWindow::GetState(b.window);
        if (state == MessageWindow::kWaitingChoice && m_last != MessageWindow::kWaitingChoice &&
            m_asked < m_answers.size()) {
            driver.Answer(frame + 1, m_answers[m_asked++]);
        }
        m_last = state;
    }
    std::size_t Asked() const { return m_asked; }

private:
    std::vector<int32_t> m_answers;
    std::size_t m_asked = 0;
    int32_t m_last = 0;
};

// Plays the rounds: walks the dwarf plot by plot to each plot of its plan
// and presses A there once. The plan of a round is its targets in the shown
// order or reversed, after one plot not shown when the round begins with a
// miss; a round that waters nothing leaves the clock to end it. In the
// results it presses A every other frame.
class Pilot {
public:
    bool reverse = false;
    std::array<bool, 3> missFirst{};
    std::array<bool, 3> water{true, true, true};
    bool skipResults = true;

    uint16_t Keys(const Body& b)
    {
        const bool act = b.dwarfState == Body::kWater || b.dwarfState == Body::kMiss;
        const bool wasAct = m_lastState == Body::kWater || m_lastState == Body::kMiss;
        m_lastState = b.dwarfState;
        if (b.phase == Body::kPhaseResults && skipResults) {
            m_lastA = !m_lastA;
            return m_lastA ? kKeyA : 0;
        }
        if (b.phase != Body::kPhasePlay || b.paused != 0) {
            m_lastA = false;
            return 0;
        }
        if (m_round != b.round) {
            Plan(b);
        }
        if (act && !wasAct) {
            ++m_next;
        }
        if (act || b.dwarfState >= Body::kWalkLeft || m_next >= m_plan.size()) {
            m_lastA = false;
            return 0;
        }
        const int goal = m_plan[m_next];
        const int col = goal % Body::kColumns;
        const int row = goal / Body::kColumns;
        if (b.dwarfCol == col && b.dwarfRow == row) {
            m_lastA = !m_lastA && b.aReleased != 0;
            return m_lastA ? kKeyA : 0;
        }
        m_lastA = false;
        if (b.dwarfCol < col) return kKeyRight;
        if (b.dwarfCol > col) return kKeyLeft;
        return b.dwarfRow < row ? kKeyDown : kKeyUp;
    }
    // Drives `driver` from now on.
    void Fly(scenetest::SceneDriver& driver, const Body& b, int frame) { driver.Keys(frame + 1, Keys(b)); }

private:
    void Plan(const Body& b)
    {
        m_round = b.round;
        m_next = 0;
        m_plan.clear();
        const std::size_t r = static_cast<std::size_t>(std::clamp(b.round, 0, 2));
        std::vector<int> shown;
        for (const Body::WateringTarget& t : b.targets) {
            if (t.end != 0) break;
            shown.push_back(t.plot);
        }
        if (missFirst[r]) {
            for (int p = 0; p < Body::kPlotCount; ++p) {
                if (std::find(shown.begin(), shown.end(), p) == shown.end()) {
                    m_plan.push_back(p);
                    break;
                }
            }
        }
        if (water[r]) {
            if (reverse) std::reverse(shown.begin(), shown.end());
            m_plan.insert(m_plan.end(), shown.begin(), shown.end());
        }
    }

    int32_t m_round = -1;
    std::vector<int> m_plan;
    std::size_t m_next = 0;
    int32_t m_lastState = Body::kFaceUp;
    bool m_lastA = false;
};

using minigametest::CountLine;

// Index of the first sprite on line `y`, or -1.
inline int FirstOnLine(const SpriteList& list, int y)
{
    for (int i = 0; i < list.nextSprite; ++i) {
        if ((list.entries[i].attr0 & 0xFF) == y) return i;
    }
    return -1;
}

using minigametest::SongsOf;

// Sets up the scene as its run does and puts the dwarf in the middle of the
// field, the round's targets `shown` (in the shown order), ready to play.
inline void SetUpPlay(Body& b, const std::vector<int>& shown)
{
    b.ApplyArguments();
    b.ResetPlay();
    b.SetUpBackground();
    b.SetUpSprites();
    for (std::size_t i = 0; i < b.targets.size(); ++i) {
        b.targets[i] = {};
        if (i < shown.size()) {
            b.targets[i].plot = static_cast<uint8_t>(shown[i]);
        } else if (i == shown.size()) {
            b.targets[i].end = 1;
        }
    }
    b.dwarfX = 120;
    b.dwarfY = 81;
    b.dwarfCol = 2;
    b.dwarfRow = 2;
    b.phase = Body::kPhasePlay;
}

} // namespace sprinkletest
