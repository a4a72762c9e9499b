#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/scenes/menu/cmenufriendresidents.h"

// The order of the residents list, kept in the play data: 0 table order,
// 1 friendship, 2 relationship points; 0 without play data.
constexpr int kFriendSortKinds = 3;
int GetFriendSortKind();
void SetFriendSortKind(int kind);

// Whether a goes before b under the kind; null for a kind outside 0..2.
using FriendEntryOrder = bool (*)(const CMenuFriendObj_100_ItemBar_Data& a, const CMenuFriendObj_100_ItemBar_Data& b);
FriendEntryOrder FriendSortComparator(int kind);
// A stable sort by the kind; a kind without a comparator (a save may hold
// any byte) sorts in table order.
void SortFriendEntries(std::vector<CMenuFriendObj_100_ItemBar_Data>& entries, int kind);

// A sort button: its tap tells the sort window.
class CMenuFriendObj_110_Button : public CObjTouch {
public:
    static constexpr const char* kBlinkClip = "FrameBlink";

    CMenuFriendObj_110_Button(CRUIBaseScene* scene, CUIWindowObj* parent, int kind);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t kind);

    void SetSelected(bool on) override;
    int32_t OnTap() override;
};

// The sort window: fades in over the residents list, offers the three
// kinds and fades out, telling the list to sort when a kind was stored.
class CMenuFriendObj_110_ResidentsSort : public CUIWindowObj {
public:
    static constexpr int32_t kGuideType = 25;
    static constexpr float kFadeSeconds = 0.3f;

    CMenuFriendObj_110_ResidentsSort(CRUIBaseScene* scene, CUIWindowObj* parent);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t userData);

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void Refresh(int mode) override;

private:
    void StoreChosenKind();
    void BeginClose();

    CMenuFriendObj_100_Residents* m_list = nullptr;
};
