// The option page's settings lists: display and general rows, the cursor, and editing a row.
#include "game/scenes/menu/coptionobjoptionwindow01.h"

#include <algorithm>

#include "game/scenes/menu/coptionobjoptionbtn.h"
#include "storage/playdata/cplaydata.h"
#include "storage/savefile/csystemsave.h"
#include "sys/app/capplication.h"
#include "sys/base/log.h"
#include "sys/config/cconfigmng.h"
#include "sys/input/ccontrollerold.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cbtnguide.h"
#include "ui/scene/cruibasescene.h"

namespace {

using Window = COptionObj_option_window_01;

constexpr float kOpenWait = 0.15f;
constexpr float kLabelsShownAt = 0.6f;
constexpr float kLabelsHiddenAt = 0.4f;
constexpr size_t kTitleLabel = 0;
// The slots write their row's help into this label of their holding window, so it has to equal the
// slot's own kHelpLabel and the label order in ListDesc.
constexpr size_t kHelpLabel = 1;
constexpr int32_t kSliderMax = 100;

// The numbers are positions in DefOf's table. A new kind needs its entry at the same place there,
// a case in ValueOf and, to be stored, one in CallSetter.
enum Kind : int32_t {
    kLanguage = 0,
    kRubi = 1,
    kScreenMode = 2,
    kResolution = 3,
    kAniso = 4,
    kAntiAlias = 5,
    kVsync = 6,
    kMaster = 7,
    kSe = 8,
    kBgm = 9,
    kAdvA = 10,
    kAdvB = 11,
    kActionGuide = 12,
    kChara = 13,
    kVibration = 14,
    kShadow = 15,
    kDof = 16,
};

// A choice is a position in the table below, while the index is what the options store; the two
// must not be mixed up.
struct LanguageChoice {
    int32_t messageId;
    int32_t index;
};
// The stored indices are neither in order nor without gaps: choice 3 stores 4, choice 4 stores 3
// and choice 7 stores 9.
constexpr LanguageChoice kLanguageTable[Window::kLanguageChoices] = {
    {17000080, 0}, {17000081, 1}, {17000082, 2}, {17000083, 4},
    {17000084, 3}, {17000085, 10}, {17000161, 11}, {17000086, 9},
};

struct RowDef {
    int32_t kind;
    int32_t label;
    int32_t help;
    int32_t event;
    // Left empty for sliders and for the two rows MakeRow fills itself, language and resolution.
    std::vector<int32_t> choices;
};

const RowDef& DefOf(int32_t kind)
{
    // Kept in the order of Kind, since the lookup goes by position. The place of a message in a
    // row's choices is the value shown: 1 means 17000038 for kAniso but 17000037 for kDof.
    static const std::vector<RowDef> defs = {
        {kLanguage, 17000020, 17000087, 0x40000007, {}},
        {kRubi, 17000021, 17000088, 0x40000008, {33000094, 33000095}},
        {kScreenMode, 17000022, 17000089, 0x40000009, {17000046, 17000047, 17000048}},
        {kResolution, 17000023, 17000090, 0x4000000a, {}},
        {kAniso, 17000025, 17000092, 0x4000000c, {17000037, 17000038}},
        {kAntiAlias, 17000026, 17000093, 0x4000000d, {17000038, 17000062, 17000063}},
        {kVsync, 17000027, 17000094, 0x4000000e, {17000037, 17000038}},
        {kMaster, 17000028, 17000095, 0x40000012, {}},
        {kSe, 17000029, 17000096, 0x40000013, {}},
        {kBgm, 17000030, 17000097, 0x40000014, {}},
        {kAdvA, 17000031, 17000098, 0x40000015, {17000037, 17000038}},
        {kAdvB, 17000032, 17000099, 0x40000016, {17000037, 17000038}},
        {kActionGuide, 17000033, 17000100, 0x40000017, {17000037, 17000038}},
        {kChara, 17000034, 17000101, 0x40000018, {17000038, 17000059, 17000060}},
        {kVibration, 17000103, 17000102, 0x40000019, {17000037, 17000038}},
        {kShadow, 17000024, 17000091, 0x4000000b, {17000038, 17000062, 17000063}},
        {kDof, 17000111, 17000112, 0x4000000f, {17000038, 17000037}},
    };
    // A kind outside the table gives its first or last entry, so 20 is answered with the kDof row.
    return defs[static_cast<size_t>(std::clamp<int32_t>(kind, 0, kDof))];
}

bool IsSliderKind(int32_t kind) { return kind == kMaster || kind == kSe || kind == kBgm; }

// The value a row of `kind` shows: its slider value or its choice. Without
// a play data the rows show the defaults.
int32_t ValueOf(CPlaydata* playdata, int32_t kind)
{
    static const SystemOption defaults;
    const SystemOption& o = playdata != nullptr ? playdata->Options() : defaults;
    switch (kind) {
    // The only value converted on the way out: the options hold the language's index, the row
    // needs its position in the table.
    case kLanguage: return Window::LanguageIndexToChoice(o.language);
    case kRubi: return o.rubi;
    case kScreenMode: return o.screenMode;
    case kResolution: return o.resolution;
    case kAniso: return o.aniso;
    case kAntiAlias: return o.antiAlias;
    // Held inverted, which is why CallSetter turns the row's value round before it calls SetVsync.
    case kVsync: return o.vsyncInverse;
    case kMaster: return o.masterVolume;
    case kSe: return o.seVolume;
    case kBgm: return o.bgmVolume;
    case kAdvA: return o.advOptionA;
    case kAdvB: return o.advOptionB;
    case kActionGuide: return o.actionGuide;
    case kChara: return o.charaOption;
    case kVibration: return o.vibration;
    case kShadow: return o.shadow;
    case kDof: return o.dof;
    default: return 0;
    }
}

OptionRow MakeRow(CPlaydata* playdata, int32_t kind)
{
    const RowDef& def = DefOf(kind);
    OptionRow row;
    row.kind = kind;
    row.labelMessageId = def.label;
    row.helpMessageId = def.help;
    row.eventId = def.event;
    if (IsSliderKind(kind)) {
        // A maximum of 0 or more is what makes the slot draw a bar, so this has to be set for
        // these kinds.
        row.sliderMax = kSliderMax;
        row.sliderValue = ValueOf(playdata, kind);
        // The one entry keeps the slot's choice at 0, and its text sits on a node a slider hides.
        row.choiceMessageIds = {def.label};
        return row;
    }
    row.choiceValue = ValueOf(playdata, kind);
    if (kind == kLanguage) {
        for (const LanguageChoice& c : kLanguageTable) row.choiceMessageIds.push_back(c.messageId);
    } else if (kind == kResolution) {
        // Resolutions come from the window at the time the row is built, as texts; the row's value
        // is a position in that list.
        for (const pel::ResolutionEntry& entry : pel::GetAppWindow().GetResolutions()) {
            row.choiceTexts.push_back(entry.label);
        }
    } else {
        row.choiceMessageIds = def.choices;
    }
    return row;
}

constexpr int32_t kDisplayKinds[] = {kScreenMode, kResolution, kAniso, kAntiAlias, kVsync, kShadow, kDof};
constexpr int32_t kGeneralKinds[] = {kMaster, kSe, kBgm, kAdvA, kAdvB, kActionGuide, kChara, kVibration};

void AddDisplayRows(CPlaydata* playdata, std::vector<OptionRow>& rows)
{
    // Only language index 0 has this row, so the display rows number eight with it and seven
    // without it or without play data.
    if (playdata != nullptr && playdata->GetLanguage() == 0) rows.push_back(MakeRow(playdata, kRubi));
    for (int32_t kind : kDisplayKinds) rows.push_back(MakeRow(playdata, kind));
}

// The setter of a row event of the display table, or of the general
// table; false for an event of neither.
bool CallSetter(CPlaydata& playdata, bool display, int32_t event, int32_t value)
{
    // The list's own table is the only one searched, so a general event reaching a display list
    // changes nothing and returns false.
    SystemOption& o = playdata.Options();
    if (display) {
        switch (event) {
        case 0x40000007: playdata.SetLanguage(Window::LanguageChoiceToIndex(value)); return true;
        case 0x40000008: o.SetRubi(value); return true;
        case 0x40000009: o.SetScreenMode(value); return true;
        case 0x4000000a: o.SetResolution(value); return true;
        case 0x4000000b: o.SetShadow(value); return true;
        case 0x4000000c: o.SetAniso(value); return true;
        case 0x4000000d: o.SetAntiAlias(value); return true;
        // The row's first choice is 0 and means on for the setter: choice 0 passes 1, choice 1
        // passes 0.
        case 0x4000000e: o.SetVsync(value == 0 ? 1 : 0); return true;
        case 0x4000000f: o.SetDof(value); return true;
        default: return false;
        }
    }
    switch (event) {
    case 0x40000012: o.SetMasterVolume(value); return true;
    case 0x40000013: o.SetSeVolume(value); return true;
    case 0x40000014: o.SetBgmVolume(value); return true;
    case 0x40000015: o.SetAdvOptionA(value); return true;
    case 0x40000016: o.SetAdvOptionB(value); return true;
    case 0x40000017: o.SetActionGuide(value); return true;
    case 0x40000018: o.SetCharaOption(value); return true;
    case 0x40000019: o.SetVibration(value); return true;
    default: return false;
    }
}

bool IsRowEvent(int32_t event)
{
    // Two separate ranges: 0x40000010 and 0x40000011 lie between them and belong to no row.
    return (event >= 0x40000007 && event <= 0x4000000f) || (event >= 0x40000012 && event <= 0x40000019);
}

// The values go straight to the setters, so vsync here is SetVsync's argument and not the row's
// inverted choice.
struct Preset {
    int32_t shadow;
    int32_t dof;
    int32_t aniso;
    int32_t antiAlias;
    int32_t vsync;
};
// Preset 2 passes 1 to SetVsync, which the vsync row counts as choice 0; its aniso of 0 is
// likewise that row's first choice.
constexpr Preset kPresets[] = {{0, 0, 1, 0, 0}, {1, 1, 1, 1, 0}, {2, 1, 0, 2, 1}};

SWindowObjDesc ListDesc(const OptionRowList& list)
{
    const std::vector<pel::UIClipDef> clips = {
        {Window::kAppearClip, 0.0f, 20.0f, 0, 0, Window::kModelName},
        {Window::kLeaveClip, 20.0f, 40.0f, 0, 0, Window::kModelName},
    };
    SWindowObjLabel title;
    title.textNodeIndex = Window::kTitleNode;
    title.messageId = list.titleMessageId;
    title.align = 0;
    SWindowObjLabel help;
    help.textNodeIndex = Window::kHelpNode;
    help.align = 0;
    // The slots are made with a user value of 0 and so start on the placeholder row. The
    // constructor fills them once they exist.
    std::vector<SWindowObjChild> slots;
    for (size_t i = 0; i < Window::kSlotCount; ++i) {
        slots.push_back({Window::kFirstSlotNode + static_cast<int>(i), &COptionObj_option_btn::Create, 0});
    }
    SWindowObjDesc desc;
    // Title first and help second, to match kTitleLabel and kHelpLabel.
    desc.Set(Window::kModelName, 0, list.display ? Window::kDisplayGuide : Window::kGeneralGuide, kOpenWait, clips,
             "", Window::kAppearClip, Window::kLeaveClip, {title, help}, {}, std::move(slots));
    return desc;
}

CBtnGuide* GuideOf(CRUIBaseScene* scene) { return scene != nullptr ? scene->GetButtonGuide() : nullptr; }

} // namespace

