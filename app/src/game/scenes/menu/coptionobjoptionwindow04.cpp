// The key and pad bindings window: the action rows, binding the next press and the swap question.
#include "game/scenes/menu/coptionobjoptionwindow04.h"

#include <algorithm>
#include <iterator>

#include "data/buttonguidetables.h"
#include "game/scenes/menu/coptionobjoptionbtn.h"
#include "game/scenes/menu/coptionobjzakkawindow.h"
#include "storage/playdata/cplaydata.h"
#include "storage/savefile/csystemsave.h"
#include "sys/base/log.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/ctouch.h"
#include "ui/ckeyiconmng.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cruibasescene.h"

namespace {

using Window = COptionObj_option_window_04;

// BindingsDesc hands this to the window description along with the two clips.
constexpr float kOpenWait = 0.15f;
constexpr float kLabelsShownAt = 0.6f;
constexpr float kLabelsHiddenAt = 0.4f;
constexpr size_t kLabelCount = 8;
// These two must match the defaults of BindingEntry. A pad entry carries kNoKeyGlyph and a
// keyboard entry kNoPadGlyph, so each entry has a real glyph on one side only.
constexpr int32_t kNoPadGlyph = 19;
constexpr int32_t kNoKeyGlyph = 103;
// Fills padMask in every keyboard entry. Capture compares keyCode in keyboard mode, so this value
// takes no part in finding conflicts.
constexpr uint32_t kKeyEntryMask = 0x80000001u;
constexpr int kPointerSlot = 1;

struct PadAction {
    int32_t label;
    uint32_t mask;
    int32_t glyph;
};
// The position in this table is the entry index used everywhere else, including in padBindings of
// the saved options, so reordering rows would attach stored masks to other actions. The first six
// labels also serve as the initial row texts.
constexpr PadAction kPadActions[Window::kPadEntries] = {
    {17000064, 0x1, 4},        {17000134, 0x80, 15},     {17000135, 0x20, 13},  {17000067, 0x40000000, 8},
    {17000068, 0x100, 6},      {17000069, 0x8, 5},       {17000070, 0x1000, 3}, {17000071, 0x800, 0},
    {17000072, 0x400, 1},      {17000073, 0x8000, 2},    {17000075, 0x80000000, 9},
    {17000076, 0x200, 7},      {17000142, 0x10, 12},     {17000143, 0x40, 14},
};

struct KeyAction {
    int32_t label;
    uint8_t code;
    int32_t glyph;
};
// Indexed like keyBindings in the options, so the order has to stay. IsKeyAllowed also depends on
// it: entries 14 to 21, labels 17000136 to 17000147, are the moves.
constexpr KeyAction kKeyActions[Window::kKeyEntries] = {
    {17000064, 0x2F, 70}, {17000134, 0x10, 43}, {17000135, 0x13, 46}, {17000067, 0x2E, 69}, {17000068, 0x22, 60},
    {17000069, 0x21, 59}, {17000070, 0x14, 47}, {17000071, 0xFA, 99}, {17000072, 0x0E, 25}, {17000073, 0xFB, 100},
    {17000075, 0x39, 77}, {17000076, 0x2A, 39}, {17000142, 0xC9, 29}, {17000143, 0xD1, 80}, {17000136, 0x11, 44},
    {17000139, 0x20, 58}, {17000137, 0x1F, 57}, {17000138, 0x1E, 56}, {17000144, 0xC8, 34}, {17000146, 0xCD, 37},
    {17000145, 0xD0, 35}, {17000147, 0xCB, 36}, {17000104, 0x0F, 38}, {17000105, 0x17, 50}, {17000140, 0x18, 51},
    {17000141, 0x19, 52}, {17000126, 0x02, 13}, {17000127, 0x03, 14}, {17000128, 0x04, 15}, {17000129, 0x05, 16},
    {17000130, 0x06, 17}, {17000131, 0x07, 18}, {17000132, 0x08, 19}, {17000133, 0x09, 20},
};

// In the order they are tested when several go down together.
struct PadCapture {
    uint32_t mask;
    int32_t glyph;
};
// CapturePad takes the first match and stops. If 0x800 and 0x1 go down together, the pressed value
// 0x801 gives 0x800 with glyph 0. The table also holds 0x10000000 and 0x20000000, which no default
// action uses but which can be bound.
constexpr PadCapture kPadCaptures[] = {
    {0x800, 0},       {0x400, 1},  {0x8000, 2},      {0x1000, 3}, {0x1, 4},   {0x8, 5},   {0x100, 6},  {0x40000000, 8},
    {0x10000000, 10}, {0x200, 7},  {0x80000000, 9},  {0x20000000, 11},         {0x10, 12}, {0x20, 13}, {0x40, 14},
    {0x80, 15},
};

// Refused for every keyboard action, whatever the row being edited.
constexpr uint8_t kRefusedKeys[] = {0x01, 0x56, 0x58, 0x64, 0x65, 0x66, 0x70, 0x73, 0x79, 0x7B, 0x7D, 0x7E,
                                    0x8D, 0x90, 0x93, 0x94, 0x95, 0x97, 0x99, 0xA0, 0xA1, 0xA2, 0xA4, 0xAE,
                                    0xB0, 0xB2, 0xB7, 0xB8, 0xC5, 0xC7, 0xCF, 0xD2, 0xDB, 0xDC, 0xDD, 0xDE,
                                    0xDF, 0xE3, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED};
// The two pointer keys the main game feeds in, refused for the moves.
constexpr uint8_t kPointerKeyA = 0xFA;
constexpr uint8_t kPointerKeyB = 0xFB;
// Inclusive bounds, as indices into kKeyActions. They have to move along with the table if rows
// are added before or among the moves.
constexpr int kFirstMoveAction = 14;
constexpr int kLastMoveAction = 21;

// Glyphs the row buttons are created with; ShowBinding replaces them as soon as RefreshRows runs.
constexpr int32_t kPlaceholderKeys[Window::kRowCount] = {77, 39, 46, 70, 41, 38};
constexpr int kLabelNodes[Window::kRowCount] = {5, 8, 11, 14, 17, 20};
constexpr int kTitleNode = 2;
constexpr int kHelpNode = 31;

SWindowObjDesc BindingsDesc()
{
    // Static because each child description keeps a pointer to its element as the user value, and
    // that pointer leaves this function inside the returned description. A local array would be
    // gone by then.
    static const std::array<SOptionBindingBtnArg, Window::kRowCount> args = [] {
        std::array<SOptionBindingBtnArg, Window::kRowCount> out{};
        for (size_t i = 0; i < Window::kRowCount; ++i) {
            out[i] = {Window::kEventRow, static_cast<int32_t>(i), kPlaceholderKeys[i]};
        }
        return out;
    }();
    const std::vector<pel::UIClipDef> clips = {
        {Window::kAppearClip, 0.0f, 20.0f, 0, 0, Window::kModelName},
        {Window::kLeaveClip, 20.0f, 40.0f, 0, 0, Window::kModelName},
    };
    std::vector<SWindowObjLabel> labels;
    // The position in this list is the id that SetLabelTextById and SetSubItemVisible take: 0 to 5
    // are the rows, 6 the title and 7 the help text. The title and help here are only starting
    // texts, and OpenBindings sets the title for the chosen mode.
    for (size_t i = 0; i < kLabelCount; ++i) {
        SWindowObjLabel label;
        label.textNodeIndex = i < Window::kRowCount ? kLabelNodes[i] : (i == Window::kTitleLabel ? kTitleNode : kHelpNode);
        label.messageId = i < Window::kRowCount ? kPadActions[i].label
                                                : (i == Window::kTitleLabel ? 17000018 : Window::kBrowseHelp);
        label.align = i < Window::kRowCount ? 2 : -1;
        label.sizeOption = 256;
        labels.push_back(label);
    }
    std::vector<SWindowObjChild> buttons;
    for (size_t i = 0; i < Window::kRowCount; ++i) {
        // Rows use consecutive model nodes, 23 to 28. Their order here is the order in which
        // LoadBindings looks for them among the window's items.
        buttons.push_back({Window::kFirstRowNode + static_cast<int>(i), &COptionObj_option_btn_02::Create,
                           reinterpret_cast<intptr_t>(&args[i])});
    }
    SWindowObjDesc desc;
    desc.Set(Window::kModelName, 0, Window::kGuideType, kOpenWait, clips, "", Window::kAppearClip,
             Window::kLeaveClip, std::move(labels), {}, std::move(buttons));
    return desc;
}

// The pad's own flag is only refreshed by its full poll; the key states
// are current after every keyboard update.
bool AnyKeyHeld(const pel::CControllerOld& input)
{
    if (input.IsAnyKeyHeld()) return true;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int code = 0; code < 256; ++code) {
        if (input.IsKeyHold(static_cast<uint8_t>(code))) return true;
    }
    return false;
}

