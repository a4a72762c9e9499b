// The wardrobe's window: the costume rows and the frame with the turning preview.
#include "game/scenes/storage/cobjcoswindow01.h"

#include <numbers>

#include <Eigen/Geometry>

#include "game/scenes/menu/crmenucharacamera.h"
#include "game/scenes/shop/cshopbasescene.h"
#include "game/scenes/storage/costumetable.h"
#include "render/camera/cuicamera.h"
#include "render/device/cdevice.h"
#include "render/model/cbone.h"
#include "render/model/cmeshdraw.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/soundids.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/playerview.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Shows a scrolling costume list next to a frame in which a character wears the entry under the
// cursor. UpdateInput turns the preview and drives the list cursor; a cursor change goes through
// RefreshRows, which fills the rows, copies the entry into m_selected and dresses the matching
// character. The drawing happens later, in a hook on the frame's mesh that reads m_selected and
// m_yaw at that moment. Frame and rows are shared with the scene, so the hook first checks that
// the window still exists.
constexpr float kTurnStep = std::numbers::pi_v<float> / 90.0f;
constexpr float kFrameShift = 0.1f;
constexpr int kRowHiddenNodes[3] = {25, 13, 17};
constexpr int kWholeLabelAlign = -1;

// Makes the model's root a child of the given node, so it moves with that node. If either is
// missing the model stays unhung.
void HangUnder(pel::CUIShopModel* model, pel::CBone* parentNode)
{
    if (model == nullptr || parentNode == nullptr) return;
    if (pel::CBone* root = model->GetNode(0)) pel::geom::AddChildNode(parentNode, root);
}

} // namespace

// --- the frame ---

CObj_cos_charaframe::CObj_cos_charaframe(CRUIBaseScene* scene, const SCosWindowDesc& desc) : CRUIBaseObj(scene)
{
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    // A label finds its node from the model's root: bound before hanging.
    if (m_model != nullptr) m_model->BindPosTxtLabels(LabelMaker(), kWholeLabelAlign);
    HangUnder(m_model, desc.parentNode);
    m_parent = desc.parent;
    // The parent is recorded before this return, so a frame without a model still belongs to its
    // window.
    if (m_model == nullptr) return;
    if (pel::CBone* node = m_model->GetNode(kShiftedNode)) {
        // Added to the translation the model was loaded with; the local matrix must be rebuilt
        // before the shift takes effect.
        node->m_translation.x() += kFrameShift;
        node->UpdateLocalMatrix();
    }
}

// --- a row ---

CObj_cos_window_01_select::CObj_cos_window_01_select(CRUIBaseScene* scene, const SZakkaSelectDesc& desc)
    : CShopObj_zakka_select(scene, desc)
{
    for (int node : kRowHiddenNodes) ShowRowNode(node, false);
    ShowRowNode(kIconNode, true);
    SetVisible(true);
    m_worn = false;
    const SCostumeEntry first{0, 0, 0};
    // Cursor row 0 gives the first row the cursor look for now. The window's constructor calls
    // RefreshRows before it ends, which replaces both entry and look.
    SetRow(&first, 0);
}

void CObj_cos_window_01_select::ShowRowNode(int node, bool shown)
{
    if (m_model == nullptr) return;
    if (pel::CBone* bone = m_model->GetNode(static_cast<size_t>(node))) pel::SetNodeVisible(bone, shown);
}

// cursorRow counts rows on the screen, not entries in the table. The cursor nodes and the plain
// frame node are switched in opposition, and m_worn is cleared first so that a hidden row never
// reports itself as worn.
void CObj_cos_window_01_select::SetRow(const SCostumeEntry* entry, int32_t cursorRow)
{
    // 1.
    const bool cursor = cursorRow == GetRowIndex();
    for (int node : kCursorNodes) ShowRowNode(node, cursor);
    ShowRowNode(kFrameNode, !cursor);
    // 2.
    m_worn = false;
    if (entry != nullptr) {
        // 3.
        SetVisible(true);
        const PlayerView::PlayerCostume player = GetPlayerView()->GetPlayerCostume();
        SetItemTextById(costume::NameMessageOf(*entry, costume::PlayerLook()), kNameNode);
        m_worn = costume::IsWorn(*entry, player.costume, player.colour);
    } else {
        // 4.
        SetVisible(false);
    }
    // 5.
    ShowRowNode(kWornNode, m_worn);
    if (m_model != nullptr) SetNodeTextureByName(kIconTexture, m_model->GetNode(kIconNode));
}

// --- the window ---

