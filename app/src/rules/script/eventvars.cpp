// Where each stored event variable lives in the event record, and which ones run the event step.
#include "rules/script/eventvars.h"

#include <algorithm>
#include <array>
#include <span>

namespace FARMMAIN::EventVars {

namespace {

// A run of ids, both ends included, that share one distance to their slots. SlotOf takes the first
// row that fits, so rows must not overlap.
struct SlotRow {
    uint32_t first;
    uint32_t last;
    Block block;
    int32_t offset; // slot = id + offset
};

// The ids between the relationship-event ids that are stored one for one.
constexpr std::array<uint16_t, 37> kBetweenEvents{88,  96,  98,  100, 102, 109, 113, 115, 121, 124, 126, 128, 134,
                                                  137, 139, 141, 147, 150, 152, 154, 160, 163, 171, 174, 177, 183,
                                                  187, 194, 196, 199, 201, 207, 210, 218, 220, 222, 224};

// Id order and slot order differ, so a row cannot be merged with its neighbour unless the offsets
// agree. Id 742 goes to slot 651, just below the 652 of id 735, and ids 900 and 901 fill slots 305
// and 306 between those of 427 and 428. In block B the rows together cover slots 0 to 43 without a
// gap. A new row must land on slots that no other row uses, or two variables would share storage.
constexpr SlotRow kSlotRows[] = {
    {17, 17, Block::B, 6},       {226, 226, Block::B, -202},  {232, 232, Block::A, -87},   {240, 241, Block::A, -87},
    {248, 249, Block::A, -87},   {256, 257, Block::A, -87},   {264, 265, Block::A, -87},   {272, 299, Block::A, -87},
    {300, 301, Block::A, 201},   {302, 311, Block::A, -89},   {312, 313, Block::A, 199},   {314, 318, Block::A, -91},
    {319, 319, Block::A, 184},   {320, 324, Block::A, -92},   {325, 325, Block::A, 188},   {326, 330, Block::A, -93},
    {331, 331, Block::A, 173},   {332, 336, Block::A, -94},   {337, 337, Block::A, 177},   {338, 342, Block::A, -95},
    {343, 343, Block::A, 162},   {344, 348, Block::A, -96},   {349, 350, Block::A, 166},   {351, 355, Block::A, -98},
    {356, 356, Block::A, 150},   {357, 361, Block::A, -99},   {362, 362, Block::A, 155},   {363, 367, Block::A, -100},
    {368, 368, Block::A, 139},   {369, 373, Block::A, -101},  {374, 374, Block::A, 144},   {375, 379, Block::A, -102},
    {380, 380, Block::A, 128},   {381, 385, Block::A, -103},  {386, 386, Block::A, 133},   {387, 391, Block::A, -104},
    {392, 392, Block::A, 117},   {393, 397, Block::A, -105},  {398, 398, Block::A, 122},   {399, 403, Block::A, -106},
    {404, 404, Block::A, 106},   {405, 409, Block::A, -107},  {410, 425, Block::A, 111},   {426, 427, Block::A, -123},
    {428, 538, Block::A, -121},  {539, 576, Block::A, -120},  {579, 587, Block::A, -120},  {590, 598, Block::A, -120},
    {601, 609, Block::A, -120},  {612, 620, Block::A, -120},  {621, 657, Block::A, -84},   {659, 681, Block::A, -85},
    {682, 734, Block::A, -84},   {735, 741, Block::A, -83},   {742, 742, Block::A, -91},   {743, 767, Block::A, -84},
    {768, 846, Block::A, -47},   {847, 883, Block::A, -163},  {884, 899, Block::A, -84},   {900, 901, Block::A, -595},
    {903, 911, Block::A, -87},   {914, 982, Block::A, -87},   {983, 1005, Block::B, -983}, {1006, 1022, Block::B, -981},
    {1025, 1026, Block::B, -983},
};

// One villager's events for one kind of stage. The two arrays are paired by position: ids[k]
// belongs to stages[k].
struct RelationRow {
    int32_t villager;
    StageKind kind;
    std::array<uint16_t, 9> ids; // 0 past the row's last id
    std::array<uint8_t, 9> stages;
};

constexpr std::array<uint8_t, 9> kStages1To9{1, 2, 3, 4, 5, 6, 7, 8, 9};
constexpr std::array<uint8_t, 9> kStages8And9{8, 9};
// The last three events share stage 5. Rows with six ids use the first six entries, and the
// unnamed rest are 0 and never reached.
constexpr std::array<uint8_t, 9> kSecondStages{1, 2, 3, 4, 5, 5, 5};

// None of these ids has a slot in the tables above, since their value is worked out from the
// villager's stage. An id may stand in one row only, because the search stops at its first match.
constexpr RelationRow kRelationRows[] = {
    {19, StageKind::Stage, {86, 87, 89, 90, 91, 92, 93, 94, 95}, kStages1To9},
    {2, StageKind::Stage, {97, 99, 101, 103, 104, 105, 106, 107, 108}, kStages1To9},
    {3, StageKind::Stage, {110, 111, 112, 114, 116, 117, 118, 119, 120}, kStages1To9},
    {26, StageKind::Stage, {122, 123, 125, 127, 129, 130, 131, 132, 133}, kStages1To9},
    {25, StageKind::Stage, {135, 136, 138, 140, 142, 143, 144, 145, 146}, kStages1To9},
    {23, StageKind::Stage, {148, 149, 151, 153, 155, 156, 157, 158, 159}, kStages1To9},
    {12, StageKind::Stage, {161, 162, 164, 165, 166, 167, 168, 169, 170}, kStages1To9},
    {7, StageKind::Stage, {172, 173, 175, 176, 178, 179, 180, 181, 182}, kStages1To9},
    {21, StageKind::Stage, {184, 185, 186, 188, 189, 190, 191, 192, 193}, kStages1To9},
    {20, StageKind::Stage, {195, 197, 198, 200, 202, 203, 204, 205, 206}, kStages1To9},
    {38, StageKind::Stage, {208, 209, 211, 212, 213, 214, 215, 216, 217}, kStages1To9},
    {37, StageKind::Stage, {219, 221, 223, 225, 227, 228, 229, 230, 231}, kStages1To9},
    {31, StageKind::Stage, {577, 578}, kStages8And9},
    {32, StageKind::Stage, {588, 589}, kStages8And9},
    {29, StageKind::Stage, {599, 600}, kStages8And9},
    {30, StageKind::Stage, {610, 611}, kStages8And9},
    {2, StageKind::SecondStage, {233, 234, 235, 236, 237, 238, 239}, kSecondStages},
    {26, StageKind::SecondStage, {242, 243, 244, 245, 246, 247}, kSecondStages},
    {23, StageKind::SecondStage, {250, 251, 252, 253, 254, 255}, kSecondStages},
    {7, StageKind::SecondStage, {258, 259, 260, 261, 262, 263}, kSecondStages},
    {20, StageKind::SecondStage, {266, 267, 268, 269, 270, 271}, kSecondStages},
};

// Both ends belong to the range, so a single id has first equal to last.
struct IdRange {
    uint16_t first;
    uint16_t last;
};

// This set is independent of how an id is stored: 87 is a relation event and 96 a stored variable,
// and both are in it, while the relation events from 208 to 231 are not. The lowest and highest
// ids must agree with kFirstStepId and kLastStepId.
constexpr IdRange kStepRanges[] = {
    {86, 87},   {89, 97},   {99, 99},   {101, 101}, {103, 112}, {114, 114}, {116, 123}, {125, 125}, {127, 127},
    {129, 136}, {138, 138}, {140, 140}, {142, 149}, {151, 151}, {153, 153}, {155, 162}, {164, 173}, {175, 176},
    {178, 186}, {188, 195}, {197, 198}, {200, 200}, {202, 207}, {233, 239}, {242, 247}, {250, 255}, {258, 263},
    {266, 271}, {274, 427}, {429, 434}, {436, 449}, {455, 459}, {461, 462}, {464, 464}, {466, 469}, {472, 473},
    {476, 480}, {482, 497}, {500, 502}, {504, 510}, {512, 519}, {521, 529}, {532, 533}, {535, 539}, {541, 546},
    {548, 549}, {551, 625}, {648, 648}, {650, 650}, {652, 653}, {655, 655}, {659, 659}, {661, 661}, {663, 663},
    {665, 665}, {667, 667}, {669, 669}, {671, 671}, {673, 673}, {675, 677}, {681, 681}, {683, 683}, {685, 685},
    {687, 687}, {689, 689}, {691, 695}, {697, 697}, {699, 699}, {701, 701}, {703, 703}, {705, 705}, {707, 707},
    {716, 716}, {730, 743}, {745, 746}, {748, 752},
};

} // namespace

// Looks in the list of single ids first, then through the rows. Ids in neither, such as 86 or 902,
// give no slot, so the caller has to test the result before using it.
std::optional<Slot> SlotOf(uint32_t id)
{
    if (std::find(kBetweenEvents.begin(), kBetweenEvents.end(), id) != kBetweenEvents.end()) {
        // The smallest listed id is 88, so the unsigned subtraction cannot wrap; 88 gives slot 2
        // and 224 gives slot 138.
        return Slot{Block::A, id - 86};
    }
    for (const SlotRow& row : kSlotRows) {
        if (id >= row.first && id <= row.last) {
            // The sum is formed in signed 64 bits because most offsets are negative; it is never
            // below 0 for an id inside its row. Id 983 gives slot 0 of block B, and id 17 gives
            // slot 23.
            return Slot{row.block, static_cast<uint32_t>(static_cast<int64_t>(id) + row.offset)};
        }
    }
    return std::nullopt;
}

// Searches row by row and returns the stage at the same position as the id. Id 235 is third in its
// row, giving villager 2, second stage 3; id 578 gives villager 31, stage 9.
std::optional<RelationEvent> RelationEventOf(uint32_t id)
{
    for (const RelationRow& row : kRelationRows) {
        // The size test ends a full row of nine ids and the 0 ends a shorter one. Stopping at 0
        // also keeps id 0 from matching the padding.
        for (std::size_t k = 0; k < row.ids.size() && row.ids[k] != 0; ++k) {
            if (row.ids[k] == id) {
                return RelationEvent{row.villager, row.stages[k], row.kind};
            }
        }
    }
    return std::nullopt;
}

// Tests the ranges one after another, so their order does not matter to the result. An id in a
// gap, such as 88 or 98, gives false.
bool HasEventStep(uint32_t id)
{
    return std::any_of(std::begin(kStepRanges), std::end(kStepRanges),
                       [id](const IdRange& r) { return id >= r.first && id <= r.last; });
}

} // namespace FARMMAIN::EventVars