CBtnGuide* GuideOf(CRUIBaseScene* scene) { return scene != nullptr ? scene->GetButtonGuide() : nullptr; }

} // namespace

// The table is built on the first call and lives until the program ends, so the pointer may be
// kept. Index 3, for example, gives pad glyph 8 and mask 0x40000000; an index outside 0 to 13
// gives null.
const BindingEntry* COptionObj_option_window_04::DefaultPadEntry(int index)
{
    static const std::array<BindingEntry, kPadEntries> entries = [] {
        std::array<BindingEntry, kPadEntries> out{};
        for (int i = 0; i < kPadEntries; ++i) out[i] = {kPadActions[i].glyph, kNoKeyGlyph, i, kPadActions[i].mask, 0};
        return out;
    }();
    return index >= 0 && index < kPadEntries ? &entries[static_cast<size_t>(index)] : nullptr;
}

// Works like DefaultPadEntry for indices 0 to 33. Index 0 gives key glyph 70, code 0x2F and no pad
// glyph.
const BindingEntry* COptionObj_option_window_04::DefaultKeyEntry(int index)
{
    static const std::array<BindingEntry, kKeyEntries> entries = [] {
        std::array<BindingEntry, kKeyEntries> out{};
        for (int i = 0; i < kKeyEntries; ++i) {
            out[i] = {kNoPadGlyph, kKeyActions[i].glyph, i, kKeyEntryMask, kKeyActions[i].code};
        }
        return out;
    }();
    return index >= 0 && index < kKeyEntries ? &entries[static_cast<size_t>(index)] : nullptr;
}

