// The animal shops' detail panel: goods text, or the animal's name and hearts, and a preview.
#include "game/scenes/shop/cshopobjchickenwindow01.h"

#include <algorithm>

#include "game/scenes/shop/animalsaleentry.h"
#include "game/talk/cadvuilabel.h"
#include "game/talk/cmessage.h"
#include "render/model/cbone.h"
#include "render/model/cmeshdraw.h"
#include "ui/crmenudata.h"
#include "ui/crshopsortdata.h"
#include "ui/cuilabel.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Shows the details of one shop entry in either a buying or a selling layout, fixed at
// construction by m_selling. The constructor binds the labels, hides the nodes the layout does not
// use and fills in the first entry. After that ShowGoods changes the goods name, text and preview,
// while ShowAnimal changes the animal's name, hearts and winner mark. The heart flags are kept
// beside the textures so that they can be asked for later.
constexpr int32_t kEmptyMessage = 28000001;
constexpr int32_t kNoText = 28000000;
constexpr float kAlphabeticLineSpacing = 0.08f;
constexpr int kAlphabeticFontGroup = 0;

} // namespace

CShopObj_chicken_window_01::CShopObj_chicken_window_01(CRUIBaseScene* scene, const SChickenWindow01Desc& desc)
    : CRUIShopObj(scene), m_selling(desc.selling)
{
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    if (m_model != nullptr) {
        const pel::UITextLabelBinding labels[] = {{kDescNode, -1, kEmptyMessage}, {kCaptionNode, -1, kNoText}};
        m_model->BindTextLabels(LabelMaker(), labels, 2);
        const ShopParamRow* row = desc.entry != nullptr ? desc.entry->GetRow() : nullptr;
        // The name label has its own node step and size option, so it is built apart from the two
        // bound above. Without a row it starts on the empty message.
        SLabelDesc name;
        name.model = m_model;
        name.textNodeIndex = kNameNode;
        name.nodeStep = 2;
        name.messageId = row != nullptr ? row->Word(ShopParamRow::kNameMessage) : kEmptyMessage;
        name.align = -1;
        name.sizeOption = 128;
        CreateLabel(name);
    }
    // An empty hook is not passed on, so the mesh keeps the one it was loaded with.
    if (desc.preview) SetPreviewHook(desc.preview);
    const CMessage* store = CMessage::GetInstance();
    const bool alphabetic = store != nullptr && store->GetFontGroup(-1) == kAlphabeticFontGroup;
    if (!m_selling) {
        ShowNode(kCaptionNode, false);
        ShowNode(kBuyingHiddenNode, false);
        ShowNode(kWinnerNode, false);
        if (alphabetic && m_model != nullptr) {
            if (pel::CUILabel* label = LabelAt(m_model->GetNode(static_cast<size_t>(kDescNode)))) {
                // Only a CAdvUILabel takes the line spacing; a label of another type keeps its
                // own.
                if (auto* adv = dynamic_cast<CAdvUILabel*>(label)) adv->SetLineSpacing(kAlphabeticLineSpacing);
            }
        }
    } else {
        ShowNode(kDescNode, false);
        SetItemTextById(kSellingCaption, kCaptionNode);
    }
    SetItemName(desc.entry, kNameNode);
    // The description node is hidden when selling, so its text is set only when buying.
    if (!m_selling) SetItemDesc(desc.entry, kDescNode);
    ShowPreview(desc.entry != nullptr);
}

void CShopObj_chicken_window_01::ShowNode(int node, bool shown)
{
    if (m_model == nullptr) return;
    if (pel::CBone* bone = m_model->GetNode(static_cast<size_t>(node))) pel::SetNodeVisible(bone, shown);
}

void CShopObj_chicken_window_01::ShowPreview(bool shown)
{
    if (m_model == nullptr) return;
    pel::CBone* item = m_model->GetNode(static_cast<size_t>(kPreviewNode));
    // Without meshes the node's visibility is left as it is, unlike ShowNode, which switches any
    // node that exists.
    if (item != nullptr && !item->m_meshes.empty()) pel::SetNodeVisible(item, shown);
}

void CShopObj_chicken_window_01::SetPreviewHook(std::function<void()> hook)
{
    if (m_model == nullptr) return;
    pel::CBone* item = m_model->GetNode(static_cast<size_t>(kPreviewNode));
    if (item == nullptr || item->m_meshes.empty()) return;
    // The first mesh holds a single hook, so a new one replaces the last. Whatever the hook
    // captures must live as long as that mesh can be drawn.
    item->m_meshes.front()->m_preDrawHook = std::move(hook);
}

void CShopObj_chicken_window_01::ShowGoods(const CRShopSortData* entry)
{
    SetItemName(entry, kNameNode);
    if (!m_selling) SetItemDesc(entry, kDescNode);
    ShowPreview(entry != nullptr);
}

// A count of 3 puts the full texture on nodes 17 to 19 and the empty one on 20 to 26.
void CShopObj_chicken_window_01::SetHearts(int count)
{
    for (int i = 0; i < kHearts; ++i) {
        const bool full = i < count;
        m_fullHearts[static_cast<size_t>(i)] = full;
        SetItemTexture(full ? kFullHeart : kEmptyHeart, kFirstHeartNode + i);
    }
}

int CShopObj_chicken_window_01::CountFullHearts() const
{
    return static_cast<int>(std::count(m_fullHearts.begin(), m_fullHearts.end(), true));
}

void CShopObj_chicken_window_01::ShowAnimal(const CRShopSortData* /*entry*/, const SAnimalSaleEntry* sale)
{
    // With no animal chosen everything is reset, so the hearts and winner mark of the last one do
    // not stay on screen.
    if (sale == nullptr) {
        SetItemTextById(kNoAnimalMessage, kNameNode);
        ShowNode(kPreviewNode, false);
        SetHearts(0);
        ShowNode(kWinnerNode, false);
        return;
    }
    if (m_model != nullptr) SetControlText(sale->name, m_model->GetNode(static_cast<size_t>(kNameNode)));
    ShowNode(kPreviewNode, true);
    // A sale entry may carry no animal record and then shows no hearts; a stored value of 12 shows
    // as 10.
    SetHearts(sale->animal ? std::clamp(sale->animal->hearts, 0, kHearts) : 0);
    // Set on every call, so the mark goes off when the choice moves from a winner to another
    // animal.
    ShowNode(kWinnerNode, sale->animal && sale->animal->winner);
}
