// The frisbee contest's rival dogs: drawing them by band and reading and writing the ranking.
#include "rules/state/frisbeerivals.h"

#include <algorithm>

#include "rules/runtime/crand.h"

namespace FARMMAIN {

// Neighbouring places in a row differ by at least 10 and the roll adds at most 9, so the finished
// scores never tie or swap. A new row must keep that gap.
const int16_t kFrisbeeRivalBaseScores[kFrisbeeRivalBands][kFrisbeeRivalCount] = {
    {150, 130, 110, 100, 90, 80, 70, 60, 50, 40},
    {190, 180, 170, 160, 150, 140, 130, 120, 110, 100},
    {280, 260, 250, 240, 230, 220, 210, 190, 170, 150},
    {380, 350, 330, 320, 300, 290, 260, 220, 200, 190},
    {450, 430, 410, 400, 390, 380, 360, 320, 300, 260},
    {510, 500, 480, 450, 410, 400, 390, 380, 360, 300},
    {600, 580, 560, 500, 460, 450, 440, 400, 390, 380},
    {650, 640, 630, 600, 590, 580, 550, 530, 490, 450},
    {710, 700, 690, 650, 630, 600, 590, 580, 550, 520},
    {850, 800, 790, 750, 740, 710, 690, 680, 650, 630},
};

namespace {

// Draws past this many take the next free id, so a source that keeps
// naming held ids cannot hang the draw.
constexpr int kFrisbeeRivalRedraws = 64;

// Looks at the whole table, so while a field is drawn the ids still lying in later slots from the
// previous field also count as held.
bool FrisbeeIdHeldElsewhere(const FrisbeeRivalTable& table, size_t slot, uint8_t id)
{
    for (size_t j = 0; j < table.size(); ++j) {
        if (j != slot && table[j].id == id) return true;
    }
    return false;
}

// The result is 1..30 because id 0 stands for the player's dog.
uint8_t FrisbeeRivalDraw() { return static_cast<uint8_t>((RuntimeRand() >> 8) % kFrisbeeRivalDogs + 1); }

} // namespace

int FrisbeeRivalBand(int32_t level)
{
    const int32_t l = std::clamp<int32_t>(level, 0, kFrisbeeMaxLevel);
    // Levels 1..25 give band 0, 26 gives 1 and 250 gives (250 - 1) / 25 = 9, the last row.
    return l == 0 ? 0 : static_cast<int>((l - 1) / 25);
}

void MakeFrisbeeRivals(FrisbeeRivalTable& table, int32_t level)
{
    const int band = FrisbeeRivalBand(level);
    for (size_t i = 0; i < table.size(); ++i) {
        uint8_t id = FrisbeeRivalDraw();
        table[i].id = id;
        // After the redraws run out, the loop below steps up through the ids, 30 wrapping to 1. It
        // must end, as the other nine slots hold at most nine of the 30 ids.
        for (int draws = 0; FrisbeeIdHeldElsewhere(table, i, id) && draws < kFrisbeeRivalRedraws; ++draws) {
            id = FrisbeeRivalDraw();
            table[i].id = id;
        }
        while (FrisbeeIdHeldElsewhere(table, i, id)) id = static_cast<uint8_t>(id % kFrisbeeRivalDogs + 1);
        table[i].id = id;
        table[i].score = static_cast<int16_t>(kFrisbeeRivalBaseScores[band][i] + (RuntimeRand() >> 8) % 10);
    }
}

void GetFrisbeeRival(const FrisbeeRivalTable& table, FrisbeeRival& out, int i)
{
    out = i >= 0 && i < kFrisbeeRivalCount ? table[static_cast<size_t>(i)] : FrisbeeRival{};
}

void SetFrisbeeRival(FrisbeeRivalTable& table, const FrisbeeRival& in, int i)
{
    if (i >= 0 && i < kFrisbeeRivalCount) table[static_cast<size_t>(i)] = in;
}

} // namespace FARMMAIN
