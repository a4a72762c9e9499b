// The horse race's betting scene: runner rows, ticket counters, money and the bet buttons.
#include "game/minigame/chorseracingscene.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "game/minigame/cminigamehorseracing.h"
#include "game/minigame/mgmenuwindows.h"
#include "game/scenes/shopkit/cshopobjzakkawindow04.h"
#include "game/talk/cmessage.h"
#include "render/model/cbone.h"
#include "storage/scene/scenefactory.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/sound/soundids.h"
#include "sys/task/ctaskmng.h"
#include "ui/cuimodel.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cshopobjzakkabtn.h"

namespace {

// Runs the betting screen and the two result screens of the horse race. The scene parameter picks
// the mode: 0 for betting, 1 for a result with payout, 2 for a result without. Each update runs
// one state: fade in, main, possibly the confirm dialog, fade out, kill. Tickets, money and payout
// live in the HorseRaceBoard of the running race, which FindBoard looks up afresh; the windows
// only show its values. Pad input goes through MainState and BetMain to HandlePad, touches arrive
// at OnTouchEvent, and both change bets through ChangeTickets.
CHorseRacingScene* gHorseRacingScene = nullptr;

constexpr pel::UIColor kHrsPlayerColour{0.757f, 0.106f, 0.106f, 1.0f};
constexpr int32_t kHrsEmpty = 28000000;
constexpr int32_t kHrsRaceTitle = 31000207;
constexpr int32_t kHrsOdds = 31000208;
constexpr int32_t kHrsTickets = 31000209;
constexpr int32_t kHrsPayoutTitle = 31000197;
constexpr int32_t kHrsMedalsTitle = 31000211;
constexpr int32_t kHrsConfirm = 31000176;
constexpr int32_t kHrsBetCaption = 15000493;
constexpr int32_t kHrsCancelCaption = 15000488;
constexpr int32_t kHrsTicketPrice = HorseRaceSim::kTicketPrice;
constexpr int32_t kHrsBetGuide = 26;
constexpr int32_t kHrsResultGuide = 6;
constexpr int32_t kHrsHorseRaceGame = 10;
// The four horse rows of the betting model repeat every 13 nodes, here and in the touch nodes
// below. The window's constructor uses the same stride in its 13 * i sums, so a change of layout
// must be made in all of them.
constexpr int kHrsActiveNodes[4] = {7, 20, 33, 46};
constexpr const char* kHrsActiveClips[4] = {"Active0", "Active1", "Active2", "Active3"};
constexpr float kHrsActiveFrame = 40.0f;
constexpr int kHrsRowTouchNodes[4] = {18, 31, 44, 57};
constexpr int kHrsButtonNodes[2] = {68, 77};

// Chooses between the "_na" model files and the plain ones. With no message object the answer is
// false, which gives the plain files.
bool HrsLatin()
{
    const CMessage* message = CMessage::GetInstance();
    return message != nullptr && message->GetFontGroup() == 0;
}

// Gives an empty string when there is no message object, so labels turn blank instead of failing.
std::u16string HrsFormat(int32_t id, int32_t value)
{
    CMessage* message = CMessage::GetInstance();
    return message != nullptr ? message->Format(uint32_t(id), value) : std::u16string();
}

// The longest int32_t, with its sign and the letter, needs 12 characters, so 24 bytes are ample.
// The text is plain ASCII and can be widened one character at a time.
std::u16string HrsMoney(int32_t value)
{
    char text[24];
    std::snprintf(text, sizeof(text), "%dG", int(value));
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Does nothing when the model or the node is missing, so the constructors can call it without
// checks of their own.
void HrsShowNode(pel::CUIShopModel* model, int node, bool shown)
{
    if (model == nullptr) return;
    if (pel::CBone* bone = model->GetNode(size_t(node))) pel::SetNodeVisible(bone, shown);
}

pel::CBone* HrsNode(pel::CUIShopModel* model, int node)
{
    return model != nullptr ? model->GetNode(size_t(node)) : nullptr;
}

} // namespace

// ---- name panel ----

void CMgObj_hr_namepanel::CHRArrowBtn::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    if (m_scene != nullptr) m_scene->OnTouchEvent(event, 0);
}

