// The shop screens' title bar: shop name and icon, tab icons and the tab-switch glyphs.
#include "game/scenes/shopkit/cshopobjzakkamenu.h"

#include "render/camera/cuicamera.h"
#include "render/device/cdevice.h"
#include "render/model/cbone.h"
#include "render/model/cmeshdraw.h"
#include "storage/arc/carcmng.h"
#include "sys/base/log.h"
#include "ui/cuibutton.h"
#include "ui/cuimanager.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Node numbers from here to kOtherTabTouchNodes index the bar's own model.
constexpr int kTitleNode = 2;
constexpr int kTabNameNode = 19;
constexpr int kHiddenNodes[] = {16, 28};
constexpr int kPrevGlyphNode = 22;
constexpr int kNextGlyphNode = 23;
constexpr int kPrevTabGlyph = 6;
constexpr int kNextTabGlyph = 7;
constexpr float kPadGlyphScale = 1.0f;
constexpr float kKeyGlyphScale = 1.2f;
constexpr int kShopIconNode = 29;
constexpr int kShopIconSelectNode = 32;
// Entry i is tapped as event kTouchEventBase + i, so node 27 sends 0x41F20000 and node 25 sends
// 0x41F20001. Swapping the entries swaps the two events.
constexpr int kOtherTabTouchNodes[2] = {27, 25};
// This index and the next two belong to the tab icon's own model, not to the bar's.
constexpr size_t kIconTouchNode = 4;
constexpr size_t kIconNormalNode = 1;
constexpr size_t kIconSelectedNode = 2;
constexpr size_t kTabMaterials[] = {5, 6};
constexpr float kTabsAlpha = 1.0f;
constexpr float kOneTabAlpha = 0.3f;
constexpr float kIconVScale = 4.0f;

// The -1 entries only fill the array. The count handed to CreateTabIcons must stop before them:
// two tabs read 14 and 15, one tab reads 11.
constexpr std::array<int, 3> kTwoTabAnchors{14, 15, -1};
constexpr std::array<int, 3> kThreeTabAnchors{10, 11, 12};
constexpr std::array<int, 3> kOneTabAnchors{11, -1, -1};

// By shop kind. The merchant's stalls (9, 16) take "merchant"; the inn's
// peddler also comes as kind 17 and shows kind 12's icon.
constexpr const char* kIconKeys[] = {"zakka",      "zakka",        "zakka",         "smith",         "woodcutter",
                                     "hospital",   "orchard",      "hotel",         "seahouse",      "merchant",
                                     "chicken",    "ranchhouse",   "peddler_hotel", "peddler_plaza", "chicken",
                                     "ranchhouse", "merchant",     "peddler_hotel"};

const char* const kSetSelectFault = "CShopObj_zakka_menu::SetSelect タブ数設定ミスってる\n";

} // namespace

void CShopObj_zakka_menu::CZakkaMenuObjTouch::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    if (m_scene != nullptr) m_scene->OnTouchEvent(event, 0);
}

std::string CShopObj_zakka_menu::IconKey(int32_t index)
{
    // The negative test has to come before the cast, which would turn -1 into a huge index. The
    // table has 18 entries, so 0 to 17 give a key and 18 gives an empty string.
    if (index < 0 || static_cast<size_t>(index) >= std::size(kIconKeys)) return {};
    return kIconKeys[index];
}

