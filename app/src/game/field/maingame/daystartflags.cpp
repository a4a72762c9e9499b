// The morning follow-ups of story events: talk resets, friendship, new animals, cleared variables.
#include "game/field/maingame/daystartflags.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "game/field/maingame/cmaingametask.h"
#include "rules/map/mapscene.h"
#include "rules/scenes/farmmain.h"
#include "rules/script/vars/scriptvars.h"
#include "rules/state/villagertable.h"

namespace {

// A listed variable reading 1 has follow-ups to run. The pass then stores 2, so a second pass
// skips it until something sets it back to 1.
constexpr int32_t kPending = 1;
constexpr int32_t kDone = 2;
constexpr int32_t kChildObject = 35;
constexpr int32_t kFriendshipGain = 20;
constexpr std::array<int32_t, 2> kFriendshipVillagers = {26, 7};

// Lists end at their first 0 (variables, talk resets) or -1 (animals).
struct FollowUp {
    std::array<int16_t, 10> vars;
    // A list may fill all 15 places, as those for 650 and 685 do, and then has no closing 0; the
    // loop simply stops at the end of the array.
    std::array<int8_t, 15> resets;
    // 0 is a real kind here, so an unused place needs an explicit -1. An omitted value would be
    // zero-filled and read as kind 0.
    std::array<int8_t, 2> animals;
    // Variable set to 0 when the row runs; 0 here means there is none to clear.
    int16_t cleared;
    bool friendship;
};

// Five variables that share one villager; the child's talk is reset too
// once either check variable reads 2.
struct SharedFollowUp {
    std::array<int16_t, 5> vars;
    int8_t reset;
    // Either check is enough. None of the check variables is in kDayStartVars, so the result
    // doesn't depend on how far the pass has got.
    int16_t checkA;
    int16_t checkB;
};

// Only ids listed here are looked at, and they are handled in this order. A variable added to a
// table below does nothing until it is added here too, with the array size raised to match.
constexpr std::array<int16_t, 161> kDayStartVars = {
    97, 99, 101, 123, 127, 172, 173, 176, 195, 197, 198, 200, 86, 87, 89, 90,
    114, 135, 136, 140, 161, 162, 184, 185, 186, 302, 304, 306, 308, 310, 320, 321,
    322, 323, 324, 332, 333, 334, 335, 336, 344, 345, 346, 347, 348, 381, 382, 383,
    384, 385, 434, 436, 438, 439, 447, 457, 458, 459, 461, 466, 479, 484, 485, 486,
    487, 489, 491, 492, 494, 501, 502, 504, 513, 514, 515, 612, 590, 601, 614, 592,
    603, 615, 593, 604, 616, 594, 605, 619, 597, 608, 541, 542, 312, 349, 386, 300,
    343, 380, 325, 319, 337, 331, 290, 292, 294, 296, 298, 314, 315, 316, 317, 318,
    326, 327, 328, 329, 330, 338, 339, 340, 341, 342, 375, 376, 377, 378, 379, 579,
    581, 582, 583, 586, 242, 243, 244, 245, 250, 251, 252, 253, 258, 259, 261, 266,
    267, 268, 269, 624, 650, 653, 655, 661, 665, 669, 671, 675, 677, 685, 689, 745,
    746,
};

// A row runs once for each of its variables that is pending, so 97 and 99 both at 1 reset objects
// 2, 3 and 1 twice in one pass.
constexpr FollowUp kFollowUps[] = {
    {{97, 99, 101, 114, 245, 434, 436}, {2, 3, 1}, {-1, -1}, 0, false},
    {{123, 127, 243, 439}, {26}, {-1, -1}, 0, false},
    {{447}, {26}, {-1, -1}, 0, true},
    {{172, 173, 176}, {7}, {-1, -1}, 0, false},
    {{184, 185, 195, 197, 198, 200, 266, 268, 269, 492}, {20, 21}, {-1, -1}, 0, false},
    {{86, 87, 90}, {19, 18, 17}, {-1, -1}, 0, false},
    {{89}, {19, 18, 17, 8}, {-1, -1}, 0, false},
    {{135}, {25, 24}, {-1, -1}, 0, false},
    {{136}, {25}, {-1, -1}, 0, false},
    {{140, 501, 504}, {24}, {-1, -1}, 0, false},
    {{161, 162}, {12}, {-1, -1}, 0, false},
    {{186, 479}, {21, 15, 16}, {-1, -1}, 0, false},
    {{242, 244}, {3, 26}, {-1, -1}, 0, false},
    {{250}, {23}, {-1, -1}, 0, false},
    {{251}, {23, 22}, {-1, -1}, 0, false},
    {{252}, {25, 24, 23}, {-1, -1}, 0, false},
    {{253}, {23, 8}, {-1, -1}, 0, false},
    {{258}, {7, 6}, {-1, -1}, 0, false},
    {{259, 261, 466}, {12, 7}, {-1, -1}, 0, false},
    {{267}, {15, 16}, {-1, -1}, 0, false},
    {{438}, {2, 19}, {-1, -1}, 0, false},
    {{457}, {9, 8}, {-1, -1}, 0, false},
    {{458}, {9, 17}, {-1, -1}, 0, false},
    {{459}, {10}, {-1, -1}, 0, false},
    {{461}, {10, 11, 12, 7}, {-1, -1}, 0, false},
    {{484}, {18}, {-1, -1}, 0, false},
    {{485}, {17, 18}, {-1, -1}, 0, false},
    {{486}, {18, 11, 9}, {-1, -1}, 0, false},
    {{487}, {18, 1}, {-1, -1}, 0, false},
    {{489, 515}, {28, 29}, {-1, -1}, 0, false},
    {{491}, {21, 17, 20}, {-1, -1}, 0, false},
    {{494}, {22}, {-1, -1}, 0, false},
    {{502}, {25, 24, 8, 13, 14}, {-1, -1}, 0, false},
    {{513}, {27, 14}, {-1, -1}, 0, false},
    {{514}, {1}, {-1, -1}, 0, false},
    {{541}, {3, 19, 25, 12, 21, 38}, {-1, -1}, 0, false},
    {{542}, {2, 23, 20, 7, 26, 37}, {-1, -1}, 0, false},
    {{624}, {13, 25, 6, 21, 5, 16, 24, 8, 9, 27, 28, 22}, {-1, -1}, 0, false},
    {{650}, {2, 3, 4, 5, 6, 8, 9, 13, 14, 17, 18, 19, 24, 25, 28}, {0, -1}, 649, false},
    {{653, 655}, {13, 20, 22, 30, 28, 25, 27, 19, 24, 18, 9, 2, 1}, {-1, -1}, 0, false},
    {{661}, {13, 17, 18, 26, 3, 28}, {4, -1}, 660, false},
    {{665}, {2, 4, 6, 8, 13, 3, 24}, {3, -1}, 664, false},
    {{669}, {2, 3, 4, 5, 10, 12, 13, 16, 20, 21, 22, 37}, {1, -1}, 668, false},
    {{671}, {21, 20, 7, 25, 23, 19, 26, 12, 2, 3, 37, 38}, {-1, -1}, 0, false},
    {{675}, {21, 22, 5, 25, 19, 12, 17, 18, 16}, {-1, -1}, 0, false},
    {{677}, {13, 21, 22, 25, 27, 19, 24, 12, 18, 11, 9}, {-1, -1}, 0, false},
    {{685}, {13, 4, 6, 28, 27, 7, 12, 24, 21, 20, 22, 1, 2, 14, 8}, {0, -1}, 684, false},
    {{689}, {2, 19, 4, 5, 14, 11, 13, 27, 7, 17, 38}, {2, 5}, 688, false},
    {{745}, {13, 27, 22, 8, 9, 17, 18, 25}, {-1, -1}, 0, false},
    {{746}, {23, 24, 10, 12, 11, 7, 6}, {-1, -1}, 0, false},
};

// Example: 290 at 1 resets the talk of 3, and also of 35 if 363 or 420 reads 2.
constexpr SharedFollowUp kSharedFollowUps[] = {
    {{290, 314, 326, 338, 375}, 3, 363, 420},
    {{292, 315, 327, 339, 376}, 25, 364, 421},
    {{294, 316, 328, 340, 377}, 21, 365, 422},
    {{296, 317, 329, 341, 378}, 19, 366, 423},
    {{298, 318, 330, 342, 379}, 12, 367, 424},
    {{300, 319, 331, 343, 380}, 38, 368, 425},
    {{302, 320, 332, 344, 381}, 26, 369, 411},
    {{304, 321, 333, 345, 382}, 23, 370, 412},
    {{306, 322, 334, 346, 383}, 20, 371, 413},
    {{308, 323, 335, 347, 384}, 2, 372, 414},
    {{310, 324, 336, 348, 385}, 7, 373, 415},
    {{312, 325, 337, 349, 386}, 37, 374, 416},
    {{579, 581, 582, 583, 586}, 31, 585, 968},
    {{590, 592, 593, 594, 597}, 32, 596, 417},
    {{601, 603, 604, 605, 608}, 29, 607, 419},
    {{612, 614, 615, 616, 619}, 30, 618, 418},
};

// Compares the zero padding of short lists as well, so an id of 0 would match nearly every row;
// kDayStartVars must therefore hold no 0.
template <std::size_t N>
bool Lists(const std::array<int16_t, N>& vars, int16_t v)
{
    return std::find(vars.begin(), vars.end(), v) != vars.end();
}

void RaiseFriendship(FARMMAIN::VillagerTable* villagers)
{
    if (villagers == nullptr) return;
    for (int32_t id : kFriendshipVillagers) {
        if (FARMMAIN::VillagerRecord* record = villagers->GetVillager(id)) {
            // The sum is made in 64 bits so that it can't wrap before the cap: 100 becomes 120,
            // while 250 gives 270 and is stored as 255.
            const uint64_t raised = uint64_t{record->GetFriendship()} + kFriendshipGain;
            record->SetFriendship(static_cast<uint32_t>(std::min<uint64_t>(raised, 255)));
        }
    }
}

// Without a scene the talk resets and new animals are skipped, but friendship and the cleared
// variable are still handled. With 650 pending, fifteen objects are reset, animal kind 0 is placed
// and 649 goes to 0.
void ApplyFollowUp(const FollowUp& f, FARMMAIN::ScriptVarTable& vars, FARMMAIN::MAP::MapScene* scene,
                   FARMMAIN::VillagerTable* villagers)
{
    for (int8_t object : f.resets) {
        if (object == 0) break;
        if (scene != nullptr) scene->ResetTalkId(object);
    }
    if (f.friendship) RaiseFriendship(villagers);
    for (int8_t kind : f.animals) {
        if (kind < 0) break;
        if (scene != nullptr) scene->PlaceNewAnimal(kind);
    }
    if (f.cleared != 0) vars.SetVar(static_cast<uint32_t>(f.cleared), 0);
}

void ApplySharedFollowUp(const SharedFollowUp& f, FARMMAIN::ScriptVarTable& vars, FARMMAIN::MAP::MapScene* scene)
{
    // Everything this does goes through the scene, and the variables are only read, so without one
    // there is nothing to do.
    if (scene == nullptr) return;
    scene->ResetTalkId(f.reset);
    if (vars.GetVar(static_cast<uint32_t>(f.checkA)) == kDone ||
        vars.GetVar(static_cast<uint32_t>(f.checkB)) == kDone) {
        scene->ResetTalkId(kChildObject);
    }
}

} // namespace

