// The calendar's day description: the chosen day's title, lines and birthday faces.
#include <algorithm>

#include "game/scenes/mapview/ccalendarscene.h"
#include "game/talk/cmessage.h"
#include "sys/input/ccontrollerold.h"
#include "sys/input/cperipheral.h"
#include "sys/input/ctouch.h"
#include "sys/task/ctaskmng.h"
#include "ui/gamestate/playerview.h"
#include "ui/gamestate/villagerview.h"

namespace {

constexpr int32_t kNoLineMessage = 35000030;

// The order of the labels here fixes the indices that Fill writes to: 0 is the title, 1 the
// caption, and 2 to 5 are the lines at nodes 7, 10, 13 and 16. Moving a label means changing Fill
// too.
SWindowObjDesc DescriptionDesc()
{
    const char* model = CCalendar_110_Desc::kModelName;
    std::vector<SWindowObjChild> cells;
    // Six face cells in the order Fill counts them: node 24 is the single face, 25 and 26 the
    // pair, 27 to 29 the row of three.
    for (int node = 24; node <= 29; ++node) cells.push_back({node, &CCalendar_110_Char::Create, 0});
    SWindowObjDesc desc;
    desc.Set(model, 20, CCalendar_110_Desc::kGuideType, 0.0f,
             {{"Appear", 0.0f, 20.0f, 0, 0, model}, {"Repeat", 20.0f, 20.0f, 1, 0, model},
              {"Leave", 20.0f, 40.0f, 0, 0, model}},
             "", "Appear", "Leave",
             {CalendarLabel(3, CCalendar_110_Desc::kTitleMessage, 0), CalendarLabel(20, CCalendar_110_Desc::kCaptionMessage, 0),
              CalendarLabel(7, kNoLineMessage, 0), CalendarLabel(10, kNoLineMessage, 0), CalendarLabel(13, kNoLineMessage, 0),
              CalendarLabel(16, kNoLineMessage, 0)},
             std::move(cells), {});
    return desc;
}

SWindowObjDesc CharacterDesc()
{
    SWindowObjDesc desc;
    desc.Set(CCalendar_110_Char::kModelName, 20, -1, 0.0f, {}, "", "", "", {CalendarLabel(4, kNoLineMessage, 1)}, {}, {});
    return desc;
}

// A click or touch anywhere reads as cancel, except under the quit
// confirmation.
bool PointerHeld()
{
    // A missing touch instance or no touch at index 0 reads as not held.
    pel::CTouch* touch = pel::CTouch::GetInstance();
    const pel::TouchPoint* point = touch != nullptr ? touch->FindTouch(0) : nullptr;
    return point != nullptr && point->held != 0 && !pel::CTaskMng::ExistsTask(CCalendar_110_Desc::kQuitConfirmationTask);
}

} // namespace

CCalendar_110_Char::CCalendar_110_Char(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, CharacterDesc())
{
}

std::shared_ptr<CRUIBaseObj> CCalendar_110_Char::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, intptr_t)
{
    return std::make_shared<CCalendar_110_Char>(scene, parentWindow_);
}

void CCalendar_110_Char::ShowCharacter(int32_t id)
{
    const PlayerView* playerView = GetPlayerView();
    const VillagerView* villagerView = GetVillagerView();
    SetItemVisible(kContentItem, true);
    // A negative id means the player, whose name and face come from the player view; other ids are
    // looked up among the villagers.
    if (id < 0) {
        SetLabelText(0, playerView->GetPlayerName());
        SetItemTexture(kFaceItem, playerView->GetPlayerFaceKey());
    } else {
        SetLabelText(0, villagerView->GetVillagerName(id));
        SetItemTexture(kFaceItem, villagerView->GetVillagerFaceTexture(id));
    }
}

