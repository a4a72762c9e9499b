// The minigame menus' windows: the goods menu and list, select rows, details and overlay colour.
#include "game/minigame/mgmenuwindows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "game/scenes/shop/shoppanelinput.h"
#include "game/scenes/shopkit/shopwindowclips.h"
#include "game/talk/cmessage.h"
#include "geom/mathkit.h"
#include "render/model/cbone.h"
#include "render/model/cmeshdraw.h"
#include "storage/playdata/cplaydata.h"
#include "sys/sound/soundids.h"
#include "ui/cuibutton.h"
#include "ui/crmenudata.h"
#include "ui/crshopsortdata.h"
#include "ui/cruisortbase.h"
#include "ui/cuimanager.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/minigameview.h"
#include "ui/scene/cruibasescene.h"
#include "ui/scene/cshopobjzakkabtn.h"

namespace {

// Implements the minigame menus' windows: a title bar, a frame with its goods rows, an animal
// detail, a yes and no window and a medal counter. The frame builds its rows, and a caller then
// feeds them through Refresh, which sets the visibility, the highlight, the price colour and the
// new mark. The yes and no window is a step machine started by Show, advanced by Update and read
// through its result flags. The small helpers at the top accept missing models, nodes and rows, so
// most windows can run without them.
constexpr int32_t kMgEmptyMessage = 28000001;
constexpr pel::UIColor kMgWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr pel::UIColor kMgGrey{0.5f, 0.5f, 0.5f, 1.0f};
constexpr pel::UIColor kMgRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr float kMgPulseStep = 0.05f;
constexpr unsigned kMgSineEase = 13;
constexpr float kMgClipSpeed = 2.0f;
constexpr float kMgClipDone = 0.99f;
constexpr int32_t kMgSettleFrames = 5;
constexpr float kMgOverlayRate = 0.2f;
constexpr float kMgOverlaySnap = 0.01f;
constexpr int32_t kMgYesCaption = 15000493;
constexpr int32_t kMgNoCaption = 15000488;
constexpr int32_t kMgDefaultConfirmTitle = 15000893;
constexpr int32_t kMgDetailCaption = 30000114;
// Word 24 of an animal-type row: 0 the "33" picture, 1..32 their own.
// The icon suffix by a goods row's icon word: "33" for 0, then "01".."32".
constexpr const char* kBarnPetIconSuffixes[] = {"33", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10",
                                                "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21",
                                                "22", "23", "24", "25", "26", "27", "28", "29", "30", "31", "32"};

void MgShowNode(pel::CUIShopModel* model, int node, bool shown)
{
    if (model == nullptr) return;
    if (pel::CBone* bone = model->GetNode(static_cast<size_t>(node))) pel::SetNodeVisible(bone, shown);
}

bool MgNodeShown(pel::CUIShopModel* model, int node)
{
    if (model == nullptr) return false;
    const pel::CBone* bone = model->GetNode(static_cast<size_t>(node));
    // A missing model or node counts as hidden.
    return bone != nullptr && pel::IsNodeVisible(bone, false);
}

// A missing row reads as 0, which callers cannot tell from a real 0, so they test the row where
// that matters.
int32_t MgWord(const CRShopSortData* row, int word)
{
    const ShopParamRow* r = row != nullptr ? row->GetRow() : nullptr;
    return r != nullptr ? r->Word(word) : 0;
}

int32_t MgMedals() { return GetMinigameView()->GetHorseRaceMedals(); }

} // namespace

// Uses the game's number format when the message system is there and gives a text; otherwise it
// falls back to plain digits, so the result is not empty.
std::u16string MgFormatNumber(int32_t value)
{
    if (CMessage* message = CMessage::GetInstance()) {
        std::u16string text = message->Format(CMgObj_zakka_select::kPriceFormat, value);
        if (!text.empty()) return text;
    }
    const std::string digits = std::to_string(value);
    // Widening character by character works because the text holds only ASCII digits and perhaps a
    // minus sign.
    return std::u16string(digits.begin(), digits.end());
}

void MgOverlayColour::Step()
{
    if (!moving) return;
    // All four channels must be within the limit before the fade ends; one slow channel keeps the
    // others moving.
    bool near = true;
    for (size_t i = 0; i < 4; ++i) {
        colour[i] += (target[i] - colour[i]) * kMgOverlayRate;
        if (std::fabs(target[i] - colour[i]) > kMgOverlaySnap) near = false;
    }
    if (!near) return;
    // The snap matters because the steps alone only approach the target. With it a faded alpha
    // becomes exactly 0, which the medal panels' Draw tests for.
    colour = target;
    moving = false;
}