CMgObj_hr_namepanel::CMgObj_hr_namepanel(CRUIBaseScene* scene, pel::CBone* parentNode, int32_t row, int32_t tickets)
    : CRUIBaseObj(scene), m_row(row)
{
    const bool latin = HrsLatin();
    // Points at a string literal, so the name stays valid for as long as the clip table may refer
    // to it.
    const char* file = latin ? "horserace_namepanel_na.zem" : "horserace_namepanel.zem";
    if (scene != nullptr) m_model = scene->LoadObjModel({file}, 0, this);
    SetItemTexture(latin ? "horse_number_change_na" : "horse_number_change", 1);
    if (m_model != nullptr) {
        // Item 8 is the ticket count, the only text of the panel; ShowCount rewrites the same
        // item.
        const pel::UITextLabelBinding labels[] = {{8, -1, kHrsEmpty}};
        m_model->BindTextLabels(LabelMaker(), labels, 1);
        // CoinL drives node 6 and CoinR node 3. Both nodes are among those Select shows and hides,
        // so the coins can be seen only on the selected row.
        const pel::UIClipDef clips[] = {{"CoinL", 13.0f, 22.0f, 0, 6, file}, {"CoinR", 2.0f, 11.0f, 0, 3, file}};
        m_model->SetClipTable(clips, 2);
        if (parentNode != nullptr) {
            if (pel::CBone* root = m_model->GetNode(0)) pel::geom::AddChildNode(parentNode, root);
        }
    }
    SetItemText(HrsFormat(kTicketFormat, tickets), 8);
    // Node 4 raises the count and node 7 lowers it; the two arrays must stay in the same order.
    const int arrowNodes[2] = {4, 7};
    const int32_t events[2] = {kArrowUp, kArrowDown};
    for (size_t i = 0; i < 2 && scene != nullptr; ++i) {
        pel::CBone* node = HrsNode(m_model, arrowNodes[i]);
        // A missing node leaves its arrow slot null, which is why SetTouchEnable tests each
        // pointer.
        if (node == nullptr) continue;
        SObjTouchDesc touch;
        touch.eventId = events[i];
        touch.touchNode = node;
        m_arrows[i] = std::make_shared<CHRArrowBtn>(scene, nullptr, touch);
        m_arrows[i]->SetParent(this);
        scene->GetTouchMng().Add(m_arrows[i]);
    }
    // A new panel starts unselected, with markers hidden and arrows off. The window's first
    // Refresh then selects the row under the cursor.
    for (int node : {1, 6, 3}) HrsShowNode(m_model, node, false);
    SetTouchEnable(false);
}

void CMgObj_hr_namepanel::SetTouchEnable(bool enable)
{
    for (const std::shared_ptr<CHRArrowBtn>& arrow : m_arrows) {
        if (arrow) arrow->SetTouchEnable(enable);
    }
}

// Visibility and touch change together, so a hidden arrow cannot be pressed.
void CMgObj_hr_namepanel::Select(bool selected)
{
    m_selected = selected;
    for (int node : {1, 6, 3}) HrsShowNode(m_model, node, selected);
    SetTouchEnable(selected);
}

// The sign of the change picks the coin clip: above 0 restarts CoinL, below 0 restarts CoinR. The
// opposite clip is switched off so that a quick reversal never leaves both running. A change of 0
// updates the number only, as ConfirmState needs when it clears the bets.
void CMgObj_hr_namepanel::ShowCount(int32_t tickets, int32_t change)
{
    SetItemText(HrsFormat(kTicketFormat, tickets), 8);
    if (m_model == nullptr || change == 0) return;
    const char* restart = change > 0 ? "CoinL" : "CoinR";
    const char* stop = change > 0 ? "CoinR" : "CoinL";
    m_model->PlayClip(restart);
    m_model->SetClipActive(restart, true);
    m_model->SetClipActive(stop, false);
}

// ---- betting window ----

void CMgObj_hr_window_01::CNamePanelObjTouch::OnEvent(CUIWindowObj* /*sender*/, int32_t event, int32_t /*parameter*/)
{
    if (m_scene != nullptr) m_scene->OnTouchEvent(event, 0);
}