CCalendar_110_Desc::CCalendar_110_Desc(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CUIWindowObj(scene, parentWindow_, DescriptionDesc())
{
    // Keeps plain pointers to the face cells that are attached to a node, in child order. The
    // children list owns them, and Fill depends on this order when it picks cells by index.
    for (const std::shared_ptr<CRUIBaseObj>& child : children) {
        auto* cell = dynamic_cast<CCalendar_110_Char*>(child.get());
        if (cell != nullptr && cell->GetAttachNode() != -1) m_cells.push_back(cell);
    }
    SetActive(false);
}

CCalendar_110_Desc::~CCalendar_110_Desc()
{
    // A calendar ended while the description was up leaves no binding.
    RemovePointerBinding();
}

std::shared_ptr<CRUIBaseObj> CCalendar_110_Desc::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_, intptr_t)
{
    return std::make_shared<CCalendar_110_Desc>(scene, parentWindow_);
}

// Called both on closing and from the destructor, so the flag makes a second call do nothing. It
// is cleared even when there is no pad to remove the callback from.
void CCalendar_110_Desc::RemovePointerBinding()
{
    if (!m_bindingAdded) return;
    m_bindingAdded = false;
    if (pel::CControllerOld* pad = pel::GetFirstPad()) pad->RemovePadCallback(kPointerBinding);
}

void CCalendar_110_Desc::OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter)
{
    if (event == CalendarEvents::kShowDay) {
        m_sender = sender;
        const auto* page = dynamic_cast<const CCalendar_100_Main*>(sender);
        // A sender that isn't the month page, or a parameter out of range, leaves m_day and the
        // filled texts as they were; the window opens all the same.
        if (const CalendarDay* day = page != nullptr ? page->GetDayOfParameter(parameter) : nullptr) {
            m_day = day;
            Fill();
        }
        Open(nullptr, true, false);
        // The flag keeps a second kShowDay from adding the callback twice.
        if (pel::CControllerOld* pad = pel::GetFirstPad(); pad != nullptr && !m_bindingAdded) {
            pad->AddCallback(kPointerBinding, &PointerHeld, pel::kPadCancel);
            m_bindingAdded = true;
        }
    } else if (event == CalendarEvents::kCloseDay) {
        // The sender is copied into the callback by value, so the reopen event goes to the page
        // that asked for this day even if m_sender changes before the callback runs.
        CUIWindowObj* back = m_sender;
        Close([this, back] { SendEventTo(back, this, CalendarEvents::kReopen, 0, true, 0, 0); }, false);
        RemovePointerBinding();
    }
}

void CCalendar_110_Desc::UpdateOpened(float /*seconds*/)
{
    // A pointer press arrives here as kPadCancel through the binding, so pad and pointer share one
    // test. Closing is sent as an event to the window itself, which leaves OnEvent as the one
    // place that closes and unbinds.
    const uint32_t pressed = input != nullptr ? input->GetPressed() : 0;
    if ((pressed & (pel::kPadDecide | pel::kPadCancel)) != 0) {
        SendEventTo(this, this, CalendarEvents::kCloseDay, 0, true, 0, 0);
    }
}

void CCalendar_110_Desc::Fill()
{
    if (m_day == nullptr) return;
    // Every cell is hidden first, because ShowCharacter only turns cells on and faces of the day
    // shown before would stay.
    for (CCalendar_110_Char* cell : m_cells) cell->SetItemVisible(CCalendar_110_Char::kContentItem, false);
    const std::vector<int32_t>& ids = m_day->birthdayIds;
    // One face in the middle cell, two in their pair, three or more in the
    // row of three.
    const size_t first = ids.size() == 1 ? 0 : ids.size() == 2 ? 1 : 3;
    // Traced: two ids fill cells 1 and 2; five ids fill cells 3, 4 and 5 with the first three, and
    // the rest get no face; an empty list shows none.
    const size_t shown = std::min<size_t>(ids.size(), 3);
    for (size_t i = 0; i < shown; ++i) {
        if (first + i < m_cells.size()) m_cells[first + i]->ShowCharacter(ids[i]);
    }
    CMessage* store = CMessage::GetInstance();
    SetLabelText(0, store != nullptr ? store->Format(static_cast<uint32_t>(kTitleMessage), m_day->dateText)
                                     : std::u16string());
    // Labels past the last line are set to empty text, or a day with fewer lines would keep those
    // of the day before it.
    for (int i = 0; i < kLineLabelCount; ++i) {
        const auto at = static_cast<size_t>(i);
        SetLabelText(2 + at, at < m_day->descriptionLines.size() ? m_day->descriptionLines[at] : std::u16string());
    }
}
