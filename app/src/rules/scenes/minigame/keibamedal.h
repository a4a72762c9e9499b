#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "rules/runtime/scene/scene.h"

namespace FARMMAIN {
struct FarmMainData;
} // namespace FARMMAIN

// One prize of the rule layer's medal exchange: its name message, its price
// in race medals and the item (for prize 1 the marker) the player receives.
struct MedalPrize {
    uint32_t name = 0;
    int32_t price = 0;
    int32_t item = 0;
};

// The exchange's own twelve prizes. Rows 0 and 1 of the list offer prizes 10
// and 11 once prizes 0 and 1 were bought.
inline constexpr std::array<MedalPrize, 12> MedalPrizeTable = {{
    {29000160, 1000, 308},
    {30000012, 900, 355},
    {29001056, 42, 368},
    {29001058, 35, 369},
    {29001060, 30, 370},
    {29000944, 20, 314},
    {29000948, 18, 316},
    {29000912, 14, 298},
    {29000298, 10, 73},
    {29000898, 4, 292},
    {29001054, 250, 367},
    {29001046, 150, 362},
}};

// The rule layer's medal exchange: a list of ten prizes bought with the race
// medals, one exchange a visit. It reads and writes the game-state record and
// hands back the generator it was built with.
class KeibaMedal : public Scene {
public:
    struct Implement;

    // `next` is taken over.
    KeibaMedal(std::unique_ptr<SceneGenerator> next, FARMMAIN::FarmMainData& farm);
    ~KeibaMedal() override;

    std::unique_ptr<SceneGenerator> Run() override;

    Implement& GetBody() { return *m_body; }

private:
    std::unique_ptr<Implement> m_body;
    std::unique_ptr<SceneGenerator> m_next;
};
