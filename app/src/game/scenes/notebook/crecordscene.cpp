// The record player scene: the record panels, the list window and the top menu.
#include "game/scenes/notebook/crecordscene.h"

#include <new>

#include "game/chara/ccharamng.h"
#include "game/chara/services/mapqueries.h"
#include "game/field/ctaskmaingame.h"
#include "render/model/cbone.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/string/messagetext.h"
#include "sys/task/ctaskmng.h"
#include "ui/cuishopmodel.h"
#include "ui/gamestate/fieldview.h"
#include "ui/gamestate/houseview.h"

namespace {

constexpr int kWindowLabelItem = 6;
constexpr int kNotSetItem = 4;
constexpr int kSetItem = 5;
constexpr int kGlyphItem = 10;
constexpr int kStopGlyph = 2;
constexpr int kStopItem = 11;
constexpr int kScrollItem = 19;
constexpr int kFirstPanelKey = 12;
constexpr int kPanelLabelItem = 8;
constexpr int kPanelTapItem = 12;
constexpr float kOpenWait = 0.15f;
// BuildEntries copies these over the default options in the header, so they are what the list
// cursor runs with once the entries exist.
constexpr ListCursorOptions kBuiltOptions{false, true, true, true, true, false, true, false, true, false, false};
constexpr pel::UIColor kOwnedColour{1.0f, 1.0f, 1.0f, 1.0f};
constexpr pel::UIColor kDimColour{0.5f, 0.5f, 0.5f, 1.0f};

// A missing pad reads as no buttons pressed, so callers can test bits without a null check of
// their own.
uint32_t Pressed(const pel::CControllerOld* input) { return input != nullptr ? input->GetPressed() : 0; }

// Builds the descriptor that each panel passes to its base class. The label begins with the
// placeholder title and keeps it until SetEntry writes a record's own.
SObjTouchDesc PanelDesc()
{
    SWindowObjLabel label;
    label.textNodeIndex = kPanelLabelItem;
    label.messageId = CRecordSelectPanel::kEmptyTitle;
    label.align = 1;
    SObjTouchDesc desc;
    desc.eventId = CRecordSelectPanel::kTapEvent;
    desc.touchNodeIndex = kPanelTapItem;
    desc.window.Set(CRecordSelectPanel::kModelName, 0, -1, 0.0f,
                    {{CRecordSelectPanel::kFrameClip, 0.0f, 80.0f, 1, 1, CRecordSelectPanel::kModelName}},
                    CRecordSelectPanel::kFrameClip, "", "", {label}, {}, {});
    return desc;
}

// The panels get the keys 12 to 17, in ascending order. The window's constructor gathers them from
// its children, and a panel's position there is taken as its slot in the list, so the order
// matters.
SWindowObjDesc WindowDesc()
{
    SWindowObjLabel label;
    label.textNodeIndex = kWindowLabelItem;
    label.messageId = CRecordWindow::kListTitle;
    label.align = 1;
    std::vector<SWindowObjChild> panels;
    for (int i = 0; i < CRecordWindow::kPanelCount; ++i) {
        panels.push_back({kFirstPanelKey + i, &CRecordSelectPanel::Create, 0});
    }
    SWindowObjDesc desc;
    desc.SetWithoutAnimNames(CRecordWindow::kModelName, 0, -1, kOpenWait, {label}, std::move(panels), {});
    return desc;
}

SWindowObjDesc TopMenuDesc()
{
    SWindowObjLabel label;
    label.textNodeIndex = 19;
    label.messageId = 22000002;
    SWindowObjDesc desc;
    desc.Set(CRecordTopMenu::kModelName, 0, -1, 0.0f, {{"Change_icon", 1.0f, 1.0f, 0, 28, CRecordTopMenu::kModelName}},
             "Change_icon", "", "", {label}, {}, {});
    return desc;
}

} // namespace

// --- panel ---

CRecordSelectPanel::CRecordSelectPanel(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CObjTouch(scene, parentWindow_, PanelDesc())
{
}

std::shared_ptr<CRUIBaseObj> CRecordSelectPanel::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, intptr_t)
{
    return std::make_shared<CRecordSelectPanel>(scene, parentWindow_);
}