CObj_cos_window_01::CObj_cos_window_01(CRUIBaseScene* scene, const SCosWindowDesc& desc)
    : CRUIBaseObj(scene), m_camera(std::make_unique<CRMenuCharaCamera>()),
      m_charas(std::make_unique<CRMenuCharaList>())
{
    // 1.
    if (scene != nullptr) m_model = scene->LoadObjModel({kModelName}, 0, this);
    m_desc = desc;
    // 2.
    m_charaId = costume::PlayerLook().charaId;
    // 3.
    for (int32_t number : costume::Numbers()) m_charas->AddCostumeChara(m_charaId, SMenuCharaPose{}, number);
    // 4.
    HangUnder(m_model, desc.parentNode);
    m_parent = desc.parent;
    // 5.
    m_frame = std::make_shared<CObj_cos_charaframe>(scene, SCosWindowDesc{nullptr, this, 0});
    // The frame's description names no node, so HangUnder leaves its model on its own root; just
    // the object parent ties it to the window.
    if (scene != nullptr) scene->AddObject(m_frame);
    // 6.
    for (int i = 0; i < kRows; ++i) {
        SZakkaSelectDesc row;
        // Row i hangs from node 2 + i, so rows 0 to 7 take nodes 2 to 9 of the window's model.
        row.parentNode = m_model != nullptr ? m_model->GetNode(static_cast<size_t>(kFirstRowNode + i)) : nullptr;
        row.parent = this;
        row.rowIndex = i;
        row.showPrice = true;
        row.jobGrey = false;
        m_rows[static_cast<size_t>(i)] = std::make_shared<CObj_cos_window_01_select>(scene, row);
        if (scene != nullptr) scene->AddObject(m_rows[static_cast<size_t>(i)]);
    }
    // 7.
    m_entries.assign(costume::Table().begin(), costume::Table().end());
    // 8.
    m_sorter = std::make_unique<CRUISortBase>(kRows, 1, static_cast<int>(m_entries.size()));
    m_sorter->Rebuild(0, -1, -1);
    const PlayerView::PlayerCostume player = GetPlayerView()->GetPlayerCostume();
    // The list opens on the costume being worn. The found index is used as a list index directly,
    // which relies on m_entries keeping the table's order.
    if (const std::optional<size_t> worn = costume::FindWorn(player.costume, player.colour)) {
        m_sorter->SelectItem(static_cast<int>(*worn));
    }
    // 9.
    SetScrollBar(kScrollBarNode, m_sorter.get());
    if (m_model != nullptr) m_model->BindPosTxtLabels(LabelMaker(), kWholeLabelAlign);
    // Runs after SelectItem, so the first refresh already shows the worn entry's part of the list
    // and sets m_selected for the preview.
    RefreshRows();
    // 10.
    m_yaw = kStartYaw;
    pel::CUIShopModel* frameModel = m_frame->GetModel();
    pel::CBone* previewNode =
        frameModel != nullptr ? frameModel->GetNode(static_cast<size_t>(CObj_cos_charaframe::kPreviewNode)) : nullptr;
    // Without the node or a first mesh there is nowhere to put the hook: the list works, but no
    // character is drawn.
    if (previewNode != nullptr && !previewNode->m_meshes.empty() && previewNode->m_meshes.front() != nullptr) {
        // The frame's model may outlive the window in the scene's list.
        std::weak_ptr<CObj_cos_window_01*> self = m_self;
        previewNode->m_meshes.front()->m_preDrawHook = [self, previewNode] {
            const std::shared_ptr<CObj_cos_window_01*> window = self.lock();
            // The lock fails once the destructor has reset m_self; the frame is then drawn without
            // a character.
            if (!window) return;
            CObj_cos_window_01& w = **window;
            if (w.m_selected) w.DrawPreview(*w.m_selected, previewNode, kVerticalFactor, w.GetAlphaInTree(), w.m_yaw);
        };
    }
    // 11.
    for (const auto& row : m_rows) row->SetTouchEnable(row->IsVisibleInTree());
}

CObj_cos_window_01::~CObj_cos_window_01()
{
    // Goes first, so that a hook running from here on finds no window instead of reaching for
    // characters that are being cleared.
    m_self.reset();
    m_charas->Clear();
}

CObj_cos_window_01_select* CObj_cos_window_01::GetRow(int row) const
{
    if (row < 0 || row >= kRows) return nullptr;
    return m_rows[static_cast<size_t>(row)].get();
}

void CObj_cos_window_01::Update(float seconds)
{
    m_charas->Update();
    m_charas->Step(seconds);
}

void CObj_cos_window_01::SetTouchEnable(bool enable)
{
    for (const auto& row : m_rows) row->SetTouchEnable(enable && row->IsVisibleInTree());
}

void CObj_cos_window_01::UpdateInput()
{
    // 1.
    if (const pel::CControllerOld* pad = pel::GetFirstPad()) {
        const float stick = pad->GetAxis(2);
        // One step is pi / 90, or 2 degrees, per call and not per second, so a half turn takes 90
        // calls. Stick and key add up: both to the right give 4 degrees, opposite ones cancel out.
        // Stick values from -0.4 to 0.4 do nothing.
        if (stick > kStickThreshold) m_yaw += kTurnStep;
        if (stick < -kStickThreshold) m_yaw -= kTurnStep;
        if (pad->IsKeyHold(kKeyRight)) m_yaw += kTurnStep;
        if (pad->IsKeyHold(kKeyLeft)) m_yaw -= kTurnStep;
    }
    // 2.
    if (!m_sorter || m_scene == nullptr) return;
    m_scene->UpdateListCursor(m_sorter.get(), m_options, [this](int, int, int) { OnCursorMoved(); });
}