int32_t COptionObj_option_window_01::LanguageChoiceToIndex(int32_t choice)
{
    // A choice outside the table counts as index 0, the same index its first entry has.
    if (choice < 0 || choice >= kLanguageChoices) return 0;
    return kLanguageTable[choice].index;
}

int32_t COptionObj_option_window_01::LanguageIndexToChoice(int32_t index)
{
    // A linear search, as the indices have gaps: 10 is found at position 5, while an index such as
    // 5 is not listed and gives position 0.
    for (int i = 0; i < kLanguageChoices; ++i) {
        if (kLanguageTable[i].index == index) return i;
    }
    return 0;
}

OptionRowList COptionObj_option_window_01::BuildDisplayRows()
{
    OptionRowList list;
    // The display list without a language row. It closes with kEventCategory and remembers to be
    // rebuilt by this same method.
    list.closeEvent = kEventCategory;
    list.titleMessageId = 17000016;
    list.display = true;
    list.rebuildAsDisplay = true;
    AddDisplayRows(GetPlaydata(), list.rows);
    return list;
}

OptionRowList COptionObj_option_window_01::BuildGeneralRows()
{
    OptionRowList list;
    list.closeEvent = kEventCategory;
    list.titleMessageId = 17000017;
    CPlaydata* playdata = GetPlaydata();
    // Neither display flag is set, so a window made from this list answers the general open event
    // and applies rows through the general table.
    for (int32_t kind : kGeneralKinds) list.rows.push_back(MakeRow(playdata, kind));
    return list;
}