// The parameter carries no slot number. CRecordWindow::OnEvent works out which panel was tapped by
// comparing the sender with its own panels.
int32_t CRecordSelectPanel::OnTap()
{
    SendEvent(kTapEvent, 0);
    return kTapEvent;
}

// Redraws the whole panel from one entry and keeps nothing of it, so a panel can stand for a
// different record after each scroll. Call it again whenever the entry or the cursor changes.
void CRecordSelectPanel::SetEntry(const RecordListEntry& entry, bool isCursor)
{
    SetItemVisible(0, true);
    SetLabelText(0, entry.title);
    const pel::UIColor& colour = entry.owned != 0 ? kOwnedColour : kDimColour;
    if (m_model != nullptr) {
        // A material may lack one of these parameters, so each pointer is tested before the write.
        // Alpha is left as it was.
        for (auto& params : m_model->m_materialParams) {
            if (params[pel::CUIShopModel::kBaseR]) *params[pel::CUIShopModel::kBaseR] = colour.r;
            if (params[pel::CUIShopModel::kBaseG]) *params[pel::CUIShopModel::kBaseG] = colour.g;
            if (params[pel::CUIShopModel::kBaseB]) *params[pel::CUIShopModel::kBaseB] = colour.b;
        }
    }
    SetLabelColor(0, colour);
    SetItemVisible(4, entry.isNew != 0);
    const bool playing = entry.playing != 0;
    // Items 2 and 6 are shown for the playing record and items 3 and 7 for the others, so the two
    // pairs must be switched together.
    SetItemVisible(2, playing);
    SetItemVisible(6, playing);
    SetItemVisible(3, !playing);
    SetItemVisible(7, !playing);
    SetItemVisible(1, isCursor);
}

// --- record window ---

void CRecordWindow::CDefaultRecordBtn::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    // Hands the tap to CRecordScene::OnTouchEvent, which finds the window again and stops the
    // record. The parameter is dropped.
    if (m_scene != nullptr) m_scene->OnTouchEvent(event, 0);
}

// The order in the body matters. The player check and the panel list must be ready before
// BuildEntries, because that call reads the record slots and fills the panels straight away.
CRecordWindow::CRecordWindow(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, WindowDesc())
{
    // The stop button shows the stop glyph of the input device in use.
    if (m_model != nullptr) {
        m_model->SetNodeKeyGlyph(kGlyphItem, kStopGlyph, 1.0f, 1.2f);
    }
    HouseView* houseView = GetHouseView();
    m_hasPlayer = houseView->HasRecordPlayer();
    // Runs before BuildEntries reads the slots, so records granted here can already appear in this
    // list.
    if (m_hasPlayer) houseView->GrantObtainedRecords();
    for (const std::shared_ptr<CRUIBaseObj>& child : children) {
        // These are plain pointers to panels owned through the children list. They hold good only
        // while the children do.
        if (auto* panel = dynamic_cast<CRecordSelectPanel*>(child.get())) m_panels.push_back(panel);
    }
    const bool set = houseView->IsRecordSet();
    SetItemVisible(kSetItem, set);
    SetItemVisible(kNotSetItem, !set);
    if (m_model != nullptr && scene != nullptr) {
        // The button sits on a node of the window's own model. Without that node no button is
        // made, and stopping is still possible through the pad and the key in UpdateOpened.
        if (pel::CBone* node = m_model->GetNode(kStopItem)) {
            SObjTouchDesc desc;
            desc.eventId = kStopEvent;
            desc.touchNode = node;
            m_stop = std::make_shared<CDefaultRecordBtn>(scene, nullptr, desc);
            m_stop->SetParent(this);
            scene->GetTouchMng().Add(m_stop);
        }
    }
    BuildEntries();
    Open({}, true, false);
}

std::shared_ptr<CRUIBaseObj> CRecordWindow::CreateWindowObj(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                            intptr_t)
{
    return std::make_shared<CRecordWindow>(scene, parentWindow_);
}

