// A house store of item stacks: resizing by level, counting, finding, adding and taking items.
#include "rules/state/itemcontainer.h"

#include <algorithm>

namespace FARMMAIN {

namespace {

// Holds the house's stores: a resizable vector of item stacks that takes either food or goods, and
// a fixed array of tool slots. Pieces come in through the add methods, which top up stacks or open
// empty ones and return the count left over; the slot finders choose the target for the graded
// item add and the slot-based tool add. Index lookups check their range and fall back to a shared
// empty value for reading or null for writing. Searches give -1 when nothing fits, so a result
// must be checked before it is used as an index.
const ItemStack& EmptyStack()
{
    static const ItemStack stack;
    return stack;
}

const ToolSlot& EmptyToolSlot()
{
    static const ToolSlot slot;
    return slot;
}

} // namespace

ItemContainer::ItemContainer(Kind kind, int32_t level) : m_kind(kind) { Resize(level); }

void ItemContainer::Resize(int32_t level)
{
    level = std::clamp<int32_t>(level, 0, kMaxLevel);
    // Shrinking drops the stacks past the new end with their contents; growing appends default
    // ones. Level 2 gives 144 stacks and level 0 none. The storage may move, so a pointer from
    // MutableStack must not be kept across a resize.
    m_stacks.resize(static_cast<size_t>(kStacksPerLevel * level));
}

const ItemStack& ItemContainer::GetStack(int32_t index) const
{
    if (index < 0 || index >= Size()) {
        return EmptyStack();
    }
    return m_stacks[static_cast<size_t>(index)];
}

ItemStack* ItemContainer::MutableStack(int32_t index)
{
    if (index < 0 || index >= Size()) {
        return nullptr;
    }
    return &m_stacks[static_cast<size_t>(index)];
}

int32_t ItemContainer::CountItem(int32_t id) const
{
    int32_t n = 0;
    for (const ItemStack& s : m_stacks) {
        if (!s.IsEmpty() && s.item.itemId == id) {
            n += s.count;
        }
    }
    return n;
}

int32_t ItemContainer::CountItemWithGrade(int32_t id, uint8_t grade) const
{
    int32_t n = 0;
    for (const ItemStack& s : m_stacks) {
        if (!s.IsEmpty() && s.item.itemId == id && s.item.grade == grade) {
            n += s.count;
        }
    }
    return n;
}

int16_t ItemContainer::FindItem(int32_t id) const
{
    for (int32_t i = 0; i < Size(); ++i) {
        if (!m_stacks[i].IsEmpty() && m_stacks[i].item.itemId == id) {
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

int16_t ItemContainer::FindFirstEmpty() const
{
    for (int32_t i = 0; i < Size(); ++i) {
        if (m_stacks[i].IsEmpty()) {
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

int16_t ItemContainer::FindLastEmpty() const
{
    for (int32_t i = Size() - 1; i >= 0; --i) {
        if (m_stacks[i].IsEmpty()) {
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

// Decides whether pieces may be merged into this stack. An item that is not stackable never
// matches, so FindSlotForItem sends each such piece to an empty stack.
bool ItemContainer::Matches(const ItemStack& s, int32_t id, uint8_t grade) const
{
    if (s.IsEmpty() || s.item.itemId != id || !s.item.IsStackable()) {
        return false;
    }
    // Food whose row has no grades gets grade 255 from FromItemId, so a stack holding 255 matches
    // whatever grade the caller asks for.
    if (m_kind == Kind::Refrigerator) {
        return s.item.grade == grade || s.item.grade == 255;
    }
    return s.item.grade == grade;
}

// Prefers a matching stack with room, wherever it stands, to an empty one. It does not ask
// Accepts, so the caller has to do that first.
int16_t ItemContainer::FindSlotForItem(int32_t id, uint8_t grade) const
{
    for (int32_t i = 0; i < Size(); ++i) {
        if (Matches(m_stacks[i], id, grade) && m_stacks[i].count < ItemStack::kLimit) {
            return static_cast<int16_t>(i);
        }
    }
    return FindFirstEmpty();
}

// Grades are not compared: the figure suits AddItem, which merges by id alone, rather than
// AddItemWithGrade.
int64_t ItemContainer::CountFreeSpace(int32_t id) const
{
    // An item the store refuses finds no room, however empty it stands.
    if (!Accepts(id)) {
        return 0;
    }
    int64_t room = 0;
    for (const ItemStack& s : m_stacks) {
        if (s.IsEmpty()) {
            room += ItemStack::kLimit;
        } else if (s.item.itemId == id && s.count < ItemStack::kLimit) {
            room += ItemStack::kLimit - s.count;
        }
    }
    return room;
}

bool ItemContainer::HasRoomFor(int32_t id, int32_t n) const { return n > 0 && CountFreeSpace(id) >= n; }

bool ItemContainer::Accepts(int32_t id) const
{
    // The range is tested first so that the class lookup gets a valid id.
    if (id < 0 || id >= kItemCount) {
        return false;
    }
    const int32_t cls = ItemTable::GetClassById(id);
    if (m_kind == Kind::Refrigerator) {
        return cls == kItemClassFood || cls == kItemClassFood2;
    }
    return cls == kItemClassGoods;
}

// Fills in one pass by index, so an empty stack 0 is used before a partly filled stack 5 of the
// same item. A refused item returns n unchanged, even when negative; an accepted one with nothing
// to add returns 0.
int32_t ItemContainer::AddItem(int32_t id, int32_t n)
{
    if (!Accepts(id)) {
        return n;
    }
    if (n <= 0) {
        return 0;
    }
    for (ItemStack& s : m_stacks) {
        if (n == 0) {
            break;
        }
        if (s.IsEmpty()) {
            const int32_t put = std::min<int32_t>(n, ItemStack::kLimit);
            s = ItemStack::Make(ItemRecord::FromItemId(id), put);
            n -= put;
        } else if (s.item.itemId == id && s.count < ItemStack::kLimit) {
            // A saved stack may already hold more than the limit: it takes nothing.
            const int32_t put = std::min<int32_t>(ItemStack::kLimit - s.count, n);
            s.count = static_cast<uint16_t>(s.count + put);
            n -= put;
        }
    }
    return n;
}

int32_t ItemContainer::AddItemWithGrade(int32_t id, int32_t n, uint8_t grade, int16_t* outIndex)
{
    if (!Accepts(id) || m_stacks.empty()) {
        return n;
    }
    // Each round picks a slot afresh: a full stack no longer qualifies, and a stack opened in the
    // previous round can now be topped up.
    while (n > 0) {
        const int16_t index = FindSlotForItem(id, grade);
        if (index < 0) {
            return n;
        }
        // Overwritten every round, so the caller ends up with the last stack used. It stays
        // untouched when no slot was found at all.
        if (outIndex != nullptr) {
            *outIndex = index;
        }
        ItemStack& s = m_stacks[static_cast<size_t>(index)];
        if (!s.IsEmpty()) {
            // Written as a subtraction on the limit's side because s.count + n could overflow for
            // a huge n. The test holds exactly when all of n fits.
            if (n < ItemStack::kLimit + 1 - s.count) { // n may be any script value
                s.count = static_cast<uint16_t>(s.count + n);
                return 0;
            }
            n -= ItemStack::kLimit - s.count;
            s.count = ItemStack::kLimit;
        } else {
            // Opens the stack with a single piece so that the grade is set before more are merged;
            // the rest of n goes through Matches again.
            s = ItemStack::Make(ItemRecord::FromItemId(id), 1);
            if (m_kind == Kind::Refrigerator) {
                s.SetGradeIfAllowed(grade);
            }
            --n;
        }
    }
    return 0;
}

ToolBox::ToolBox() = default;

const ToolSlot& ToolBox::GetSlotAt(int32_t index) const
{
    if (index < 0 || index >= kSlotCount) {
        return EmptyToolSlot();
    }
    return m_slots[static_cast<size_t>(index)];
}

ToolSlot* ToolBox::MutableSlotAt(int32_t index)
{
    if (index < 0 || index >= kSlotCount) {
        return nullptr;
    }
    // The slots are a fixed array, so this pointer stays valid as long as the tool box itself
    // does.
    return &m_slots[static_cast<size_t>(index)];
}

int32_t ToolBox::CountTool(int32_t tool) const
{
    int32_t n = 0;
    for (const ToolSlot& s : m_slots) {
        if (!s.IsEmpty() && s.toolId == tool) {
            n += s.count;
        }
    }
    return n;
}

int64_t ToolBox::CountFreeSpace(int32_t tool) const
{
    int64_t room = 0;
    for (const ToolSlot& s : m_slots) {
        if (s.IsEmpty()) {
            room += ToolSlot::kLimit;
        } else if (s.toolId == tool) {
            room += ToolSlot::kLimit - s.count;
        }
    }
    return room;
}

int16_t ToolBox::FindTool(int32_t tool) const
{
    for (int32_t i = 0; i < kSlotCount; ++i) {
        if (!m_slots[i].IsEmpty() && m_slots[i].toolId == tool) {
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

int16_t ToolBox::FindFirstEmpty() const
{
    for (int32_t i = 0; i < kSlotCount; ++i) {
        if (m_slots[i].IsEmpty()) {
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

int16_t ToolBox::FindLastEmpty() const
{
    for (int32_t i = kSlotCount - 1; i >= 0; --i) {
        if (m_slots[i].IsEmpty()) {
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

// A tool that is not stackable skips the search for a partial slot and goes straight to the first
// empty one.
int16_t ToolBox::FindSlotForTool(int32_t tool) const
{
    if (ToolId::IsStackable(tool)) {
        for (int32_t i = 0; i < kSlotCount; ++i) {
            const ToolSlot& s = m_slots[i];
            if (!s.IsEmpty() && s.toolId == tool && s.count < ToolSlot::kLimit) {
                return static_cast<int16_t>(i);
            }
        }
    }
    return FindFirstEmpty();
}

// Works by slot order like AddItem, without asking whether the tool stacks. Unlike AddItem, it
// hands a zero or negative n back unchanged.
int32_t ToolBox::AddTool(int32_t tool, int32_t n)
{
    if (tool < 0 || tool >= kToolCount || n <= 0) {
        return n;
    }
    for (ToolSlot& s : m_slots) {
        if (n == 0) {
            break;
        }
        if (s.IsEmpty()) {
            const int32_t put = std::min<int32_t>(n, ToolSlot::kLimit);
            s = ToolSlot::Make(tool, put);
            n -= put;
        } else if (s.toolId == tool) {
            const int32_t put = std::min<int32_t>(ToolSlot::kLimit - s.count, n);
            s.count = static_cast<uint16_t>(s.count + put);
            n -= put;
        }
    }
    return n;
}

// Takes just the tool id from the given slot; how many pieces to store comes from n, not from the
// slot's own count.
int32_t ToolBox::AddToolSlot(const ToolSlot& slot, int32_t n, int16_t* outIndex)
{
    const int32_t tool = slot.GetId();
    if (tool < 0 || tool >= kToolCount) {
        return n;
    }
    n = std::max<int32_t>(n, 0);
    // A request of 0 still stores one piece in a new slot: a later command
    // relies on that, so it is kept.
    do {
        const int16_t index = FindSlotForTool(tool);
        if (index < 0) {
            return n;
        }
        if (outIndex != nullptr) {
            *outIndex = index;
        }
        ToolSlot& s = m_slots[static_cast<size_t>(index)];
        if (s.IsEmpty()) {
            const int32_t put = std::min<int32_t>(n, kNewSlotLimit);
            // Make raises a count of 0 to 1, which is how a request of 0 stores a piece. If a slot
            // of the tool with room exists, the other branch runs and a request of 0 adds nothing.
            s = ToolSlot::Make(tool, put);
            n -= put;
        } else {
            const int32_t put = std::min<int32_t>(ToolSlot::kLimit - s.count, n);
            s.count = static_cast<uint16_t>(s.count + put);
            n -= put;
        }
    } while (n > 0);
    return 0;
}

bool ToolBox::HasRoomFor(int32_t tool, int32_t n) const { return n > 0 && CountFreeSpace(tool) >= n; }

} // namespace FARMMAIN
