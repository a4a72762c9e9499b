// What the residents and sprite lists share: rows, entries, cursor and the row marks.
#include "game/scenes/menu/cmenufrienddwarf.h"
#include "game/scenes/menu/cmenufriendresidents.h"

#include "game/talk/cmodmng.h"
#include "storage/arc/carcloader.h"
#include "storage/arc/carcmng.h"
#include "storage/resource/resourcepath.h"
#include "ui/cuishopmodel.h"
#include "ui/scene/cruibasescene.h"

namespace {

// Maps a scrolling list of entries onto a fixed set of row windows. The constructor collects the
// rows and sizes m_sorter from the row and entry counts; from then on the sorter holds the scroll
// position and cursor that the other methods read. Cursor moves and slot picks both end in
// RefreshRows, which refills the rows from m_entries. For the selected entry,
// RequestSelectedArchive starts a load where one is needed and hands over to the caller's wait
// state, while OpenSelectedDescription swaps the pictures and reports the index.
constexpr int32_t kFriendRowBody = 0;
constexpr int32_t kFriendRowHighlight = 1;
constexpr int32_t kFriendRowSelectTexture = 2;
constexpr int kFriendRowMarkerA = 4;
constexpr int kFriendRowMarkerB = 5;
constexpr const char* kFriendRowBlink = "FrameBlink";

} // namespace

// Null covers both an index outside the children and a child of another type, so callers need a
// single check.
CMenuFriendObj_LoveIcon* FriendRowIcon(const CUIWindowObj& row, int index)
{
    const auto& children = row.GetChildren();
    if (index < 0 || static_cast<size_t>(index) >= children.size()) return nullptr;
    return dynamic_cast<CMenuFriendObj_LoveIcon*>(children[static_cast<size_t>(index)].get());
}

void ShowFriendRowMarks(CUIWindowObj& row, pel::CUIShopModel* model, const CMenuFriendObj_100_ItemBar_Data& entry,
                        bool highlighted, const std::string& selectTexture)
{
    const pel::UIColor lit{1.0f, 1.0f, 1.0f, 1.0f};
    const pel::UIColor dim{0.4f, 0.4f, 0.4f, 1.0f};
    SetFriendMaterialColour(model, kFriendRowMarkerA, entry.dailyFlagA != 0 ? lit : dim);
    SetFriendMaterialColour(model, kFriendRowMarkerB, entry.dailyFlagB != 0 ? lit : dim);

    if (model != nullptr) {
        // The clip is started on each call and then switched on or off, so an unhighlighted row
        // has the clip set but inactive.
        model->PlayClip(kFriendRowBlink);
        model->SetClipActive(kFriendRowBlink, highlighted);
    }
    row.SetItemVisible(kFriendRowHighlight, highlighted);
    // The base name picks a texture pair: "row" becomes "row_on" when highlighted and "row_off"
    // otherwise, so both must exist under that name.
    row.SetItemTexture(kFriendRowSelectTexture, selectTexture + (highlighted ? "_on" : "_off"));
}

template <class Row>
CMenuFriendRowList<Row>::CMenuFriendRowList(CRUIBaseScene* scene, CUIWindowObj* parent, const SWindowObjDesc& desc,
                                            std::vector<CMenuFriendObj_100_ItemBar_Data> entries, int scrollBarNode)
    : CMenuFriendSubList(scene, parent, desc), m_entries(std::move(entries))
{
    for (const std::shared_ptr<CRUIBaseObj>& child : children) {
        // Children of other types and rows without an attach node are passed over. The position in
        // m_rows is the slot number that SelectSlot and RowSlot use.
        auto* row = dynamic_cast<Row*>(child.get());
        if (row != nullptr && row->GetAttachNode() >= 0) m_rows.push_back(row);
    }
    m_sorter = std::make_unique<CRUISortBase>(static_cast<int>(m_rows.size()), 1, static_cast<int>(m_entries.size()));
    m_sorter->Rebuild();
    SetScrollBar(scrollBarNode, m_sorter.get());
    SetActive(false);
}