OptionRowList COptionObj_option_window_01::BuildRows()
{
    OptionRowList list;
    // Like the display list but led by the language row and closing with kEventHide. Its rebuild
    // flag stays unset, which brings RebuildRows back here.
    list.closeEvent = kEventHide;
    list.titleMessageId = 17000016;
    list.display = true;
    CPlaydata* playdata = GetPlaydata();
    list.rows.push_back(MakeRow(playdata, kLanguage));
    AddDisplayRows(playdata, list.rows);
    return list;
}

COptionObj_option_window_01::COptionObj_option_window_01(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                         const OptionRowList& list)
    : CUIWindowObj(scene, parentWindow_, ListDesc(list)), m_options(GetPlaydata()), m_title(list.titleMessageId),
      m_rows(list.rows), m_closeEvent(list.closeEvent), m_display(list.display),
      m_rebuildAsDisplay(list.rebuildAsDisplay)
{
    for (size_t i = 0; i < kSlotCount && i < items.size(); ++i) {
        // The window owns the slots through its items; these are plain pointers, null where an
        // item is no slot, hence the null tests in the loops below.
        m_slots[i] = dynamic_cast<COptionObj_option_btn*>(items[i].get());
    }
    // Made before FillSlots, which asks for the list's index first.
    CreateListSort(static_cast<int>(kSlotCount), 1, static_cast<int>(kSlotCount), false, true, false);
    if (m_options != nullptr) {
        // Starts from the mode in force, so the first opened frame does not take it for a change
        // made elsewhere.
        m_lastScreenMode = m_options->Options().screenMode;
        m_snapshot = m_options->Options();
    }
    FillSlots();
}

