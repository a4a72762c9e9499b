// The item grid's cells and the lists they show: rucksack items and tools and the house stores.
#include "ui/items/clistdisp_pp_item.h"

#include <cstdio>

#include "game/chara/ccharabase.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/houseview.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/gamestate/toolview.h"
#include "ui/items/itemlookups.h"

namespace {

constexpr int kCountGlyphs = 150;
constexpr float kOutlineSize = 30.0f;
constexpr float kOuterOutlineWidth = 0.05f;
constexpr pel::Color4f kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr pel::Color4f kDimLabel{0.7f, 0.7f, 0.7f, 1.0f};
// 0xFF432A1A.
constexpr pel::Color4f kOutline{67.0f / 255.0f, 42.0f / 255.0f, 26.0f / 255.0f, 1.0f};
// Each channel is the outline colour times 0.7 and alpha stays 1. Red, for example, goes from
// 67/255, about 0.263, to about 0.184.
constexpr pel::Color4f kDimOutline{0.7f * kOutline.r, 0.7f * kOutline.g, 0.7f * kOutline.b, 1.0f};
constexpr int kStarItem0 = 15;

// Clips are found by name, so an entry renamed here must be renamed in the Play methods and in
// Setup too. Update relies on "default" stopping at once, which is how a cell comes to rest.
constexpr pel::UIClipDef kClips[] = {
    {"default", 0.0f, 0.0f, 0, 0, nullptr}, {"Select1", 0.0f, 60.0f, 0, 0, nullptr},
    {"Select2", 0.0f, 60.0f, 1, 0, nullptr}, {"Wait", 30.0f, 30.0f, 0, 0, nullptr},
    {"Move", 30.0f, 60.0f, 0, 0, nullptr},
};

using pel::itemlookups::FindNamedTexture;
using pel::itemlookups::FirstMaterialOf;

} // namespace

CListDisp_pp_item::CListDisp_pp_item(pel::zem::Bytes image, pel::CUIModel* rowModel, std::string_view parentNode)
{
    Setup(image, rowModel, parentNode);
}

CListDisp_pp_item::~CListDisp_pp_item() = default;

// The sign is tested before the cast because a negative index would turn into a huge size_t.
// Callers pass the result straight on, so a cell without a model hands null to the helpers.
pel::CBone* CListDisp_pp_item::Node(int index) const
{
    return model != nullptr && index >= 0 ? model->GetNode(static_cast<size_t>(index)) : nullptr;
}

void CListDisp_pp_item::SetNode(int index, bool on) { pel::SetNodeVisible(Node(index), on); }

