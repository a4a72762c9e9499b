/*
 * Keeps one cell of the item strip in step with one rucksack slot. Build loads the cell's model
 * once and hangs its main node under an anchor of the parent model. SetFromRucksack or Refresh
 * then reads a slot into a record, and SetSlot turns that record into picture, stars, count, gift
 * mark and name text. The name stays hidden until SetHighlightPart shows it, and Update hides it
 * again after a number of frames. The cells share one pair of star textures through a file-wide
 * counter of living cells.
 */
#include "game/scenes/hud/cmainruckitem.h"

#include "game/chara/ccharabase.h"
#include "game/scenes/hud/hudkit.h"
#include "game/talk/cmessage.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/texture/ctexture.h"
#include "sys/releasedeferred.h"
#include "ui/cuimodel.h"
#include "ui/scene/cruibasescene.h"

namespace {

constexpr int kNameGlyphs = 150;
constexpr pel::Color4f kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr const char* kCountNode = "pos_txt_FBK2_item";
constexpr const char* kStarNodes[CMainRuckItem::kStars] = {"obj_star_01", "obj_star_02", "obj_star_03",
                                                           "obj_star_04", "obj_star_05"};
constexpr const char* kStarMaterials[CMainRuckItem::kStars] = {"mat_star_01", "mat_star_02", "mat_star_03",
                                                               "mat_star_04", "mat_star_05"};

// The two star textures every cell shares: looked up by the first cell
// built, forgotten with the last cell, so that a later set of cells finds
// the textures of its own time.
struct SharedStars {
    bool loaded = false;
    pel::CTexture* on = nullptr;
    pel::CTexture* off = nullptr;
    // Counts constructed cells, with or without a model, so the textures stay known as long as one
    // cell exists.
    int cells = 0;
};
SharedStars g_stars;

// A missing name reads as the placeholder the cache answers with.
pel::CTexture* FindNamedTexture(const std::string& name)
{
    if (name.empty()) return nullptr;
    pel::CTexture* texture = pel::FindTexture(name);
    return texture != pel::GetTextureFallback() ? texture : nullptr;
}

// The model's own node of that name, wherever it hangs now: a node hung
// under another model's node is no longer below its own root.
pel::CBone* FindOwnNode(pel::CUIModel* model, std::string_view name)
{
    if (model == nullptr) return nullptr;
    for (const std::unique_ptr<pel::CBone>& node : model->m_nodes) {
        if (node != nullptr && node->GetName() == name) return node.get();
    }
    return nullptr;
}

} // namespace

// Reads the game state view without a null check, so it must exist by now. A grade of 2 stays 2,
// while 130 becomes -126, and SetSlot takes a negative grade as none.
RuckSlotRecord RuckSlotRecord::FromRucksack(int32_t index)
{
    const GameStateView* view = GetGameStateView();
    const StockSlot slot = view->GetRucksackSlot(index);
    RuckSlotRecord record;
    record.itemId = slot.id;
    record.count = slot.count;
    // The stored grade is a byte; as a signed byte 255 and up from 128 mean
    // none.
    record.quality = slot.variant < 0 ? -1 : static_cast<int8_t>(static_cast<uint8_t>(slot.variant));
    record.gift = view->GetRucksackSlotGift(index);
    return record;
}

void CMainRuckItem::CRuckItemObjTouch::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t parameter)
{
    if (CRUIBaseScene* scene = GetScene()) scene->OnTouchEvent(event, parameter);
}

CMainRuckItem::CMainRuckItem() { ++g_stars.cells; }

// The order matters: the tap button goes first, then the nodes leave the trees they hang in, so no
// other model keeps a pointer into this one. The node that attachNode hangs under must still exist
// here, so the parent model has to outlive the cell.
CMainRuckItem::~CMainRuckItem()
{
    // Its tap button sits on the model's nodes.
    touch.reset();
    if (attachNode != nullptr && attachNode->GetParent() != nullptr) {
        pel::geom::RemoveChildNode(attachNode->GetParent(), attachNode);
    }
    if (model != nullptr && model->m_root.GetParent() != nullptr) {
        pel::geom::RemoveChildNode(model->m_root.GetParent(), &model->m_root);
    }
    // The labels are members, deleted after the model is handed over.
    countLabel.DetachFromModel();
    for (NamePart& part : nameParts) part.label.DetachFromModel();
    pel::ReleaseDeferred(model.release());
    if (--g_stars.cells == 0) g_stars = SharedStars{};
}