// Makes the twenty entries and a fresh cursor, then draws the rows. In a house without a player
// the entries keep their defaults: no title and not owned, so Select answers them with the warning
// sound.
void CRecordWindow::BuildEntries()
{
    const HouseView* houseView = GetHouseView();
    m_entries.assign(kRecordCount, RecordListEntry{});
    for (int i = 0; i < kRecordCount; ++i) {
        RecordListEntry& e = m_entries[static_cast<size_t>(i)];
        if (!m_hasPlayer) continue;
        // The slot packs two flags: the high byte says owned, the low byte says new. For example
        // 0x0101 is owned and new, while 0x0001 is new but not owned.
        const uint16_t slot = houseView->GetRecordSlot(i);
        e.owned = static_cast<uint8_t>(slot >> 8);
        e.isNew = static_cast<uint8_t>(slot & 0xFF);
        // A slot below 256 has a high byte of zero, so this is the same test as not owned. Such a
        // record shows the placeholder instead of its real title.
        e.title = slot < 256 ? GetMessageText(CRecordSelectPanel::kEmptyTitle) : houseView->GetRecordTitle(i);
    }
    m_cursor = std::make_unique<CRUISortBase>(kPanelCount, 1, kRecordCount);
    m_cursor->Rebuild();
    // The scroll bar is given a plain pointer to the cursor, so this has to follow each
    // replacement of m_cursor.
    SetScrollBar(kScrollItem, m_cursor.get());
    m_options = kBuiltOptions;
    RefreshRows();
}

// Maps each panel to an entry through the cursor: GetIndex with a slot gives the entry under that
// panel, and without one the entry under the cursor.
void CRecordWindow::RefreshRows()
{
    if (m_hasPlayer) SetLabelTextById(0, kListTitle);
    if (!m_cursor) return;
    const int cursorEntry = m_cursor->GetIndex();
    for (size_t i = 0; i < m_panels.size(); ++i) {
        const int j = m_cursor->GetIndex(static_cast<int>(i));
        // A panel whose slot has no entry is skipped and keeps what it last showed.
        if (j < 0 || j >= static_cast<int>(m_entries.size())) continue;
        RecordListEntry& entry = m_entries[static_cast<size_t>(j)];
        // Drawn before the flag is cleared below, so this pass still shows the mark and a later
        // redraw drops it. The change stays in m_entries until cancel writes it to the house.
        m_panels[i]->SetEntry(entry, j == cursorEntry);
        // The mark stays on the panel while the cursor is there.
        if (j == cursorEntry) entry.isNew = 0;
    }
}

// Plays the record under the cursor. Pad and touch both end here; a tap moves the cursor first.
// The entries, the house, the music and the background animations are all changed together.
void CRecordWindow::Select()
{
    const int j = m_cursor ? m_cursor->GetIndex() : -1;
    // Without a cursor j is -1 and fails the first test, so the entry is read only for an index
    // within range. A refusal changes nothing but plays the warning.
    if (j < 0 || j >= static_cast<int>(m_entries.size()) || m_entries[static_cast<size_t>(j)].owned == 0) {
        PlaySeWarning();
        return;
    }
    // One record plays at a time, so the flags are cleared before the new one is set.
    for (RecordListEntry& e : m_entries) e.playing = 0;
    m_entries[static_cast<size_t>(j)].playing = 1;
    RefreshRows();
    PlaySeDecide();
    HouseView* houseView = GetHouseView();
    houseView->SetRecord(j);
    // The choice is already stored in the house at this point, so it stands even when there is no
    // main game task to change the music.
    if (CTaskMainGame* game = CTaskMainGame::GetInstance()) game->SetBgm(houseView->GetRecordMusic(j));
    CharaMapQueries* services = GetCharaMapQueries();
    services->SetBgAnimPlaying(1, true);
    services->SetBgAnimPlaying(2, true);
    // Stop uses the same animation with the speed negated, so the two values should be kept as a
    // pair.
    services->SetBgAnimSpeed(2, 4.0f);
    SetItemVisible(kSetItem, true);
    SetItemVisible(kNotSetItem, false);
}