// The limit depends on the mode: index 20 has a label in the keyboard list but yields 0 in the pad
// list.
int32_t COptionObj_option_window_04::ActionLabel(bool keyboard, int index)
{
    if (index < 0 || index >= (keyboard ? kKeyEntries : kPadEntries)) return 0;
    return keyboard ? kKeyActions[index].label : kPadActions[index].label;
}

// Applies the general refusals first, then the ones for moves. Code 0xFA is accepted for action 7,
// where it is the default, but refused for actions 14 to 21.
bool COptionObj_option_window_04::IsKeyAllowed(uint8_t code, int action)
{
    if (std::find(std::begin(kRefusedKeys), std::end(kRefusedKeys), code) != std::end(kRefusedKeys)) return false;
    const bool move = action >= kFirstMoveAction && action <= kLastMoveAction;
    return !(move && (code == kPointerKeyA || code == kPointerKeyB));
}

// The base constructor has to finish first, since LoadBindings searches the window's items for the
// row buttons. The window starts in pad mode, so this first sorter covers 14 entries.
COptionObj_option_window_04::COptionObj_option_window_04(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, BindingsDesc())
{
    LoadBindings();
    BuildSorter();
}

COptionObj_option_window_04::~COptionObj_option_window_04() = default;

std::shared_ptr<CRUIBaseObj> COptionObj_option_window_04::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                                 intptr_t /*userData*/)
{
    return std::make_shared<COptionObj_option_window_04>(scene, parentWindow_);
}