// Chooses the name plate by text length in UTF-16 units and by column, with variants for the outer
// columns. Ten characters give part 2, but part 3 in column 7; fifteen give 4, or 5 in column 7
// and 6 in column 0. Above twenty the column no longer counts and the result is 4. A column
// outside the strip gives part 0.
int32_t CMainRuckItem::NamePartFor(size_t length, int32_t column)
{
    if (column >= kOutsideColumn || column < 0) return 0;
    if (length <= 3) return 0;
    if (length <= 7) return 1;
    if (length <= 12) return column == 7 ? 3 : 2;
    if (length <= 20) return column == 7 ? 5 : column == 0 ? 6 : 4;
    return 4;
}

void CMainRuckItem::Build(pel::zem::Bytes data, pel::CUIModel* parentModel, std::string_view attach)
{
    // 1.
    parent = parentModel;
    // A second call changes no more than the parent pointer. With empty data the model stays null,
    // which the update, draw and touch methods check for.
    if (model != nullptr || data.empty()) return;
    model = std::make_unique<pel::CUIModel>(data);
    model->m_name = kModelName;
    pictureMaterial = model->FindMaterial("mat_usu_item");
    for (int i = 0; i < kStars; ++i) {
        starNodes[static_cast<size_t>(i)] = model->FindNode(kStarNodes[i]);
        starMaterials[static_cast<size_t>(i)] = model->FindMaterial(kStarMaterials[i]);
    }
    heldMark = model->FindNode("pos_icon_lift");
    pel::SetNodeVisible(heldMark, false);
    presentMark = model->FindNode("pos_icon_present");
    pel::SetNodeVisible(presentMark, false);
    pel::SetNodeVisible(model->FindNode("pos_txt_DEF_itemname"), false);
    for (int i = 0; i < kNameParts; ++i) {
        NamePart& part = nameParts[static_cast<size_t>(i)];
        part.label.Setup(model.get(), kNameNodes[i][0], false, kNameGlyphs, false);
        part.label.SetColor(kWhite.r, kWhite.g, kWhite.b, kWhite.a);
        part.label.SetTextNarrow("");
        part.label.SetVisible(true);
        part.label.SetAlign(0);
        part.background = model->FindNode(kNameNodes[i][1]);
        pel::SetNodeVisible(part.background, false);
    }
    picture = model->FindNode("obj_item");
    frame = model->FindNode("pos_item_frame");
    pel::SetNodeVisible(frame, false);
    LoadSharedStars();

    // 2.
    countNode = model->FindNode(kCountNode);
    hudkit::SetupCountLabel(countLabel, model.get(), kCountNode);

    // 3.
    Clear();
    attachName.assign(attach);
    attachNode = model->FindNode("pos_item");
    // Without an anchor the node stays in the cell's own tree, and UpdateModel handles both cases.
    pel::CBone* anchor = FindOwnNode(parent, attachName);
    if (anchor != nullptr && attachNode != nullptr) pel::geom::AddChildNode(anchor, attachNode);
    UpdateModel();
}

void CMainRuckItem::UpdateModel()
{
    if (model == nullptr) return;
    // Once hung under the anchor, attachNode is out of reach of an update that starts at the
    // model's root. So the root is updated first, then the moved branch from its new parent.
    if (attachNode != nullptr && attachNode->GetParent() != &model->m_root && attachNode->GetParent() != nullptr) {
        model->m_root.UpdateTreeFromParent(true);
        attachNode->UpdateTreeFromParent(true);
    } else {
        model->UpdateTransformsFromParent(true);
    }
}

void CMainRuckItem::SetPose(float time)
{
    if (model == nullptr) return;
    if (pel::CAnimation* first = model->GetAnimation(0)) first->Apply(time, 1.0f);
    UpdateModel();
}

