/*
 * Fills one detail panel for the selected cell and draws it. Create loads the layout, looks up its
 * nodes, materials and star textures once and binds the labels; until it succeeds the node
 * pointers stay null. ShowCell then picks a path by mode and cell source, and each path ends in
 * ShowItem, ShowTool or Clear, which read the live game-state view and rewrite labels, icon, stars
 * and buttons. The shop window class shows a shop entry or an item on the same layout, but goes
 * through its scene's model and finds its labels by node number.
 */
#include "ui/items/citemdetailpanel.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "game/chara/ccharabase.h"
#include "game/talk/cmessage.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "render/texture/ctexture.h"
#include "storage/arc/carcmng.h"
#include "sys/releasedeferred.h"
#include "ui/cuishopmodel.h"
#include "ui/items/clistdisp_pp_item.h"
#include "ui/items/itemlookups.h"
#include "ui/scene/cruibasescene.h"

namespace {

constexpr int kLabelGlyphs = 256;
constexpr int32_t kFoggedItem = 296;
constexpr int32_t kFoggedStandIn = 419;
// The star nodes follow one another in the layout: star i is node 26 + i, so the five are 26 to
// 30.
constexpr int kBigStarItem0 = 26;
// 0xFF6D4227.
constexpr pel::Color4f kBrown{109.0f / 255.0f, 66.0f / 255.0f, 39.0f / 255.0f, 1.0f};
constexpr pel::Color4f kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// 0xFF4E1F00.
constexpr pel::Color4f kCountOutline{78.0f / 255.0f, 31.0f / 255.0f, 0.0f, 1.0f};
constexpr float kOutlineSize = 30.0f;

struct LabelDef {
    const char* node;
    int align;
};
// The order must match the label roles in the header, because Create uses one index for both:
// entry 4, "pos_txt_DEF_item_name", is kLabelName = 4.
constexpr LabelDef kLabelDefs[CItemDetailPanel::kLabels] = {
    {"pos_txt_DEF_syoji", 0},      {"pos_txt_FBK2_item", 2},     {"pos_txt_K2_tired", 1},
    {"pos_txt_K2_hp", 1},          {"pos_txt_DEF_item_name", 1}, {"pos_txt_DEF_item_explan", 1},
    {"pos_txt_DEF_tb", 0},         {"pos_txt_K3_shipment", 2},   {"pos_txt_DEF_steps", 2},
    {"pos_txt_btn_eat", 4},        {"pos_txt_btn_trash", 4},
};

using pel::itemlookups::FindNamedTexture;
using pel::itemlookups::FirstMaterialOf;

// `name` must outlive the binding.
void Bind(pel::CMaterial* material, pel::CTexture* texture, std::string_view name)
{
    // Only texture slot 0 is replaced, so a material without slots is left as it is.
    if (material == nullptr || material->m_textures.empty()) return;
    material->m_textures[0].texture = texture;
    material->m_textures[0].textureName = name;
}

// Answers an empty text without a message store, which SetText then turns into a hidden label.
std::u16string MessageText(int32_t id)
{
    CMessage* store = CMessage::GetInstance();
    return store != nullptr ? store->GetText(static_cast<uint32_t>(id)) : std::u16string();
}

std::u16string Number(int64_t value)
{
    // Digits and the minus sign are plain ASCII, so each char widens to one UTF-16 unit: -12
    // becomes three units.
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

CItemDetailPanel::~CItemDetailPanel()
{
    // Its labels sit on the model's nodes, and are members deleted after
    // the model is handed over.
    uiManager.reset();
    for (CAdvUILabel& label : labels) label.DetachFromModel();
    // release() gives up ownership, so the member's own destructor does not delete the model a
    // second time.
    pel::ReleaseDeferred(model.release());
}

pel::CBone* CItemDetailPanel::Node(int index) const
{
    // Null for a negative index and for every index while no layout is loaded.
    return model != nullptr && index >= 0 ? model->GetNode(static_cast<size_t>(index)) : nullptr;
}

void CItemDetailPanel::Create(uint8_t panelMode)
{
    // The mode is stored even when the model already exists: a second call changes which path
    // ShowCell takes, but not the node visibility set up below.
    mode = panelMode;
    if (model != nullptr) return;
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const pel::zem::Bytes image = arcs != nullptr ? arcs->FindEntry(kLayoutName) : pel::zem::Bytes{};
    // A missing layout leaves the model null, so a later call can try again.
    if (image.empty()) return;
    model = std::make_unique<pel::CUIModel>(image);
    model->m_name = kLayoutName;
    uiManager = std::make_unique<pel::CUIManager>();

    // These pointers belong to the model and are valid only as long as it lives.
    root = Node(0);
    node19 = Node(19);
    icon = Node(21);
    stars = Node(25);
    eatButton = Node(5);
    node50 = Node(50);
    trashButton = Node(12);
    node51 = Node(51);
    node36 = Node(36);
    node31 = Node(31);
    node52 = Node(52);
    node2 = Node(2);
    shipping = Node(59);
    material7 = FirstMaterialOf(Node(7));
    material14 = FirstMaterialOf(Node(14));
    iconMaterial = FirstMaterialOf(icon);

    pel::SetNodeVisible(Node(47), false);
    // The panel starts hidden as a whole; Show turns the root on.
    pel::SetNodeVisible(root, false);
    pel::SetNodeVisible(node19, true);
    pel::SetNodeVisible(icon, true);
    // Both modes start with nodes 52, 50, 51, 2 and 59 hidden. They differ in the stars (25), the
    // eat and trash buttons (5 and 12) and nodes 36 and 31, which only item mode shows from the
    // start; ShowTool turns the trash button on for each tool that allows it.
    if (mode != kModeTools) {
        for (int shown : {25, 5, 12, 36, 31}) pel::SetNodeVisible(Node(shown), true);
        for (int hidden : {52, 50, 51, 2, 59}) pel::SetNodeVisible(Node(hidden), false);
    } else {
        for (int hidden : {52, 25, 5, 50, 12, 51, 36, 31, 2, 59}) pel::SetNodeVisible(Node(hidden), false);
    }

    for (int i = 0; i < kStars; ++i) starItems[static_cast<size_t>(i)] = Node(kBigStarItem0 + i);
    starOn = FindNamedTexture("star_big_on");
    starOff = FindNamedTexture("star_big_off");

    // OnInputDeviceChanged has the model apply these key glyphs again.
    model->SetNodeKeyGlyph(58, 2, 1.0f, 1.0f);
    model->SetNodeKeyGlyph(9, 2, 1.0f, 1.0f);
    model->SetNodeKeyGlyph(16, 5, 1.0f, 1.0f);

    for (int i = 0; i < kLabels; ++i) {
        CAdvUILabel& label = labels[static_cast<size_t>(i)];
        // The label attaches to a node of the model by name, so the model must exist by now.
        label.Setup(model.get(), kLabelDefs[i].node, false, kLabelGlyphs, false);
        label.SetAlign(kLabelDefs[i].align);
        label.SetTextNarrow("");
        // The owned, count, tool state and shipment labels are left out and keep the colour they
        // have.
        if (i == kLabelFatigue || i == kLabelStamina || i == kLabelName || i == kLabelExplanation ||
            i == kLabelSteps || i == kLabelEat || i == kLabelTrash) {
            label.SetColor(kBrown.r, kBrown.g, kBrown.b, kBrown.a);
        }
        // SetEatVisible, SetTrashVisible and ShowButton switch the button nodes, not these two
        // labels.
        if (i == kLabelEat || i == kLabelTrash) label.SetVisible(false);
        // The manager gets the address of an array member, which is why the panel cannot be copied
        // and the destructor drops the manager before it detaches the labels.
        uiManager->AddControl(&label);
    }
    CAdvUILabel& countLabel = labels[kLabelCount];
    countLabel.SetEdgeEnable(true);
    // Two outlines of the same size: white at index 0, dark brown at index 1.
    countLabel.SetOutline(0, kWhite, 0.0f, kOutlineSize, false);
    countLabel.SetOutline(1, kCountOutline, 0.05f, kOutlineSize, true);

    CMessage* store = CMessage::GetInstance();
    // Only font group 0 gets the changed spacing; the shop window below makes the same test for
    // its own explanation label.
    if (store != nullptr && store->GetFontGroup() == 0) labels[kLabelExplanation].SetLineSpacing(kAlphabeticLineSpacing);
    model->UpdateTransforms(nullptr, true);
}

void CItemDetailPanel::Update()
{
    // Only the labels are updated here, not the model.
    if (uiManager != nullptr) uiManager->UpdateControls(Eigen::Matrix4f::Identity());
}

void CItemDetailPanel::Draw(pel::CContext& context, const pel::geom::Camera& camera)
{
    if (model == nullptr) return;
    // The model goes first, so the text is drawn after the panel it sits on.
    model->Draw(context, camera);
    if (uiManager != nullptr) uiManager->DrawControls(context, camera, false);
}

// Only the root is switched, so each part keeps its own visibility while the panel is hidden.
void CItemDetailPanel::Show() { pel::SetNodeVisible(root, true); }

void CItemDetailPanel::Hide() { pel::SetNodeVisible(root, false); }

void CItemDetailPanel::OnInputDeviceChanged()
{
    if (model != nullptr) model->ReapplyKeyGlyphs();
}

void CItemDetailPanel::SetText(int label, const std::u16string& text)
{
    CAdvUILabel& l = labels[static_cast<size_t>(label)];
    l.SetTextW(text);
    // An empty text hides the label, so a message that cannot be read leaves nothing stale on
    // show.
    l.SetVisible(!text.empty());
}

void CItemDetailPanel::SetIcon(const std::string& name)
{
    pel::CTexture* texture = FindNamedTexture(name);
    // Without a name the node is hidden and the material keeps its binding.
    if (name.empty()) {
        pel::SetNodeVisible(icon, false);
        return;
    }
    pel::SetNodeVisible(icon, true);
    boundIcon = name;
    if (texture != nullptr) Bind(iconMaterial, texture, boundIcon);
}

// Quality counts from 0 and star i is lit for i <= quality: quality 2 lights stars 0, 1 and 2, and
// a negative one lights none.
void CItemDetailPanel::SetBigStars(int32_t quality)
{
    pel::SetNodeVisible(stars, true);
    for (int i = 0; i < kStars; ++i) {
        // Quality above 4 lights all five: there is no sixth star.
        const bool lit = quality >= 0 && i <= quality;
        // The names are string literals, which live for the whole run as Bind requires.
        Bind(FirstMaterialOf(starItems[static_cast<size_t>(i)]), lit ? starOn : starOff,
             lit ? "star_big_on" : "star_big_off");
    }
}

void CItemDetailPanel::ShowButton(pel::CBone* button, bool on)
{
    pel::SetNodeVisible(button, on);
    if (!on) return;
    if (pel::CMaterial* material = FirstMaterialOf(button)) {
        const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // Showing a button also sets its added colour back to zero, so a tint put on it before
        // does not come back with it.
        material->SetParameterValues("AddColor", zero, 4);
    }
}

void CItemDetailPanel::ShowCell(const CListDisp_pp_item& cell)
{
    // In tool mode the cell's source kind is not looked at here; ShowTool asks the cell for its
    // tool.
    if (mode == kModeTools) {
        ShowTool(cell);
        return;
    }
    const ItemCellSource& source = cell.GetSource();
    if (source.kind == ItemCellSource::Kind::RucksackItem) {
        ShowRucksackItem(source.index);
    } else if (source.kind == ItemCellSource::Kind::StoredItem && cell.GetStoredItem()) {
        ShowStoredItem(source.store, source.index);
    } else {
        Clear();
    }
}

void CItemDetailPanel::ShowRucksackItem(int32_t index)
{
    const StockSlot slot = GetGameStateView()->GetRucksackSlot(index);
    // An id below 0 or from kNoItem up means there is no item to show.
    if (slot.id < 0 || slot.id >= GameStateView::kNoItem) {
        Clear();
        return;
    }
    ShowItem(slot.id, slot.variant);
}

void CItemDetailPanel::ShowStoredItem(HouseStore store, int32_t index)
{
    const StockSlot stack = GetGameStateView()->GetStoreStack(store, index);
    // A stored stack must also have a count above 0; the rucksack path above goes by the id alone.
    if (stack.id < 0 || stack.id >= GameStateView::kNoItem || stack.count <= 0) {
        Clear();
        return;
    }
    ShowItem(stack.id, stack.variant);
}

// Both callers have ruled out ids outside the item range. The variant serves twice: it goes into
// the food effects and is the quality the stars show.
void CItemDetailPanel::ShowItem(int32_t item, int32_t variant)
{
    const GameStateView* view = GetGameStateView();
    // 1.
    SetText(kLabelName, MessageText(view->GetItemNameMessage(item)));
    // Item 296 borrows the explanation of item 419 while IsMapIdUnderTen() is true; its name,
    // effects and icon stay its own.
    const int32_t explained = item == kFoggedItem && IsMapIdUnderTen() ? kFoggedStandIn : item;
    SetText(kLabelExplanation, MessageText(view->GetItemDescriptionMessage(explained)));
    // 2.
    SetStepsText(std::nullopt);
    // 3.
    const bool food = view->IsItemNotSundries(item);
    if (food) {
        SetText(kLabelStamina, Number(view->GetItemStaminaEffect(item, variant)));
        SetText(kLabelFatigue, Number(view->GetItemFatigueEffect(item, variant)));
    } else {
        labels[kLabelStamina].SetVisible(false);
        labels[kLabelFatigue].SetVisible(false);
    }
    ShowButton(eatButton, food);
    // eatState and trashState repeat the buttons' visibility as 1 or 0, so they are set together
    // with them.
    eatState = food ? 1 : 0;
    // 4.
    const bool ordinary = view->IsItemOrdinary(item);
    ShowButton(trashButton, ordinary);
    trashState = ordinary ? 1 : 0;
    // 5.
    labels[kLabelCount].SetVisible(false);
    SetIcon(view->GetItemIconName(item));
    // 6.
    if (view->IsItemRated(item)) {
        SetBigStars(variant);
    } else {
        pel::SetNodeVisible(stars, false);
    }
}

void CItemDetailPanel::ShowTool(const CListDisp_pp_item& cell)
{
    const std::optional<StockSlot> tool = cell.GetTool();
    if (!tool) {
        Clear();
        // Clear does not touch node 52, so it is hidden here as well.
        pel::SetNodeVisible(node52, false);
        return;
    }
    const GameStateView* view = GetGameStateView();
    SetText(kLabelName, MessageText(view->GetToolNameMessage(tool->id)));
    SetText(kLabelExplanation, MessageText(view->GetToolDescriptionMessage(tool->id)));
    SetStepsText(tool->id);
    pel::SetNodeVisible(node52, false);
    labels[kLabelCount].SetVisible(false);
    // Only a rucksack slot holds the tool in hand.
    const bool equipped = cell.GetSource().kind == ItemCellSource::Kind::Tool &&
                          view->GetToolSlotMark(cell.GetSource().index) == 0;
    // A cell from another source reads as kept: its index is not looked up among the rucksack's
    // tool marks.
    labels[kLabelToolState].SetTextW(MessageText(equipped ? kToolEquippedMessage : kToolKeptMessage));
    labels[kLabelToolState].SetVisible(true);
    const bool disposable = view->IsToolDisposable(tool->id);
    ShowButton(trashButton, disposable);
    trashState = disposable ? 1 : 0;
    SetIcon(view->GetToolIconName(tool->id));
}

void CItemDetailPanel::SetStepsText(std::optional<int32_t> tool)
{
    CAdvUILabel& steps = labels[kLabelSteps];
    CMessage* store = CMessage::GetInstance();
    if (tool && *tool == kStepCounterTool && store != nullptr) {
        const uint32_t count = GetGameStateView()->GetPlayerStepCount();
        // The count is unsigned but the message takes a signed number, so it is capped first:
        // 3000000000 steps would show as 2147483647 instead of a negative number.
        steps.SetTextW(store->Format(kStepsMessage, static_cast<int32_t>(std::min<uint32_t>(count, INT32_MAX))));
        steps.SetVisible(true);
        return;
    }
    steps.SetTextNarrow("");
    steps.SetVisible(false);
}

void CItemDetailPanel::Clear()
{
    for (int emptied : {kLabelName, kLabelExplanation, kLabelStamina}) {
        labels[static_cast<size_t>(emptied)].SetTextNarrow("");
        labels[static_cast<size_t>(emptied)].SetVisible(false);
    }
    SetStepsText(std::nullopt);
    labels[kLabelFatigue].SetVisible(false);
    labels[kLabelCount].SetVisible(false);
    pel::SetNodeVisible(icon, false);
    // The setters are used rather than the nodes so that eatState and trashState fall back to 0
    // too.
    SetEatVisible(false);
    SetTrashVisible(false);
    pel::SetNodeVisible(stars, false);
}

void CItemDetailPanel::ShowShipmentValue(const CListDisp_pp_item& cell)
{
    const ItemCellSource& source = cell.GetSource();
    const StockSlot slot = source.kind == ItemCellSource::Kind::RucksackItem
                               ? GetGameStateView()->GetRucksackSlot(source.index)
                               : StockSlot{};
    if (slot.id < 0 || slot.id >= GameStateView::kNoItem) {
        // Hiding the node is enough; the label keeps its last text.
        pel::SetNodeVisible(shipping, false);
        return;
    }
    // The slot's count is not passed on, so the value shown does not depend on how many the slot
    // holds.
    labels[kLabelShipment].SetTextW(Number(GetGameStateView()->GetShippingValue(slot.id, slot.variant, 1)));
    labels[kLabelShipment].SetVisible(true);
    pel::SetNodeVisible(shipping, true);
}

void CItemDetailPanel::SetEatVisible(bool on)
{
    eatState = on ? 1 : 0;
    // Unlike ShowButton, this leaves the button's added colour alone.
    pel::SetNodeVisible(eatButton, on);
}

void CItemDetailPanel::SetTrashVisible(bool on)
{
    trashState = on ? 1 : 0;
    pel::SetNodeVisible(trashButton, on);
}

void CItemDetailPanel::SetNode52Visible(bool on) { pel::SetNodeVisible(node52, on); }

// Switches the six nodes directly; eatState and trashState keep their values although 5 and 12 are
// the two buttons.
void CItemDetailPanel::SetPartsVisible(bool on)
{
    for (int node : {5, 12, 31, 36, 52, 59}) pel::SetNodeVisible(Node(node), on);
}

CShopObj_pp_win_02::CShopObj_pp_win_02(CRUIBaseScene* scene, const SShopWin02Desc& desc) : CRUIShopObj(scene)
{
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    // Without a scene or model nothing of `desc` is applied.
    if (m_model == nullptr) return;
    if (pel::CBone* top = m_model->GetNode(0)) top->m_translation = Eigen::Vector3f(0.0f, -3.19f, 0.1f);
    // The labels must be bound before SetItem or SetShipItem below can write to them by node
    // number.
    m_model->BindPosTxtLabels(LabelMaker(), -1);
    // Subtracts from the layout's own position, so it may run only once for a loaded model.
    if (pel::CBone* explanation = m_model->GetNode(kExplanationNode)) explanation->m_translation.y() -= kExplanationDrop;
    if (!desc.full) {
        for (int node : {5, 12, 22, 25, 31, 36, 50, 51, 52, 59, 54, 62, 2}) {
            pel::SetNodeVisible(m_model->GetNode(static_cast<size_t>(node)), false);
        }
    }
    pel::SetNodeVisible(m_model->GetNode(47), false);
    // An item takes precedence when the description holds both; with neither, no text is set here.
    if (desc.item) {
        SetShipItem(desc.item);
    } else if (desc.shopEntry != nullptr) {
        SetItem(desc.shopEntry);
    }
    CMessage* store = CMessage::GetInstance();
    if (store != nullptr && store->GetFontGroup() == 0) {
        if (pel::CUILabel* label = LabelAt(NodeOf(kExplanationNode))) {
            label->SetLineSpacing(CItemDetailPanel::kAlphabeticLineSpacing);
        }
    }
    m_model->UpdateTransforms(nullptr, true);
}

void CShopObj_pp_win_02::Update(float seconds)
{
    // The state function gets the window itself and can keep its data in stateWork; the default
    // one does nothing.
    if (stateFn != nullptr) stateFn(*this, seconds);
}

// The constructor calls this only with an entry that is not null.
void CShopObj_pp_win_02::SetItem(const CRShopSortData* entry)
{
    SetItemName(entry, kNameNode);
    SetItemDesc(entry, kExplanationNode);
    SetItemIcon(entry, kIconNode);
}

void CShopObj_pp_win_02::SetShipItem(std::optional<int32_t> item)
{
    // The optional is tested before it is read, so "none" and an id out of range take the same
    // path.
    const bool held = item && *item >= 0 && *item < GameStateView::kNoItem;
    if (!held) {
        SetItemTextById(GameStateView::kNoDescriptionMessage, kNameNode);
        SetItemTextById(GameStateView::kNoDescriptionMessage, kExplanationNode);
        pel::SetNodeVisible(m_model != nullptr ? m_model->GetNode(kIconNode) : nullptr, false);
        return;
    }
    SetItemById(*item);
}

// Does no range check of its own; SetShipItem makes it before calling.
void CShopObj_pp_win_02::SetItemById(int32_t item)
{
    const GameStateView* view = GetGameStateView();
    SetItemTextById(view->GetItemNameMessage(item), kNameNode);
    SetItemTextById(view->GetItemDescriptionMessage(item), kExplanationNode);
    // SetShipItem may have hidden the icon earlier, so it is shown again for each item.
    pel::SetNodeVisible(m_model != nullptr ? m_model->GetNode(kIconNode) : nullptr, true);
    SetIconByItemId(item, kIconNode);
}