CMgObj_hr_window_01::CMgObj_hr_window_01(CRUIBaseScene* scene, const HorseRaceBoard& board) : CRUIBaseObj(scene)
{
    const char* file = HrsLatin() ? "horserace_win_1_na.zem" : "horserace_win_1.zem";
    if (scene != nullptr) m_model = scene->LoadObjModel({file}, 0, this);
    if (m_model != nullptr) {
        // 1.
        const pel::UIClipDef clips[] = {{kHrsActiveClips[0], 0.0f, 80.0f, 1, kHrsActiveNodes[0], file},
                                        {kHrsActiveClips[1], 0.0f, 80.0f, 1, kHrsActiveNodes[1], file},
                                        {kHrsActiveClips[2], 0.0f, 80.0f, 1, kHrsActiveNodes[2], file},
                                        {kHrsActiveClips[3], 0.0f, 80.0f, 1, kHrsActiveNodes[3], file}};
        m_model->SetClipTable(clips, 4);
        // Item 3 is the race title, 62 the money before betting and 65 the money now.
        std::vector<pel::UITextLabelBinding> labels = {{3, -1, kHrsEmpty}, {62, -1, kHrsEmpty}, {65, -1, kHrsEmpty}};
        for (int i = 0; i < 4; ++i) {
            // Each row adds its name at 13 * i + 10 and its odds at 13 * i + 13; for row 2 these
            // are items 36 and 39.
            labels.push_back({13 * i + 10, -1, kHrsEmpty});
            labels.push_back({13 * i + 13, -1, kHrsEmpty});
        }
        m_model->BindTextLabels(LabelMaker(), labels.data(), int(labels.size()));
    }
    // 2.
    SetItemText(HrsFormat(kHrsRaceTitle, board.raceNumber), 3);
    // 3.
    for (int i = 0; i < 4; ++i) {
        const HorseRaceBoardRow& row = board.rows[size_t(i)];
        SetItemText(row.name, 13 * i + 10, row.isPlayer != 0 ? &kHrsPlayerColour : nullptr);
        SetItemText(HrsFormat(kHrsOdds, row.odds), 13 * i + 13);
        // The panel hangs under node 13 * i + 16 of the window, so row 0 uses node 16 and row 3
        // node 55. Panels are made even without a scene, but only a scene gets them added.
        m_panels[size_t(i)] =
            std::make_shared<CMgObj_hr_namepanel>(scene, HrsNode(m_model, 13 * i + 16), i, row.tickets);
        m_panels[size_t(i)]->SetParent(this);
        if (scene != nullptr) scene->AddObject(m_panels[size_t(i)]);
    }
    // 4.
    ShowMoney(board);
    // 5.
    for (int node = 69; node <= 72; ++node) HrsShowNode(m_model, node, false);
    for (int node = 78; node <= 81; ++node) HrsShowNode(m_model, node, false);
    // 6.
    const int32_t captions[2] = {kHrsBetCaption, kHrsCancelCaption};
    for (size_t i = 0; i < 2 && scene != nullptr; ++i) {
        SZakkaBtnDesc button;
        button.parentNode = HrsNode(m_model, kHrsButtonNodes[i]);
        button.buttonIndex = int32_t(i);
        button.label.messageId = captions[i];
        m_buttons[i] = std::make_shared<CShopObj_zakka_btn>(scene, button);
        // Both buttons start without their shown state; Refresh asks for it once the cursor is on
        // the button row.
        m_buttons[i]->RequestShow(false);
        scene->AddObject(m_buttons[i]);
    }
    // 7.
    for (size_t i = 0; i < 4 && scene != nullptr; ++i) {
        pel::CBone* node = HrsNode(m_model, kHrsRowTouchNodes[i]);
        if (node == nullptr) continue;
        SObjTouchDesc touch;
        // The row number is coded into the event id, and OnTouchEvent subtracts kRowTouchBase to
        // get it back.
        touch.eventId = kRowTouchBase + int32_t(i);
        touch.touchNode = node;
        m_rowTouches[i] = std::make_shared<CNamePanelObjTouch>(scene, nullptr, touch);
        m_rowTouches[i]->SetParent(this);
        scene->GetTouchMng().Add(m_rowTouches[i]);
    }
    // 8.
    m_cursor = 0;
    // Must come last, as it needs the panels, the buttons and the clip table to exist.
    Refresh();
}

void CMgObj_hr_window_01::ShowMoney(const HorseRaceBoard& board)
{
    SetItemText(HrsMoney(board.moneyBefore), 62);
    SetItemText(HrsMoney(board.moneyNow), 65);
}

void CMgObj_hr_window_01::SetTouchEnable(bool enable)
{
    for (const std::shared_ptr<CShopObj_zakka_btn>& button : m_buttons) {
        if (button) button->SetTouchEnable(enable);
    }
    for (const std::shared_ptr<CMgObj_hr_namepanel>& panel : m_panels) {
        // Only the selected panel gets its arrows back. Arrow events carry no row number, so an
        // active arrow on another row would change the bet of the row under the cursor.
        if (panel) panel->SetTouchEnable(enable && panel->IsSelected());
    }
    for (const std::shared_ptr<CNamePanelObjTouch>& touch : m_rowTouches) {
        if (touch) touch->SetTouchEnable(enable);
    }
}

// Clamps to the horse rows plus the button row. It changes nothing on screen; callers follow it
// with Refresh.
void CMgObj_hr_window_01::SetCursor(int32_t cursor) { m_cursor = std::clamp(cursor, 0, kButtonRow); }