COptionObj_option_window_01::~COptionObj_option_window_01() = default;

std::shared_ptr<CRUIBaseObj> COptionObj_option_window_01::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                                 intptr_t userData)
{
    const auto* list = reinterpret_cast<const OptionRowList*>(userData);
    // Without a list the window is still made, with no rows and its slots empty.
    return std::make_shared<COptionObj_option_window_01>(scene, parentWindow_, list != nullptr ? *list : OptionRowList{});
}

COptionObj_option_btn* COptionObj_option_window_01::GetSlot(size_t index) const
{
    return index < kSlotCount ? m_slots[index] : nullptr;
}

int COptionObj_option_window_01::SlotIndexOf(const CUIWindowObj* sender) const
{
    for (size_t i = 0; i < kSlotCount; ++i) {
        // Compared by address, and an empty place is skipped so that a null sender never matches
        // one.
        if (m_slots[i] != nullptr && m_slots[i] == sender) return static_cast<int>(i);
    }
    return -1;
}

void COptionObj_option_window_01::RebuildRows()
{
    // Both builders return display rows, so this is for display lists. The close event and the
    // display flag keep what the constructor gave them.
    const OptionRowList list = m_rebuildAsDisplay ? BuildDisplayRows() : BuildRows();
    m_rows = list.rows;
    m_title = list.titleMessageId;
    FillSlots();
}

void COptionObj_option_window_01::FillSlots()
{
    // A shorter list after a rebuild may leave the scroll past its end.
    m_firstRow = m_rows.size() > kSlotCount ? std::min(m_firstRow, m_rows.size() - kSlotCount) : 0;
    size_t filled = 0;
    for (size_t i = 0; i < kSlotCount; ++i) {
        COptionObj_option_btn* slot = m_slots[i];
        if (slot == nullptr) continue;
        const size_t row = m_firstRow + i;
        if (row < m_rows.size()) {
            // The row carries the value it had when the rows were built. Callers that did not just
            // rebuild them follow up with RefreshValues.
            slot->SetRow(m_rows[row]);
            ++filled;
        } else {
            slot->SetVisible(false);
            slot->SetInUse(false);
        }
    }
    // Read before the list is made anew below and put back afterwards, no further than the last
    // filled slot: a cursor on 6 with five rows filled goes to 4.
    const int cursor = GetListIndex();
    // The list is sized to the filled slots, so the cursor cannot come to rest on a hidden one;
    // without rows it still gets a size of 1.
    CreateListSort(static_cast<int>(kSlotCount), 1, static_cast<int>(std::max<size_t>(filled, 1)), false, true,
                   false);
    if (cursor > 0) SelectListIndex(std::min(cursor, static_cast<int>(filled) - 1));
    SetLabelTextById(kTitleLabel, m_title);
}

void COptionObj_option_window_01::RefreshValues()
{
    for (COptionObj_option_btn* slot : m_slots) {
        if (slot == nullptr || !slot->IsInUse()) continue;
        // Matched by kind and not by position, so the values land right however far the list is
        // scrolled.
        const int32_t kind = slot->GetRowKind();
        if (IsSliderKind(kind)) {
            slot->SetSliderValue(ValueOf(m_options, kind));
        } else {
            slot->SetChoice(ValueOf(m_options, kind));
        }
        // Noting the mode shown here stops UpdateOpened from refreshing again on the next frame.
        if (kind == kScreenMode) m_lastScreenMode = ValueOf(m_options, kScreenMode);
    }
}

void COptionObj_option_window_01::ResetCursor()
{
    for (size_t i = 0; i < kSlotCount; ++i) {
        if (m_slots[i] == nullptr) continue;
        m_slots[i]->SetHighlight(i == 0);
        // Also ends the look of an edit that was still going on when the list was opened or
        // resumed.
        m_slots[i]->ShowArrows(false);
        m_slots[i]->SetArrowTouch(false);
    }
    if (m_firstRow != 0) {
        m_firstRow = 0;
        FillSlots();
        // FillSlots puts back the values the rows were built with; this brings the slots up to
        // what the options hold now.
        RefreshValues();
    }
    SelectListIndex(0);
}