// Reached from the pad or key, from the stop event and from the scene, so the checks are made here
// and not by the callers. With no record set it returns without a sound.
void CRecordWindow::Stop()
{
    HouseView* houseView = GetHouseView();
    FieldView* fieldView = GetFieldView();
    if (!HasState() || !houseView->IsRecordSet()) return;
    PlaySeDecide();
    houseView->ClearRecord();
    for (RecordListEntry& e : m_entries) e.playing = 0;
    RefreshRows();
    const int32_t song = fieldView->GetAreaSong();
    CTaskMainGame* game = CTaskMainGame::GetInstance();
    // A negative song means the area offers none to go back to, and the music is then left as it
    // is.
    if (game != nullptr && song >= 0) game->SetBgm(song);
    CharaMapQueries* services = GetCharaMapQueries();
    services->SetBgAnimPlaying(1, false);
    // Animation 2 is kept playing at -4.0, which runs it backwards, while animation 1 is simply
    // switched off.
    services->SetBgAnimPlaying(2, true);
    services->SetBgAnimSpeed(2, -4.0f);
    SetItemVisible(kSetItem, false);
    SetItemVisible(kNotSetItem, true);
}

// The cursor is moved first, so a decide press in the same frame acts on the row just reached.
// Among the buttons decide comes before stop, and stop before cancel; one of them is handled per
// frame.
void CRecordWindow::UpdateOpened(float /*seconds*/)
{
    if (m_cursor && m_scene != nullptr) {
        m_scene->UpdateListCursor(m_cursor.get(), m_options, [this](int, int, int) {
            RefreshRows();
            PlaySeCursorMove();
        });
    }
    const uint32_t pressed = Pressed(input);
    if ((pressed & pel::kPadDecide) != 0) {
        Select();
        return;
    }
    // The key is tested as held, so this can run in many frames in a row. Stop returns early once
    // the house has no record set.
    if ((pressed & pel::kPadX) != 0 || (input != nullptr && input->IsKeyHold(kStopKey))) {
        Stop();
    } else if ((pressed & pel::kPadCancel) != 0) {
        Close({}, true);
        PlaySeCancel();
        // Without a player the entries still have their default isNew of 0, and the loop below
        // would clear the marks of records the player never looked at.
        if (!m_hasPlayer) return;
        HouseView* houseView = GetHouseView();
        for (int i = 0; i < static_cast<int>(m_entries.size()); ++i) {
            // Writes back the marks that RefreshRows cleared while the cursor passed over the
            // rows. Entries still marked new are left alone and show the mark next time.
            if (m_entries[static_cast<size_t>(i)].isNew == 0) houseView->ClearRecordNew(i);
        }
    }
}

// A tap on a panel counts as moving the cursor there and pressing decide. An unowned record
// therefore still gets the cursor before the warning sounds.
void CRecordWindow::OnEvent(CUIWindowObj* sender, int32_t event, int32_t /*parameter*/)
{
    if (event == CRecordSelectPanel::kTapEvent) {
        if (!HasState() || !m_cursor) return;
        for (size_t i = 0; i < m_panels.size(); ++i) {
            if (m_panels[i] != sender) continue;
            m_cursor->SetCursorSlot(static_cast<int>(i));
            RefreshRows();
            Select();
            break;
        }
    } else if (event == kStopEvent) {
        Stop();
    }
}

// Drops the list data but keeps the panels. Until BuildEntries runs again, a panel tap is ignored,
// RefreshRows leaves the panels alone and Select gives the warning.
void CRecordWindow::Refresh(int /*mode*/)
{
    m_cursor.reset();
    m_entries.clear();
    m_hasPlayer = false;
}

// --- title plate ---