// Brings the highlight, the panels and the buttons in line with m_cursor and m_choice. With the
// cursor on the button row no horse row matches, so all four lose their highlight.
void CMgObj_hr_window_01::Refresh()
{
    for (int i = 0; i < 4; ++i) {
        const bool on = i == m_cursor;
        if (m_model != nullptr) {
            if (on) {
                // Moves the clip to frame 40, in the middle of its 0 to 80 range, each time
                // Refresh runs, even if the cursor has not moved.
                if (pel::UIClipState* clip = m_model->SetClipLoopFrame(kHrsActiveClips[i], kHrsActiveFrame)) {
                    clip->current = kHrsActiveFrame;
                }
            }
            m_model->SetClipActive(kHrsActiveClips[i], on);
        }
        HrsShowNode(m_model, kHrsActiveNodes[i], on);
        if (m_panels[size_t(i)]) m_panels[size_t(i)]->Select(on);
    }
    for (int i = 0; i < 2; ++i) {
        // A button is shown as chosen only while the cursor is on the button row, and then only
        // the one m_choice names.
        if (m_buttons[size_t(i)]) m_buttons[size_t(i)]->RequestShow(m_cursor == kButtonRow && m_choice == i);
    }
}

// Changes the bet of the row under the cursor and returns false on the button row or when
// HorseRaceChangeTickets refuses. In both cases labels and clips stay as they were.
bool CMgObj_hr_window_01::ChangeTickets(HorseRaceBoard& board, int32_t delta)
{
    if (m_cursor < 0 || m_cursor >= kButtonRow) return false;
    const int32_t before = board.rows[size_t(m_cursor)].tickets;
    if (!HorseRaceChangeTickets(board, size_t(m_cursor), delta)) return false;
    const int32_t after = board.rows[size_t(m_cursor)].tickets;
    // Takes the difference from the board and not from delta, so the coin clip follows what was
    // really changed.
    if (m_panels[size_t(m_cursor)]) m_panels[size_t(m_cursor)]->ShowCount(after, after - before);
    ShowMoney(board);
    return true;
}

// Reads one frame of pad input and returns true if cursor, choice or bet changed, which the caller
// answers with a sound. Up and down count only while left and right are not held, and the other
// way round, so a diagonal does nothing.
bool CMgObj_hr_window_01::HandlePad(HorseRaceBoard& board, uint32_t held, uint32_t pressed, uint32_t repeated)
{
    bool changed = false;
    const uint32_t horizontal = pel::kPadLeft | pel::kPadRight;
    const uint32_t vertical = kUp | kDown;
    if ((held & horizontal) == 0) {
        int32_t cursor = m_cursor;
        if ((repeated & kUp) != 0) {
            if (cursor > 0) {
                --cursor;
            } else if ((pressed & kUp) != 0) {
                cursor = kButtonRow;
            }
        } else if ((repeated & kDown) != 0) {
            if (cursor < kButtonRow) {
                ++cursor;
            } else if ((pressed & kDown) != 0) {
                cursor = 0;
            }
        }
        if (cursor != m_cursor) {
            m_cursor = cursor;
            Refresh();
            changed = true;
        }
    }
    if ((held & vertical) == 0 && (repeated & horizontal) != 0) {
        const bool towardsOne = (repeated & pel::kPadRight) != 0;
        const bool fresh = (pressed & horizontal) != 0;
        if (m_cursor == kButtonRow) {
            int32_t choice = m_choice;
            // Right goes to button 1 and left to button 0. As with the rows, going round needs a
            // fresh press: right on button 1 leads to 0 only when newly pressed.
            if (towardsOne) {
                if (choice < 1) {
                    choice = 1;
                } else if (fresh) {
                    choice = 0;
                }
            } else if (choice > 0) {
                choice = 0;
            } else if (fresh) {
                choice = 1;
            }
            if (choice != m_choice) {
                m_choice = choice;
                Refresh();
                changed = true;
            }
        } else {
            // The step grows with the time held: 1 ticket at first, 10 once the timer reaches 1.0,
            // and 100 from 2.0. Left adds tickets and right takes them away.
            const int32_t step = m_holdTimer >= 2.0f ? 100 : m_holdTimer >= 1.0f ? 10 : 1;
            // ChangeTickets stands first in the expression so that it runs whatever changed
            // already holds.
            changed = ChangeTickets(board, (repeated & pel::kPadLeft) != 0 ? step : -step) || changed;
        }
    }
    // Updated after use, so a new press starts with a step of 1. Going straight from left to right
    // without letting go keeps the timer running. The shorter interval makes a held key repeat
    // faster; BetMain passes it to the pad.
    if ((held & horizontal) != 0) {
        m_holdTimer += m_frameTime;
        m_repeatInterval = 2;
    } else {
        m_holdTimer = 0.0f;
        m_repeatInterval = 4;
    }
    return changed;
}

