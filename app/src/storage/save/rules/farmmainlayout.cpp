// The saved form of the game-state record: its sub-records' elements in file order.
#include "storage/save/rules/farmmainlayout.h"

#include <cmath>
#include <limits>

namespace pel::save {

// Within the range the fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2. Beyond it, 3e9
// gives 2147483647.
int32_t ToSavedInt(float v)
{
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Compared in double, where both ends of the int range are exact.
    const double d = static_cast<double>(v);
    if (d <= static_cast<double>(kMin)) return kMin;
    if (d >= static_cast<double>(kMax)) return kMax;
    return static_cast<int32_t>(d);
}

void Layout<fm::WideName>::AfterRead(fm::WideName& n)
{
    // A mirror without a zero unit ends at its last unit.
    bool ended = false;
    for (uint32_t unit : n.wide) ended = ended || unit == 0;
    // The terminator goes in before Get runs, so Get never meets a mirror without an end.
    if (!ended) n.wide[fm::WideName::kMaxLength] = 0;
    n.Get();
}

namespace {

// A damaged save must not put an unknown tool or an overfull slot in the
// rucksack or the box: an unknown tool reads as an empty slot.
void CheckToolSlot(fm::ToolSlot& slot)
{
    // An unknown tool loses its count too, but its mark stays as read. A known tool keeps its id
    // and has only its count cut to the limit.
    if (slot.toolId < 0 || slot.toolId >= fm::kToolCount) {
        slot.toolId = fm::kToolNone;
        slot.count = 0;
    } else if (slot.count > fm::ToolSlot::kLimit) {
        slot.count = fm::ToolSlot::kLimit;
    }
}

} // namespace

RucksackSave Layout<fm::Rucksack>::ToSave(const fm::Rucksack& r)
{
    // The accessors take a non-const rucksack; the lists are only copied from here.
    auto& m = const_cast<fm::Rucksack&>(r);
    RucksackSave s;
    s.items = fm::SaveAccess::Items(m);
    s.itemCount = static_cast<uint32_t>(s.items.size());
    s.tools = fm::SaveAccess::Tools(m);
    s.toolCount = static_cast<uint32_t>(s.tools.size());
    s.selected = fm::SaveAccess::Selected(m);
    s.cursor = fm::SaveAccess::Cursor(m);
    return s;
}

void Layout<fm::Rucksack>::FromSave(fm::Rucksack& r, const RucksackSave& s)
{
    // Up to 8 items is level 0, 9 to 16 level 1, and more is level 2. A saved count of 10 thus
    // gives level 1, with 16 item slots and 8 tool slots. The saved tool count plays no part.
    const int32_t level = s.itemCount <= 8 ? 0 : (s.itemCount <= 16 ? 1 : 2);
    std::vector<fm::RucksackSlot> items = s.items;
    std::vector<fm::ToolSlot> tools = s.tools;
    FitList(items, static_cast<std::size_t>(8 * (level + 1)), "rucksack item slots");
    FitList(tools, static_cast<std::size_t>(4 * (level + 1)), "rucksack tool slots");
    // Checked after the fitting, so slots the fitting may have added are covered as well.
    for (fm::ToolSlot& slot : tools) CheckToolSlot(slot);
    fm::SaveAccess::Items(r) = std::move(items);
    fm::SaveAccess::Tools(r) = std::move(tools);
    fm::SaveAccess::Selected(r) = s.selected;
    fm::SaveAccess::Cursor(r) = s.cursor;
}

ContainerSave Layout<fm::ItemContainer>::ToSave(const fm::ItemContainer& c)
{
    ContainerSave s;
    s.stacks = fm::SaveAccess::Stacks(const_cast<fm::ItemContainer&>(c));
    s.offered = static_cast<uint32_t>(s.stacks.size());
    return s;
}

void Layout<fm::ItemContainer>::FromSave(fm::ItemContainer& c, const ContainerSave& s)
{
    std::vector<fm::ItemStack> stacks = s.stacks;
    // The saved count, not the length of the saved list, sets the size. It is capped first, so a
    // damaged count of 4000000000 asks for no more than kMaxStacks.
    const uint32_t offered = s.offered < kMaxStacks ? s.offered : kMaxStacks;
    FitList(stacks, offered, "container stacks");
    fm::SaveAccess::Stacks(c) = std::move(stacks);
}

ToolBoxSave Layout<fm::ToolBox>::ToSave(const fm::ToolBox& b)
{
    ToolBoxSave s;
    for (int32_t i = 0; i < fm::ToolBox::kSlotCount; ++i) s.slots[static_cast<std::size_t>(i)] = b.GetSlotAt(i);
    return s;
}

void Layout<fm::ToolBox>::FromSave(fm::ToolBox& b, const ToolBoxSave& s)
{
    for (int32_t i = 0; i < fm::ToolBox::kSlotCount; ++i) {
        fm::ToolSlot* slot = b.MutableSlotAt(i);
        // Without a slot to write to, the file's entry is dropped.
        if (!slot) continue;
        *slot = s.slots[static_cast<std::size_t>(i)];
        CheckToolSlot(*slot);
    }
}

void Layout<fm::MailFlags>::AfterRead(fm::MailFlags& m)
{
    FitList(m.arrival, static_cast<std::size_t>(fm::MailFlags::kMailCount), "mail arrival list");
}

// Negative slots keep their bits: -1 is written as 4294967295 and reads back as -1. The order must
// match FromSave, and both slot lists plus the int between them must fit in kCount, as the index
// is not checked.
std::array<uint32_t, EventValues::kCount> EventValues::ToSave(const fm::EventRecord& e)
{
    std::array<uint32_t, kCount> v{};
    std::size_t i = 0;
    for (int32_t a : e.slotsA) v[i++] = static_cast<uint32_t>(a);
    v[i++] = static_cast<uint32_t>(e.spareAfterA);
    for (int32_t b : e.slotsB) v[i++] = static_cast<uint32_t>(b);
    return v;
}

void EventValues::FromSave(fm::EventRecord& e, const std::array<uint32_t, kCount>& v)
{
    std::size_t i = 0;
    for (int32_t& a : e.slotsA) a = static_cast<int32_t>(v[i++]);
    e.spareAfterA = static_cast<int32_t>(v[i++]);
    for (int32_t& b : e.slotsB) b = static_cast<int32_t>(v[i++]);
}

namespace {

// Offsets in the row's bytes after the id.
constexpr std::size_t kRecipeValues = 0;
// The eight 16-bit values fill bytes 0 to 15. Bytes 16 and 17 are a gap: counted with the two-byte
// key in front, the value then starts at 20, a multiple of four.
constexpr std::size_t kRecipeValue = 18;
constexpr std::size_t kRecipeFlag = 22;

} // namespace

RecipeRowSave Layout<fm::RecipeRow>::ToSave(const fm::RecipeRow& r)
{
    RecipeRowSave s;
    s.key = r.id;
    for (std::size_t i = 0; i < s.values.size(); ++i) {
        // The low byte comes first: 0x34 followed by 0x12 gives 0x1234.
        s.values[i] = static_cast<uint16_t>(r.rest[kRecipeValues + 2 * i] | r.rest[kRecipeValues + 2 * i + 1] << 8);
    }
    s.value = 0;
    for (std::size_t k = 0; k < 4; ++k) s.value |= uint32_t{r.rest[kRecipeValue + k]} << (8 * k);
    // Any non-zero byte counts as set and comes back from FromSave as 1, so a 5 does not survive a
    // round trip.
    s.flag = r.rest[kRecipeFlag] != 0;
    return s;
}

// The inverse of ToSave, byte by byte and so independent of the machine's byte order. Bytes of the
// row outside the three parts, such as the gap, keep what they held.
void Layout<fm::RecipeRow>::FromSave(fm::RecipeRow& r, const RecipeRowSave& s)
{
    r.id = s.key;
    for (std::size_t i = 0; i < s.values.size(); ++i) {
        r.rest[kRecipeValues + 2 * i] = static_cast<uint8_t>(s.values[i]);
        r.rest[kRecipeValues + 2 * i + 1] = static_cast<uint8_t>(s.values[i] >> 8);
    }
    for (std::size_t k = 0; k < 4; ++k) r.rest[kRecipeValue + k] = static_cast<uint8_t>(s.value >> (8 * k));
    r.rest[kRecipeFlag] = s.flag ? 1 : 0;
}

} // namespace pel::save