// The model is built once. A later call, or one with an empty image, changes the parent pointer
// and nothing else: it does not hang the cell under the new row. With an empty image the model
// stays null, which the playing, drawing and colour methods test for.
void CListDisp_pp_item::Setup(pel::zem::Bytes image, pel::CUIModel* rowModel, std::string_view parentNode)
{
    parent = rowModel;
    if (model != nullptr || image.empty()) return;
    model = std::make_unique<pel::CUIModel>(image);
    model->m_name = kLayoutName;
    model->PlayMotionEx(0, true, 0.0f);

    // Node 9 is the mark: the stars show, hide and take their textures on
    // their items, and the pairs' second members only name their slots.
    for (int i = 0; i < kStars; ++i) {
        starItems[static_cast<size_t>(i)] = Node(kStarItem0 + i);
        starNodes[static_cast<size_t>(i)] = starItems[static_cast<size_t>(i)];
        starMaterials[static_cast<size_t>(i)] = FirstMaterialOf(starItems[static_cast<size_t>(i)]);
    }
    node7 = Node(7);
    presentMark = Node(kNodeMark);
    item3 = Node(3);
    cursorNode = Node(kNodeCursor);
    node20 = Node(20);
    equippedMark = Node(kNodeEquipped);
    baseNode = Node(kNodeBase);
    cursorFrame = Node(kNodeFrame);
    frame = cursorFrame;
    highlight = Node(kNodeHighlight);
    attachPoint = Node(24);
    picture = item3;
    pictureMaterial = FirstMaterialOf(item3);
    for (int hidden : {7, kNodeMark, kNodeCursor, 20, kNodeEquipped, kNodeBase, kNodeFrame}) SetNode(hidden, false);
    LoadSharedStars();

    countNode = model->FindNode(kCountTextNode);
    countLabel.Setup(model.get(), kCountTextNode, false, kCountGlyphs, false);
    countLabel.SetColor(kWhite.r, kWhite.g, kWhite.b, kWhite.a);
    countLabel.SetTextNarrow("");
    countLabel.SetVisible(false);
    countLabel.SetAlign(pel::CUILabel::kAlignRight);
    countLabel.SetEdgeEnable(true);
    countLabel.SetOutline(0, kWhite, 0.0f, kOutlineSize, false);
    countLabel.SetOutline(1, kDimOutline, kOuterOutlineWidth, kOutlineSize, true);

    // This has to follow the node lookups and the label setup, since Clear hides the stars,
    // picture and marks through the pointers stored above.
    Clear();

    attachName.assign(parentNode);
    // Node 0 of the cell's own model is what gets hung in the row. The first row node with the
    // wanted name wins. With no row model or no match, the node stays where it is in its own model
    // and the cell is placed from its own root.
    attachNode = Node(0);
    if (rowModel != nullptr && attachNode != nullptr) {
        // A node hung under another model's node is no longer below its
        // own root: look in the row model's own list.
        for (const std::unique_ptr<pel::CBone>& node : rowModel->m_nodes) {
            if (node != nullptr && node->GetName() == attachName) {
                pel::geom::AddChildNode(node.get(), attachNode);
                break;
            }
        }
    }
    // Once node 0 has a parent outside this model, an update from the model's own root would not
    // reach it, so the update starts at the node itself. Update makes the same choice for each
    // running frame; keep the two alike.
    if (attachNode != nullptr && attachNode->GetParent() != nullptr && attachNode->GetParent() != &model->m_root) {
        attachNode->UpdateTreeFromParent(true);
    } else {
        model->UpdateTransformsFromParent(true);
    }

    // The colours are read before anything has dimmed them, because both ApplyDimColor and
    // ApplyNormalColor work from this record. A node without a material, or without one of the two
    // parameters, keeps the value the record already had.
    for (size_t i = 0; i < kDimmable.size(); ++i) {
        pel::UIColor& colour = recordedColors[i];
        const pel::CMaterial* material = FirstMaterialOf(Node(kDimmable[i]));
        if (material == nullptr) continue;
        if (const float* base = pel::FindNamedParameter(material, "BaseColor", -1)) {
            colour.r = base[0];
            colour.g = base[1];
            colour.b = base[2];
        }
        if (const float* alpha = pel::FindNamedParameter(material, "BaseAlpha", -1)) colour.a = alpha[0];
    }
    // The table must be in place before the Play below, which looks up "default" in it.
    model->SetClipTable(kClips, static_cast<int>(std::size(kClips)));
    Play("default");
}

// Shared by the item setters, which first reject empty slots and ids out of range. It leaves
// source alone, so each setter writes source after this returns. A negative variant means the item
// has no quality.
void CListDisp_pp_item::Show(int32_t item, int32_t shownCount, int32_t variant, uint8_t flag)
{
    const ItemTableView* itemTable = GetItemTableView();
    quality = variant;
    count = shownCount;
    hasQuality = variant >= 0;
    mark = flag;
    gift = flag != 0;
    itemId = item;
    toolId = ToolView::kNoTool;
    pictureName = itemTable->GetItemIconName(item);
    stackable = itemTable->IsItemStackable(item);
    countShown = stackable;
    // The farm maps hide what this item is.
    if (item == kFoggedItem && IsMapIdUnderTen()) {
        // Only the displayed id and picture are swapped; stackable was already taken from the real
        // item. The setters store the real id in source, so a Refresh on another map shows the
        // item as itself again.
        itemId = kFoggedStandIn;
        pictureName = kFoggedPicture;
    }
    SetNode(kNodeEquipped, false);
    SetNode(20, false);
    RefreshStars();
    ShowMarkAndCount();
    // The copy keeps the argument apart from the pictureName member while SetItem runs.
    const std::string name = pictureName;
    SetItem(FindNamedTexture(name), name);
    hasContent = true;
    filled = true;
    countLabel.Update();
}