// Title bar.

const char* CMgObj_zakka_menu::IconForGameCode(int32_t gameCode)
{
    // Codes below 3, negative ones included, give the first icon, 3 to 9 the second, and 10 and
    // above the third.
    if (gameCode < 3) return "shop_icon_select_chickenbattle";
    if (gameCode <= 9) return "shop_icon_select_frisbee";
    return "shop_icon_select_horserace";
}

CMgObj_zakka_menu::CMgObj_zakka_menu(CRUIBaseScene* scene, const SMgZakkaMenuDesc& desc) : CRUIBaseObj(scene)
{
    // The titles are stored first because the label binding below and SetTab both read them.
    m_tabTitles = desc.tabTitles;
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    for (int node : {0, 22, 23, 28}) MgShowNode(m_model, node, false);
    m_icon = IconForGameCode(desc.gameCode);
    SetItemTexture(m_icon, kIconNode);
    if (m_model != nullptr) {
        pel::CBone* base = m_model->GetNode(11);
        pel::CBone* plain = m_model->GetNode(29);
        pel::CBone* icon = m_model->GetNode(kIconNode);
        // The mesh switch needs all three nodes; if one is missing, the model is left as it was
        // loaded.
        if (base != nullptr && plain != nullptr && icon != nullptr) {
            m_model->AddNodeRepMesh(base, plain, icon);
            m_model->SetNodeRepMeshDisp(base, plain, false);
            m_model->SetNodeRepMeshDisp(base, icon, true);
        }
        // The icon strip: two parameters at 0.3, two at the icon's offset.
        for (auto& params : m_model->m_materialParams) {
            if (float* p = params[pel::CUIShopModel::kUScale]) *p = 0.3f;
            if (float* p = params[pel::CUIShopModel::kVScale]) *p = 0.3f;
            if (float* p = params[pel::CUIShopModel::kUTrans]) *p = desc.iconOffset;
            if (float* p = params[pel::CUIShopModel::kVTrans]) *p = desc.iconOffset;
            // Only the first material is changed; the loop form merely covers an empty list.
            break;
        }
        const pel::UITextLabelBinding labels[] = {{kTitleNode, -1, desc.titleMessage}, {kTabNode, -1, m_tabTitles[0]}};
        m_model->BindTextLabels(LabelMaker(), labels, 2);
    }
    SetItemTextById(desc.titleMessage, kTitleNode);
    SetItemTextById(m_tabTitles[0], kTabNode);
    MgShowNode(m_model, 16, false);
}

void CMgObj_zakka_menu::SetTab(int32_t index)
{
    // An index outside 0 to 2 is ignored and the current tab stays.
    if (index < 0 || index > 2) return;
    m_tab = index;
    SetItemTextById(m_tabTitles[static_cast<size_t>(index)], kTabNode);
}

// List row.

void CMgObj_zakka_select::CZakkaSelectObjTouch::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    if (m_scene != nullptr) m_scene->OnTouchEvent(event, 0);
}

CMgObj_zakka_select::CMgObj_zakka_select(CRUIBaseScene* scene, pel::CBone* parentNode, CRUIBaseObj* owner,
                                         int32_t rowIndex, const CRShopSortData* row, Mode mode)
    : CRUIShopObj(scene)
{
    m_rowIndex = rowIndex;
    m_mode = mode;
    m_parent = owner;
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    if (m_model != nullptr) {
        const pel::UITextLabelBinding labels[] = {{kNameNode, -1, kMgEmptyMessage}, {kPriceNode, -1, kMgEmptyMessage}};
        m_model->BindTextLabels(LabelMaker(), labels, 2);
        if (parentNode != nullptr) {
            // Hanging the row's root under the frame's node makes the row follow the frame.
            if (pel::CBone* root = m_model->GetNode(0)) pel::geom::AddChildNode(parentNode, root);
        }
    }
    ShowNode(kNewNode, false);
    if (mode != Mode::Price) ShowNode(kPriceNode, false);
    // Each row gets its own event number, the base plus its index, and the handler forwards that
    // number, so the scene can tell the rows apart.
    m_touch = shopwindow::AddRowTouch<CZakkaSelectObjTouch>(scene, this, m_model, kTouchNode,
                                                            kTouchEventBase + m_rowIndex);
    m_row = row;
    // An empty slot starts hidden, and only row 0 starts highlighted, provided that it has data.
    SetVisible(row != nullptr);
    const bool highlighted = row != nullptr && rowIndex == 0;
    for (int node : kHighlightNodes) ShowNode(node, highlighted);
    ShowNode(kPlainNode, !highlighted);
}