// ---- result windows ----

CMgObj_hr_window_02::CMgObj_hr_window_02(CRUIBaseScene* scene, const HorseRaceBoard& board, bool withPayout)
    : CRUIBaseObj(scene)
{
    const char* file = withPayout ? "horserace_win_2.zem" : "horserace_win_3.zem";
    if (scene != nullptr) m_model = scene->LoadObjModel({file}, 0, this);
    if (m_model != nullptr) {
        std::vector<pel::UITextLabelBinding> labels = {{3, -1, kHrsEmpty}};
        for (int i = 0; i < 4; ++i) {
            // The result rows repeat every 12 items: name, odds and tickets at 12 * i + 9, + 12
            // and + 15. Row 3 ends at item 51, below the payout items that start at 56.
            for (int item : {12 * i + 9, 12 * i + 12, 12 * i + 15}) labels.push_back({item, -1, kHrsEmpty});
        }
        if (withPayout) {
            for (int item : {56, 64, 59, 67}) labels.push_back({item, -1, kHrsEmpty});
        }
        m_model->BindTextLabels(LabelMaker(), labels.data(), int(labels.size()));
    }
    SetItemText(HrsFormat(kHrsRaceTitle, board.raceNumber), 3);
    for (int i = 0; i < 4; ++i) {
        const HorseRaceBoardRow& row = board.rows[size_t(i)];
        // The marker node is shown for the horse with place 0, since places count from 0.
        HrsShowNode(m_model, 12 * i + 7, row.place == 0);
        SetItemText(row.name, 12 * i + 9, row.isPlayer != 0 ? &kHrsPlayerColour : nullptr);
        SetItemText(HrsFormat(kHrsOdds, row.odds), 12 * i + 12);
        SetItemText(HrsFormat(kHrsTickets, row.tickets), 12 * i + 15);
    }
    if (withPayout) {
        SetItemTextById(kHrsPayoutTitle, 56);
        SetItemTextById(kHrsMedalsTitle, 64);
        ShowCount(board);
    }
}

// Writes items 59 and 67, which are bound only for the payout layout. ResultMain keeps to this by
// leaving early in mode 2.
void CMgObj_hr_window_02::ShowCount(const HorseRaceBoard& board)
{
    SetItemText(HrsFormat(kHrsTickets, board.payout), 59);
    SetItemText(HrsFormat(kHrsTickets, board.medalsShown), 67);
}

// ---- scene ----

CHorseRacingScene::CHorseRacingScene()
{
    // Makes this scene the one GetInstance returns. The destructor clears the pointer only if it
    // still names this scene, so a newer scene stays registered when an older one goes.
    gHorseRacingScene = this;
    m_cursor = 0;
    m_alpha = 0.0f;
    ChangeState(&CHorseRacingScene::FadeInState);
    if (pel::CControllerOld* pad = pel::GetFirstPad()) {
        // These settings belong to the pad and not to the scene; BetMain later changes the
        // interval on every frame it handles movement.
        pad->SetKeyRepeatDelay(24);
        pad->SetKeyRepeatInterval(4);
    }
}

CHorseRacingScene::~CHorseRacingScene()
{
    if (gHorseRacingScene == this) gHorseRacingScene = nullptr;
}

pel::CTask* CHorseRacingScene::Construct() { return new (std::nothrow) CHorseRacingScene; }

void CHorseRacingScene::RegisterSceneTask() { pel::RegisterSceneTask(kTaskId, &CHorseRacingScene::Construct); }

CHorseRacingScene* CHorseRacingScene::GetInstance() { return gHorseRacingScene; }

// Returns null when no race is running. The pointer leads into the race object, so it is fetched
// again for each use and not kept.
HorseRaceBoard* CHorseRacingScene::FindBoard()
{
    CMinigameHorseRacing* race = CMinigameHorseRacing::FindLive();
    return race != nullptr ? &race->GetBoard() : nullptr;
}

bool CHorseRacingScene::IsClosing() const
{
    return m_state == &CHorseRacingScene::FadeOutState || m_state == &CHorseRacingScene::KillState;
}

// Resetting m_step matters because ResultMain and ConfirmState both count their stages in it and
// expect to begin at 0.
void CHorseRacingScene::ChangeState(State state)
{
    m_state = state;
    m_step = 0;
}