// Fills the working copies of both lists from the play data, or from default options when there is
// none. Glyphs are not stored in the options; they are derived again from each mask or key code.
void COptionObj_option_window_04::LoadBindings()
{
    for (size_t i = 0; i < kRowCount; ++i) {
        // A missing item or one of another type leaves null here, which is why the other methods
        // test each button before using it.
        m_buttons[i] = i < items.size() ? dynamic_cast<COptionObj_option_btn_02*>(items[i].get()) : nullptr;
    }
    // Static so that the reference below stays valid when there is no play data.
    static const SystemOption defaults;
    CPlaydata* playdata = GetPlaydata();
    const SystemOption& o = playdata != nullptr ? playdata->Options() : defaults;
    for (int i = 0; i < kPadEntries; ++i) {
        const uint32_t mask = o.padBindings[static_cast<size_t>(i)];
        m_padEntries[static_cast<size_t>(i)] = {ButtonMaskToGlyphIndex(mask), kNoKeyGlyph, i, mask, 0};
    }
    for (int j = 0; j < kKeyEntries; ++j) {
        const uint8_t code = o.keyBindings[static_cast<size_t>(j)];
        m_keyEntries[static_cast<size_t>(j)] = {kNoPadGlyph, FindOrAddScanCodeKeyIcon(code), j, kKeyEntryMask, code};
    }
}

void COptionObj_option_window_04::BuildSorter()
{
    // The entry count is fixed at construction, so switching between 14 pad and 34 keyboard
    // actions takes a new sorter. The scroll bar is given a raw pointer and must therefore be
    // handed the new object each time.
    m_sorter = std::make_unique<CRUISortBase>(static_cast<int>(kRowCount), 1, EntryCount());
    SetScrollBar(kScrollBarNode, m_sorter.get());
    m_sorter->Rebuild();
}

int COptionObj_option_window_04::GetCursorEntry() const { return m_sorter ? m_sorter->GetIndex(-1) : 0; }

// Returns the working entry of the current mode by reference, so writes change the list itself. An
// index out of range is clamped: 40 becomes 33 in keyboard mode and 13 in pad mode, and -1 becomes
// 0. Callers that must reject a bad index check it beforehand.
BindingEntry& COptionObj_option_window_04::EntryOf(int index)
{
    const int last = EntryCount() - 1;
    const auto i = static_cast<size_t>(std::clamp(index, 0, last));
    return m_keyboard ? m_keyEntries[i] : m_padEntries[i];
}

void COptionObj_option_window_04::RefreshRows()
{
    if (!m_sorter) return;
    // With a single column, the first row is also the first visible entry. If the list is scrolled
    // to 5, row 2 shows entry 7.
    const int first = m_sorter->GetFirstRow() * m_sorter->GetColumns();
    const int cursor = GetCursorEntry();
    for (size_t r = 0; r < kRowCount; ++r) {
        const int i = first + static_cast<int>(r);
        if (i >= EntryCount()) continue;
        const BindingEntry& e = EntryOf(i);
        if (m_buttons[r] != nullptr) m_buttons[r]->ShowBinding(e.padGlyph, e.keyGlyph, i == cursor, m_keyboard);
        SetLabelTextById(r, ActionLabel(m_keyboard, i));
    }
}

// Sets the highlight on the buttons directly as well as moving the sorter, so that the buttons and
// the cursor agree on entry 0.
void COptionObj_option_window_04::ResetCursor()
{
    for (size_t r = 0; r < kRowCount; ++r) {
        if (m_buttons[r] == nullptr) continue;
        m_buttons[r]->SetHighlight(r == 0);
        m_buttons[r]->SetIdleMark(false);
    }
    if (m_sorter) m_sorter->SelectItem(0);
}