CMgObj_zakka_select::~CMgObj_zakka_select()
{
    if (m_touch == nullptr) return;
    // The touch object was made with this row as its owner, so the link is cut before the row goes
    // away. Its tap button is then taken out of the UI manager, which would otherwise keep a
    // control for a row that no longer exists.
    m_touch->SetParent(nullptr);
    if (m_touch->GetTapButton() != nullptr && m_scene != nullptr) {
        m_scene->GetUIManager().RemoveControl(m_touch->GetTapButton());
    }
}

void CMgObj_zakka_select::ShowNode(int node, bool shown) { MgShowNode(m_model, node, shown); }

void CMgObj_zakka_select::SetTouchEnable(bool enable)
{
    // A hidden row sends nothing.
    if (m_touch != nullptr) m_touch->SetTouchEnable(enable && m_row != nullptr && IsVisibleInTree());
}

// Shows another goods row in this slot. The cursor slot is a position within the window, compared
// with the row's own index, not a position in the whole list.
void CMgObj_zakka_select::Refresh(const CRShopSortData* row, int32_t cursorSlot, const AnimalSelectEntry* entry)
{
    // Has to be set before the calls below: the touch test and the new mark both read m_row, not
    // the parameter.
    m_row = row;
    if (row == nullptr) {
        SetVisible(false);
        SetTouchEnable(false);
        return;
    }
    SetVisible(true);
    // Runs before SetItem, which reads the flags again, so a mark cleared here is already gone in
    // this refresh.
    ClearNewMark();
    const bool highlighted = cursorSlot == m_rowIndex;
    for (int node : kHighlightNodes) ShowNode(node, highlighted);
    ShowNode(kPlainNode, !highlighted);
    SetItem(row, entry);
}

// Builds the price colour in layers: white, then the label's own layout colour, then red if the
// medals do not cover the price, and finally half brightness if sold out. With 40 medals, a price
// of 50 and a sold-out row, red becomes 0.5, 0, 0. Having exactly the price is enough to avoid
// red.
void CMgObj_zakka_select::SetPriceLabel(const CRShopSortData* row, int node, int32_t medals)
{
    const int32_t price = MgWord(row, ShopParamRow::kPrice);
    pel::UIColor colour = kMgWhite;
    if (m_model != nullptr) {
        // The label's own colour from its layout node, when it has one.
        const auto& labels = GetLabels();
        for (size_t i = 0; i < labels.size(); ++i) {
            // Label 1 is the price because the constructor binds it second; reordering that table
            // would pick up the name's colour.
            if (i == 1) {
                const pel::Color4f c = GetLabelModelColor(i);
                colour = {c.r, c.g, c.b, c.a};
            }
        }
    }
    if (medals < price) colour = kMgRed;
    if (row != nullptr && row->IsSoldOut()) {
        // Only the colour channels are halved; the alpha stays.
        colour.r *= 0.5f;
        colour.g *= 0.5f;
        colour.b *= 0.5f;
    }
    m_priceColour = colour;
    SetItemText(MgFormatNumber(price), node, &colour);
}