void CHorseRacingScene::Update(float seconds)
{
    CShopBaseScene::Update(seconds);
    CRUIBaseScene::UpdateObjects(seconds);
    // States wait until loading is done, so the fade does not run while there is nothing to show.
    if (IsLoaded() && m_state != nullptr) (this->*m_state)(seconds);
    // Comes after the state so that a fade step reaches the objects in the same frame.
    ApplyAlpha();
}

// Covers every object of the scene on each update, so one added later takes on the current alpha
// too. Labels need a call of their own.
void CHorseRacingScene::ApplyAlpha()
{
    for (const std::shared_ptr<CRUIBaseObj>& object : GetObjects()) {
        if (object) {
            object->SetAlpha(m_alpha);
            object->ApplyAlphaToLabels();
        }
    }
}

void CHorseRacingScene::OnLoaded()
{
    // A parameter outside the range is pulled to the nearest mode: -1 becomes 0 and 5 becomes 2.
    m_mode = std::clamp(GetParam(), 0, 2);
    HorseRaceBoard* board = FindBoard();
    CShopBaseScene::OnLoaded();
    // Without a race there is nothing to show; decide or cancel closes.
    const HorseRaceBoard empty;
    const HorseRaceBoard& shown = board != nullptr ? *board : empty;
    if (board != nullptr) {
        if (m_mode == 0) {
            m_betting = std::make_shared<CMgObj_hr_window_01>(this, shown);
            AddObject(m_betting);
            SZakkaWindow04Desc confirm;
            confirm.messageId = kHrsConfirm;
            confirm.defaultChoice = 2;
            confirm.initialChoice = 1;
            confirm.drawPriority = 256;
            m_confirm = std::make_shared<CShopObj_zakka_window_04>(this, confirm);
            AddObject(m_confirm);
            // The dialog is built in advance but kept hidden until ConfirmState opens it.
            m_confirm->SetVisible(false);
            ReplaceGuideType(GetButtonGuide(), kHrsBetGuide);
        } else {
            m_result = m_mode == 1 ? std::make_shared<CMgObj_hr_window_02>(this, shown, true)
                                   : std::make_shared<CMgObj_hr_window_03>(this, shown);
            AddObject(m_result);
            ReplaceGuideType(GetButtonGuide(), kHrsResultGuide);
        }
    }
    SMgZakkaMenuDesc title;
    title.first = 1;
    title.titleMessage = kHrsEmpty;
    title.tabTitles = m_mode == 0 ? std::array<int32_t, 3>{31000195, 31000195, 28000001}
                                  : std::array<int32_t, 3>{31000012, 31000012, 28000001};
    title.iconOffset = m_mode == 0 ? 0.25f : 0.0f;
    title.extra[0] = 0.25f;
    title.extra[1] = 0.5f;
    title.gameCode = kHrsHorseRaceGame;
    m_titleBar = std::make_shared<CMgObj_zakka_menu>(this, title);
    AddObject(m_titleBar);
    // Setting alpha to 0 on the new objects at once keeps them from flashing up at full strength
    // before the first fade step.
    m_alpha = 0.0f;
    ApplyAlpha();
    PlaySe(SE_WINDOW_OPEN);
    ChangeState(&CHorseRacingScene::FadeInState);
}

// Adds kFade per update whatever the frame time is, so the length of the fade depends on the frame
// rate. The clamp makes the end test hold exactly; FadeOutState mirrors this down to 0.
void CHorseRacingScene::FadeInState(float /*seconds*/)
{
    m_alpha = std::min(m_alpha + kFade, 1.0f);
    if (m_alpha >= 1.0f) ChangeState(&CHorseRacingScene::MainState);
}

void CHorseRacingScene::FadeOutState(float /*seconds*/)
{
    m_alpha = std::max(m_alpha - kFade, 0.0f);
    if (m_alpha <= 0.0f) ChangeState(&CHorseRacingScene::KillState);
}

void CHorseRacingScene::KillState(float /*seconds*/)
{
    pel::CTaskMng::KillTask(this);
    // With a null state, Update has nothing more to run, so the kill is asked for once.
    m_state = nullptr;
}

void CHorseRacingScene::MainState(float seconds)
{
    const pel::CControllerOld* pad = pel::GetFirstPad();
    const uint32_t pressed = pad != nullptr ? pad->GetPressed() : 0;
    HorseRaceBoard* board = FindBoard();
    // The race is looked up each frame and can be gone while the scene is open. Then, or when no
    // betting window was made, the only thing left is to leave.
    if (board == nullptr || (m_mode == 0 && !m_betting)) {
        if ((pressed & (pel::kPadDecide | pel::kPadCancel)) != 0) {
            PlaySe(SE_CANCEL);
            ChangeState(&CHorseRacingScene::FadeOutState);
        }
        return;
    }
    if (m_mode == 0) {
        BetMain(*board, pressed);
    } else {
        ResultMain(board, pressed, seconds);
    }
}

