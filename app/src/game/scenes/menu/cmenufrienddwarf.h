#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/scenes/menu/cmenufriend.h"
#include "game/scenes/menu/cmenufriendresidents.h"
#include "ui/cruisortbase.h"

// The slots of an entry's sprite fields.
namespace FriendSpriteField {
constexpr size_t kAssignment = 0;
constexpr size_t kAssignmentValue = 1;
constexpr size_t kFirstGauge = 2;
} // namespace FriendSpriteField

// One row of the sprite list: face, name, ten hearts, the assignment and
// three gauges.
class CMenuFriendObj_200_ItemBar : public CObjTouch {
public:
    static constexpr int kHearts = 10;
    static constexpr int32_t kAssignedMessage = 24000013;
    static constexpr int32_t kIdleMessage = 24000014;
    // The gauge items, the first showing gauge 1.
    static constexpr int kGaugeItems[3] = {28, 34, 40};
    static constexpr int kAssignmentIcon = 46;
    static constexpr int kAssignmentMaterial = 16;

    CMenuFriendObj_200_ItemBar(CRUIBaseScene* scene, CUIWindowObj* parent);
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t userData);

    void Fill(const CMenuFriendObj_100_ItemBar_Data& entry, bool highlighted);
    int32_t OnTap() override;

    CMenuFriendObj_LoveIcon* GetIcon(int index) const;
};

// The sprite list: three rows over the sprites met, in table order;
// decide opens the resident description once the sprite's archive is
// there. Its taps leave its state in place.
class CMenuFriendObj_200_Dwarf : public CMenuFriendRowList<CMenuFriendObj_200_ItemBar> {
public:
    static constexpr int kRows = 3;
    static constexpr int32_t kGuideType = 33;
    static constexpr int32_t kTitleMessage = 24000002;
    static constexpr float kArchiveLimit = 5.0f;

    CMenuFriendObj_200_Dwarf(CRUIBaseScene* scene, CUIWindowObj* parent);
    ~CMenuFriendObj_200_Dwarf() override;
    // The same hooks as the residents' list: each builds its entries, opens and waits its own way.
    static std::shared_ptr<CRUIBaseObj> Create(CRUIBaseScene* scene, CUIWindowObj* parent, intptr_t userData);

    static void BuildEntries(std::vector<CMenuFriendObj_100_ItemBar_Data>& entries);
    static bool HasEntries();

    void UpdateOpened(float seconds) override;
    void OnEvent(CUIWindowObj* sender, int32_t event, int32_t parameter) override;
    void OpenSelected();
    void WaitForArchive(float seconds);
};