void CMainRuckItem::SetFromRucksack(int32_t index)
{
    // The column has to be set before SetSlot, which uses it to choose the name part.
    column = ColumnOf(index);
    SetSlot(RuckSlotRecord::FromRucksack(index), index);
}

void CMainRuckItem::SetSlot(const RuckSlotRecord& slot, int32_t /*index*/)
{
    // 1.
    if (slot.IsEmpty()) {
        Clear();
        return;
    }
    // 2.
    lastSlot = slot;
    const GameStateView* view = GetGameStateView();
    quality = slot.quality;
    count = slot.count;
    hasQuality = quality >= 0;
    gift = slot.gift != 0;
    itemId = slot.itemId;
    pictureName = view->GetItemIconName(itemId);
    countShown = view->IsItemStackable(itemId);
    // 3. The farm maps hide what this item is.
    if (itemId == kFoggedItem && IsMapIdUnderTen()) {
        itemId = kFoggedStandIn;
        pictureName = kFoggedPicture;
    }
    // 4.
    RefreshStars();
    // 5.
    UpdateCountText();
    RefreshPresentMark();
    // 6.
    const std::string name = pictureName;
    // The local copy keeps the passed view valid when SetItem clears pictureName because the
    // texture was not found.
    SetItem(FindNamedTexture(name), name);
    pel::SetNodeVisible(presentMark, gift);
    // 7.
    HideName();
    if (itemId < GameStateView::kNoItem) {
        CMessage* store = CMessage::GetInstance();
        const std::u16string text =
            store != nullptr ? store->GetText(static_cast<uint32_t>(view->GetItemNameMessage(itemId))) : std::u16string();
        // The old part must be hidden before this index changes, since HideName, Draw and
        // IsNameShown look at the current part alone.
        namePart = NamePartFor(text.size(), column);
        NamePart& part = nameParts[static_cast<size_t>(namePart)];
        part.label.SetTextW(text);
        part.label.SetVisible(false);
        pel::SetNodeVisible(part.background, false);
    }
    // 8.
    filled = true;
}

// Leaves column, namePart and lastSlot as they are. The held mark is dropped too, and SetSlot does
// not bring it back, so a caller that refills the cell has to call SetSelected again.
void CMainRuckItem::Clear()
{
    filled = false;
    pictureName.clear();
    quality = 0;
    count = 0;
    hasQuality = false;
    countShown = false;
    gift = false;
    itemId = GameStateView::kNoItem;
    toolId = GameStateView::kNoTool;
    countLabel.SetTextNarrow("");
    countLabel.SetVisible(false);
    for (pel::CBone* star : starNodes) pel::SetNodeVisible(star, false);
    pel::SetNodeVisible(picture, false);
    pel::SetNodeVisible(heldMark, false);
    selected = false;
    for (NamePart& part : nameParts) {
        part.label.SetTextNarrow("");
        part.label.SetVisible(false);
        pel::SetNodeVisible(part.background, false);
    }
    pel::SetNodeVisible(presentMark, false);
}

void CMainRuckItem::Refresh(int32_t index)
{
    column = ColumnOf(index);
    SetFromRucksack(index);
    LayoutLabels();
}

void CMainRuckItem::Rebind(int32_t index)
{
    // Shows the last non-empty record again without reading the rucksack; the column also stays
    // from the last read. A copy is passed because SetSlot writes lastSlot while reading its
    // argument.
    const RuckSlotRecord kept = lastSlot;
    SetSlot(kept, index);
    LayoutLabels();
}

void CMainRuckItem::SetTouchEnable(bool enable)
{
    // Before CreateTouch has made a button this does nothing, and the wish is not remembered.
    if (touch != nullptr) touch->SetTouchEnable(enable);
}

void CMainRuckItem::LayoutLabels()
{
    if (model == nullptr) return;
    countLabel.Update();
    nameParts[static_cast<size_t>(namePart)].label.Update();
}

void CMainRuckItem::Update()
{
    LayoutLabels();
    // The counter runs only while the name is visible. The name survives kNameFrames updates and
    // goes in the one after.
    if (IsNameShown() && ++nameFrames > kNameFrames) HideName();
}