// Decide and cancel are handled first and return, so the cursor and the bets cannot move in a
// frame that leaves this state.
void CHorseRacingScene::BetMain(HorseRaceBoard& board, uint32_t pressed)
{
    if ((pressed & pel::kPadDecide) != 0) {
        // Decide does something only on the button row; on a horse row it is swallowed without a
        // sound.
        if (m_betting->GetCursor() != CMgObj_hr_window_01::kButtonRow) return;
        PlaySe(SE_DECIDE);
        // Button 1 asks for confirmation before the bets are dropped. Button 0 fades out at once
        // and leaves the tickets on the board as they are.
        ChangeState(m_betting->GetChoice() == 1 ? &CHorseRacingScene::ConfirmState : &CHorseRacingScene::FadeOutState);
        return;
    }
    if ((pressed & pel::kPadCancel) != 0) {
        PlaySe(SE_CANCEL);
        ChangeState(&CHorseRacingScene::ConfirmState);
        return;
    }
    pel::CControllerOld* pad = pel::GetFirstPad();
    const uint32_t held = pad != nullptr ? pad->GetCurrent() : 0;
    const uint32_t repeated = pad != nullptr ? pad->GetRepeat() : 0;
    if (m_betting->HandlePad(board, held, pressed, repeated)) PlaySe(SE_CURSOR_MOVE);
    m_cursor = m_betting->GetCursor();
    // Set after HandlePad, which has just chosen the interval for the current hold.
    if (pad != nullptr) pad->SetKeyRepeatInterval(uint32_t(m_betting->GetRepeatInterval()));
}

// In mode 2 a press closes the screen. In mode 1 the payout is first counted over to the medals:
// step 0 waits, step 1 counts, step 2 waits for the closing press.
void CHorseRacingScene::ResultMain(HorseRaceBoard* board, uint32_t pressed, float seconds)
{
    const bool press = (pressed & (pel::kPadDecide | pel::kPadCancel)) != 0;
    if (m_mode == 2) {
        if (press) {
            PlaySe(SE_CANCEL);
            ChangeState(&CHorseRacingScene::FadeOutState);
        }
        return;
    }
    switch (m_step) {
    case 0:
        // With a payout to count, the sum stands still for one second and presses are ignored.
        // With none, step 0 is already the final wait and a press closes.
        if (board->payout > 0) {
            m_countTimer += seconds;
            if (m_countTimer >= 1.0f) {
                m_countTimer = 0.0f;
                m_step = 1;
            }
            return;
        }
        if (press) {
            PlaySe(SE_CANCEL);
            ChangeState(&CHorseRacingScene::FadeOutState);
        }
        return;
    case 1:
        // A press during the count adds the whole rest at once through HorseRaceAddMedals. It then
        // returns, so closing takes another press.
        if (press) {
            board->medalsShown = HorseRaceAddMedals(board->medalsShown, board->payout);
            board->payout = 0;
            if (m_result) m_result->ShowCount(*board);
            PlaySe(SE_CANCEL);
            m_step = 2;
            return;
        }
        m_countTimer += seconds;
        // Pays one medal per kMedalSeconds and carries the remainder over. A long frame can pay
        // several: three intervals' worth of time moves three medals.
        while (m_countTimer >= kMedalSeconds && board->payout > 0) {
            m_countTimer -= kMedalSeconds;
            --board->payout;
            ++board->medalsShown;
            // Past the cap nothing is left to count.
            if (board->medalsShown >= HorseRaceSim::kMaxMedals) {
                board->medalsShown = HorseRaceSim::kMaxMedals;
                board->payout = 0;
            }
            PlaySe(SE_MEDAL);
        }
        if (m_result) m_result->ShowCount(*board);
        if (board->payout <= 0) m_step = 2;
        return;
    default:
        if (press) {
            PlaySe(SE_CANCEL);
            ChangeState(&CHorseRacingScene::FadeOutState);
        }
        return;
    }
}