// The steps depend on each other: m_tabU has to be set before the icons are created, the icons
// have to exist before the touch areas are counted and hung on their nodes, and the tab name label
// has to exist before its text is set. Without a model the bar still keeps its settings but makes
// no icons, labels or areas.
CShopObj_zakka_menu::CShopObj_zakka_menu(CRUIBaseScene* scene, const SZakkaMenuDesc& desc) : CRUIBaseObj(scene)
{
    // 2.
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    // 3.
    if (m_model != nullptr) {
        m_model->SetNodeKeyGlyph(kPrevGlyphNode, kPrevTabGlyph, kPadGlyphScale, kKeyGlyphScale);
        m_model->SetNodeKeyGlyph(kNextGlyphNode, kNextTabGlyph, kPadGlyphScale, kKeyGlyphScale);
        if (pel::CBone* node = m_model->GetNode(static_cast<size_t>(kHiddenNodes[1]))) pel::SetNodeVisible(node, false);
    }
    // 4.
    m_tabU = desc.tabU;
    m_titleMessageId = desc.titleMessageId;
    m_iconKeyIndex = desc.iconKeyIndex;
    const std::string key = IconKey(desc.iconKeyIndex);
    // A kind without a key keeps the textures the models came with, here and on the tab icons.
    if (!key.empty()) {
        SetItemTexture("shop_icon_" + key, kShopIconNode);
        SetItemTexture("shop_icon_select_" + key, kShopIconSelectNode);
    }
    m_tabCount = desc.tabCount;
    // 5.
    const bool tabs = m_tabCount == 2 || m_tabCount == 3;
    if (m_model != nullptr) {
        // The two materials stay at full alpha with two or three tabs and drop to 0.3 when there
        // is nothing to switch to.
        for (size_t material : kTabMaterials) {
            if (material >= m_model->m_materialParams.size()) continue;
            if (float* alpha = m_model->m_materialParams[material][pel::CUIShopModel::kBaseAlpha]) {
                *alpha = tabs ? kTabsAlpha : kOneTabAlpha;
            }
        }
    }
    // The count is kept as passed and only the layout falls back: a count of 5 makes one icon at
    // node 11, while GetTabCount still returns 5.
    if (m_tabCount == 2) {
        CreateTabIcons(kTwoTabAnchors, 2, key);
    } else if (m_tabCount == 3) {
        CreateTabIcons(kThreeTabAnchors, 3, key);
    } else {
        CreateTabIcons(kOneTabAnchors, 1, key);
    }
    // 6.
    if (pel::CBone* node = m_model != nullptr ? m_model->GetNode(kShopIconSelectNode) : nullptr) {
        // The model may outlive the bar in the scene's list.
        std::weak_ptr<CShopObj_zakka_menu*> self = m_self;
        // The hook is the only call to DrawTabIcons in this class, so a node without meshes means
        // that the tab icons are not drawn from here.
        if (!node->m_meshes.empty()) {
            node->m_meshes.front()->m_preDrawHook = [self] {
                if (const std::shared_ptr<CShopObj_zakka_menu*> bar = self.lock()) (*bar)->DrawTabIcons();
            };
        }
    }
    // 7.
    if (m_model != nullptr) {
        SLabelDesc title;
        title.model = m_model;
        title.textNodeIndex = kTitleNode;
        title.messageId = desc.titleMessageId;
        CreateLabel(title);
    }
    m_tabMessageIds = desc.tabMessageIds;
    // 8.
    if (GetIconCount() >= 2 && m_model != nullptr) {
        // The test above counts icons that really have a model, not the tabs asked for, so a bar
        // whose icon model failed to load gets no touch areas.
        for (int i = 0; i < 2; ++i) {
            AddTouch(kTouchEventBase + i, m_model->GetNode(static_cast<size_t>(kOtherTabTouchNodes[i])));
        }
        for (int i = 0; i < kMaxTabs; ++i) {
            const SMenuTabIcon& icon = m_icons[static_cast<size_t>(i)];
            // The event follows the tab's slot, not the number of icons made. If tab 1 has no
            // icon, tab 2 still sends 0x41F20004.
            if (icon.model != nullptr) AddTouch(kTouchEventBase + 2 + i, icon.model->GetNode(kIconTouchNode));
        }
    }
    // 9.
    if (m_model != nullptr) {
        SLabelDesc tabName;
        tabName.model = m_model;
        tabName.textNodeIndex = kTabNameNode;
        tabName.messageId = m_tabMessageIds[0];
        CreateLabel(tabName);
        if (pel::CBone* node = m_model->GetNode(static_cast<size_t>(kHiddenNodes[0]))) pel::SetNodeVisible(node, false);
    }
    // The bar starts on tab 0, matching the tab name set below. An owner that starts on another
    // tab has to call SetSelect.
    for (size_t i = 0; i < m_icons.size(); ++i) m_icons[i].SetSelected(i == 0);
    SetItemTextById(m_tabMessageIds[0], kTabNameNode);
}

// The scene may have deleted the bar's model already: it is not read here.
CShopObj_zakka_menu::~CShopObj_zakka_menu()
{
    // The scene's touch group keeps the areas; their tap buttons leave the
    // scene's controls now, since the icons' nodes go with the icons.
    for (const auto& touch : m_touches) {
        // An area can outlive the bar through the touch group's shared pointer, so it must not
        // keep pointing at the bar as its parent.
        touch->SetParent(nullptr);
        if (touch->GetTapButton() != nullptr && m_scene != nullptr) {
            m_scene->GetUIManager().RemoveControl(touch->GetTapButton());
        }
    }
    for (SMenuTabIcon& icon : m_icons) icon.Release();
}

