#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/friendshiptables.h"
#include "game/scenes/menu/cmenufriend.h"
#include "ui/cruisortbase.h"

namespace pel {
class CArcLoader;
}

// One entry of a friendship list. The love level is -1 for one who shows
// none, the relationship points -1 without a relation record.
struct CMenuFriendObj_100_ItemBar_Data {
    std::string faceTexture;
    std::u16string name;
    std::u16string birthdayText;
    pel::UIColor nameOutline;
    pel::UIColor tint;
    int32_t loveLevel = -1;
    int32_t hearts = 0;
    uint8_t dailyFlagA = 0;
    uint8_t dailyFlagB = 0;
    uint8_t birthdayShown = 0;
    // The sprite list's own.
    std::array<int32_t, 5> spriteFields{};
    int32_t order = 0;
    int32_t friendship = 0;
    int32_t relationPoints = -1;
    std::string archive;
    std::string bustTexture;
    std::string figureTexture;
    int32_t profileMessage = 28000000;

    bool operator==(const CMenuFriendObj_100_ItemBar_Data& other) const;
};

// The name outline and tint colours of a profile group; a group outside
// 0..2 takes those of group 0.
pel::UIColor FriendNameOutline(int32_t group);
pel::UIColor FriendTint(int32_t group);

// The colour parameters of a layout material, written directly.
void SetFriendMaterialColour(pel::CUIShopModel* model, int material, const pel::UIColor& colour);
// A list row's day markers lit by the entry's flags, its blinking frame,
// highlight and select picture ("<selectTexture>_on" or "_off") by
// `highlighted`.
void ShowFriendRowMarks(CUIWindowObj& row, pel::CUIShopModel* model, const CMenuFriendObj_100_ItemBar_Data& entry,
                        bool highlighted, const std::string& selectTexture);

// A heart or love icon: one cell of the 4 x 4 sheet of "love.zem", lit or
// unlit.
class CMenuFriendObj_LoveIcon : public CUIWindowObj {
public:
    static constexpr int kSheetColumns = 4;
    static constexpr int kSheetRows = 4;

    CMenuFriendObj_LoveIcon(CRUIBaseScene* scene, CUIWindowObj* parent, int kind);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t kind);

    void SetLit(bool on);
    bool IsLit() const { return m_lit; }
    int GetLitCell() const { return m_litCell; }
    int GetUnlitCell() const { return m_unlitCell; }

private:
    int m_unlitCell = 0;
    int m_litCell = 0;
    bool m_lit = true;
};

// The love icon a list row holds as its child `index`; null past its
// children or where that child is none.
CMenuFriendObj_LoveIcon* FriendRowIcon(const CUIWindowObj& row, int index);

// One row of the residents list: name, face, ten hearts in one of two
// groups, seven love icons and the two day markers.
class CMenuFriendObj_100_ItemBar : public CObjTouch {
public:
    static constexpr int kIcons = 27;
    static constexpr int kFirstHeartGroup = 0;
    static constexpr int kSecondHeartGroup = 10;
    static constexpr int kFirstLoveIcon = 20;
    static constexpr int kLoveIcons = 7;
    static constexpr float kNarrowScale = 0.85f;
    static constexpr const char* kBlinkClip = "FrameBlink";

    CMenuFriendObj_100_ItemBar(CRUIBaseScene* scene, CUIWindowObj* parent);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t userData);

    void Fill(const CMenuFriendObj_100_ItemBar_Data& entry, bool highlighted);
    int32_t OnTap() override;

    CMenuFriendObj_LoveIcon* GetIcon(int index) const;
};

// What the residents and the sprite lists share: their rows, entries and
// cursor, the row refresh, and the archive that a decide waits for before
// the description opens.
template <class Row>
class CMenuFriendRowList : public CMenuFriendSubList, public CMenuFriendEntrySource {
public:
    const CMenuFriendObj_100_ItemBar_Data* GetFriendEntry(int32_t index) const override;

    const std::vector<CMenuFriendObj_100_ItemBar_Data>& GetEntries() const { return m_entries; }
    const std::vector<Row*>& GetRows() const { return m_rows; }
    CRUISortBase* GetSorter() const { return m_sorter.get(); }
    const pel::CArcLoader* GetArchiveLoader() const { return m_loader.get(); }

    void RefreshRows();

protected:
    CMenuFriendRowList(CRUIBaseScene* scene, CUIWindowObj* parent, const SWindowObjDesc& desc,
                       std::vector<CMenuFriendObj_100_ItemBar_Data> entries, int scrollBarNode);
    ~CMenuFriendRowList() override;

    // The cursor moved by the pad; a move refreshes the rows.
    void UpdateCursor();
    // The row slot of a tapped row; -1 for another sender.
    int RowSlot(const CUIWindowObj* sender) const;
    // The cursor put on row slot `slot` (a tapped row's), the rows refreshed.
    void SelectSlot(int slot);
    // Starts loading the chosen entry's archive and waits in `wait`; false
    // without a chosen entry.
    bool RequestSelectedArchive(StateFunc wait);
    // Once the archive is there: the pictures replaced and the description
    // asked for, or back to the list without a chosen entry.
    void OpenSelectedDescription();

    std::vector<Row*> m_rows;
    std::unique_ptr<CRUISortBase> m_sorter;
    ListCursorOptions m_options{false, true, true, true, true, false, true, false, true, false, false};
    std::vector<CMenuFriendObj_100_ItemBar_Data> m_entries;
    std::unique_ptr<pel::CArcLoader> m_loader;
};

// The residents list: five rows over the entries of the townspeople met,
// sorted by the stored kind when it opens; decide opens the description
// once the resident's archive is there, the sort key the sort window.
class CMenuFriendObj_100_Residents : public CMenuFriendRowList<CMenuFriendObj_100_ItemBar> {
public:
    static constexpr int kRows = 5;
    static constexpr int32_t kGuideType = 47;
    static constexpr int32_t kTitleMessage = 24000001;
    static constexpr float kArchiveLimit = 5.0f;
    static constexpr uint8_t kKeySort = 0x21;

    CMenuFriendObj_100_Residents(CRUIBaseScene* scene, CUIWindowObj* parent);
    ~CMenuFriendObj_100_Residents() override;
    // The same hooks as the sprites' list: each builds its entries, opens and waits its own way.
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t userData);

    // The entries of the townspeople met, in table order, from the live
    // game state; the array's storage is kept.
    static void BuildEntries(std::vector<CMenuFriendObj_100_ItemBar_Data>& entries);
    static bool HasEntries();

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void OpenSelected();
    void WaitForArchive(float seconds);

    // What the sort window sets when it stores a kind.
    void RequestResort()
    {
        m_resortNeeded = 1;
        m_resetCursor = 1;
    }

private:
    uint8_t m_resortNeeded = 1;
    uint8_t m_resetCursor = 1;
};
