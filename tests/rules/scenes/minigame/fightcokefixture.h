#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rules/runtime/keyrecord.h"
#include "rules/scenes/minigame/fightcoke.h"
#include "rules/scenes/minigame/fightcokebody.h"
#include "rules/scenes/minigame/minigamefixture.h"
#include "rules/scenes/scenedriver.h"

namespace fightcoketest {

using FcBody = FightCoke::Implement;

// The arena's sprite file has its cells on line 0 plus the frame, so a
// fighter's entry lies at its y plus its animation's frame.
constexpr int8_t kFcArenaCellY = 0;

// The scene's sprite files and the player's portrait palettes.
class FcFixtureTest : public ::testing::Test {
protected:
    FcFixtureTest()
    {
        fixtures.Set(35, minigametest::FixtureSpriteFile(2632, kFcArenaCellY));
        fixtures.Set(36, minigametest::FixtureSpriteFile(3, 20));
        fixtures.Set(37, minigametest::FixtureSpriteFile(1, 30));
        fixtures.Set(38, minigametest::FixtureSpriteFile(3, 0));
        fixtures.Set(39, minigametest::FixtureSpriteFile(1, 0));
        fixtures.Set(40, minigametest::FixtureSpriteFile(20, 0));
        fixtures.Set(41, minigametest::FixtureSpriteFile(1, 0));
        fixtures.Set(42, minigametest::FixtureSpriteFile(1, 0));
        fixtures.Set(43, minigametest::FixtureSpriteFile(1, 0));
        for (uint32_t entry = 44; entry < 50; ++entry) {
            fixtures.Set(entry, std::vector<uint8_t>(32, static_cast<uint8_t>(entry)));
        }
    }

    static FightCokeEntrant Entrant(const std::u16string& name, uint8_t strength = 100, uint8_t colour = 0,
                                    uint8_t strong = 0)
    {
        FightCokeEntrant e;
        for (std::size_t i = 0; i < name.size() && i < e.name.text.size(); ++i) {
            e.name.text[i] = name[i];
        }
        ExpandTextRow(e.name);
        e.strength = strength;
        e.colour = colour;
        e.strongOpponents = strong;
        return e;
    }

    // Names for the rivals and the player's texts.
    static void SetTexts(scenetest::SceneDriver& driver)
    {
        for (uint32_t i = 0; i < 20; ++i) {
            driver.Texts().texts[31000057 + i] = u"R" + std::u16string(1, static_cast<char16_t>(u'a' + i));
        }
        driver.Texts().texts[31000081] = u" wins";
    }

    // A newly pressed on every other frame of [from, to).
    static void PressAOften(scenetest::SceneDriver& driver, int from, int to)
    {
        for (int f = from; f < to; f += 2) {
            driver.Keys(f, kKeyA);
        }
    }

    minigametest::ResourceFixtures fixtures;
};

// Answers each question of the window with the next of `answers`; call it
// from the driver's frame callback.
struct FcAnswers {
    std::vector<int32_t> answers;
    std::size_t asked = 0;
    int32_t last = MessageWindow::kClosed;

    void OnFrame(scenetest::SceneDriver& driver, const FcBody& b, int frame)
    {
        const int32_t state = MessageWindow::GetState(b.window);
        if (state == MessageWindow::kWaitingChoice && last != MessageWindow::kWaitingChoice) {
            driver.Answer(frame + 1, asked < answers.size() ? answers[asked] : 1);
            ++asked;
        }
        last = state;
    }
};

// A 16-bit draw that scales to `p` of 100.
inline uint16_t FcDrawFor(uint32_t p) { return static_cast<uint16_t>((p * 65536 + 99) / 100); }

} // namespace fightcoketest