// Fills m_icons by tab slot. A slot whose anchor node is missing stays without a model while later
// slots are still filled, so code that walks the icons has to test the model.
void CShopObj_zakka_menu::CreateTabIcons(const std::array<int, kMaxTabs>& anchors, int count, const std::string& key)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    const std::span<const uint8_t> data = arcs != nullptr ? arcs->FindEntry(kIconModelName) : std::span<const uint8_t>{};
    // Leaving here makes no icon at all. GetIconCount is then 0 and the constructor adds no touch
    // areas.
    if (data.empty() || m_model == nullptr) return;
    for (int i = 0; i < count && i < kMaxTabs; ++i) {
        pel::CBone* anchor = m_model->GetNode(static_cast<size_t>(anchors[static_cast<size_t>(i)]));
        if (anchor == nullptr) continue;
        SMenuTabIcon& icon = m_icons[static_cast<size_t>(i)];
        icon.Create(data, anchor, m_tabU[static_cast<size_t>(i)], 0.0f);
        icon.SetLookParameter("VScale", kIconVScale);
        if (!key.empty()) {
            // Each tab starts with the same shop icon on its normal and selected nodes;
            // SetTabTexture can replace either one per tab later.
            icon.SetNodeTexture(kIconNormalNode, "shop_icon_" + key);
            icon.SetNodeTexture(kIconSelectedNode, "shop_icon_select_" + key);
        }
    }
}

void CShopObj_zakka_menu::AddTouch(int32_t event, pel::CBone* node)
{
    // A missing node just means no area for that event; the other areas are still added.
    if (node == nullptr || m_scene == nullptr) return;
    SObjTouchDesc desc;
    desc.eventId = event;
    desc.touchNode = node;
    auto touch = std::make_shared<CZakkaMenuObjTouch>(m_scene, nullptr, desc);
    touch->SetParent(this);
    // The area is shared: the touch group gets it here, and m_touches keeps it so that the
    // destructor can detach it.
    m_scene->GetTouchMng().Add(touch);
    m_touches.push_back(std::move(touch));
}

int CShopObj_zakka_menu::GetIconCount() const
{
    int n = 0;
    for (const SMenuTabIcon& icon : m_icons) n += icon.model != nullptr ? 1 : 0;
    return n;
}

void CShopObj_zakka_menu::Update(float seconds)
{
    // The state runs first, so an alpha it changes reaches the icons in the same update.
    if (m_state != nullptr) (this->*m_state)(seconds);
    const float alpha = GetAlphaInTree();
    for (SMenuTabIcon& icon : m_icons) {
        if (icon.model == nullptr) continue;
        // Both looks get the alpha, selected or not, so a tab switch during a fade shows the right
        // value at once.
        icon.model->SetNodeAlpha(static_cast<int>(kIconNormalNode), alpha);
        icon.model->SetNodeAlpha(static_cast<int>(kIconSelectedNode), alpha);
    }
}

void CShopObj_zakka_menu::SetSelect(int32_t tab)
{
    // A tab outside 0 to 2 matches no slot: it deselects each icon, leaves the old tab name
    // standing and logs a line.
    for (size_t i = 0; i < m_icons.size(); ++i) m_icons[i].SetSelected(static_cast<int32_t>(i) == tab);
    if (tab >= 0 && tab < kMaxTabs) {
        // The range is kMaxTabs, not m_tabCount, because m_tabMessageIds has three entries
        // whatever the layout.
        SetItemTextById(m_tabMessageIds[static_cast<size_t>(tab)], kTabNameNode);
    } else {
        pel::log::Line(nullptr, "%s", kSetSelectFault);
    }
}

void CShopObj_zakka_menu::SetTabTexture(int32_t tab, const std::string& texture, int32_t look)
{
    if (tab < 0 || tab >= kMaxTabs || look < 0) return;
    // Looks are numbered from 0 but the icon's nodes from 1: look 0 gives node 1 (normal) and look
    // 1 gives node 2 (selected).
    m_icons[static_cast<size_t>(tab)].SetNodeTexture(static_cast<size_t>(look) + 1, texture);
}

void CShopObj_zakka_menu::DrawTabIcons()
{
    pel::CDevice* device = pel::CDevice::GetInstance();
    const pel::CUICamera* camera = pel::currentUICamera;
    // The camera is taken at draw time from the UI pass, so the icons use the same view as the
    // mesh they precede. With no device, context or camera the icons are skipped for this draw.
    if (device == nullptr || device->GetContext() == nullptr || camera == nullptr) return;
    for (SMenuTabIcon& icon : m_icons) icon.Draw(*device->GetContext(), camera->m_viewProjection, camera->m_view);
}

// Takes effect at the next Update; a state that calls this still runs to its own end. Null leaves
// only the alpha pass.
void CShopObj_zakka_menu::SetState(StateFn state) { m_state = state; }