void COptionObj_option_window_04::SetButtonTaps(bool on)
{
    for (COptionObj_option_btn_02* button : m_buttons) {
        if (button != nullptr) button->SetTouchEnable(on);
    }
}

void COptionObj_option_window_04::SetLabelsShown(bool shown)
{
    for (size_t i = 0; i < kLabelCount; ++i) SetSubItemVisible(i, shown);
}

float COptionObj_option_window_04::ClipProgress(const char* clip) const
{
    // Without the clip the window opens and closes at once.
    if (m_model == nullptr || m_model->FindClip(clip) == nullptr) return 1.0f;
    return m_model->GetClipProgress(clip);
}

// The mode is stored first because the entry count, labels and rows read below depend on it.
// Labels and items stay hidden until UpdateAppear brings them in, which is also where the sorter
// is rebuilt for this mode.
void COptionObj_option_window_04::OpenBindings(bool keyboard)
{
    m_keyboard = keyboard;
    SetLabelTextById(kTitleLabel, keyboard ? kKeyTitle : kPadTitle);
    // Taken before any edit, because changes go straight into the options and Leave later asks
    // whether they are unchanged.
    if (CPlaydata* playdata = GetPlaydata()) playdata->SnapshotOptions();
    ResetCursor();
    m_state = kBrowsing;
    m_edited = m_conflicting = -1;
    m_appeared = false;
    SetLabelsShown(false);
    SetItemsActive(false);
    RefreshRows();
    // A window of a tree may stand active while closed; it still opens
    // with its clip.
    if (active && !HasState()) SetActive(false);
    Open(
        [this] {
            SetLabelsShown(true);
            SetActiveInTree(true, 0);
            SendEvent(kEventOpened, 0);
        },
        false, false);
}

// Finds the row by comparing the sender with the button pointers, so an event from another window
// is ignored. It then waits for the press to bind, leaving the buttons untappable meanwhile.
void COptionObj_option_window_04::ChooseRow(CUIWindowObj* sender)
{
    const auto found = std::find(m_buttons.begin(), m_buttons.end(), sender);
    if (found == m_buttons.end() || !m_sorter) return;
    const auto row = static_cast<int>(found - m_buttons.begin());
    // The cursor has to move before the entry is read: with the list scrolled to 5, tapping row 2
    // makes m_edited 7.
    m_sorter->SetCursorSlot(row);
    RefreshRows();
    m_state = m_keyboard ? kWaitKey : kWaitPad;
    m_edited = GetCursorEntry();
    SetLabelTextById(kHelpLabel, kCaptureHelp);
    ReplaceGuideType(GuideOf(m_scene), kCaptureGuide);
    (*found)->SetIdleMark(true);
    PlaySeDecide();
    SetButtonTaps(false);
}

// The answer comes in two steps: the yes or no event only sets m_swapYes, and kEventSwapDone acts
// on it here. A refusal leaves both bindings as they were and drops the captured press.
void COptionObj_option_window_04::ApplySwapAnswer()
{
    if (m_swapYes) {
        SwapBindings();
    } else {
        m_conflicting = m_edited = -1;
        RefreshRows();
    }
    m_state = kBrowsing;
    // Cleared so that an earlier yes cannot carry over into the next question.
    m_swapYes = false;
    ReplaceGuideType(GuideOf(m_scene), kGuideType);
    SetLabelTextById(kHelpLabel, kBrowseHelp);
    SetButtonTaps(true);
}