void CMainRuckItem::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (model == nullptr) return;
    model->Draw(context, camera);
    if (countLabel.IsVisible()) countLabel.Draw(context, camera);
    CAdvUILabel& name = nameParts[static_cast<size_t>(namePart)].label;
    if (name.IsVisible()) name.Draw(context, camera);
}

void CMainRuckItem::SetSelected(bool on)
{
    selected = on;
    pel::SetNodeVisible(heldMark, on);
}

// Walks through all parts so that at most one plate is visible. Each call restarts the timer, so
// showing the name again gives it its full time. Whether the cell is filled is not checked here.
void CMainRuckItem::SetHighlightPart(bool shown)
{
    for (int i = 0; i < kNameParts; ++i) {
        NamePart& part = nameParts[static_cast<size_t>(i)];
        const bool on = shown && i == namePart;
        part.label.SetVisible(on);
        pel::SetNodeVisible(part.background, on);
    }
    nameFrames = 0;
}

void CMainRuckItem::HideName()
{
    NamePart& part = nameParts[static_cast<size_t>(namePart)];
    part.label.SetVisible(false);
    pel::SetNodeVisible(part.background, false);
}

bool CMainRuckItem::IsNameShown() const { return nameParts[static_cast<size_t>(namePart)].label.IsVisible(); }

void CMainRuckItem::SetItem(pel::CTexture* texture, std::string_view name)
{
    if (texture == nullptr) {
        // An emptied pictureName thus tells that no picture is shown.
        pictureName.clear();
        pel::SetNodeVisible(picture, false);
        return;
    }
    pel::SetNodeVisible(picture, true);
    // Bind gets the member's text, which outlives this call, not the caller's view.
    m_boundPicture.assign(name);
    hudkit::Bind(pictureMaterial, texture, m_boundPicture);
}

void CMainRuckItem::UpdateCountText()
{
    if (countShown) {
        countLabel.SetTextS(std::to_string(count));
        countLabel.SetVisible(true);
    } else {
        countLabel.SetTextNarrow("");
        countLabel.SetVisible(false);
    }
}

void CMainRuckItem::RefreshStars()
{
    for (int i = 0; i < kStars; ++i) {
        pel::CBone* node = starNodes[static_cast<size_t>(i)];
        if (!hasQuality) {
            pel::SetNodeVisible(node, false);
            continue;
        }
        pel::SetNodeVisible(node, true);
        // Grades count from zero: grade 0 lights one star, grade 2 lights three and leaves two
        // unlit, and 4 or more lights all five. Without a grade the stars are hidden altogether.
        const bool lit = i <= quality;
        hudkit::Bind(starMaterials[static_cast<size_t>(i)], lit ? g_stars.on : g_stars.off, lit ? kStarOn : kStarOff);
    }
}

void CMainRuckItem::RefreshPresentMark()
{
    pel::SetNodeVisible(presentMark, gift);
    // The gift mark takes the place of the count: the count's node is hidden even if
    // UpdateCountText has just made the label visible.
    pel::SetNodeVisible(countNode, !gift);
}

void CMainRuckItem::CreateTouch(CRUIBaseScene* scene, int32_t eventId, int32_t nodeIndex)
{
    // Needs a built model, so Build comes first. A later successful call replaces the earlier
    // button.
    if (model == nullptr || nodeIndex < 0) return;
    SObjTouchDesc desc;
    desc.eventId = eventId;
    desc.touchNode = model->GetNode(static_cast<size_t>(nodeIndex));
    // Without its node the button would fall back to node 0 of no model.
    if (desc.touchNode == nullptr) return;
    touch = std::make_shared<CRuckItemObjTouch>(scene, nullptr, desc);
}

void CMainRuckItem::LoadSharedStars()
{
    if (g_stars.loaded) return;
    g_stars.on = FindNamedTexture(kStarOn);
    g_stars.off = FindNamedTexture(kStarOff);
    // Set even when a texture was not found, so the lookup is not repeated until the last cell is
    // gone and the record is reset.
    g_stars.loaded = true;
}

void CMainRuckItem::ShowFrame(bool shown) { pel::SetNodeVisible(frame, shown); }

bool CMainRuckItem::IsFrameShown() const { return frame != nullptr && pel::IsNodeVisible(frame, false); }