// The mark and the count exclude each other. The hide comes after UpdateCountText so that the mark
// wins whatever visibility that call chose. A marked stack of 3 shows the mark and no number,
// while count still holds 3.
void CListDisp_pp_item::ShowMarkAndCount()
{
    UpdateCountText();
    if (mark != 0) countLabel.SetVisible(false);
    pel::SetNodeVisible(presentMark, mark != 0);
}

void CListDisp_pp_item::SetSlot(const RuckSlotRecord& slot, int32_t index)
{
    if (slot.IsEmpty()) {
        Clear();
        return;
    }
    // Clear does not reset this, so after an empty slot it still holds the last filled one.
    lastSlot = slot;
    Show(slot.itemId, slot.count, slot.quality, slot.gift);
    // The store is a filler for this kind: Refresh and GetStoredItem read it for StoredItem alone.
    source = {ItemCellSource::Kind::RucksackItem, HouseStore::Refrigerator, index, slot.itemId};
}

void CListDisp_pp_item::SetStoredItem(HouseStore store, int32_t index)
{
    const HouseView* houseView = GetHouseView();
    const StockSlot stack = houseView->GetStoreStack(store, index);
    if (stack.id < 0 || stack.id >= FieldView::kNoItem || stack.count <= 0) {
        Clear();
        return;
    }
    Show(stack.id, stack.count, stack.variant, houseView->GetStoreStackGift(store, index));
    source = {ItemCellSource::Kind::StoredItem, store, index, stack.id};
}

// For an item with no slot behind it: a count of 1, no quality, no mark and an index of -1.
// Refresh rebuilds it from the id.
void CListDisp_pp_item::SetItemId(int32_t item)
{
    if (item < 0 || item >= FieldView::kNoItem) {
        Clear();
        return;
    }
    Show(item, 1, -1, 0);
    source = {ItemCellSource::Kind::ItemId, HouseStore::Refrigerator, -1, item};
}

// False means the slot was unusable and the cell has been cleared; the caller must then leave
// source as Clear set it. On true the caller still has to write source and update the label. Tools
// carry no quality or mark, and itemId is set to the no-item value so that an item shown earlier
// does not linger.
bool CListDisp_pp_item::ShowTool(const StockSlot& slot, bool inHand)
{
    const ItemTableView* itemTable = GetItemTableView();
    if (slot.count <= 0 || slot.id < 0 || slot.id >= ToolView::kNoTool) {
        Clear();
        return false;
    }
    quality = -1;
    hasQuality = false;
    count = slot.count;
    mark = 0;
    gift = false;
    itemId = FieldView::kNoItem;
    toolId = slot.id;
    stackable = itemTable->IsToolStackable(slot.id);
    countShown = stackable;
    pictureName = itemTable->GetToolIconName(slot.id);
    SetNode(20, false);
    RefreshStars();
    ShowMarkAndCount();
    const std::string name = pictureName;
    SetItem(FindNamedTexture(name), name);
    SetNode(kNodeEquipped, inHand);
    hasContent = true;
    filled = true;
    return true;
}