void COptionObj_option_window_04::OnEvent(CUIWindowObj* sender, int32_t event, int32_t /*parameter*/)
{
    // Restoring defaults and going back act only while the window is open; the other events are
    // handled in either case.
    const bool open = active && HasState();
    switch (event) {
    case kEventOpenKeys: OpenBindings(true); break;
    case kEventOpenPad: OpenBindings(false); break;
    case kEventCloseKeys:
    case kEventClosePad: Close([this] { SendEvent(kEventClosed, 0); }, false); break;
    case kEventRow:
    case kEventPadRow: ChooseRow(sender); break;
    case kEventSwapYes: m_swapYes = true; break;
    case kEventSwapNo: m_swapYes = false; break;
    case kEventSwapDone: ApplySwapAnswer(); break;
    case kEventDefaults:
        if (open) RestoreDefaults();
        break;
    case kEventBack:
        if (open) {
            // Ends the kAway state set while the defaults question is up. kEventDefaults restores
            // the values but leaves the state alone, so browsing resumes only with this event.
            m_state = kBrowsing;
            ReplaceGuideType(GuideOf(m_scene), kGuideType);
            SetButtonTaps(true);
        }
        break;
    default: break;
    }
}

void COptionObj_option_window_04::UpdateAppear(float seconds)
{
    // The sorter is rebuilt before the rows are drawn, since RefreshRows takes its first row and
    // cursor from it.
    if (!m_appeared && ClipProgress(kAppearClip) > kLabelsShownAt) {
        m_appeared = true;
        SetLabelsShown(true);
        SetItemsActive(true);
        ReplaceGuideType(GuideOf(m_scene), kGuideType);
        BuildSorter();
        RefreshRows();
        ResetCursor();
    }
    CUIWindowObj::UpdateAppear(seconds);
}

void COptionObj_option_window_04::UpdateLeave(float seconds)
{
    // Needs no flag like m_appeared, because hiding the labels and items again on later updates
    // changes nothing.
    if (ClipProgress(kLeaveClip) > kLabelsHiddenAt) {
        SetLabelsShown(false);
        SetItemsActive(false);
    }
    CUIWindowObj::UpdateLeave(seconds);
}

void COptionObj_option_window_04::UpdateOpened(float /*seconds*/)
{
    const CKeyIconMng* icons = CKeyIconMng::GetInstance();
    if (!m_keyboard && icons != nullptr && icons->GetDeviceType() == CKeyIconMng::kKeyboard) {
        // The pad bindings cannot be changed without a controller.
        if (m_state != kAway) {
            // Leave sets kAway, so the sound, the save and the closing happen once even though
            // this check runs on every update.
            PlaySeCancel();
            Leave(false);
        }
        return;
    }
    // One handler runs per update. A press that chooses a row in UpdateBrowse is therefore not
    // also captured as the new binding in the same update. In kAway none runs, so input is ignored
    // while a question is up or the window is closing.
    switch (m_state) {
    case kBrowsing: UpdateBrowse(); break;
    case kWaitPad: CapturePad(); break;
    case kWaitKey: CaptureKey(); break;
    default: break;
    }
}

void COptionObj_option_window_04::UpdateBrowse()
{
    // Turns the taps back on after a plain binding, as Capture returns to kBrowsing without doing
    // so itself.
    SetButtonTaps(true);
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0;
    // Decide is tested before the defaults and cancel buttons, and each branch returns, so presses
    // that arrive together lead to one action.
    if ((pressed & pel::kPadDecide) != 0) {
        m_edited = GetCursorEntry();
        const int row = m_sorter ? m_sorter->GetCursor().first : 0;
        if (row >= 0 && row < static_cast<int>(kRowCount) && m_buttons[static_cast<size_t>(row)] != nullptr) {
            // The row buttons are created with kEventRow, which OnEvent passes to ChooseRow, so a
            // pad press and a tap take the same path.
            m_buttons[static_cast<size_t>(row)]->OnTap();
        }
        return;
    }
    if ((pressed & pel::kPadStart) != 0 || (input != nullptr && input->IsKeyTrigger(kDefaultsKey))) {
        m_state = kAway;
        SendEvent(kEventAskDefaults, 0);
        SetButtonTaps(false);
        PlaySeDecide();
        return;
    }
    if ((pressed & pel::kPadCancel) != 0) {
        PlaySeCancel();
        Leave(true);
        return;
    }
    if (m_scene != nullptr && EntryCount() > static_cast<int>(kRowCount)) {
        // Rows are redrawn whenever the cursor moves, because both the visible entries and the
        // marked one may have changed.
        m_scene->UpdateListCursor(m_sorter.get(), m_listOptions, [this](int, int, int) {
            RefreshRows();
            PlaySeCursorMove();
        });
    }
}