// Defined here, where the loader's header is included, because deleting the loader needs its
// complete type.
template <class Row>
CMenuFriendRowList<Row>::~CMenuFriendRowList() = default;

template <class Row>
const CMenuFriendObj_100_ItemBar_Data* CMenuFriendRowList<Row>::GetFriendEntry(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return nullptr;
    return &m_entries[static_cast<size_t>(index)];
}

template <class Row>
void CMenuFriendRowList<Row>::RefreshRows()
{
    const int top = m_sorter->GetFirstRow() * m_sorter->GetColumns();
    // An empty list gets cursor -1, which matches no entry index, so no row is highlighted.
    const int cursor = m_entries.empty() ? -1 : m_sorter->GetIndex(-1);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Row* row = m_rows[i];
        // With one column, first row 3 and i = 2 give entry 5. If the list holds only 5 entries,
        // index 5 is past the end and the row is hidden and deactivated.
        const int at = top + static_cast<int>(i);
        if (at >= 0 && static_cast<size_t>(at) < m_entries.size()) {
            row->Fill(m_entries[static_cast<size_t>(at)], at == cursor);
        } else {
            row->SetItemVisible(kFriendRowBody, false);
            row->SetActiveInTree(false, 0);
        }
    }
}

template <class Row>
void CMenuFriendRowList<Row>::UpdateCursor()
{
    if (m_entries.empty() || m_scene == nullptr) return;
    m_scene->UpdateListCursor(m_sorter.get(), m_options, [this](int, int, int) {
        RefreshRows();
        PlaySeCursorMove();
    });
}

template <class Row>
void CMenuFriendRowList<Row>::SelectSlot(int slot)
{
    m_sorter->SetCursorSlot(slot);
    RefreshRows();
}

// Turns a sending row into its slot on screen, not its entry index; -1 means the sender is not one
// of the rows.
template <class Row>
int CMenuFriendRowList<Row>::RowSlot(const CUIWindowObj* sender) const
{
    int slot = -1;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i] == sender) slot = static_cast<int>(i);
    }
    return slot;
}

// True means the wait state was set, not that a load began: an archive that is already registered
// takes the same path without a new loader. False leaves the state untouched.
template <class Row>
bool CMenuFriendRowList<Row>::RequestSelectedArchive(StateFunc wait)
{
    if (!m_sorter || m_entries.empty()) return false;
    const int at = m_sorter->GetIndex(-1);
    if (at < 0 || static_cast<size_t>(at) >= m_entries.size()) return false;
    const std::string& path = pel::GetResourcePath(m_entries[static_cast<size_t>(at)].archive, false);
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    if (arcs != nullptr && !arcs->IsRegistered(path)) m_loader = std::make_unique<pel::CArcLoader>(path, 0, 1);
    SetState(std::move(wait));
    return true;
}

template <class Row>
void CMenuFriendRowList<Row>::OpenSelectedDescription()
{
    const int at = m_sorter->GetIndex(-1);
    // Without a valid selection the list returns to its opened state, so it goes on taking input.
    if (at < 0 || static_cast<size_t>(at) >= m_entries.size()) {
        SetState(OpenedState());
        return;
    }
    const CMenuFriendObj_100_ItemBar_Data& entry = m_entries[static_cast<size_t>(at)];
    if (CModMng* mods = CModMng::GetInstance()) {
        mods->ReplaceFriendshipPicture(entry.bustTexture);
        mods->ReplaceFriendshipPicture(entry.figureTexture);
    }
    // The pictures are replaced before this event, so its receiver finds them in place. The index
    // sent is one that GetFriendEntry accepts.
    SendEvent(FriendEvent::kOpenDescription, at);
    SetState({});
}

// The member templates are defined in this source file, so other files can link only against the
// row types instantiated here. A new row type needs its own line.
template class CMenuFriendRowList<CMenuFriendObj_100_ItemBar>;
template class CMenuFriendRowList<CMenuFriendObj_200_ItemBar>;
