#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/scenes/menu/cmenufriend.h"

// The resident description over the list that opened it: name, bust,
// birthday and up to five profile lines. While it is open a touch counts
// as the cancel button (not while the quit confirmation is open).
class CMenuFriendObj_120_ResidentsDesc : public CUIWindowObj, public CMenuFriendEntrySource {
public:
    static constexpr int32_t kGuideType = 6;
    static constexpr int32_t kTouchBinding = 0xFE00;
    static constexpr uint8_t kKeyPicture = 0x12;
    static constexpr size_t kLabels = 8;
    static constexpr size_t kProfileLines = 5;

    CMenuFriendObj_120_ResidentsDesc(CRUIBaseScene* scene, CUIWindowObj* parent);
    ~CMenuFriendObj_120_ResidentsDesc() override;
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t userData);

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;

    // The entry shown, at the index it came with.
    const CMenuFriendObj_100_ItemBar_Data* GetFriendEntry(int32_t index) const override;
    const CMenuFriendObj_100_ItemBar_Data* GetEntry() const { return m_entry; }

private:
    void Fill();

    CUIWindowObj* m_sender = nullptr;
    const CMenuFriendObj_100_ItemBar_Data* m_entry = nullptr;
    int32_t m_entryIndex = -1;
};

// The resident's whole figure, over the description.
class CMenuFriendObj_130_ResidentsBody : public CUIWindowObj {
public:
    CMenuFriendObj_130_ResidentsBody(CRUIBaseScene* scene, CUIWindowObj* parent);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t userData);

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;

    const CMenuFriendObj_100_ItemBar_Data* GetEntry() const { return m_entry; }

private:
    CUIWindowObj* m_sender = nullptr;
    const CMenuFriendObj_100_ItemBar_Data* m_entry = nullptr;
};
