// The base of the list and shop windows: goods entries on controls and the clerks' talk.
#include "ui/scene/cruishopobj.h"

#include <algorithm>
#include <cstdio>

#include "game/talk/cadvscene.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "render/model/cbone.h"
#include "render/model/cmaterial.h"
#include "render/model/cmeshdraw.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctouch.h"
#include "sys/sound/soundids.h"
#include "ui/crmenudata.h"
#include "ui/crshopsortdata.h"
#include "ui/cuilabel.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/houseview.h"
#include "ui/gamestate/itemtableview.h"
#include "ui/scene/cruibasescene.h"
#include "ui/stockqueries.h"

namespace {

// Puts the data of a goods entry on the labels and icon nodes of a window's model, and steps a
// clerk's line through the conversation scene. An entry is first resolved to its parameter row,
// and one without a row leaves the controls as they were. Numeric texts pass through one colouring
// helper, while names and icons are looked up in the item table by id. The clerk talk keeps its
// progress in a step variable owned by the caller, who starts it at 0 and calls again until the
// result is true. Tile offsets are written straight into the model's material parameters.
constexpr int32_t kNoTool = 103;
constexpr int32_t kNoItem = 421;
constexpr pel::Color4f kRed{1.0f, 0.23529f, 0.23529f, 1.0f};

struct ClerkRow {
    int32_t opening;
    int32_t portrait;
    int32_t lineBase;
};
constexpr ClerkRow kClerks[CRUIShopObj::kClerkKinds] = {
    {30000029, 67, 15000569},  {30000029, 67, 15000569},  {30000029, 67, 15000580},  {30000018, 168, 15000591},
    {30000039, 172, 15000602}, {30000033, 121, 15000613}, {30000021, 137, 15000624}, {30000036, 83, 15000635},
    {30000038, 153, 15000646}, {30000041, 114, 15000657}, {30000013, 14, 15000668},  {30000016, 180, 15000681},
    {30000045, 141, 15000692}, {30000045, 141, 15000703}, {30000013, 14, 15000668},  {30000016, 180, 15000681},
    {30000041, 114, 15000657}, {30000045, 141, 15000692},
};

// Lines that speak of the refrigerator, and what is said before there is one.
struct LineSwap {
    int32_t line;
    int32_t withoutRefrigerator;
};
// No replacement is itself a line to be swapped, so one pass over the table changes a message at
// most once.
constexpr LineSwap kNoRefrigeratorLines[] = {{15000616, 15000031}, {15000572, 15000575}, {15000627, 15000056}};

constexpr int32_t kLargeOpenings[] = {30000016, 30000018, 30000025, 30000029, 30000036,
                                      30000038, 30000039, 30000041, 30000045};

constexpr int32_t kStepDone = 3;

// The sign is tested before the cast, since a negative index would turn into a huge size_t.
pel::CBone* NodeAt(pel::CUIShopModel* model, int node)
{
    return model != nullptr && node >= 0 ? model->GetNode(static_cast<size_t>(node)) : nullptr;
}

const pel::CMeshDraw* FirstMeshOf(const pel::CBone* bone)
{
    return bone == nullptr || bone->m_meshes.empty() ? nullptr : bone->m_meshes.front();
}

const ShopParamRow* RowOf(const CRShopSortData* entry) { return entry != nullptr ? entry->GetRow() : nullptr; }

// Copies char by char without decoding, so it suits ASCII only. The callers pass digits, signs,
// spaces, slashes and "G".
std::u16string Widen(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

std::u16string MessageText(int32_t messageId)
{
    CMessage* store = CMessage::GetInstance();
    return store != nullptr ? store->GetText(static_cast<uint32_t>(messageId)) : std::u16string();
}

// A left click anywhere reads as decide while the clerk talks. It holds
// nothing of the window: the binding may outlive it.
bool ClickHeld()
{
    pel::CTouch* touch = pel::CTouch::GetInstance();
    const pel::TouchPoint* point = touch != nullptr ? touch->FindTouch(0) : nullptr;
    return point != nullptr && point->held != 0;
}

// Folds a bad index into the same "none" value that callers already test for, so they need a
// single comparison with kNoItem.
int32_t MaterialItem(const CRShopSortData* entry, int which)
{
    if (which != 0 && which != 1) return kNoItem;
    return GetToolGradeMaterial(RowOf(entry), which == 1);
}

} // namespace

void CRUIShopObj::SetItemName(const CRShopSortData* entry, int node)
{
    if (const ShopParamRow* row = RowOf(entry)) SetItemTextById(GetShopItemNameId(row), node);
}

void CRUIShopObj::SetItemDesc(const CRShopSortData* entry, int node)
{
    if (const ShopParamRow* row = RowOf(entry)) SetItemTextById(GetShopItemDescId(row), node);
}

void CRUIShopObj::SetItemNameById(int32_t item, int node)
{
    SetItemTextById(GetItemTableView()->GetItemNameMessage(item), node);
}

// The goods flag decides the source. With goods, kind 1 reads the item table and kind 2 the tool
// table; another kind shows nothing new and does not fall back to the row's own texture name. An
// empty name leaves the present texture on the node.
void CRUIShopObj::SetItemIcon(const CRShopSortData* entry, int node)
{
    const ShopParamRow* row = RowOf(entry);
    if (row == nullptr) return;
    std::string name;
    if (row->Word(ShopParamRow::kGoods) != 0) {
        const int32_t id = row->Word(ShopParamRow::kGoodsId);
        switch (row->Word(ShopParamRow::kGoodsKind)) {
        case 1: name = GetItemTableView()->GetItemIconName(id); break;
        case 2: name = GetItemTableView()->GetToolIconName(id); break;
        default: break;
        }
    } else if (row->hasName) {
        name = row->name;
    }
    if (!name.empty()) SetItemTexture(name, node);
}

// Compares the control at the node with this object's labels, whose position in m_labels is also
// the index for the model colour. Taking the model's colour rather than the label's present one
// keeps an earlier red or halved text from becoming the new base colour. The result is null or
// points at `out`, so it lives only as long as the caller's variable.
const pel::Color4f* CRUIShopObj::OwnLabelColour(int node, pel::Color4f& out) const
{
    const pel::CUIControl* control = GetControl(NodeOf(node));
    if (control == nullptr) return nullptr;
    for (size_t i = 0; i < m_labels.size(); ++i) {
        if (static_cast<const pel::CUIControl*>(m_labels[i]) == control) {
            out = GetLabelModelColor(i);
            return &out;
        }
    }
    // Another object's label: its present colour is its own.
    if (const auto* label = dynamic_cast<const pel::CUILabel*>(control)) {
        out = {label->m_colour[0], label->m_colour[1], label->m_colour[2], label->m_colour[3]};
        return &out;
    }
    return nullptr;
}

// Red replaces the base colour before the halving, so both can apply: halved red is about (0.5,
// 0.118, 0.118). Alpha is never halved. Without a label at the node the text is not set either.
void CRUIShopObj::ShowColouredText(const std::string& text, int node, bool red, bool halved)
{
    pel::Color4f own;
    if (OwnLabelColour(node, own) == nullptr) return;
    pel::Color4f c = red ? kRed : own;
    if (halved) {
        c.r *= 0.5f;
        c.g *= 0.5f;
        c.b *= 0.5f;
    }
    const pel::UIColor colour{c.r, c.g, c.b, c.a};
    SetItemText(Widen(text), node, &colour);
}

// With 800 in hand a price of 1200 shows "1200G" in red; with exactly 1200 it keeps the label's
// colour. The dashes stand for a sold-out entry or a taken variant, but only the sold-out one is
// halved. The red test still runs behind the dashes.
void CRUIShopObj::SetPriceText(const CRShopSortData* entry, int node, int32_t money)
{
    const ShopParamRow* row = RowOf(entry);
    if (row == nullptr) return;
    const bool unavailable = entry->IsSoldOut();
    const bool variantTaken = entry->m_variantRow && entry->IsVariantTaken();
    const int32_t price = row->Word(ShopParamRow::kPrice);
    const std::string text = unavailable || variantTaken ? std::string("------G") : std::to_string(price) + "G";
    const bool special = m_scene != nullptr && m_scene->IsSpecialShop();
    ShowColouredText(text, node, !special && money < price, unavailable);
}

void CRUIShopObj::SetGoldText(int64_t amount, int node)
{
    ShowColouredText(std::to_string(amount) + "G", node, amount < 0, false);
}

void CRUIShopObj::SetMaterialName(const CRShopSortData* entry, int which, int node)
{
    const int32_t item = MaterialItem(entry, which);
    if (item != kNoItem) SetItemTextById(GetItemTableView()->GetItemNameMessage(item), node);
}

void CRUIShopObj::SetItemIconByGrade(const CRShopSortData* entry, int which, int node)
{
    const int32_t item = MaterialItem(entry, which);
    if (item != kNoItem) SetItemIconByName(item, node);
}

// Yields 0 for a missing row and for an index other than 0 or 1, the same answer as a row that
// asks for none.
int32_t CRUIShopObj::GetRequiredCount(const CRShopSortData* entry, int which) const
{
    const ShopParamRow* row = RowOf(entry);
    if (row == nullptr || (which != 0 && which != 1)) return 0;
    return row->Word(which == 0 ? ShopParamRow::kMaterial1Count : ShopParamRow::kMaterial2Count);
}

int32_t CRUIShopObj::GetOwnedMaterialCount(const CRShopSortData* entry, int which, bool includeStorage) const
{
    const int32_t item = MaterialItem(entry, which);
    if (item == kNoItem) return 0;
    const uint32_t owned = GetItemStockCount(nullptr, includeStorage, item, kNoTool, false, nullptr, 0);
    // Clamped before the cast: a count of 4000000000 would come out negative as int32_t and then
    // read as too few; it becomes 2147483647 instead.
    return static_cast<int32_t>(std::min<uint32_t>(owned, INT32_MAX));
}

// Needing 3 and owning 1 shows "3 / 1" in red; equal counts keep the label's colour. An index
// other than 0 or 1 with a valid row shows "0 / 0".
void CRUIShopObj::SetRequiredCount(const CRShopSortData* entry, int which, int node, bool includeStorage)
{
    if (RowOf(entry) == nullptr) return;
    const int32_t required = GetRequiredCount(entry, which);
    const int32_t owned = GetOwnedMaterialCount(entry, which, includeStorage);
    ShowColouredText(std::to_string(required) + " / " + std::to_string(owned), node, owned < required, false);
}

int32_t CRUIShopObj::GetToolId(const CRShopSortData* entry) const { return GetShopItemToolId(RowOf(entry)); }

// Only an owned animal shifts the preview, by its stage. Preview 11 at stage 0 becomes 12; preview
// 15 becomes 17 at stage 0, 16 at stage 1 and stays 15 at later stages. The number is padded to
// two digits, so 5 gives "barnpet_animal_05".
std::string CRUIShopObj::GetBarnPetTexture(const CRShopSortData* entry)
{
    const ShopParamRow* row = RowOf(entry);
    if (row == nullptr) return {};
    int32_t preview = row->Word(ShopParamRow::kPreview);
    if (preview <= 0) return {};
    if (entry->m_ownedAnimal != 0) {
        const int32_t s = entry->m_animalStage;
        switch (preview) {
        case 11:
        case 13:
        case 27:
        case 29:
        case 31:
            if (s == 0) ++preview;
            break;
        case 15:
        case 18:
        case 21:
        case 24:
            if (s == 0) preview += 2;
            if (s == 1) preview += 1;
            break;
        default: break;
        }
    }
    char name[32];
    std::snprintf(name, sizeof name, "barnpet_animal_%02d", static_cast<int>(preview));
    return name;
}

void CRUIShopObj::SetBarnPetIcon(const CRShopSortData* entry, int node)
{
    const std::string name = GetBarnPetTexture(entry);
    if (!name.empty()) SetItemTexture(name, node);
}

int CRUIShopObj::RequestBuy(const ShopBuyRequest& request) { return m_scene != nullptr ? m_scene->Buy(request) : 0; }

int CRUIShopObj::GetMaxBuyCount(const CRShopSortData* entry)
{
    return m_scene != nullptr ? m_scene->GetMaxBuyCount(entry) : 0;
}

bool CRUIShopObj::IsLargeOpening(int32_t opening)
{
    return std::find(std::begin(kLargeOpenings), std::end(kLargeOpenings), opening) != std::end(kLargeOpenings);
}

std::optional<ClerkTalkLine> CRUIShopObj::GetClerkLine(int shopKind, int line, int32_t messageId)
{
    if (shopKind < 0 || shopKind >= kClerkKinds) return std::nullopt;
    const ClerkRow& row = kClerks[shopKind];
    int32_t message = messageId == kLineMessage ? row.lineBase + line - 1 : messageId;
    if (!GetHouseView()->IsStoreBuilt(HouseStore::Refrigerator)) {
        for (const LineSwap& swap : kNoRefrigeratorLines) {
            if (message == swap.line) message = swap.withoutRefrigerator;
        }
    }
    return ClerkTalkLine{row.opening, row.portrait, message};
}

// For an unknown kind this returns true with `step` untouched and neither callback run, so a
// caller must go by the result and not wait for onDone.
bool CRUIShopObj::ShowClerkMessage(int shopKind, int32_t& step, int line, const ClerkTalkFlags& flags,
                                   int32_t messageId, const ClerkTalkCallbacks& callbacks, float seconds)
{
    const std::optional<ClerkTalkLine> talk = GetClerkLine(shopKind, line, messageId);
    if (!talk) return true;
    return RunShopClerkTalk(step, *talk, flags, callbacks, seconds);
}

// Step 0 opens and sets the speaker, 1 waits until the scene is ready and shows the line, 2 waits
// until it is ready again, and 3 lets a closing conversation run out. Each call handles one step,
// and the scene is updated from here in steps 1 and 2 and while it closes. Without a conversation
// scene it ends at once, again with no callback.
bool CRUIShopObj::RunShopClerkTalk(int32_t& step, const ClerkTalkLine& talk, const ClerkTalkFlags& flags,
                                   const ClerkTalkCallbacks& callbacks, float seconds)
{
    CAdvScene* adv = CAdvScene::GetInstance();
    if (adv == nullptr) return true;
    constexpr int32_t kSide = 0;
    switch (step) {
    case 0:
        if (callbacks.onOpen) callbacks.onOpen();
        // A conversation left open by an earlier talk with `stay` is reused, not opened a second
        // time.
        if (!adv->IsActive()) adv->Open();
        if (talk.portrait == kNoPortrait) {
            adv->HidePortrait(kSide);
        } else {
            adv->SetPortrait(talk.portrait, kSide);
        }
        if (talk.opening == kLineMessage) {
            adv->ClearSpeakerText(kSide);
        } else {
            adv->SetSpeakerNameText(MessageText(talk.opening), IsLargeOpening(talk.opening) ? 1 : 0, kSide);
        }
        step = 1;
        return false;
    case 1:
        adv->Update(seconds);
        if (!adv->IsReady()) return false;
        adv->ShowMessageScaled(talk.message, CAdvScene::kModePlain, false);
        // Registered once, as the line appears, because the step moves on in the same call. It is
        // removed under the same id in step 2, and only when the talk closes the conversation
        // itself.
        if (pel::CControllerOld* pad = pel::GetFirstPad()) pad->AddCallback(kClerkDecideBinding, &ClickHeld, pel::kPadDecide);
        step = 2;
        return false;
    case 2:
        adv->Update(seconds);
        if (!adv->IsReady()) return false;
        // With `stay` onDone is not called; the caller learns of the end from the return value
        // alone.
        if (!flags.stay) {
            if (flags.close) {
                adv->Close();
                if (pel::CControllerOld* pad = pel::GetFirstPad()) pad->RemovePadCallback(kClerkDecideBinding);
            }
            if (callbacks.onDone) callbacks.onDone();
        }
        // Set after onDone, so a change the callback makes to the same step variable is
        // overwritten here.
        step = kStepDone;
        return false;
    default:
        // Keeps updating until the closing conversation is no longer active. When the talk does
        // not close it, the first call in this step already returns true.
        if (flags.close && !flags.stay && adv->IsActive()) {
            adv->Update(seconds);
            return false;
        }
        return true;
    }
}

// Choice 0 leaves `outChoice` alone. Choice 7 sets `close` but not the flags, then shares the last
// two lines with the other choices, ending with step 2000 and outChoice 7. Only 0 and 7 make a
// sound, and `quiet` mutes it.
void CRUIShopObj::GetChoiceResult(int32_t choice, int32_t& step, int32_t& outChoice, bool& close, bool (&flags)[2],
                                  int32_t& /*index*/, bool quiet)
{
    constexpr int32_t kStepClose = 3000;
    constexpr int32_t kStepGoOn = 2000;
    constexpr int32_t kCloseAndGoOn = 7;
    if (choice < 0 || choice > 9) return;
    if (choice == 0) {
        if (!quiet) MenuSePlay(SE_CASHIER);
        close = true;
        flags[0] = flags[1] = true;
        step = kStepClose;
        return;
    }
    if (choice == kCloseAndGoOn) {
        if (!quiet) MenuSePlay(SE_CASHIER);
        close = true;
    }
    step = kStepGoOn;
    outChoice = choice;
}

// The texture setter takes an index, so the node is searched for by address in this model; a node
// of another model changes nothing.
void CRUIShopObj::SetNodeTextureByName(const std::string& name, pel::CBone* node)
{
    if (m_model == nullptr || node == nullptr) return;
    for (size_t i = 0; i < m_model->m_nodes.size(); ++i) {
        if (m_model->GetNode(i) == node) {
            SetItemTexture(name, static_cast<int>(i));
            return;
        }
    }
}

void CRUIShopObj::SetNodeTextureByIndex(const std::string& name, int node) { SetItemTexture(name, node); }

void CRUIShopObj::SetIconByItemId(int32_t item, int node)
{
    SetItemTexture(GetItemTableView()->GetItemIconName(item), node);
}

void CRUIShopObj::SetMainItemIcon(std::optional<int32_t> item, int node) { SetItemIconByName(item, node); }

void CRUIShopObj::SetNodeValues(int node, int column, int row)
{
    SetNodeMaterialOffsets(NodeAt(m_model, node), column, row);
}

namespace {

// The parameter slot of the node's first material in the model's list,
// and the tile size its first mesh covers.
float* TileParam(pel::CUIShopModel* model, const pel::CBone* node, int param, float& tile, int axis)
{
    // The material is matched by address, and its position in m_materials also selects its entry
    // in m_materialParams. The loop stops at the shorter of the two lists.
    const pel::CMeshDraw* mesh = FirstMeshOf(node);
    if (model == nullptr || mesh == nullptr || mesh->m_material == nullptr) return nullptr;
    for (size_t i = 0; i < model->m_materials.size() && i < model->m_materialParams.size(); ++i) {
        if (model->m_materials[i].get() == mesh->m_material) {
            tile = mesh->m_uvExtent[axis];
            return model->m_materialParams[i][static_cast<size_t>(param)];
        }
    }
    return nullptr;
}

} // namespace

void CRUIShopObj::SetNodeMaterialOffsets(pel::CBone* node, int column, int row)
{
    SetNodeUOffset(node, column);
    SetNodeVOffset(node, row);
}

// Column 2 with a tile 0.25 wide stores 0.5. The offset is absolute, so repeated calls do not add
// up, and it belongs to the material: nodes sharing that material move together.
void CRUIShopObj::SetNodeUOffset(pel::CBone* node, int column)
{
    float tile = 0.0f;
    if (float* u = TileParam(m_model, node, pel::CUIShopModel::kUTrans, tile, 0)) *u = static_cast<float>(column) * tile;
}

// The sign is opposite to U: row 1 with a tile 0.25 high stores -0.25.
void CRUIShopObj::SetNodeVOffset(pel::CBone* node, int row)
{
    float tile = 0.0f;
    if (float* v = TileParam(m_model, node, pel::CUIShopModel::kVTrans, tile, 1)) *v = -static_cast<float>(row) * tile;
}

// When the search yields 103 for no tool, the label keeps its earlier text, so a reused label has
// to be cleared by the caller.
void CRUIShopObj::SetOwnedToolName(int32_t toolKind, int node, int32_t n)
{
    const int32_t tool = FindOwnedTool(toolKind, n);
    if (tool == kNoTool) return;
    SetItemTextById(GetItemTableView()->GetToolNameMessage(tool), node);
}