void CMgObj_zakka_select::SetItem(const CRShopSortData* row, const AnimalSelectEntry* entry)
{
    pel::UIColor colour = kMgWhite;
    if (m_mode == Mode::Price) {
        SetPriceLabel(row, kPriceNode, MgMedals());
        // In price mode a sold-out row ends up grey in the name, the price and the model,
        // replacing the darkened colour that SetPriceLabel has just set.
        if (row != nullptr && row->IsSoldOut()) {
            colour = kMgGrey;
            m_priceColour = kMgGrey;
            SetControlColorAt(NodeOf(kPriceNode), kMgGrey);
        }
        UpdateNewMark();
    } else if (m_mode == Mode::Refuse && entry != nullptr && entry->kind == AnimalSelectEntry::Kind::Pet &&
               entry->status > 4) {
        // Only pets with a status of 5 or more are greyed in this mode; at status 4 the row stays
        // white.
        colour = kMgGrey;
        SetControlColorAt(NodeOf(kPriceNode), kMgGrey);
    }
    m_rowColour = colour;
    if (m_model != nullptr) {
        // The colour goes into every material, so a greyed row is tinted as a whole. It is written
        // for white too, which undoes the grey left by the previous item.
        for (size_t m = 0; m < m_model->m_materialParams.size(); ++m) {
            const int params[4] = {pel::CUIShopModel::kBaseR, pel::CUIShopModel::kBaseG, pel::CUIShopModel::kBaseB,
                                   pel::CUIShopModel::kBaseAlpha};
            const float values[4] = {colour.r, colour.g, colour.b, colour.a};
            for (size_t i = 0; i < 4; ++i) {
                if (float* p = m_model->m_materialParams[m][static_cast<size_t>(params[i])]) *p = values[i];
            }
        }
    }
    SetControlColorAt(NodeOf(kNameNode), colour);
    // Without an entry the name text and the face keep their previous contents; only the colours
    // above have changed.
    if (entry == nullptr) return;
    SetItemText(entry->name, kNameNode, &colour);
    m_face = entry->faceIcon;
    // An entry without a face icon falls back to the name in the goods row as its texture name.
    if (m_face.empty() && row != nullptr && row->GetRow() != nullptr) m_face = row->GetRow()->name;
    SetItemTexture(m_face, kFaceNode);
}

void CMgObj_zakka_select::RecordCursorItem(const CRShopSortData* row)
{
    // -1 stands for no item and makes ClearNewMark do nothing.
    m_cursorItem = row != nullptr && row->GetRow() != nullptr ? row->GetRow()->Word(0) : -1;
}

void CMgObj_zakka_select::ClearNewMark()
{
    // Clears the flag of the item last recorded under the cursor, which need not be the item this
    // row shows.
    if (m_cursorItem < 0) return;
    if (CPlaydata* playdata = GetPlaydata()) playdata->SetFlag(kNewMarkFlags, m_cursorItem, false);
}

void CMgObj_zakka_select::UpdateNewMark()
{
    const int32_t item = MgWord(m_row, 0);
    CPlaydata* playdata = GetPlaydata();
    // The row is tested as well as the number, because a missing row reads as item 0 and would
    // otherwise show that item's mark.
    ShowNode(kNewNode, m_row != nullptr && item >= 0 && playdata != nullptr && playdata->TestFlag(kNewMarkFlags, item));
}

void CMgObj_zakka_select::UpdateHighlight()
{
    // A hidden row keeps its pulse where it was and carries on from there when shown again.
    if (!IsVisibleInTree()) return;
    switch (m_pulsePhase) {
    case 0:
        m_pulse = 0.0f;
        m_pulsePhase = 1;
        break;
    case 1:
        // The pulse rises by 0.05 a frame and falls at the same rate, so each direction takes
        // about 20 frames, with one more frame in phase 0 between cycles.
        m_pulse += kMgPulseStep;
        if (m_pulse >= 1.0f) {
            m_pulse = 1.0f;
            m_pulsePhase = 2;
        }
        break;
    default:
        m_pulse -= kMgPulseStep;
        if (m_pulse <= 0.0f) {
            m_pulse = 0.0f;
            m_pulsePhase = 0;
        }
        break;
    }
    // Checked after the phases, so the pulse goes on even when the model has no highlight material
    // to write to.
    if (m_model == nullptr || kHighlightMaterial >= m_model->m_materialParams.size()) return;
    if (float* p = m_model->m_materialParams[kHighlightMaterial][pel::CUIShopModel::kAddR]) {
        *p = 1.0f - ::EaseValue(kMgSineEase, m_pulse);
    }
}

// List frame.