// Walks the listed variables, runs every row that names a pending one, then marks it done. Scene
// and villagers may be null: their share of the work is dropped, yet the variable still becomes 2,
// so that share isn't made up on a later pass.
void ApplyDayStartFlags(FARMMAIN::ScriptVarTable& vars, FARMMAIN::MAP::MapScene* scene,
                        FARMMAIN::VillagerTable* villagers)
{
    for (int16_t v : kDayStartVars) {
        const auto id = static_cast<uint32_t>(v);
        if (vars.GetVar(id) != kPending) continue;
        // The search goes on after a match, so a variable named in several rows, or in both
        // tables, would get all their follow-ups.
        for (const FollowUp& f : kFollowUps) {
            if (Lists(f.vars, v)) ApplyFollowUp(f, vars, scene, villagers);
        }
        for (const SharedFollowUp& f : kSharedFollowUps) {
            if (Lists(f.vars, v)) ApplySharedFollowUp(f, vars, scene);
        }
        // Comes after both tables, once per variable however many rows matched.
        vars.SetVar(id, kDone);
    }
}

void CMainGameTask::ApplyDayStartFlags()
{
    FARMMAIN::FarmMain* main = FARMMAIN::FarmMain::GetInstance();
    // With no rule layer running, no variable is touched, and pending ones stay at 1 for a later
    // call.
    if (main == nullptr) return;
    FARMMAIN::cPlayerFarm& player = main->GetPlayer();
    // The player object itself serves as the variable table; the game data is needed only for the
    // villagers, so a null here costs just the friendship gain. The call below needs its leading
    // :: because this method's own name hides the free function.
    FARMMAIN::FarmMainData* data = player.GetFarmMainData();
    ::ApplyDayStartFlags(player, m_fieldScene.get(), data != nullptr ? &data->villagers : nullptr);
}