void CObj_cos_window_01::SetCursorRow(int32_t row)
{
    if (!m_sorter) return;
    const int top = m_sorter->GetFirstRow() * m_sorter->GetColumns();
    // The row is relative to the scroll position: top 5 and row 3 mean entry 8, which is refused
    // if the list has only 8 entries.
    const int at = top + row;
    // A tap may name a row the list does not show.
    if (row < 0 || row >= kRows || at >= static_cast<int>(m_entries.size())) return;
    m_sorter->SetCursorSlot(row);
    // Unlike OnCursorMoved, this path refreshes without playing the cursor sound.
    RefreshRows();
}

void CObj_cos_window_01::RefreshRows()
{
    // 1.
    if (!m_sorter) return;
    const int cursor = m_sorter->GetCursor().first;
    const int top = m_sorter->GetFirstRow() * m_sorter->GetColumns();
    // 2.
    for (int j = 0; j < kRows; ++j) {
        CObj_cos_window_01_select& row = *m_rows[static_cast<size_t>(j)];
        const int i = top + j;
        if (i < 0 || i >= static_cast<int>(m_entries.size())) {
            // Rows past the end of the list are hidden: with 10 entries and top 4, rows 0 to 5
            // show entries 4 to 9 and the last two disappear.
            row.SetRow(nullptr, cursor);
            continue;
        }
        const SCostumeEntry& entry = m_entries[static_cast<size_t>(i)];
        row.SetRow(&entry, cursor);
        if (j != cursor) continue;
        // A copy, read by the draw hook. If the cursor row has no entry, the earlier selection
        // stays.
        m_selected = entry;
        // Characters are looked up by costume number alone, so entries with the same number share
        // one and it has to be dressed again for each. The cast gives null for a missing character
        // as well as for one of another type.
        auto* chara = dynamic_cast<CRMenuCostumeChara*>(m_charas->FindCostumeChara(m_charaId, entry.costume));
        if (chara != nullptr) chara->ApplyEntry(m_charaId, entry);
    }
}

// With the list emptied, RefreshRows has no character to dress and DrawPreview returns early,
// while the rows go on working.
void CObj_cos_window_01::ReleasePreviews() { m_charas->Clear(); }

void CObj_cos_window_01::OnCursorMoved()
{
    RefreshRows();
    MenuSePlay(SE_CURSOR_MOVE);
}

void CObj_cos_window_01::DrawPreview(const SCostumeEntry& entry, pel::CBone* frameNode, float verticalFactor,
                                     float alpha, float yaw)
{
    // 1.
    if (frameNode == nullptr || !pel::IsNodeVisible(frameNode, true)) return;
    CRMenuChara* chara = m_charas->FindCostumeChara(m_charaId, entry.costume);
    if (chara == nullptr) return;
    // 2.
    pel::CContext* context = pel::HasDevice() ? pel::GetDevice()->GetContext() : nullptr;
    if (context != nullptr && context->m_depthView && context->GetContext() != nullptr) {
        // Clears depth and stencil but no colour, so that what was drawn earlier stays visible and
        // cannot hide the character by its depth.
        context->GetContext()->ClearDepthStencilView(context->m_depthView,
                                                     pel::gfx::kClearDepth | pel::gfx::kClearStencil, 1.0f, 0);
    }
    // 3.
    chara->SetAlpha(alpha);
    // 4.
    pel::CUICamera* const previous = pel::currentUICamera;
    // The current camera is global. It is put back after the draw, so no return may be added in
    // between.
    pel::currentUICamera = m_camera.get();
    // 6.
    const CShopBaseScene::PreviewTransform offset = CShopBaseScene::GetPreviewTransform(m_charaId);
    const Eigen::Matrix4f& node = frameNode->m_world;
    // The character is placed by shifting the camera's offsets, not by moving its matrix. With
    // width 1000, offset.x 0.1 and node x 0.05 the result is 1000 * 0.05 * 1.8 = 90.
    m_camera->m_offsetX = static_cast<float>(m_camera->m_width) * (offset.x - node(0, 3)) * kHorizontalFactor;
    m_camera->m_offsetY = (node(1, 3) + offset.y) * static_cast<float>(m_camera->m_height) * verticalFactor;
    m_camera->Update();
    // 5 and 7: the turn about the vertical axis inside the frame node's
    // axes, scaled, at the camera's origin.
    Eigen::Matrix4f world = Eigen::Matrix4f::Identity();
    const Eigen::Matrix3f turn = Eigen::AngleAxisf(yaw, Eigen::Vector3f::UnitY()).toRotationMatrix();
    // Only the node's 3x3 part is used; its position is already in the camera offsets and would
    // otherwise count twice.
    world.topLeftCorner<3, 3>() = node.topLeftCorner<3, 3>() * kPreviewScale * turn;
    chara->SetWorld(world);
    chara->Draw();
    // 8.
    pel::currentUICamera = previous;
}