void COptionObj_option_window_01::RestoreGuide() { ReplaceGuideType(GuideOf(m_scene), OwnGuide()); }

void COptionObj_option_window_01::ApplyEdited()
{
    if (m_edited == nullptr || m_options == nullptr) return;
    // The setters take one number, which is the bar's value for a slider and the position of the
    // choice for the other rows.
    const int32_t value = m_edited->IsSlider() ? m_edited->GetSliderValue() : m_edited->GetChoice();
    if (!CallSetter(*m_options, m_display, m_edited->GetEventId(), value)) return;
    // Records a mode set from this very list, so UpdateOpened reacts only to one changed
    // elsewhere.
    if (m_edited->GetEventId() == DefOf(kScreenMode).event) m_lastScreenMode = m_options->Options().screenMode;
}

void COptionObj_option_window_01::ApplyRow()
{
    // This and ApplyGeneralRow split the work by the kind of list; called on the wrong one they do
    // nothing.
    if (m_display) ApplyEdited();
}

void COptionObj_option_window_01::ApplyGeneralRow()
{
    if (!m_display) ApplyEdited();
}

void COptionObj_option_window_01::ResetDefaults()
{
    if (m_options == nullptr) return;
    SystemOption& o = m_options->Options();
    if (m_display) {
        // The language survives a reset: it is read before its field is overwritten and handed
        // back to SetLanguage below.
        const int32_t language = m_options->GetLanguage();
        o.language = -1;
        o.rubi = 0;
        o.screenMode = 2;
        o.windowLeft = o.windowTop = o.windowRight = o.windowBottom = 0;
        o.resolution = 4;
        o.aniso = 0;
        o.antiAlias = 1;
        // Clears the lowest bit alone and keeps the other flags.
        o.displayFlags = static_cast<uint8_t>(o.displayFlags & ~1);
        o.vsyncInverse = 0;
        o.shadow = 1;
        o.dof = 1;
        // The setters run after all the fields hold their defaults. The window's rectangle and the
        // flags have no setter call here.
        m_options->SetLanguage(language);
        o.SetRubi(o.rubi);
        o.SetScreenMode(o.screenMode);
        o.SetResolution(o.resolution);
        o.SetAniso(o.aniso);
        o.SetAntiAlias(o.antiAlias);
        // The argument is the opposite of the stored field, which was set to 0 above.
        o.SetVsync(1);
        o.SetShadow(o.shadow);
        o.SetDof(o.dof);
    } else {
        // The general half: a display list leaves these alone, just as this list leaves the
        // graphics options alone.
        o.seVolume = 70;
        o.bgmVolume = 70;
        o.masterVolume = 90;
        o.soundSetting = 0;
        o.advOptionA = 0;
        o.advOptionB = 0;
        o.actionGuide = 0;
        o.charaOption = 1;
        o.vibration = 0;
        o.SetMasterVolume(o.masterVolume);
        o.SetSeVolume(o.seVolume);
        o.SetBgmVolume(o.bgmVolume);
        o.SetAdvOptionA(o.advOptionA);
        o.SetAdvOptionB(o.advOptionB);
        o.SetActionGuide(o.actionGuide);
        o.SetCharaOption(o.charaOption);
        o.SetVibration(o.vibration);
    }
    // The rows stay the same, so renewing the values in the slots is enough and the cursor is not
    // disturbed.
    RefreshValues();
}

void COptionObj_option_window_01::ApplyPreset(int32_t preset)
{
    // A preset outside the table sets nothing, but the rows are still built again from the
    // options.
    if (m_options != nullptr && preset >= 0 && preset < static_cast<int32_t>(std::size(kPresets))) {
        const Preset& p = kPresets[preset];
        SystemOption& o = m_options->Options();
        o.SetShadow(p.shadow);
        o.SetDof(p.dof);
        o.SetAniso(p.aniso);
        o.SetAntiAlias(p.antiAlias);
        o.SetVsync(p.vsync);
    }
    // Built anew, so the stored rows carry the preset's values too and a later scroll starts from
    // them.
    RebuildRows();
}

COptionObj_option_btn* COptionObj_option_window_01::FindChildByKey(int32_t kind) const
{
    for (COptionObj_option_btn* slot : m_slots) {
        // A kind that is scrolled out of the slots is not found, so callers have to expect null.
        if (slot != nullptr && slot->IsInUse() && slot->GetRowKind() == kind) return slot;
    }
    return nullptr;
}

float COptionObj_option_window_01::ClipProgress(const char* clip) const
{
    // Without the clip the window opens and closes at once.
    if (m_model == nullptr || m_model->FindClip(clip) == nullptr) return 1.0f;
    return m_model->GetClipProgress(clip);
}

