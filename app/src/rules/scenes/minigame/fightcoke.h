#pragma once

#include <cstdint>
#include <memory>

#include "rules/runtime/scene/scene.h"
#include "rules/scenes/viewer/textlines.h"

// The rule layer's 13-character name field.
using NameRow = TextRow13;

// Who enters the chicken fight: the player's chicken. Read once.
struct FightCokeEntrant {
    NameRow name;
    // 0 the normal rival strengths, anything else the stronger ones.
    uint8_t strongOpponents = 0;
    uint8_t strength = 0;
    // Colour variant 0..5 of the player's portrait.
    uint8_t colour = 0;
};

// The rule layer's chicken fight: the player's chicken meets three rivals in
// turn on an elliptic ring, and the one that leaves the ring loses. Only
// whether all three bouts were won comes out.
class FightCoke : public Scene {
public:
    struct Implement;

    explicit FightCoke(const FightCokeEntrant* entrant);
    ~FightCoke() override;

    // Plays the bouts to their end; no scene follows.
    std::unique_ptr<SceneGenerator> Run() override;

    // 1 when all three bouts were won.
    uint8_t IsChampion() const;

    Implement& GetBody() { return *m_body; }

private:
    std::unique_ptr<Implement> m_body;
};