CMgObj_zakka_window_01::CMgObj_zakka_window_01(CRUIBaseScene* scene, const std::array<const CRShopSortData*, kRows>& rows,
                                               pel::CBone* parentNode, CMgObj_zakka_select::Mode mode)
    : CRUIBaseObj(scene)
{
    // Without a scene no rows are made, and GetRow then returns null for every index.
    if (scene == nullptr) return;
    m_model = scene->LoadObjModel({kModelName}, 0, this);
    for (int i = 0; i < kRows; ++i) {
        pel::CBone* node = m_model != nullptr ? m_model->GetNode(static_cast<size_t>(kFirstRowNode + i)) : nullptr;
        // The row is created even when the frame's model or node is missing; it then has no parent
        // node to hang from.
        auto row = std::make_shared<CMgObj_zakka_select>(scene, node, this, i, rows[static_cast<size_t>(i)], mode);
        m_rows[static_cast<size_t>(i)] = row;
        scene->AddObject(row);
    }
    if (m_model == nullptr) return;
    if (pel::CBone* root = m_model->GetNode(0); root != nullptr && parentNode != nullptr) {
        pel::geom::AddChildNode(parentNode, root);
    }
    SetScrollBar(kScrollNode, scene->GetSort());
    MgShowNode(m_model, 12, false);
}

CMgObj_zakka_select* CMgObj_zakka_window_01::GetRow(int index) const
{
    return index >= 0 && index < kRows ? m_rows[static_cast<size_t>(index)].get() : nullptr;
}

void CMgObj_zakka_window_01::SetTouchEnable(bool enable)
{
    for (auto& row : m_rows) {
        // The row adds its own test for data, so an empty slot stays untouchable even when the
        // frame is enabled.
        if (row) row->SetTouchEnable(enable && row->IsVisibleInTree());
    }
}

// Animal detail.

CMgObj_chicken_window_01::CMgObj_chicken_window_01(CRUIBaseScene* scene, const CRShopSortData* row,
                                                   std::function<void(pel::CBone*)> drawHook)
    : CRUIShopObj(scene), m_drawHook(std::move(drawHook))
{
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    const int32_t nameMessage = row != nullptr ? MgWord(row, ShopParamRow::kNameMessage) : kMgEmptyMessage;
    if (m_model != nullptr) {
        const pel::UITextLabelBinding labels[] = {{13, -1, kMgEmptyMessage}, {kNameNode, -1, nameMessage}};
        m_model->BindTextLabels(LabelMaker(), labels, 2);
        pel::CBone* preview = m_model->GetNode(kPreviewNode);
        if (preview != nullptr && !preview->m_meshes.empty()) {
            // The hook captures this and the raw node, so it must not run after this window is
            // gone. The callback is tested at each draw because it may be empty.
            preview->m_meshes.front()->m_preDrawHook = [this, preview] {
                if (m_drawHook) m_drawHook(preview);
            };
        }
    }
    MgShowNode(m_model, 10, false);
    SetItemText(u"", kNameNode);
    SetItemTextById(kMgDetailCaption, 13);
    MgShowNode(m_model, kPreviewNode, row != nullptr);
}

void CMgObj_chicken_window_01::SetEntry(const CRShopSortData* /*row*/, const AnimalSelectEntry* entry)
{
    // A null entry leaves the last animal on show.
    if (entry == nullptr) return;
    SetItemText(entry->name, kNameNode);
    MgShowNode(m_model, kPreviewNode, true);
    // Values outside 0 to kHearts are clamped. With 2 hearts, slots 0 and 1 get the 02 icon and
    // the later slots the 01 icon.
    const int n = std::clamp(entry->hearts, 0, kHearts);
    for (int i = 0; i < kHearts; ++i) {
        m_hearts[static_cast<size_t>(i)] = i < n ? "ranch_love_icon_02" : "ranch_love_icon_01";
        SetItemTexture(m_hearts[static_cast<size_t>(i)], kFirstHeartNode + i);
    }
    MgShowNode(m_model, kAwardNode, entry->award);
}

bool CMgObj_chicken_window_01::IsAwardShown() const { return MgNodeShown(m_model, kAwardNode); }

// Yes/no window.

std::string CMgObj_zakka_window_06::IconForWord(int32_t word)
{
    // The table has 33 entries, so words 0 to 32 are valid: 0 gives the suffix 33 and 5 gives 05.
    // Anything else returns an empty name, which SetItem takes as a reason to keep the old
    // texture.
    if (word < 0 || static_cast<size_t>(word) >= std::size(kBarnPetIconSuffixes)) return {};
    return std::string("barnpet_animal_") + kBarnPetIconSuffixes[static_cast<size_t>(word)];
}