void COptionObj_option_window_01::TakeSnapshot()
{
    if (m_options == nullptr) return;
    // Two copies for two questions in CommitSettings: this one tells whether the language changed,
    // the one in the play data whether anything needs saving.
    m_snapshot = m_options->Options();
    m_options->SnapshotOptions();
}

void COptionObj_option_window_01::OpenList()
{
    // The cursor and the snapshot are settled before the clip starts, so what CommitSettings
    // compares with is the state at opening.
    ResetCursor();
    TakeSnapshot();
    m_languageChanged = 0;
    m_state = kBrowsing;
    m_edited = nullptr;
    SelectListIndex(0);
    // Labels and slots stay hidden until UpdateAppear sees the clip far enough along; clearing
    // m_appeared arms that step for this opening.
    SetSubItemVisible(kTitleLabel, false);
    SetSubItemVisible(kHelpLabel, false);
    SetItemsActive(false);
    m_appeared = false;
    // A window of a tree may stand active while closed; it still opens
    // with its clip.
    if (active && !HasState()) SetActive(false);
    Open(
        [this] {
            // Repeats the showing of the labels, and only now, with the window fully open, are
            // taps accepted.
            SetSubItemVisible(kTitleLabel, true);
            SetSubItemVisible(kHelpLabel, true);
            SetActiveInTree(true, -1);
            SendEvent(kEventOpened, 0);
            SetTouchEnable(true);
        },
        false, false);
}

void COptionObj_option_window_01::UpdateAppear(float seconds)
{
    if (!m_appeared && ClipProgress(kAppearClip) > kLabelsShownAt) {
        // Keeps this block to one run per opening, although the clip stays past the mark for many
        // frames.
        m_appeared = true;
        SetSubItemVisible(kTitleLabel, true);
        // The cursor starts on the first slot, so its help is the one to show.
        if (m_slots[0] != nullptr) SetLabelTextById(kHelpLabel, m_slots[0]->GetHelpMessageId());
        SetSubItemVisible(kHelpLabel, true);
        SetItemsActive(true);
        ReplaceGuideType(GuideOf(m_scene), OwnGuide());
        // Comes after the items are switched on, so slots without a row end up hidden.
        for (COptionObj_option_btn* slot : m_slots) {
            if (slot != nullptr && !slot->IsInUse()) slot->SetVisible(false);
        }
    }
    // Done during the clip as well, so a grey resolution row is already grey when it comes into
    // view.
    UpdateResolutionRowLook();
    CUIWindowObj::UpdateAppear(seconds);
}

void COptionObj_option_window_01::UpdateLeave(float seconds)
{
    // Has no guard like m_appeared: hiding what is already hidden may repeat on each frame.
    if (ClipProgress(kLeaveClip) > kLabelsHiddenAt) {
        SetSubItemVisible(kTitleLabel, false);
        SetSubItemVisible(kHelpLabel, false);
        SetItemsActive(false);
    }
    CUIWindowObj::UpdateLeave(seconds);
}

void COptionObj_option_window_01::UpdateOpened(float /*seconds*/)
{
    // In kAway neither branch runs, so the list ignores the pad while another window has the floor
    // or while it closes.
    if (m_state == kBrowsing) {
        UpdateBrowse();
    } else if (m_state == kEditing) {
        UpdateEdit();
    }
    // Catches a screen mode that was changed from outside the list, as the slots would go on
    // showing the old one.
    if (ValueOf(m_options, kScreenMode) != m_lastScreenMode) RefreshValues();
    // After the refresh, since it reads the mode from the slot and not from the options.
    UpdateResolutionRowLook();
}

void COptionObj_option_window_01::UpdateResolutionRowLook()
{
    COptionObj_option_btn* resolution = FindChildByKey(kResolution);
    if (resolution == nullptr) return;
    const COptionObj_option_btn* mode = FindChildByKey(kScreenMode);
    // Screen mode 1 is the one that greys out the resolution, and a grey slot refuses taps.
    const bool grey = mode != nullptr && mode->GetChoice() == 1;
    // Equal means the look is the opposite of what is wanted: usable while it should be grey, or
    // grey while it should not. Otherwise the colours are left alone.
    if (resolution->HasEnabledLook() == grey) resolution->SetEnabledLook(!grey);
}