void CListDisp_pp_item::SetTool(int32_t index)
{
    const ToolView* toolView = GetToolView();
    // A slot mark of 0 counts as in hand and lights the equipped mark.
    if (!ShowTool(toolView->GetToolSlot(index), toolView->GetToolSlotMark(index) == 0)) return;
    source = {ItemCellSource::Kind::Tool, HouseStore::Refrigerator, index, FieldView::kNoItem};
    countLabel.Update();
}

void CListDisp_pp_item::SetToolBoxSlot(int32_t index)
{
    if (!ShowTool(GetToolView()->GetToolBoxSlot(index), false)) return;
    source = {ItemCellSource::Kind::ToolBoxSlot, HouseStore::Refrigerator, index, FieldView::kNoItem};
    countLabel.Update();
}

void CListDisp_pp_item::SetFromStorage(ItemStorage storage, int32_t index)
{
    switch (storage) {
    case ItemStorage::Rucksack: SetRucksackItem(index); break;
    case ItemStorage::Tools: SetTool(index); break;
    case ItemStorage::Refrigerator: SetStoredItem(HouseStore::Refrigerator, index); break;
    case ItemStorage::Shelf: SetStoredItem(HouseStore::Shelf, index); break;
    }
}

// Reads the slot again from its store, so a changed count or item appears. A slot found empty goes
// through Clear, which sets source to None. From then on Refresh just clears, and a cell whose
// slot is filled again must be bound anew through one of the setters.
void CListDisp_pp_item::Refresh()
{
    // The setters overwrite source, so the work is done from a copy.
    const ItemCellSource kept = source;
    switch (kept.kind) {
    case ItemCellSource::Kind::RucksackItem: SetRucksackItem(kept.index); break;
    case ItemCellSource::Kind::StoredItem: SetStoredItem(kept.store, kept.index); break;
    case ItemCellSource::Kind::Tool: SetTool(kept.index); break;
    case ItemCellSource::Kind::ToolBoxSlot: SetToolBoxSlot(kept.index); break;
    case ItemCellSource::Kind::ItemId: SetItemId(kept.itemId); break;
    case ItemCellSource::Kind::None: Clear(); break;
    }
}

void CListDisp_pp_item::Clear()
{
    hasContent = false;
    filled = false;
    pictureName.clear();
    count = 0;
    quality = -1;
    hasQuality = false;
    countShown = false;
    stackable = false;
    mark = 0;
    gift = false;
    itemId = FieldView::kNoItem;
    toolId = ToolView::kNoTool;
    source = {};
    countLabel.SetTextNarrow("");
    countLabel.SetVisible(false);
    for (pel::CBone* star : starNodes) pel::SetNodeVisible(star, false);
    pel::SetNodeVisible(item3, false);
    SetItem(nullptr, {});
    SetSelected(false);
    SetNode(kNodeEquipped, false);
    SetNode(20, false);
    pel::SetNodeVisible(presentMark, false);
}

// The name is kept even without a model, and IsClipDone later looks up this same name. Stopping
// all clips first keeps two from driving the nodes together.
void CListDisp_pp_item::Play(std::string_view name)
{
    clip.assign(name);
    if (model == nullptr) return;
    model->StopAllClips();
    model->PlayClip(name);
    model->SetClipActive(name, true);
}

void CListDisp_pp_item::PlayDefault()
{
    Play("default");
    moving = false;
    // Zero seconds moves no clip forward, but while the clip still counts as running it brings the
    // transforms up to date at once instead of on the next frame.
    Update(0.0f);
}

void CListDisp_pp_item::PlayRaised()
{
    // With the flag left set, Select1 would run at the fast speed and Update would drop the cell
    // back to the default clip at its end.
    fastClip = false;
    Play("Select1");
}

void CListDisp_pp_item::PlaySelect2() { Play("Select2"); }

void CListDisp_pp_item::PlayWait() { Play("Wait"); }

void CListDisp_pp_item::PlayMove()
{
    Play("Move");
    // Among the Play methods PlayDefault is the one that resets this, so a move has to end through
    // it.
    moving = true;
}

