#pragma once

#include <memory>

#include "rules/runtime/scene/scene.h"

namespace FARMMAIN {

class FarmMain;

// Builds the rule layer's main scene of the game that starts: a new game
// from the play data's profile (names and birthday), a continued one over a
// blank record that the loaded slot replaces.
class FarmMainGenerator : public SceneGenerator {
public:
    explicit FarmMainGenerator(bool newGame) : m_newGame(newGame) {}
    std::unique_ptr<Scene> Generate() override;
    bool IsNewGame() const { return m_newGame; }

private:
    bool m_newGame;
};

// What the title chose, read from the play data's game-start record; a
// continued game without play data.
std::unique_ptr<FarmMainGenerator> EntryProcess();

} // namespace FARMMAIN
