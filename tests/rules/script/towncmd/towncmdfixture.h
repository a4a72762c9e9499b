#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/script/farm/farmfixture.h"

namespace towncmdtest {

// Runs `source` as script 0 on the game's player until it ends or waits
// `waits` times, and gives the stack it leaves.
inline std::vector<int32_t> RunScript(farmtest::FarmGame& game, const std::string& source, int waits = 0)
{
    farmtest::ScopedScripts scripts({source});
    game.Player().StartScript(0, 0);
    for (int i = 0; i <= waits; ++i) {
        if (game.Player().Run() == 0) {
            break;
        }
    }
    return farmtest::Stack(game.Player());
}

inline std::string Repeat(const std::string& line, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += line + "\n";
    }
    return s;
}

} // namespace towncmdtest