CRecordTopMenu::CRecordTopMenu(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, TopMenuDesc())
{
    for (int item : {0, 22, 23, 28}) SetItemVisible(item, false);
    SetItemTexture(32, std::string("shop_icon_select_record"));
    if (m_model != nullptr) {
        pel::CBone* base = m_model->GetNode(11);
        pel::CBone* mesh = m_model->GetNode(32);
        // Both nodes are needed for the pair, and it has to be added before its display can be
        // switched on.
        if (base != nullptr && mesh != nullptr) {
            m_model->AddNodeRepMesh(base, mesh);
            m_model->SetNodeRepMeshDisp(base, mesh, true);
        }
    }
    SetLabelTextById(0, kTitle);
    SetItemVisible(16, false);
    Open({}, true, false);
}

std::shared_ptr<CRUIBaseObj> CRecordTopMenu::CreateWindowObj(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                             intptr_t)
{
    return std::make_shared<CRecordTopMenu>(scene, parentWindow_);
}

// Cancel here ends the whole scene, not just this plate. CRecordWindow reacts to the same button
// by closing itself and saving the new marks.
void CRecordTopMenu::UpdateOpened(float /*seconds*/)
{
    if ((Pressed(input) & pel::kPadCancel) != 0 && m_scene != nullptr) pel::CTaskMng::KillTask(m_scene);
}

// --- scene ---

CRecordScene::CRecordScene() : CRUIBaseScene(Options{1, 1})
{
    // The order of the two children is relied on: GetWindow takes the first and GetTopMenu the
    // second. Swapped, both casts would give null.
    m_root = CUIWindowObj::CreateTree(this, {false,
                                             {{&CRecordWindow::CreateWindowObj, 0, false},
                                              {&CRecordTopMenu::CreateWindowObj, 0, false}}});
    if (m_root) CUIWindowObj::BroadcastEvent(m_root.get(), m_root.get(), 4, 0, true, -1, -1);
    // The house behind the list dims to half.
    CRecordWindow* window = GetWindow();
    if (pel::CUIShopModel* model = window != nullptr ? window->GetModel() : nullptr) model->SetColourTargetAlpha(0.5f, true);
    if (pel::CControllerOld* pad = pel::GetFirstPad()) {
        pad->SetKeyRepeatDelay(kRepeatDelay);
        pad->SetKeyRepeatInterval(kRepeatInterval);
    }
    // Paired with ResumeAll in the destructor. Any new way out of the scene must still pass
    // through there, or the characters stay paused.
    if (CCharaMng* charas = CCharaMng::GetInstance()) charas->PauseAll();
}

CRecordScene::~CRecordScene()
{
    if (CCharaMng* charas = CCharaMng::GetInstance()) charas->ResumeAll();
    // The scene gives up its window tree before the controls and models are released.
    m_root.reset();
    DeleteControls();
    ReleaseModels();
}

// A failed allocation gives null instead of throwing.
pel::CTask* CRecordScene::Construct() { return new (std::nothrow) CRecordScene; }

void CRecordScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CRecordScene::Construct); }

// Null when there is no tree, when it is empty or when the first child is of another type, so
// callers have to check.
CRecordWindow* CRecordScene::GetWindow() const
{
    if (!m_root || m_root->GetChildren().empty()) return nullptr;
    return dynamic_cast<CRecordWindow*>(m_root->GetChildren().front().get());
}

CRecordTopMenu* CRecordScene::GetTopMenu() const
{
    if (!m_root || m_root->GetChildren().size() < 2) return nullptr;
    return dynamic_cast<CRecordTopMenu*>(m_root->GetChildren()[1].get());
}

void CRecordScene::Update(float seconds)
{
    // The base update goes first, so whatever it does with a cancel press is done before the scene
    // asks to be killed.
    CRUIBaseScene::Update(seconds);
    const pel::CControllerOld* pad = pel::GetFirstPad();
    if ((Pressed(pad) & pel::kPadCancel) != 0) pel::CTaskMng::KillTask(this);
}

void CRecordScene::OnTouchEvent(int event, int /*param*/)
{
    if (event != CRecordWindow::kStopEvent) return;
    // When the window is gone the tap is dropped. The other conditions for stopping are checked in
    // Stop itself.
    if (CRecordWindow* window = GetWindow()) window->Stop();
}