CMgObj_zakka_window_06::CMgObj_zakka_window_06(CRUIBaseScene* scene, const SMgZakkaWindow06Desc& desc)
    : CRUIShopObj(scene)
{
    m_defaultChoice = desc.defaultChoice;
    // The initial choice is what Show highlights, while the default choice is used later, when
    // Update settles the starting answer.
    m_initialChoice = desc.initialChoice;
    m_choice = desc.initialChoice;
    m_remember = desc.rememberChoice;
    m_cancelAllowed = desc.cancelAllowed;
    m_decideAllowed = desc.decideAllowed;
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    // The empty message stands for a caller without a title of its own.
    const int32_t title = desc.titleMessage == kMgEmptyMessage ? kMgDefaultConfirmTitle : desc.titleMessage;
    if (m_model != nullptr) {
        const pel::UITextLabelBinding labels[] = {{kTitleNode, -1, title}, {kNameNode, -1, kMgEmptyMessage}};
        m_model->BindTextLabels(LabelMaker(), labels, 2);
        shopwindow::SetWindowClips(m_model, kModelName, true, kMgClipSpeed);
    }
    SetItemTextById(title, kTitleNode);
    const int32_t captions[2] = {kMgYesCaption, kMgNoCaption};
    for (int i = 0; i < 2 && scene != nullptr; ++i) {
        m_buttons[static_cast<size_t>(i)] = shopwindow::AddButton(scene, m_model, kButtonNodes[i], i, captions[i]);
    }
    SetItem(desc.row, nullptr);
}

void CMgObj_zakka_window_06::SetItem(const CRShopSortData* row, const std::u16string* name)
{
    // A null row reads as word 0 and so selects the icon with suffix 33.
    m_icon = IconForWord(MgWord(row, ShopParamRow::kPreview));
    if (!m_icon.empty()) SetItemTexture(m_icon, kIconNode);
    if (m_model != nullptr) {
        if (pel::CBone* node = m_model->GetNode(kIconNode)) {
            // Scale and position are assigned, not accumulated, so repeated calls give the same
            // placement.
            node->m_scale = Eigen::Vector3f(0.75f, 1.5f, 1.0f);
            node->m_translation = Eigen::Vector3f(0.0f, -0.125f, 0.0f);
        }
    }
    // The given name wins over the row's. With neither, the previous text stays.
    if (name != nullptr) {
        SetItemText(*name, kNameNode);
    } else if (row != nullptr) {
        SetItemTextById(MgWord(row, ShopParamRow::kNameMessage), kNameNode);
    }
}

void CMgObj_zakka_window_06::SetVisible(bool visible)
{
    CRUIBaseObj::SetVisible(visible);
    for (auto& button : m_buttons) {
        if (button) button->SetVisible(visible);
    }
}

void CMgObj_zakka_window_06::SetTouchEnable(bool enable)
{
    for (auto& button : m_buttons) {
        if (button) button->SetTouchEnable(enable && button->IsVisibleInTree());
    }
}

void CMgObj_zakka_window_06::Highlight()
{
    for (int i = 0; i < 2; ++i) {
        if (m_buttons[static_cast<size_t>(i)]) m_buttons[static_cast<size_t>(i)]->RequestShow(i == m_choice);
    }
}

void CMgObj_zakka_window_06::Show(const CRShopSortData* /*row*/)
{
    shopwindow::PlayAppear(m_model, shoppanel::kShadeAlpha);
    // The remembered answer is not cleared here, so it survives from one showing to the next.
    m_choice = m_initialChoice;
    Highlight();
    MenuSePlay(SE_WINDOW_OPEN);
    for (auto& button : m_buttons) {
        if (button) button->ResetWork();
    }
    m_step = 0;
    m_frames = 0;
    m_yes = false;
    m_done = false;
    m_inputSeen = false;
}

bool CMgObj_zakka_window_06::IsOpenDone() { return GetAnimationRate(shopwindow::kAppear) > kMgClipDone; }

void CMgObj_zakka_window_06::OnOpenDone()
{
    if (m_model != nullptr) m_model->SetClipActive(shopwindow::kAppear, false);
    SetTouchEnable(true);
}

void CMgObj_zakka_window_06::Close()
{
    shopwindow::PlayLeave(m_model);
    MenuSePlay(SE_WINDOW_OPEN);
    SetTouchEnable(false);
}

