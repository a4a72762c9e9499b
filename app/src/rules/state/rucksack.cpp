// The rucksack: item and tool slots, counts, wrapping, finding, adding and taking.
#include "rules/state/rucksack.h"

#include <algorithm>

namespace FARMMAIN {

namespace {

// Keeps item pieces and tools in two slot lists and models the object carried by hand. Adding
// items looks for a partly filled matching slot, then an empty one, and repeats until the pieces
// or the slots run out; taking empties a slot in place, so the other indexes stay valid. The item
// side shares a selected index and a remembered cursor. The tool side shares a mark, where 0 means
// equipped, and the add methods note that slot first and mark it again at the end. HeldObject uses
// its kind to tell which of its fields counts, and converts to and from RucksackSlot.
const RucksackSlot& EmptySlot()
{
    // Static because GetItemSlot returns a reference, which must outlive the call even for a bad
    // index.
    static const RucksackSlot slot;
    return slot;
}

const ToolSlot& EmptyTool()
{
    static const ToolSlot slot;
    return slot;
}

// Shared by RucksackSlot and HeldObject, whose kinds 0 and 1 mean the same. Kind 0 gives 1 without
// looking at the item, kind 1 depends on the record, and other kinds give 0.
uint8_t WrapRule(int32_t kind, const ItemRecord& item)
{
    if (kind == 0) {
        return 1;
    }
    if (kind == 1) {
        return item.IsOrdinary() ? 1 : 0;
    }
    return 0;
}

} // namespace

RucksackSlot RucksackSlot::FromItemRecord(const ItemRecord& record, uint8_t g, int32_t n)
{
    RucksackSlot s;
    s.kind = record.itemClass == kItemClassGoods ? 1 : 0;
    s.wrapped = 0;
    // The count is limited only to what 16 bits hold, not to kLimit, so 12 pieces stay 12 here.
    s.count = static_cast<uint16_t>(std::clamp<int32_t>(n, 0, 0xFFFF));
    s.itemId = record.itemId;
    s.itemClass = record.itemClass;
    s.category = record.category;
    // 255 stands for no grade. A graded record must not carry it, so it becomes grade 0; another
    // grade passes through as given.
    s.grade = (g == 255 && record.IsGraded()) ? 0 : g;
    return s;
}

// Copies only what describes the item. Kind, count and wrapped keep their old values, so a caller
// filling an empty slot sets kind and count itself.
void RucksackSlot::SetItemRecord(const ItemRecord& record)
{
    itemId = record.itemId;
    itemClass = record.itemClass;
    category = record.category;
    grade = record.grade;
}

// Builds the record anew from the item id and then applies the slot's grade; the class and
// category stored in the slot are not used.
ItemRecord RucksackSlot::GetItemRecord() const
{
    ItemRecord r = ItemRecord::FromItemId(itemId);
    r.SetVariantIfAllowed(grade);
    return r;
}

// Returns the pieces that did not fit: 7 plus 5 leaves 9 in the slot and gives back 3. A negative
// sum ends at 0, but the item id stays, unlike in TakeCount.
int32_t RucksackSlot::AddCount(int32_t n)
{
    const int32_t total = count + n;
    count = static_cast<uint16_t>(std::clamp<int32_t>(total, 0, kLimit));
    return total > kLimit ? total - kLimit : 0;
}

// Returns the part of the request that could not be met: taking 6 from 4 empties the slot and
// gives 2. A negative n takes nothing and gives 0.
int32_t RucksackSlot::TakeCount(int32_t n)
{
    if (count == 0) {
        return n;
    }
    const int32_t old = count;
    count = static_cast<uint16_t>(old - std::clamp<int32_t>(n, 0, old));
    if (count == 0) {
        // HoldsItem looks at the id and not at the count, so the id must be cleared for the slot
        // to read as empty.
        itemId = kItemNone;
        wrapped = 0;
    }
    return n > old ? n - old : 0;
}

uint8_t RucksackSlot::RefreshFlag()
{
    wrapped = WrapRule(kind, GetItemRecord());
    return wrapped;
}

Rucksack::Rucksack() : m_items(8), m_tools(4)
{
    // The first tool slot starts as the equipped one, even though it holds no tool yet.
    m_tools[0].mark = 0;
}

const RucksackSlot& Rucksack::GetItemSlot(int32_t index) const
{
    return ValidItem(index) ? m_items[static_cast<size_t>(index)] : EmptySlot();
}

// The level is derived from the slot count and not stored: 8 slots are level 0, 16 level 1 and 24
// level 2.
int32_t Rucksack::GetLevel() const
{
    if (GetSlotCount() <= 8) {
        return 0;
    }
    return GetSlotCount() <= 16 ? 1 : 2;
}

int16_t Rucksack::FindEmptySlot() const
{
    for (int32_t i = 0; i < GetSlotCount(); ++i) {
        if (!m_items[i].HoldsItem()) {
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

int32_t Rucksack::CountEmptySlots() const
{
    return static_cast<int32_t>(
        std::count_if(m_items.begin(), m_items.end(), [](const RucksackSlot& s) { return !s.HoldsItem(); }));
}

int16_t Rucksack::FindItem(int32_t id) const
{
    for (int32_t i = 0; i < GetSlotCount(); ++i) {
        if (m_items[i].HoldsItem() && m_items[i].itemId == id) {
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

// Sums the pieces over all slots with this id, whatever their grade and whether wrapped or not.
int32_t Rucksack::CountItem(int32_t id) const
{
    int32_t n = 0;
    for (const RucksackSlot& s : m_items) {
        if (s.HoldsItem() && s.itemId == id) {
            n += s.count;
        }
    }
    return n;
}

// A first pass looks for an unwrapped stack of the same id and grade with room left; a second
// takes the first empty slot. Wrapped or unstackable items skip the first pass. The excluded index
// is passed over in both, and -1 excludes nothing.
int16_t Rucksack::FindSlotForItem(int32_t id, uint8_t grade, int32_t excluded, bool wrapped) const
{
    if (!wrapped && ItemTable::IsStackableById(id)) {
        for (int32_t i = 0; i < GetSlotCount(); ++i) {
            const RucksackSlot& s = m_items[i];
            if (i != excluded && s.HoldsItem() && s.itemId == id && s.grade == grade && s.wrapped == 0 &&
                s.count < RucksackSlot::kLimit) {
                return static_cast<int16_t>(i);
            }
        }
    }
    for (int32_t i = 0; i < GetSlotCount(); ++i) {
        if (i != excluded && !m_items[i].HoldsItem()) {
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

// An empty slot counts 9 and an unwrapped slot of the same id and grade counts what it lacks. With
// one such slot of 6 pieces and two empty ones the room is 3 + 18 = 21.
int64_t Rucksack::RoomFor(const ItemRecord& record) const
{
    int64_t room = 0;
    for (const RucksackSlot& s : m_items) {
        if (!s.HoldsItem()) {
            room += RucksackSlot::kLimit;
        } else if (s.wrapped == 0 && s.itemId == record.itemId && s.grade == record.grade) {
            // A slot can hold more than the limit, since SetCount does not check it; the maximum
            // keeps such a slot from reducing the room.
            room += std::max<int32_t>(RucksackSlot::kLimit - s.count, 0);
        }
    }
    return room;
}

bool Rucksack::HasRoomFor(const ItemRecord& record, int32_t n) const { return RoomFor(record) >= n; }

int32_t Rucksack::CountOverflow(const ItemRecord& record, int32_t n) const
{
    const int64_t room = RoomFor(record);
    return n > room ? static_cast<int32_t>(n - room) : 0;
}

// Spreads n over as many slots as needed and returns the index of the last one, or -1 when the
// slots run out. Pieces already placed then stay, and outRest tells how many are left over. The
// wrapped argument only steers the slot search; the slot's own flag is not written here.
int16_t Rucksack::AddItemRecord(const ItemRecord& record, int32_t n, bool select, int32_t* outRest,
                                int16_t* outIndex, int32_t excluded, bool wrapped)
{
    if (record.itemId < 0 || record.itemId >= kItemCount) {
        if (outRest != nullptr) {
            *outRest = n;
        }
        // For an unknown id the return value is the count n, cut to 16 bits, and not a slot index.
        return static_cast<int16_t>(std::clamp<int32_t>(n, -32768, 32767));
    }
    n = std::max<int32_t>(n, 0);
    for (;;) {
        const int16_t index = FindSlotForItem(record.itemId, record.grade, excluded, wrapped);
        if (index < 0) {
            if (outRest != nullptr) {
                *outRest = n;
            }
            return -1;
        }
        RucksackSlot& s = m_items[static_cast<size_t>(index)];
        if (!s.HoldsItem()) {
            // Stale values must go before the sum below, because SetItemRecord does not touch the
            // count.
            s.count = 0;
            s.SetItemRecord(record);
            // The slot's kind follows its item so that goods read back as goods.
            s.kind = record.itemClass == kItemClassGoods ? 1 : 0;
        }
        // This runs for each slot filled, so the selection ends on the last slot that took pieces.
        if (select) {
            m_selected = index;
            m_cursor = index;
        }
        if (s.count + n <= RucksackSlot::kLimit) {
            s.count = static_cast<uint16_t>(s.count + n);
            if (outRest != nullptr) {
                *outRest = 0;
            }
            return index;
        }
        const int32_t old = s.count;
        s.count = RucksackSlot::kLimit;
        if (old == RucksackSlot::kLimit) {
            return -1;
        }
        // Adding 14 to a slot of 7 fills it with 2 and leaves 12; the next empty slot takes 9 and
        // the one after it the last 3.
        n -= RucksackSlot::kLimit - old;
        if (outRest != nullptr) {
            *outRest = n;
        }
        if (outIndex != nullptr) {
            *outIndex = index;
        }
    }
}

int16_t Rucksack::AddItem(int32_t id, int32_t n, bool select, int32_t* outRest, bool wrapped)
{
    if (id < 0 || id >= kItemCount) {
        if (outRest != nullptr) {
            *outRest = n;
        }
        return static_cast<int16_t>(std::clamp<int32_t>(n, -32768, 32767));
    }
    return AddItemRecord(ItemRecord::FromItemId(id), n, select, outRest, nullptr, -1, wrapped);
}

RucksackSlot Rucksack::TakeSlot(int32_t index)
{
    if (!ValidItem(index) || !m_items[static_cast<size_t>(index)].HoldsItem()) {
        return EmptySlot();
    }
    // The copy has to be made before the slot is reset. The slot stays in the list, so later
    // indexes do not shift.
    RucksackSlot copy = m_items[static_cast<size_t>(index)];
    m_items[static_cast<size_t>(index)].InitEmpty();
    return copy;
}

RucksackSlot Rucksack::TakeCountFromSlot(int32_t index, int32_t n)
{
    if (!ValidItem(index)) {
        return EmptySlot();
    }
    RucksackSlot& s = m_items[static_cast<size_t>(index)];
    if (n >= 0 && n < s.count) {
        s.TakeCount(n);
        return s;
    }
    // A negative n, or one that covers the whole count, takes the entire slot.
    return TakeSlot(index);
}

int32_t Rucksack::GetSelectedItemId() const
{
    return ValidItem(m_selected) ? m_items[static_cast<size_t>(m_selected)].itemId : kItemNone;
}

uint8_t Rucksack::GetSelectedFlag() const
{
    return ValidItem(m_selected) ? m_items[static_cast<size_t>(m_selected)].wrapped : 0;
}

RucksackSlot Rucksack::GetSelectedSlotCopy() const
{
    return ValidItem(m_selected) ? m_items[static_cast<size_t>(m_selected)] : EmptySlot();
}

// The selected index is left alone, so it afterwards points at the emptied slot.
RucksackSlot Rucksack::TakeSelectedSlot()
{
    return ValidItem(m_selected) ? TakeSlot(m_selected) : EmptySlot();
}

bool Rucksack::SetCursor(int32_t index)
{
    if (!ValidItem(index)) {
        return false;
    }
    m_cursor = static_cast<int16_t>(index);
    return true;
}

// Selects the cursor's slot only if it holds an item; otherwise the earlier selection stays. The
// id returned is that of whichever slot is selected afterwards.
int32_t Rucksack::SelectRememberedSlot()
{
    if (ValidItem(m_cursor) && m_items[static_cast<size_t>(m_cursor)].HoldsItem()) {
        m_selected = m_cursor;
    }
    return GetSelectedItemId();
}

void Rucksack::Enlarge()
{
    const int32_t level = GetLevel();
    if (level >= kMaxLevel) {
        return;
    }
    // Level 0 grows to 16 item and 8 tool slots, level 1 to 24 and 12. Existing slots keep their
    // contents and indexes, but pointers from EditItemSlot and EditToolSlot may no longer be
    // valid.
    m_items.resize(static_cast<size_t>(8 * (level + 2)));
    m_tools.resize(static_cast<size_t>(4 * (level + 2)));
}

const ToolSlot& Rucksack::GetToolSlot(int32_t index) const
{
    return index >= 0 && index < GetToolSlotCount() ? m_tools[static_cast<size_t>(index)] : EmptyTool();
}

int16_t Rucksack::FindEmptyToolSlot() const
{
    for (int32_t i = 0; i < GetToolSlotCount(); ++i) {
        if (m_tools[i].IsEmpty()) {
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

int16_t Rucksack::FindToolIndex(int32_t tool) const
{
    for (int32_t i = 0; i < GetToolSlotCount(); ++i) {
        if (!m_tools[i].IsEmpty() && m_tools[i].toolId == tool) {
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

// Works like FindSlotForItem: a stackable tool first joins a slot with fewer than 99 pieces, then
// the first empty slot is used, else -1.
int16_t Rucksack::FindToolSlotForTool(int32_t tool, int32_t excluded) const
{
    if (ToolId::IsStackable(tool)) {
        for (int32_t i = 0; i < GetToolSlotCount(); ++i) {
            const ToolSlot& s = m_tools[i];
            if (i != excluded && !s.IsEmpty() && s.toolId == tool && s.count < kToolLimit) {
                return static_cast<int16_t>(i);
            }
        }
    }
    for (int32_t i = 0; i < GetToolSlotCount(); ++i) {
        if (i != excluded && m_tools[i].IsEmpty()) {
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

int32_t Rucksack::CountTool(int32_t tool) const
{
    int32_t n = 0;
    for (const ToolSlot& s : m_tools) {
        if (!s.IsEmpty() && s.toolId == tool) {
            n += s.count;
        }
    }
    return n;
}

int64_t Rucksack::ToolRoomFor(int32_t tool) const
{
    int64_t room = 0;
    for (const ToolSlot& s : m_tools) {
        if (s.IsEmpty()) {
            room += kToolLimit;
        } else if (s.toolId == tool) {
            room += std::max<int32_t>(kToolLimit - s.count, 0);
        }
    }
    return room;
}

bool Rucksack::HasToolRoomFor(int32_t tool, int32_t n) const { return ToolRoomFor(tool) >= n; }

// With room for 12 pieces, a request of 20 gives 8; a request that fits gives 0.
int32_t Rucksack::CountToolOverflow(int32_t tool, int32_t n) const
{
    const int64_t room = ToolRoomFor(tool);
    return n > room ? static_cast<int32_t>(n - room) : 0;
}

// The mark belongs to the slot and not to the tool, so an empty slot can be found too. If several
// slots share a mark, the first wins.
int16_t Rucksack::FindToolSlotByMark(int32_t mark) const
{
    for (int32_t i = 0; i < GetToolSlotCount(); ++i) {
        if (m_tools[i].mark == mark) {
            return static_cast<int16_t>(i);
        }
    }
    return -1;
}

// Other slots keep their marks, so giving 0 to one slot does not remove it from the slot equipped
// before.
void Rucksack::SetToolMark(int32_t index, int32_t mark)
{
    if (index >= 0 && index < GetToolSlotCount()) {
        m_tools[static_cast<size_t>(index)].mark = mark;
    }
}

ToolSlot Rucksack::GetToolSlotByMark(int32_t mark) const
{
    const int16_t i = FindToolSlotByMark(mark);
    return i >= 0 ? m_tools[static_cast<size_t>(i)] : EmptyTool();
}

int32_t Rucksack::GetEquippedToolId(int32_t equipValue) const { return GetToolSlotByMark(equipValue).GetId(); }

int32_t Rucksack::ReplaceEquippedTool(int32_t tool)
{
    const int16_t i = FindToolSlotByMark(0);
    if (i < 0) {
        return kNotEquipped;
    }
    // Overwrites the whole slot, including the count of the tool that was there.
    m_tools[static_cast<size_t>(i)] = ToolSlot::Make(tool, 1);
    return i;
}

// Moves the equipped mark to the first slot that is empty or holds a tool that is not upgradable.
// If there is no such slot, the first slot is equipped.
void Rucksack::EquipAfterUpgradableTool()
{
    if (m_tools.empty()) {
        return;
    }
    const int16_t old = FindToolSlotByMark(0);
    if (old >= 0) {
        // The old mark goes first, so that two slots do not both carry 0 afterwards.
        m_tools[static_cast<size_t>(old)].mark = 1;
    }
    for (ToolSlot& s : m_tools) {
        if (s.IsEmpty() || !s.IsUpgradableTool()) {
            s.mark = 0;
            return;
        }
    }
    m_tools[0].mark = 0;
}

// Gives the equipped mark back after an add. An index of -1, when no slot was equipped before,
// changes nothing.
void Rucksack::Remark(int16_t equipped)
{
    if (equipped >= 0 && equipped < GetToolSlotCount()) {
        m_tools[static_cast<size_t>(equipped)].mark = 0;
    }
}

// Walks the slots once in order, filling empty and matching ones alike, so an empty slot ahead of
// a partly filled one is used first. Returns the pieces left over, or n unchanged for an unknown
// tool.
int32_t Rucksack::AddTool(int32_t tool, int32_t n, int32_t* outRest)
{
    if (tool < 0 || tool >= kToolCount) {
        if (outRest != nullptr) {
            *outRest = n;
        }
        return n;
    }
    // Must be read before the loop, which sets the mark of the slots it passes to 1.
    const int16_t equipped = FindToolSlotByMark(0);
    for (ToolSlot& s : m_tools) {
        if (n <= 0) {
            break;
        }
        s.mark = 1;
        if (s.IsEmpty()) {
            const int32_t put = std::min<int32_t>(n, kToolLimit);
            s = ToolSlot::Make(tool, put);
            n -= put;
        } else if (s.toolId == tool) {
            const int32_t put = std::clamp<int32_t>(kToolLimit - s.count, 0, n);
            s.count = static_cast<uint16_t>(s.count + put);
            n -= put;
        }
    }
    Remark(equipped);
    n = std::max<int32_t>(n, 0);
    if (outRest != nullptr) {
        *outRest = n;
    }
    return n;
}

// Takes only the tool id from the given slot; the amount comes from n. Unlike AddTool it tries a
// partly filled slot before an empty one, and it can leave out one slot. Returns what did not fit.
int32_t Rucksack::AddToolSlot(const ToolSlot& slot, int32_t n, int32_t excluded, int16_t* outIndex)
{
    const int32_t tool = slot.GetId();
    if (tool < 0 || tool >= kToolCount) {
        return n;
    }
    n = std::max<int32_t>(n, 0);
    const int16_t equipped = FindToolSlotByMark(0);
    // As in the tool box, a request of 0 still puts one piece in a new slot.
    do {
        const int16_t index = FindToolSlotForTool(tool, excluded);
        if (index < 0) {
            Remark(equipped);
            return n;
        }
        if (outIndex != nullptr) {
            *outIndex = index;
        }
        ToolSlot& s = m_tools[static_cast<size_t>(index)];
        if (s.IsEmpty()) {
            const int32_t put = std::min<int32_t>(n, kToolLimit);
            s = ToolSlot::Make(tool, put);
            n -= put;
        } else {
            const int32_t put = std::clamp<int32_t>(kToolLimit - s.count, 0, n);
            s.count = static_cast<uint16_t>(s.count + put);
            n -= put;
        }
        s.mark = 1;
    } while (n > 0);
    Remark(equipped);
    return 0;
}

// What counts as empty depends on the kind: items and goods need a valid id, an animal a number
// from 0 to 7, a reference a value other than kNoValue. A dog or basket has no data to check.
bool HeldObject::IsEmpty() const
{
    switch (kind) {
    case kItem:
    case kGoods:
        return item.itemId > kItemCount - 1 || item.itemId < 0;
    case kDog:
    case kBasket:
        return false;
    case kAnimal:
        return animal > 7 || animal < 0;
    case kReference:
        return value == kNoValue;
    default:
        return true;
    }
}

// Kind, class and id must all agree; a goods record held as kItem gives the empty record.
ItemRecord HeldObject::GetHeldItemRecord() const
{
    const bool food = item.itemClass == kItemClassFood || item.itemClass == kItemClassFood2;
    if (kind == kItem && food && item.itemId >= 0 && item.itemId < kItemCount) {
        return item;
    }
    return ItemRecord::MakeEmpty();
}

ItemRecord HeldObject::GetHeldGoodsRecord() const
{
    if (kind == kGoods && item.itemClass == kItemClassGoods && item.itemId >= 0 && item.itemId < kItemCount) {
        return item;
    }
    return ItemRecord::MakeEmpty();
}

int32_t HeldObject::GetAnimalKind() const { return kind == kAnimal && animal >= 0 && animal < 8 ? animal : -1; }

int32_t HeldObject::GetValue() const { return kind == kReference && value != kNoValue ? value : -1; }

// The item and animal fields keep their old contents, so readers must check the kind first;
// GetItemRecord returns the item whatever the kind.
void HeldObject::Clear()
{
    kind = kReference;
    value = kNoValue;
    wrapped = 0;
}

void HeldObject::SetItem(const ItemRecord& record)
{
    kind = kItem;
    item = record;
    wrapped = 0;
}

void HeldObject::SetGoods(const ItemRecord& record)
{
    kind = kGoods;
    item = record;
    wrapped = 0;
}

void HeldObject::Set(const ItemRecord& record, uint8_t wrap)
{
    // The kind follows the record's class here, while SetItem and SetGoods fix it themselves.
    kind = record.itemClass > 1 ? kGoods : kItem;
    item = record;
    wrapped = wrap;
}

void HeldObject::AssignFrom(const RucksackSlot& slot)
{
    // Slot kinds 0 and 1 match kItem and kGoods. For another kind only the wrapped flag is reset,
    // and the object held before remains.
    if (slot.kind == 0 || slot.kind == 1) {
        kind = slot.kind;
        wrapped = slot.wrapped;
        item = slot.GetItemRecord();
    } else {
        wrapped = 0;
    }
}

void HeldObject::SetDog()
{
    kind = kDog;
    wrapped = 0;
}

void HeldObject::SetAnimal(int32_t coopSlot)
{
    kind = kAnimal;
    // The mask keeps the number within the 0 to 7 that IsEmpty and GetAnimalKind accept: 9 becomes
    // 1.
    animal = static_cast<int16_t>(coopSlot & 7);
    wrapped = 0;
}

void HeldObject::SetBasket()
{
    kind = kBasket;
    wrapped = 0;
}

void HeldObject::SetReference(uint16_t v)
{
    kind = kReference;
    value = v;
    wrapped = 0;
}

uint8_t HeldObject::RefreshFlag()
{
    wrapped = WrapRule(kind, item);
    return wrapped;
}

// Gives a slot with exactly one piece, its kind worked out from the item's class, or an empty slot
// when no item or goods are held.
RucksackSlot HeldObject::ToRucksackSlot() const
{
    if (kind != kItem && kind != kGoods) {
        return RucksackSlot{};
    }
    RucksackSlot s;
    s.kind = item.itemClass == kItemClassGoods ? 1 : 0;
    s.count = 1;
    s.itemId = item.itemId;
    s.itemClass = item.itemClass;
    s.category = item.category;
    s.grade = item.IsGraded() ? 0 : 255;
    return s;
}

int32_t Rucksack::TakeToolCount(int32_t index, int32_t n)
{
    if (index < 0 || index >= GetToolSlotCount()) {
        return 0;
    }
    return m_tools[static_cast<std::size_t>(index)].TakeCount(n);
}

ToolSlot Rucksack::TakeToolSlot(int32_t index)
{
    if (index < 0 || index >= GetToolSlotCount()) {
        return ToolSlot{};
    }
    ToolSlot& slot = m_tools[static_cast<std::size_t>(index)];
    // Copied first, because taking the full count empties the slot itself.
    const ToolSlot copy = slot;
    slot.TakeCount(slot.count);
    return copy;
}

// The pointer leads into the item list, so it must not be kept across Enlarge, which can move the
// list.
RucksackSlot* Rucksack::EditItemSlot(int32_t index)
{
    return ValidItem(index) ? &m_items[static_cast<size_t>(index)] : nullptr;
}

ToolSlot* Rucksack::EditToolSlot(int32_t index)
{
    return index >= 0 && index < GetToolSlotCount() ? &m_tools[static_cast<size_t>(index)] : nullptr;
}

uint8_t Rucksack::RefreshSlotFlag(int32_t index)
{
    return ValidItem(index) ? m_items[static_cast<size_t>(index)].RefreshFlag() : 0;
}

// Also refuses a count of 0 or less and an unknown item id.
bool Rucksack::PutInEmptySlot(int32_t index, const ItemRecord& record, int32_t n)
{
    if (!ValidItem(index) || m_items[static_cast<size_t>(index)].HoldsItem() || n <= 0 || record.itemId < 0 ||
        record.itemId >= kItemCount) {
        return false;
    }
    RucksackSlot& s = m_items[static_cast<size_t>(index)];
    s.count = 0;
    s.SetItemRecord(record);
    s.kind = record.itemClass == kItemClassGoods ? 1 : 0;
    // Pieces above the limit are not reported: 12 puts in 9 and still returns true.
    s.count = static_cast<uint16_t>(std::min(n, RucksackSlot::kLimit));
    return true;
}

} // namespace FARMMAIN