bool COptionObj_option_window_01::ScrollBy(int rows)
{
    // Only the sign of the argument counts, and each call moves one row. With 9 rows in 7 slots a
    // first row of 2 is the last one possible, as 2 + 7 reaches 9.
    if (rows > 0 ? m_firstRow + kSlotCount >= m_rows.size() : m_firstRow == 0) return false;
    m_firstRow = rows > 0 ? m_firstRow + 1 : m_firstRow - 1;
    // Kept in its slot while the rows move beneath it, so the highlighted row becomes the next or
    // the previous one.
    const int cursor = GetListIndex();
    FillSlots();
    // Needed because the stored rows still have the values from when they were built, not those
    // edited since.
    RefreshValues();
    SelectListIndex(cursor);
    PlaySeCursorMove();
    return true;
}

void COptionObj_option_window_01::UpdateBrowse()
{
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0;
    // Held directions count for scrolling; the commands further down look at fresh presses only.
    const uint32_t moving = pressed | (input != nullptr ? input->GetRepeat() : 0);
    const auto key = [this](uint8_t code) { return input != nullptr && input->IsKeyTrigger(code); };

    // Past the last slot (or before the first) a longer list scrolls
    // instead of the cursor wrapping.
    const int cursor = GetListIndex();
    if ((moving & pel::kPadDown) != 0 && cursor == static_cast<int>(kSlotCount) - 1 && ScrollBy(1)) return;
    if ((moving & pel::kPadUp) != 0 && cursor == 0 && ScrollBy(-1)) return;

    int32_t eventId = -1;
    if (MoveListCursor(false, true, &eventId, nullptr, nullptr)) {
        // Deciding on a row enters editing inside the call above, through OnEvent. Going on would
        // let the same press also trigger a command below.
        if (m_state == kEditing) return;
    }
    if ((pressed & pel::kPadStart) != 0 || key(kDefaultsKey)) {
        // Set before the event goes out. The list then waits for kEventBack, a resume or a new
        // opening to browse again.
        m_state = kAway;
        SendEvent(kEventAskDefaults, 0);
        PlaySeDecide();
        SetTouchEnable(false);
        return;
    }
    if ((pressed & pel::kPadBack) != 0 || key(kPresetKey)) {
        // A general list has no presets and ignores the button.
        if (!m_display) return;
        m_state = kAway;
        SendEvent(kEventAskPreset, 0);
        PlaySeDecide();
        SetTouchEnable(false);
        return;
    }
    if ((pressed & pel::kPadCancel) != 0) CommitSettings();
}

void COptionObj_option_window_01::CommitSettings()
{
    // Compared with the value at opening, so a language changed and changed back counts as the
    // same.
    const bool languageSame = m_options == nullptr || m_options->GetLanguage() == m_snapshot.language;
    m_languageChanged = languageSame ? 0 : 1;
    Close([this] { SendEvent(kEventClosed, 0); }, !languageSame);
    PlaySeCancel();
    m_state = kAway;

    // Stands as written when there is nothing to save.
    m_commitWritten = true;
    if (m_options != nullptr && !m_options->OptionsUnchanged()) {
        pel::CCrossCSystemSave* systemSave = pel::CCrossCSystemSave::GetInstance();
        // The configuration below is tried even if this fails, so one failure does not keep the
        // other from being stored.
        const bool saved = systemSave != nullptr && systemSave->SaveAndWait();
        pel::CConfigMng* config = pel::CConfigMng::GetInstance();
        // The configuration answers true when it could not write.
        const bool configured = config != nullptr && !config->Save();
        m_commitWritten = saved && configured;
        if (!m_commitWritten) {
            pel::log::Line("options", "the options are applied but could not be saved (%s)",
                           !saved ? "system save" : "configuration file");
            PlaySeWarning();
        }
    }
    // Sent whatever came of the saving: a failure gives a warning and a log line but does not hold
    // the window open.
    SendEvent(m_closeEvent, 0);
    SendEvent(kEventNoTaps, 0);
}

void COptionObj_option_window_01::EnterEdit(COptionObj_option_btn* slot)
{
    m_edited = slot;
    ReplaceGuideType(GuideOf(m_scene), kEditGuide);
    for (COptionObj_option_btn* s : m_slots) {
        if (s == nullptr) continue;
        // All highlights go off first, because each call also writes that slot's help into the
        // window; the edited slot is lit last and its help remains.
        s->SetHighlight(false);
        s->SetTouchEnable(false);
    }
    SelectListIndex(SlotIndexOf(slot));
    slot->SetHighlight(true);
    slot->ShowArrows(true);
    // Has to follow ShowArrows, since the arrows accept taps only while their node is visible.
    slot->SetArrowTouch(true);
    m_state = kEditing;
    PlaySeDecide();
    // The current value is applied on entering, before any step is made.
    if (m_display) {
        ApplyRow();
    } else {
        ApplyGeneralRow();
    }
}

