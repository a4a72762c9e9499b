/*
 * Expands short lists of item ids and grades into the full reaction table at compile time, then
 * answers lookups by scanning it. A lookup first turns the character key into a column, then walks
 * the rows for the item, and either miss gives 6. The child's keys are first mapped to the column
 * of its current form, after which they take the same path. The data is constant, so lookups need
 * no set-up and share no changing state.
 */
#include "data/reactiontable.h"

namespace {

using ReactionTable::kColumnCount;
using ReactionTable::kNoReaction;
using ReactionTable::kRowCount;

constexpr int32_t kChildKeyAlias = 45;

// Both ends are included. The ranges do not overlap and add up to exactly 386 ids, which kRowCount
// must match.
struct IdRange {
    int32_t first;
    int32_t last;
};

// Row ids in storage order.
constexpr IdRange kRowIds[] = {
    {0, 14},    {23, 41},   {60, 67},   {69, 73},   {75, 83},   {85, 191},  {193, 200}, {42, 59},
    {21, 22},   {68, 68},   {74, 74},   {201, 245}, {256, 267}, {280, 307}, {396, 400}, {308, 371},
    {374, 395}, {274, 279}, {268, 273}, {373, 373}, {372, 372}, {401, 403},
};

struct FullRow {
    int32_t item;
    std::array<int32_t, kColumnCount> grades;
};

// clang-format off
constexpr FullRow kFullRows[] = {
    {0,   {3, 3, 4, 2, 3, 1, 4, 3, 2, 3,  3, 3, 2, 3, 2, 4, 3, 2, 3, 2,  3, 1, 3, 3, 3, 4, 3, 3, 3,  4, 4,
           2, 3, 2, 2, 3, 2, 3,  2, 3, 2, 3, 3, 2}},
    {29,  {3, 0, 3, 1, 4, 3, 4, 1, 3, 2,  3, 3, 2, 1, 1, 4, 3, 3, 2, 2,  3, 3, 3, 2, 1, 4, 3, 3, 3,  3, 3,
           3, 3, 3, 3, 3, 1, 4,  3, 3, 2, 2, 3, 3}},
    {36,  {1, 3, 2, 2, 2, 2, 3, 3, 1, 3,  1, 3, 2, 3, 1, 2, 2, 2, 3, 0,  1, 1, 2, 1, 2, 2, 2, 3, 3,  2, 2,
           2, 2, 3, 2, 2, 1, 4,  2, 3, 2, 3, 2, 2}},
    {262, {2, 5, 3, 2, 1, 4, 3, 3, 3, 4,  4, 2, 3, 2, 1, 2, 3, 2, 5, 3,  3, 5, 4, 4, 3, 4, 1, 4, 3,  5, 2,
           2, 2, 2, 4, 3, 4, 2,  3, 3, 4, 5, 4, 2}},
};
// clang-format on

// The one row that holds a single grade other than 6 throughout.
constexpr int32_t kAllFiveItem = 374;

struct Cell {
    int32_t key;
    int32_t item;
};

// Every cell of grade 0.
constexpr Cell kGradeZero[] = {
    {2, 29},   {3, 135},  {3, 136},  {3, 137},  {3, 225},  {3, 228},  {7, 127},  {12, 113},
    {12, 116}, {12, 173}, {19, 122}, {19, 125}, {19, 158}, {19, 222}, {20, 36},  {20, 37},
    {20, 38},  {20, 39},  {20, 40},  {20, 41},  {21, 139}, {21, 178}, {21, 208}, {21, 259},
    {21, 261}, {23, 105}, {25, 142}, {25, 148}, {25, 171}, {25, 197}, {25, 202}, {25, 223},
    {26, 9},   {37, 73},  {37, 233}, {38, 238}, {38, 239}, {38, 240},
};

using Rows = std::array<ReactionRow, kRowCount>;

// The column is the key's position in ReactionColumnKeys, not the key itself: key 29 is column 28,
// but key 35 is column 29.
constexpr int ColumnOf(int32_t key)
{
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        if (ReactionColumnKeys[i] == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

constexpr ReactionRow* RowOf(Rows& rows, int32_t item)
{
    for (ReactionRow& row : rows) {
        if (row.item == item) {
            return &row;
        }
    }
    return nullptr;
}

// Grades the given data leaves open stay 6, "no reaction defined", which
// the scripts already treat as no reaction.
constexpr Rows BuildRows()
{
    // BuildRows runs only in a constant expression, so bad data stops the build: a 387th id would
    // write past the array, and a cell with an unknown item or key would use a null row or an
    // index out of range.
    Rows rows{};
    std::size_t n = 0;
    for (const IdRange& r : kRowIds) {
        for (int32_t id = r.first; id <= r.last; ++id) {
            rows[n].item = id;
            rows[n].grades.fill(kNoReaction);
            ++n;
        }
    }
    // The fills above must come first, since RowOf finds a row by the item id they store.
    RowOf(rows, kAllFiveItem)->grades.fill(5);
    for (const Cell& c : kGradeZero) {
        RowOf(rows, c.item)->grades[static_cast<std::size_t>(ColumnOf(c.key))] = 0;
    }
    // Comes last, so a full row replaces whatever the cells set in it. For item 29 and key 2 both
    // say 0.
    for (const FullRow& f : kFullRows) {
        RowOf(rows, f.item)->grades = f.grades;
    }
    return rows;
}

constexpr Rows kRows = BuildRows();

} // namespace

std::span<const ReactionRow, kRowCount> ReactionRows() { return kRows; }

// Item 29 with key 2 reads column 1 of its row and gives 0.
int32_t LookupReaction(int32_t key, int32_t item)
{
    const int column = ColumnOf(key);
    if (column < 0) {
        return kNoReaction;
    }
    for (const ReactionRow& row : kRows) {
        if (row.item == item) {
            return row.grades[static_cast<std::size_t>(column)];
        }
    }
    return kNoReaction;
}

bool IsChildReactionKey(int32_t key)
{
    return key == ReactionTable::kChildKey || key == ReactionTable::kChildKeyB || key == kChildKeyAlias;
}

// The flag decides even when the key already names a form: key 35 with the second form set reads
// column 36's grades. Key 45 has no column of its own, so passing it straight to LookupReaction
// gives 6.
int32_t LookupReactionByCode(int32_t key, int32_t item, bool childSecondForm)
{
    if (IsChildReactionKey(key)) {
        key = childSecondForm ? ReactionTable::kChildKeyB : ReactionTable::kChildKey;
    }
    return LookupReaction(key, item);
}

int32_t LookupReactionByFlag(bool secondForm, int32_t item)
{
    return LookupReaction(secondForm ? ReactionTable::kChildKeyB : ReactionTable::kChildKey, item);
}

void LogReactionLookup(int32_t /*key*/, int32_t /*item*/, int32_t /*result*/) {}