bool CMgObj_zakka_window_06::IsCloseDone() { return GetAnimationRate(shopwindow::kLeave) > kMgClipDone; }

void CMgObj_zakka_window_06::OnCloseDone()
{
    shopwindow::ResetClips(m_model);
    // The result flags are kept, so the answer can still be read after the window has left; Show
    // clears them.
    m_step = 0;
    m_frames = 0;
}

void CMgObj_zakka_window_06::Decide()
{
    // Only yes makes a sound here; no finishes silently and leaves the false set by Show or Reset.
    // The window is not closed by this call.
    if (m_choice == 0) {
        m_yes = true;
        MenuSePlay(SE_DECIDE);
    }
    m_done = true;
    m_step = kStepDone;
}

// Unlike a flip on the pad, a choice set here is not stored as the remembered answer.
void CMgObj_zakka_window_06::SetChoice(int32_t choice)
{
    if (choice != m_choice) MenuSePlay(SE_CURSOR_MOVE);
    m_choice = choice;
    Highlight();
}

// Takes the window back to reading input without reopening it; the settling frames and the default
// are skipped, so the current choice stays.
void CMgObj_zakka_window_06::Reset()
{
    m_yes = false;
    m_done = false;
    m_step = kStepInput;
}

void CMgObj_zakka_window_06::Update(float /*seconds*/)
{
    switch (m_step) {
    case kStepAppear:
        if (IsOpenDone()) {
            m_frames = 0;
            m_step = kStepSettle;
        }
        break;
    case kStepSettle:
        // Input counts from the seventh frame after the window stood.
        if (m_frames > kMgSettleFrames) m_step = kStepDefault;
        ++m_frames;
        break;
    case kStepDefault:
        // A remembered answer outranks the default. With 2 remembered and a default of 1, the
        // result is choice 1, which is no; with nothing remembered, the same default gives choice
        // 0, which is yes.
        m_choice = (m_remembered == 1 || (m_remembered == 0 && m_defaultChoice == 1)) ? 0 : 1;
        m_step = kStepInput;
        break;
    case kStepInput: {
        const pel::CControllerOld* pad = shoppanel::Pad();
        const uint32_t pressed = pad != nullptr ? pad->GetPressed() : 0;
        if (shoppanel::FlipPressed(pad, pressed)) {
            m_choice = m_choice == 0 ? 1 : 0;
            MenuSePlay(SE_CURSOR_MOVE);
            Highlight();
            // Stored as 1 for yes and 2 for no, so that 0 can mean nothing remembered yet.
            if (m_remember) m_remembered = m_choice == 0 ? 1 : 2;
        }
        m_inputSeen = true;
        // Decide is tested before cancel and after the flip, so it applies to the new choice. When
        // decide is not allowed, a cancel in the same frame still counts.
        if ((pressed & pel::kPadDecide) != 0 && m_decideAllowed) {
            Decide();
        } else if ((pressed & pel::kPadCancel) != 0 && m_cancelAllowed) {
            m_step = kStepCancel;
        }
        break;
    }
    case kStepCancel:
        MenuSePlay(SE_CANCEL);
        // Cancel closes the window itself, and m_done follows only when the leave clip has ended,
        // with m_yes still false.
        Close();
        m_step = kStepLeave;
        break;
    case kStepLeave:
        if (IsCloseDone()) {
            m_done = true;
            m_step = kStepDone;
        }
        break;
    default:
        break;
    }
    m_overlay.Step();
}

// Medal counter.

CMedal::CMedal(CRUIBaseScene* scene, pel::CBone* parentNode) : CRUIBaseObj(scene)
{
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    // Without a model there is nothing to label or attach.
    if (m_model == nullptr) return;
    const pel::UITextLabelBinding label{kValueNode, -1, kMgEmptyMessage};
    m_model->BindTextLabels(LabelMaker(), &label, 1);
    if (pel::CBone* root = m_model->GetNode(0); root != nullptr && parentNode != nullptr) {
        pel::geom::AddChildNode(parentNode, root);
    }
}

// Reads the medals anew on each update, so the counter follows an exchange without being told
// about it.
void CMedal::Update(float /*seconds*/) { SetValue(MgMedals()); }

void CMedal::SetValue(int32_t medals) { SetItemText(MgFormatNumber(medals), kValueNode); }