void COptionObj_option_window_01::EndEdit()
{
    // Nothing is undone or applied here: each step already took effect when it was made, so cancel
    // and decide end an edit alike.
    m_state = kBrowsing;
    if (m_edited != nullptr) {
        m_edited->ShowArrows(false);
        m_edited->SetArrowTouch(false);
    }
    m_edited = nullptr;
    ReplaceGuideType(GuideOf(m_scene), OwnGuide());
    PlaySeDecide();
    SetTouchEnable(true);
}

void COptionObj_option_window_01::StepEdited(bool next, bool repeating)
{
    if (m_edited == nullptr) return;
    bool changed = false;
    if (m_edited->IsSlider()) {
        changed = next ? m_edited->SliderUp() : m_edited->SliderDown();
    } else if (!repeating) {
        changed = next ? m_edited->StepNext() : m_edited->StepPrev();
    }
    // A slider already at its end reports no change, and its setter is not called again.
    if (changed) ApplyEdited();
}

void COptionObj_option_window_01::UpdateEdit()
{
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0;
    const uint32_t repeat = input != nullptr ? input->GetRepeat() : 0;
    // Tested first, so a press that ends the edit does not also step the value.
    if ((pressed & (pel::kPadDecide | pel::kPadCancel)) != 0) {
        EndEdit();
        return;
    }
    if (((pressed | repeat) & pel::kPadRight) != 0) {
        // The second argument is true when the direction is only being held. With both directions
        // down, right wins.
        StepEdited(true, (pressed & pel::kPadRight) == 0);
    } else if (((pressed | repeat) & pel::kPadLeft) != 0) {
        StepEdited(false, (pressed & pel::kPadLeft) == 0);
    }
}

void COptionObj_option_window_01::OnEvent(CUIWindowObj* sender, int32_t event, int32_t /*parameter*/)
{
    const bool rowEvent = IsRowEvent(event);
    // A row event starts an edit only while browsing and only from one of this window's slots;
    // otherwise it goes on to the switch below.
    if (rowEvent && m_state == kBrowsing && m_edited == nullptr) {
        const int slot = SlotIndexOf(sender);
        if (slot >= 0) {
            EnterEdit(m_slots[static_cast<size_t>(slot)]);
            return;
        }
    }
    // Browsing means no row is being edited; a pointer left over would make the test above refuse
    // the next row.
    if (m_state == kBrowsing) m_edited = nullptr;

    // Lets a list that is not open ignore the answers to the defaults and preset questions.
    const bool open = HasState();
    switch (event) {
    case kEventOpenDisplay:
        // Each open event is answered by its own kind of list, so both kinds can receive the same
        // events.
        if (m_display) OpenList();
        break;
    case kEventOpenGeneral:
        if (!m_display) OpenList();
        break;
    case kEventLeave:
        Close([this] { SendEvent(kEventClosed, 0); }, false);
        break;
    case kEventResume:
        // From here on the options as they now stand are what CommitSettings compares with.
        TakeSnapshot();
        m_languageChanged = 0;
        m_state = kBrowsing;
        SetSubItemVisible(kTitleLabel, true);
        SetSubItemVisible(kHelpLabel, true);
        SetActiveInTree(true, -1);
        Open(nullptr, false, true);
        ResetCursor();
        RestoreGuide();
        break;
    case kEventHide:
        // Labels and tree are switched off before closing, without waiting for the point in
        // UpdateLeave that hides them otherwise.
        SetSubItemVisible(kTitleLabel, false);
        SetSubItemVisible(kHelpLabel, false);
        SetActiveInTree(false, -1);
        Close([this] { SendEvent(kEventClosed, 0); }, true);
        SendEvent(kEventHidden, 0);
        break;
    case kEventArrowLeft:
    case kEventArrowRight:
        // The arrows send through their slot, so the sender is the slot itself; arrows of a row
        // not being edited are ignored. A tap counts as a press, never as a repeat.
        if (m_edited != nullptr && sender == m_edited) StepEdited(event == kEventArrowRight, false);
        break;
    case kEventDefaults:
        // Leaves the state alone: browsing starts again only with kEventBack.
        if (open) ResetDefaults();
        break;
    case kEventBack:
        if (open) {
            // Undoes what asking for defaults or a preset did: the state, the guide and the taps
            // that were turned off.
            m_state = kBrowsing;
            RestoreGuide();
            SetTouchEnable(true);
        }
        break;
    default:
        break;
    }
}

void COptionObj_option_window_01::SetTouchEnable(bool on)
{
    for (COptionObj_option_btn* slot : m_slots) {
        // Turning on reaches only slots that can be seen; a hidden one is turned off even then.
        if (slot != nullptr) slot->SetTouchEnable(on && slot->IsVisibleInTree());
    }
}

// Selects the place the cursor already has; values and scroll position stay as they are.
void COptionObj_option_window_01::Refresh(int /*mode*/) { SelectListIndex(GetListIndex()); }
