// The notebook's tutorial list: the tutorials seen, each opening the tutorial window.
#include "game/scenes/notebook/cmybookobj300tutorialmenu.h"

#include <cstdio>
#include <new>

#include "data/tutorialpagetable.h"
#include "game/scenes/title/tutorial.h"
#include "storage/arc/carcloader.h"
#include "storage/arc/carcmng.h"
#include "storage/resource/resourcepath.h"
#include "sys/input/ccontrollerold.h"
#include "sys/releasedeferred.h"
#include "sys/string/messagetext.h"

namespace {


} // namespace

// Lists the tutorials already seen and opens the chosen one once its picture archive is loaded.
// The entries are built at construction. A decide press or a row tap leads to OpenSelected, which
// starts the load if needed and switches the state to WaitLoad. WaitLoad then sends the entry's
// event and leaves the list disabled, until the first frame of UpdateOpened enables it again.
CMyBookObj_300_TutorialMenu::CMyBookObj_300_TutorialMenu(CRUIBaseScene* scene, CUIWindowObj* parentWindow_)
    : CMyBookObj_100_BookMenu(scene, parentWindow_)
{
    BuildEntries();
    SetActive(false);
}

CMyBookObj_300_TutorialMenu::~CMyBookObj_300_TutorialMenu()
{
    // The page owns the loader through a raw pointer and gives it up through ReleaseDeferred, here
    // and when OpenSelected replaces it.
    pel::ReleaseDeferred(m_loader);
    m_loader = nullptr;
}

std::shared_ptr<CRUIBaseObj> CMyBookObj_300_TutorialMenu::Create(CRUIBaseScene* scene, CUIWindowObj* parentWindow_,
                                                                 intptr_t)
{
    return std::make_shared<CMyBookObj_300_TutorialMenu>(scene, parentWindow_);
}

std::string CMyBookObj_300_TutorialMenu::ArchiveName(int32_t tutorialId)
{
    char name[64];
    // Pads the id to three digits: 7 gives "resource/ui/tutorial/ui_tutorial_007.lzs". The longest
    // 32-bit id still fits the 64 bytes.
    std::snprintf(name, sizeof name, kArchivePattern, tutorialId);
    return name;
}

void CMyBookObj_300_TutorialMenu::BuildEntries()
{
    m_entries.clear();
    for (int32_t id = 0; id < kTutorialCount; ++id) {
        // Skipped ids leave no gap: if 0, 3 and 7 are seen, row 1 is tutorial 3. Each entry
        // therefore carries its own id.
        if (!IsTutorialSeen(id)) continue;
        const std::vector<int32_t> pages = GetTutorialPages(id);
        const TutorialPageRow* first = pages.empty() ? nullptr : GetTutorialPageEntry(pages.front());
        if (first == nullptr) continue;
        m_entries.push_back({GetMessageText(static_cast<uint32_t>(first->titleMessageId)), kOpenTutorial, id});
    }
    auto cursor = std::make_unique<CRUISortBase>(static_cast<int>(m_rows.size()), 1, static_cast<int>(m_entries.size()));
    cursor->Rebuild();
    // The records menu's bar goes before the cursor it reads.
    SetScrollBar(11, cursor.get());
    m_cursor = std::move(cursor);
    m_options = {false, true, true, true, true, false, true, false, true, false, true};
    RefreshRows();
}

void CMyBookObj_300_TutorialMenu::OpenSelected()
{
    const int j = m_cursor ? m_cursor->GetIndex() : -1;
    if (!IsEntry(j) || m_entries[static_cast<size_t>(j)].eventId == -1) return;
    const std::string& path = pel::GetResourcePath(ArchiveName(m_entries[static_cast<size_t>(j)].tutorialId), false);
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    // An archive already registered is not loaded again, and the previous loader stays in place.
    if (!path.empty() && arcs != nullptr && !arcs->IsRegistered(path)) {
        pel::ReleaseDeferred(m_loader);
        m_loader = new (std::nothrow) pel::CArcLoader(path, 0, nullptr, 0, 1);
    }
    SetState([this](float seconds) { WaitLoad(seconds); });
}

void CMyBookObj_300_TutorialMenu::WaitLoad(float seconds)
{
    SetElapsed(GetElapsed() + seconds);
    // The limit is tested before the loader, so a load that finishes after more than five seconds
    // no longer opens the window.
    if (GetElapsed() > kLoadLimit) {
        // A list disabled by a tap would keep the top menu's tabs and
        // cancel shut: it takes its input back as well.
        SetState(OpenedState());
        SetDisabled(false);
        return;
    }
    // A null loader means there is nothing to wait for.
    if (m_loader != nullptr && !m_loader->IsFinished()) return;
    const int j = m_cursor ? m_cursor->GetIndex() : -1;
    if (!IsEntry(j)) {
        SetState(OpenedState());
        return;
    }
    const MyBookMenuEntry& entry = m_entries[static_cast<size_t>(j)];
    SendEvent(entry.eventId, entry.tutorialId);
    // The empty state goes with the HasState check in OnEvent, which keeps row taps from choosing
    // another tutorial while the window is open.
    SetState({});
    SetDisabled(true);
    SetTouchEnable(false);
}

void CMyBookObj_300_TutorialMenu::UpdateOpened(float /*seconds*/)
{
    if (IsStateFirstFrame()) SetDisabled(false);
    if (input != nullptr && (input->GetPressed() & pel::kPadDecide) != 0) {
        OpenSelected();
        return;
    }
    MoveListCursor();
}

void CMyBookObj_300_TutorialMenu::OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter)
{
    if (event != MyBookEvent::kMenuRowTapped) {
        CMyBookObj_100_BookMenu::OnEvent(sender, event, parameter);
        return;
    }
    // The tap's row number is only tested for being valid; OpenSelected takes its entry from the
    // cursor.
    if (HasState() && TakeRowTap(sender) >= 0) OpenSelected();
}