// Opens the dialog, waits for an answer and closes it, one stage per m_step value. Without a
// dialog it goes straight back to MainState.
void CHorseRacingScene::ConfirmState(float /*seconds*/)
{
    if (!m_confirm) {
        ChangeState(&CHorseRacingScene::MainState);
        return;
    }
    switch (m_step) {
    case 0:
        m_confirm->SetVisible(true);
        m_confirm->Open();
        m_step = 1;
        break;
    case 1:
        if (!m_confirm->IsOpenDone()) break;
        m_confirm->OnOpenDone();
        // Touch on the betting window is off from here until the dialog has closed, so rows and
        // arrows do not react beneath it.
        if (m_betting) m_betting->SetTouchEnable(false);
        m_step = 2;
        break;
    case 2: {
        const bool cancel = (pel::GetFirstPad() != nullptr && (pel::GetFirstPad()->GetPressed() & pel::kPadCancel) != 0);
        if (!cancel && !m_confirm->IsFinished()) break;
        // The cancel sound is played only when the pad ended the dialog, not when an answer was
        // already given.
        if (cancel && !m_confirm->IsFinished()) PlaySe(SE_CANCEL);
        m_confirm->Close(true);
        m_step = 3;
        break;
    }
    default: {
        if (!m_confirm->IsCloseDone()) break;
        // A dialog closed by the pad's cancel was never finished, so it counts as a no whichever
        // choice was marked.
        const bool yes = m_confirm->IsFinished() && m_confirm->IsAccepted();
        m_confirm->OnCloseDone();
        m_confirm->SetVisible(false);
        if (m_betting) m_betting->SetTouchEnable(true);
        if (yes) {
            if (HorseRaceBoard* board = FindBoard()) {
                // A yes takes back every bet: all tickets go to 0 and the money returns to its
                // value from before betting. The zero change passed to ShowCount updates the
                // numbers without playing a coin clip.
                for (HorseRaceBoardRow& row : board->rows) row.tickets = 0;
                board->moneyNow = board->moneyBefore;
                if (m_betting) {
                    for (int i = 0; i < 4; ++i) {
                        if (CMgObj_hr_namepanel* panel = m_betting->GetPanel(i)) panel->ShowCount(0, 0);
                    }
                    m_betting->ShowMoney(*board);
                }
            }
            ChangeState(&CHorseRacingScene::FadeOutState);
        } else {
            // A no goes back to betting with tickets and money untouched.
            ChangeState(&CHorseRacingScene::MainState);
        }
        break;
    }
    }
}

// Takes the events of the row areas, the arrows and the buttons, told apart by their id ranges. It
// works in betting mode only.
void CHorseRacingScene::OnTouchEvent(int event, int /*param*/)
{
    if (m_mode != 0 || !m_betting) return;
    HorseRaceBoard* board = FindBoard();
    if (event >= CMgObj_hr_window_01::kRowTouchBase && event < CMgObj_hr_window_01::kRowTouchBase + 4) {
        const int32_t row = event - CMgObj_hr_window_01::kRowTouchBase;
        // Touching the row that is already selected stays silent, though the cursor is still set
        // and the row refreshed.
        if (row != m_betting->GetCursor()) PlaySe(SE_CURSOR_MOVE);
        m_betting->SetCursor(row);
        m_betting->Refresh();
        m_cursor = row;
        return;
    }
    if (event == CMgObj_hr_namepanel::kArrowUp || event == CMgObj_hr_namepanel::kArrowDown) {
        // An arrow touch moves one ticket at a time; the growing steps of a held pad key do not
        // apply here.
        if (board != nullptr && m_betting->ChangeTickets(*board, event == CMgObj_hr_namepanel::kArrowUp ? 1 : -1)) {
            PlaySe(SE_CURSOR_MOVE);
        }
        return;
    }
    if (event == kChoiceTouchBase || event == kChoiceTouchBase + 1) {
        const int32_t choice = event - kChoiceTouchBase;
        // The dialog's choices and the two betting buttons share these event ids. While the dialog
        // is visible it takes them, and ConfirmState then sees it as finished.
        if (m_confirm && m_confirm->IsVisibleInTree()) {
            m_confirm->SetChoice(choice);
            m_confirm->Decide();
            return;
        }
        // Outside MainState a button touch is ignored, so a second tap during the fade cannot
        // start another change of state.
        if (m_state != &CHorseRacingScene::MainState) return;
        // Moves cursor and choice to the touched button first, so the screen shows what was
        // picked. The states that follow are the same as for decide on the pad.
        m_betting->SetCursor(CMgObj_hr_window_01::kButtonRow);
        m_betting->SetChoice(choice);
        m_betting->Refresh();
        m_cursor = CMgObj_hr_window_01::kButtonRow;
        if (choice == 0) {
            PlaySe(SE_DECIDE);
            ChangeState(&CHorseRacingScene::FadeOutState);
        } else {
            PlaySe(SE_CANCEL);
            ChangeState(&CHorseRacingScene::ConfirmState);
        }
    }
}
