// The orchard shop: its two goods, descriptions and purchase by count.
#include "rules/scenes/shop/shoporchard.h"

#include <algorithm>
#include <string>

#include "rules/runtime/handheldassets.h"
#include "rules/runtime/messagewindow.h"
#include "rules/state/farmmaindata.h"
#include "sys/string/messagetext.h"
#include "sys/string/numbertext.h"
#include "sys/string/strconv.h"

namespace FARMMAIN {

namespace {

// Runs the orchard shop from fade-in to fade-out. Once the fade has left the task list, each frame
// takes one step of a state machine and then draws. Browsing leads to the count picker, to a
// refusal line or to the farewell; a confirmed count pays first, then hands the goods out and
// speaks two lines before browsing resumes. The base class supplies the cursor, the latched A
// press, the picker and the window, and setting `m_lastDescribed` to -1 makes the next browsing
// step write the description again.
constexpr int32_t kOrchardFirstRow = 4;
constexpr int32_t kOrchardIconX = 16;
constexpr int32_t kOrchardOwnedWidth = 7;

// The first frame of an animation of a sprite file, all empty when there is none.
ObjClasses::FrameRef OrchardFirstFrame(const AOBCONV::cObjFile& file, uint32_t animation)
{
    // The first 16-bit value of the animation's steps is the number of the frame to fetch.
    const ObjClasses::AnimationRef a = file.GetAnimation(animation);
    if (a.steps == nullptr || a.stepCount == 0) {
        return {};
    }
    return file.GetFrame(ReadObjU16(a.steps));
}

std::string OrchardText(uint32_t id) { return pel::WideToCp932(GetMessageText(id)); }

} // namespace

ShopOrchard::Implement::Implement(FarmMainData* data) : ShopBase(data)
{
    m_text.text[0] = 0;
    ExpandTextLines(m_text);
}

// The fade is linked into the task list by raw pointer, so it is released before the other members
// and the base are torn down.
ShopOrchard::Implement::~Implement() { m_fade.reset(); }

// An entry of the goods list is a row number in `OrchardGoods`, not an item id, so the lookup
// takes two steps.
const OrchardGoodsRow& ShopOrchard::Implement::GoodsUnderCursor() const
{
    const std::vector<int32_t>& goods = const_cast<Implement*>(this)->GetGoods();
    const int32_t index = std::clamp(m_selected, 0, static_cast<int32_t>(goods.size()) - 1);
    const int32_t row = goods.empty() ? 0 : goods[static_cast<std::size_t>(index)];
    return OrchardGoods[static_cast<std::size_t>(std::clamp(row, 0, static_cast<int32_t>(OrchardGoods.size()) - 1))];
}

// Adds one unit for each empty rucksack slot, the refrigerator's space for this item and one for
// empty hands: 3 slots, space for 10 and empty hands give 14. Without a refrigerator its share is
// 0. The sum is 64 bits wide so that adding a large free space cannot overflow.
int64_t ShopOrchard::Implement::CountRoom(int32_t itemId) const
{
    const ItemContainer* fridge = m_data->farm.house.GetRefrigerator();
    return int64_t{m_data->player.rucksack.CountEmptySlots()} + (fridge != nullptr ? fridge->CountFreeSpace(itemId) : 0) +
           (m_data->player.held.IsEmpty() ? 1 : 0);
}

int32_t ShopOrchard::Implement::CountOwned(int32_t itemId) const
{
    const ItemContainer* fridge = m_data->farm.house.GetRefrigerator();
    const HeldObject& held = m_data->player.held;
    // The kind and emptiness are tested before the item record is read, since the hands may hold
    // something other than an item.
    const bool inHands = held.GetKind() == HeldObject::kItem && !held.IsEmpty() && held.GetItemRecord().itemId == itemId;
    return m_data->player.rucksack.CountItem(itemId) + (fridge != nullptr ? fridge->CountItem(itemId) : 0) +
           (inHands ? 1 : 0);
}

void ShopOrchard::Implement::ShowDescription(int32_t index)
{
    const std::vector<int32_t>& goods = GetGoods();
    if (index < 0 || index >= static_cast<int32_t>(goods.size())) {
        return;
    }
    const OrchardGoodsRow& row = OrchardGoods[static_cast<std::size_t>(goods[static_cast<std::size_t>(index)])];
    const std::string text = pel::WideToCp932(ItemRecord::FromItemId(row.itemId).GetDescriptionText());
    ShowText(text.c_str());
}

void ShopOrchard::Implement::SayMessage(uint32_t message, uint32_t face)
{
    const std::string text = OrchardText(message);
    Say(text.c_str());
    MessageWindow::SetFace(GetWindow(), face);
}

void ShopOrchard::Implement::Run()
{
    BeginForcedBlank();
    SetUpScreen();
    std::vector<int32_t>& goods = GetGoods();
    goods = {0, 1};

    const HandheldAssetBlock icons = HandheldSpriteEntry(kSpriteItemIcons);
    const AOBCONV::cObjFile iconFile(icons.data, icons.size);
    for (std::size_t j = 0; j < goods.size(); ++j) {
        const ObjClasses::FrameRef frame = OrchardFirstFrame(iconFile, 0);
        // Each goods line is two tiles high: the first sits at row 4 (y 32), the second at row 6
        // (y 48).
        const int32_t row = kOrchardFirstRow + 2 * static_cast<int32_t>(j);
        GetIconRows().push_back({static_cast<int16_t>(row * 8), kOrchardIconX, frame.tiles, frame.palettes});
        // The units digit ends at column 25, which leaves columns 26 and 27 for the 2 x 2 money
        // label.
        PutDigits2x2(row, 25, static_cast<uint32_t>(OrchardGoods[static_cast<std::size_t>(goods[j])].price));
        Put(row, 26, kMoneyLabelTile);
        Put(row, 27, kMoneyLabelTile + 1);
        Put(row + 1, 26, kMoneyLabelTile + 2);
        Put(row + 1, 27, kMoneyLabelTile + 3);
    }
    ApplyScroll();
    // Two goods need (4 + 4 + 8) * 8 = 128 pixels, so the minimum of one screen, 160, applies.
    SetPageHeight(std::max((kOrchardFirstRow + 2 * static_cast<int32_t>(goods.size()) + 8) * 8, kScreenHeight));
    QueueVisibleRows();
    ShowDescription(m_selected);

    m_fade = StartSceneFadeIn(*this);

    for (;;) {
        WaitFrame();
        UpdateRepeatKeys();
        // Input steps wait while a fade is linked, though drawing goes on. `m_leaving` tells the
        // end of the fade-out, which ends the loop, from the end of the fade-in.
        if (!m_fade->IsLinked()) {
            if (m_leaving) {
                break;
            }
            Step();
        }
        DrawFrame();
    }
    m_fade.reset();
}

void ShopOrchard::Implement::Step()
{
    const bool idle = GetWindowStateAfter() == MessageWindow::kOpen;
    const KeySet pressed = GetTriggeredKeys();
    switch (m_state) {
    case kBrowsing:
        if (m_selected != m_lastDescribed) {
            ShowDescription(m_selected);
        }
        // An accepted A is handled before B, so a frame with both tries to buy.
        if (IsAAccepted()) {
            TryToBuy();
        } else if (pressed.b != 0) {
            SayMessage(m_bought != 0 ? kLeavingAfterPurchase : kLeavingWithout, kFace);
            m_state = kLeaving;
        }
        m_lastDescribed = m_selected;
        // The cursor stands still once the picker is open, so the purchase
        // is of the goods and at the price it was opened for.
        if (m_state == kPicking) {
            StepLatches();
        } else {
            MoveCursor(static_cast<int32_t>(GetGoods().size()));
        }
        break;
    // Also entered after the closing line of a purchase, as both cases only wait for the window
    // and then return to browsing.
    case kRefused:
        if (idle) {
            MessageWindow::HideFace(GetWindow());
            m_lastDescribed = -1;
            m_state = kBrowsing;
        }
        break;
    case kBought:
        if (idle) {
            SayMessage(kAfterPurchase, kFace);
            m_state = kRefused;
        }
        break;
    case kPicking:
        if (pressed.a != 0) {
            CompletePurchase();
        } else if (pressed.b != 0) {
            GetPicker().Close();
            m_lastDescribed = -1;
            m_state = kBrowsing;
        } else if (GetPicker().IsOpen()) {
            GetPicker().Update(GetRepeatedKeys());
        }
        break;
    case kLeaving:
        if (idle && !m_leaving) {
            m_leaving = true;
            HardwareFade::StartFadeOut(m_fade->GetState(), HardwareFade::kSceneSpeed, HardwareFade::kModeWhite, true);
            // Linking the fade again stops further steps until it has run out.
            GetTaskList().Add(m_fade.get());
        }
        break;
    default:
        break;
    }
}

void ShopOrchard::Implement::TryToBuy()
{
    const OrchardGoodsRow& goods = GoodsUnderCursor();
    // Only the price of a single unit is checked here; the picker limits larger counts.
    if (m_data->money.GetBalance() < static_cast<uint32_t>(goods.price)) {
        SayMessage(kTooLittleMoney, kFace);
        m_state = kRefused;
        return;
    }
    const int64_t room = CountRoom(goods.itemId);
    if (room <= 0) {
        SayMessage(kNoRoom, kNoRoomFace);
        m_state = kRefused;
        return;
    }

    char owned[32] = {};
    NumberToFullWidthDigits(CountOwned(goods.itemId), owned, sizeof owned, kOrchardOwnedWidth);
    // The buffer is reused for each purchase, so it is emptied before the name, a blank line and
    // the owned count are appended.
    m_text.text[0] = 0;
    ExpandTextLines(m_text);
    AppendTextLine(m_text, ItemRecord::FromItemId(goods.itemId).GetNameText());
    AppendTextLine(m_text, u"\r\n\r\n");
    AppendTextLine(m_text, GetMessageText(kOwnedBefore));
    AppendTextLine(m_text, pel::Cp932ToWide(owned));
    AppendTextLine(m_text, GetMessageText(kOwnedAfter));
    const std::string text = pel::WideToCp932(UnpackTextLines(m_text));
    ShowText(text.c_str());

    // The smaller value is taken in 64 bits before narrowing: room for 120 opens the picker with
    // at most 99.
    GetPicker().Open(goods.price, static_cast<int32_t>(std::min<int64_t>(room, CountPicker::kMaximum)), kPickerColumn);
    m_state = kPicking;
}

void ShopOrchard::Implement::CompletePurchase()
{
    int32_t count = GetPicker().GetCount();
    GetPicker().Close();
    const OrchardGoodsRow& goods = GoodsUnderCursor();
    // The picker keeps to what the money allows; a refused spend, should the
    // balance have fallen meanwhile, hands over nothing.
    if (count <= 0 || !m_data->money.Spend(static_cast<uint32_t>(count) * static_cast<uint32_t>(goods.price))) {
        SayMessage(kTooLittleMoney, kFace);
        m_state = kRefused;
        return;
    }
    RedrawMoney();

    HeldObject& held = m_data->player.held;
    bool toHands = false;
    // The first unit goes into empty hands, and `count` then holds only what is left for the
    // rucksack and refrigerator.
    if (held.IsEmpty()) {
        held.SetItem(ItemRecord::FromItemId(goods.itemId));
        --count;
        toHands = true;
    }
    uint32_t message = kAllCarried;
    if (count > 0) {
        int32_t rest = 0;
        m_data->player.rucksack.AddItem(goods.itemId, count, false, &rest);
        if (rest > 0) {
            if (ItemContainer* fridge = m_data->farm.house.GetRefrigerator()) {
                fridge->AddItem(goods.itemId, rest);
            }
            // `count` no longer includes a unit put in the hands, so `toHands` must be tested too.
            // Buying 3 with empty hands and a full rucksack leaves `count` 2 and `rest` 2, yet
            // only part went to the refrigerator.
            message = rest == count && !toHands ? kAllInRefrigerator : kPartInRefrigerator;
        }
    }
    SayMessage(message, kFace);
    // Stays set for the rest of the visit and selects the farewell line.
    m_bought = 1;
    m_state = kBought;
}

} // namespace FARMMAIN