// A missing model or an unknown clip counts as done, so code waiting for the end is not held up.
bool CListDisp_pp_item::IsClipDone()
{
    if (model == nullptr) return true;
    const pel::UIClipState* state = model->FindClip(clip);
    return state == nullptr || state->running == 0;
}

// A running clip advances and refreshes the transforms, and a finished fast clip returns the cell
// to default. A finished normal clip does nothing here, so the cell holds its last pose.
void CListDisp_pp_item::Update(float seconds)
{
    if (model == nullptr) return;
    if (!IsClipDone()) {
        model->UpdateClips(fastClip ? seconds * kFastClipSpeed : seconds);
        if (attachNode != nullptr && attachNode->GetParent() != nullptr && attachNode->GetParent() != &model->m_root) {
            attachNode->UpdateTreeFromParent(true);
        } else {
            model->UpdateTransformsFromParent(true);
        }
    } else if (fastClip) {
        // The fast clip is over: without clearing the flag the default
        // clip, stopped at once, would start itself again.
        fastClip = false;
        SetNode(kNodeFrame, false);
        PlayDefault();
    }
}

void CListDisp_pp_item::SetHighlightNodeVisible(bool on)
{
    highlightVisible = on;
    pel::SetNodeVisible(highlight, on);
}

void CListDisp_pp_item::SetLabelColours(bool dim)
{
    const pel::Color4f& label = dim ? kDimLabel : kWhite;
    countLabel.SetColor(label.r, label.g, label.b, label.a);
    countLabel.SetOutline(0, dim ? kDimLabel : kWhite, 0.0f, kOutlineSize, false);
    countLabel.SetOutline(1, dim ? kDimOutline : kOutline, kOuterOutlineWidth, kOutlineSize, true);
}

// Dimming starts from the recorded colours, not the current ones, so calling it twice gives the
// same result as once. Alpha is kept.
void CListDisp_pp_item::ApplyDimColor()
{
    if (model == nullptr) return;
    for (size_t i = 0; i < kDimmable.size(); ++i) {
        const pel::UIColor& c = recordedColors[i];
        model->SetNodeColor(kDimmable[i], {kDim * c.r, kDim * c.g, kDim * c.b, c.a});
    }
    SetLabelColours(true);
    ShowMarkAndCount();
}

void CListDisp_pp_item::ApplyNormalColor()
{
    if (model == nullptr) return;
    for (size_t i = 0; i < kDimmable.size(); ++i) model->SetNodeColor(kDimmable[i], recordedColors[i]);
    SetLabelColours(false);
}

// Reads the slot afresh instead of using the shown fields. Other kinds of source keep the no-tool
// id and give nullopt. The count is not tested, so a slot with a valid id and a count of 0 is
// still returned, though ShowTool would clear the cell for it.
std::optional<StockSlot> CListDisp_pp_item::GetTool() const
{
    const ToolView* toolView = GetToolView();
    StockSlot slot{ToolView::kNoTool, 0, -1};
    if (source.kind == ItemCellSource::Kind::Tool) {
        slot = toolView->GetToolSlot(source.index);
    } else if (source.kind == ItemCellSource::Kind::ToolBoxSlot) {
        slot = toolView->GetToolBoxSlot(source.index);
    }
    if (slot.id < 0 || slot.id >= ToolView::kNoTool) return std::nullopt;
    return slot;
}

// As with GetTool, the id is checked but the count is not, so callers that need pieces must test
// the count themselves.
std::optional<StockSlot> CListDisp_pp_item::GetStoredItem() const
{
    if (source.kind != ItemCellSource::Kind::StoredItem) return std::nullopt;
    const StockSlot stack = GetHouseView()->GetStoreStack(source.store, source.index);
    if (stack.id < 0 || stack.id >= FieldView::kNoItem) return std::nullopt;
    return stack;
}

void CListDisp_pp_item::DrawModel(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (model != nullptr) model->Draw(context, camera);
}