// Stops input, writes the system save if the options differ from the snapshot, then tells the
// other windows and closes. A failed write does not keep the window open: the bindings stay in the
// play data and LastCommitWritten reports false.
void COptionObj_option_window_04::Leave(bool noTaps)
{
    m_state = kAway;
    // Stays true when there was nothing to write.
    m_commitWritten = true;
    CPlaydata* playdata = GetPlaydata();
    if (playdata != nullptr && !playdata->OptionsUnchanged()) {
        // Only the system save: the bindings are not in the configuration.
        pel::CCrossCSystemSave* systemSave = pel::CCrossCSystemSave::GetInstance();
        m_commitWritten = systemSave != nullptr && systemSave->SaveAndWait();
        if (!m_commitWritten) {
            pel::log::Line("options", "the bindings are applied but the system save could not be written");
            PlaySeWarning();
        }
    }
    SendEvent(kEventCategory, 0);
    if (noTaps) SendEvent(kEventNoTaps, 0);
    Close([this] { SendEvent(kEventClosed, 0); }, false);
}

void COptionObj_option_window_04::CapturePad()
{
    if (input == nullptr) return;
    pel::CTouch* touch = pel::CTouch::GetInstance();
    const pel::TouchPoint* point = touch != nullptr ? touch->FindTouch(kPointerSlot) : nullptr;
    // An update with a key or the pointer held, or with no pad button down, is passed over and the
    // window goes on waiting.
    if (AnyKeyHeld(*input) || (point != nullptr && point->held != 0) || input->GetCurrent() == 0) return;
    const uint32_t pressed = input->GetPressed();
    for (const PadCapture& c : kPadCaptures) {
        if ((pressed & c.mask) != 0) {
            Capture(c.mask, 0, c.glyph);
            return;
        }
    }
}

void COptionObj_option_window_04::CaptureKey()
{
    if (input == nullptr) return;
    // Only keys that have an icon in this table can be bound, and its order decides when several
    // are pressed at once. The search ends at the first triggered key even if that key is refused.
    for (const auto& [code, glyph] : ScanCodeKeyIcons) {
        if (!input->IsKeyTrigger(code)) continue;
        // A refused key leaves the window waiting for another.
        if (IsKeyAllowed(code, m_edited)) Capture(0, code, glyph);
        return;
    }
}

// Only the value for the current mode counts; the callers pass 0 for the other. Nothing is stored
// until the whole list has been searched for another action with the same binding.
void COptionObj_option_window_04::Capture(uint32_t mask, uint8_t code, int32_t glyph)
{
    if (m_edited < 0 || m_edited >= EntryCount()) return;
    PlaySeDecide();
    m_conflicting = -1;
    for (int i = 0; i < EntryCount(); ++i) {
        // Pressing what the action already has is not a conflict; it is simply stored again.
        if (i == m_edited) continue;
        const BindingEntry& e = EntryOf(i);
        if (m_keyboard ? e.keyCode == code : e.padMask == mask) {
            m_conflicting = i;
            break;
        }
    }
    // The press itself need not be remembered, because it equals the binding of the conflicting
    // entry. If action 0 holds 0x1 and receives 0x80 from action 1, swapping the two gives exactly
    // the requested result.
    if (m_conflicting >= 0) {
        SendEvent(kEventAskSwap, m_keyboard ? COptionObj_zakka_window_05::kAskAboutKeyboard
                                            : COptionObj_zakka_window_05::kAskAboutPad);
        SetButtonTaps(false);
        m_state = kAway;
        return;
    }
    BindingEntry& e = EntryOf(m_edited);
    CPlaydata* playdata = GetPlaydata();
    if (m_keyboard) {
        e.keyGlyph = glyph;
        e.keyCode = code;
        if (playdata != nullptr) playdata->Options().SetKeyBinding(m_edited, code);
    } else {
        e.padGlyph = glyph;
        e.padMask = mask;
        if (playdata != nullptr) playdata->Options().SetPadBinding(m_edited, mask);
    }
    const int first = m_sorter ? m_sorter->GetFirstRow() : 0;
    // Turns the entry back into a visible row: entry 7 with the list scrolled to 5 is row 2. Only
    // this row is redrawn, as no other binding changed.
    const int row = m_edited - first;
    if (row >= 0 && row < static_cast<int>(kRowCount) && m_buttons[static_cast<size_t>(row)] != nullptr) {
        m_buttons[static_cast<size_t>(row)]->ShowBinding(e.padGlyph, e.keyGlyph, true, m_keyboard);
    }
    SetLabelTextById(kHelpLabel, kBrowseHelp);
    ReplaceGuideType(GuideOf(m_scene), kGuideType);
    m_edited = -1;
    m_state = kBrowsing;
}

// Exchanges the bindings in the working list and writes both to the play data, so the two stay in
// step. If either index is out of range nothing is swapped, but the pair is still cleared.
void COptionObj_option_window_04::SwapBindings()
{
    const int count = EntryCount();
    if (m_conflicting >= 0 && m_conflicting < count && m_edited >= 0 && m_edited < count) {
        BindingEntry& c = EntryOf(m_conflicting);
        BindingEntry& e = EntryOf(m_edited);
        CPlaydata* playdata = GetPlaydata();
        if (m_keyboard) {
            // The glyph moves together with its code, while index stays because it names the
            // action and not the key.
            std::swap(c.keyGlyph, e.keyGlyph);
            std::swap(c.keyCode, e.keyCode);
            if (playdata != nullptr) {
                playdata->Options().SetKeyBinding(m_conflicting, c.keyCode);
                playdata->Options().SetKeyBinding(m_edited, e.keyCode);
            }
        } else {
            std::swap(c.padGlyph, e.padGlyph);
            std::swap(c.padMask, e.padMask);
            if (playdata != nullptr) {
                playdata->Options().SetPadBinding(m_conflicting, c.padMask);
                playdata->Options().SetPadBinding(m_edited, e.padMask);
            }
        }
    }
    m_conflicting = m_edited = -1;
    RefreshRows();
}

// Resets only the list being shown; the other mode keeps its bindings. The system save is not
// written here but in Leave.
void COptionObj_option_window_04::RestoreDefaults()
{
    CPlaydata* playdata = GetPlaydata();
    if (m_keyboard) {
        for (int j = 0; j < kKeyEntries; ++j) {
            // The loop bound matches the range of the lookup, so the pointer is never null here.
            const BindingEntry& d = *DefaultKeyEntry(j);
            m_keyEntries[static_cast<size_t>(j)] = d;
            if (playdata != nullptr) playdata->Options().keyBindings[static_cast<size_t>(j)] = d.keyCode;
        }
    } else {
        // The layout setting is reset only along with the pad bindings.
        if (playdata != nullptr) playdata->Options().padLayout = 0;
        for (int i = 0; i < kPadEntries; ++i) {
            const BindingEntry& d = *DefaultPadEntry(i);
            m_padEntries[static_cast<size_t>(i)] = d;
            if (playdata != nullptr) playdata->Options().padBindings[static_cast<size_t>(i)] = d.padMask;
        }
    }
    RefreshRows();
}

// Selects the current entry again, so the cursor keeps its place.
void COptionObj_option_window_04::Refresh(int /*mode*/)
{
    if (m_sorter) m_sorter->SelectItem(GetCursorEntry());
}
