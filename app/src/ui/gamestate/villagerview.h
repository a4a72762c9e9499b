#pragma once

#include <array>
#include <optional>
#include <string>

#include "ui/gamestate/calendarletterview.h"
#include "ui/gamestate/gamestatetypes.h"

// The townspeople: villager and sprite records, the relationships and the
// partner, the friendship page's rows and the dwarfs' work. Every read answers
// "none" and every change does nothing until the rules install their live view
// (ui/gamestateview.h).
class VillagerView {
public:
    static constexpr int32_t kNoDescriptionMessage = GameStateNone::kNoDescriptionMessage;

    virtual ~VillagerView() = default;

    // Whether the record holds a relationship record for the villager.
    virtual bool HasRelationRecord(int32_t /*villager*/) const { return false; }

    // The first marriage candidate at stage 8 or more, engaged or wed
    // (`VillagerTable::FindPartnerOverStage7`), and the one at stage 9, the
    // partner (`VillagerTable::FindPartnerOverStage8`); 0 for none.
    virtual int32_t FindEngagedPartner() const { return 0; }
    virtual int32_t FindMarriedPartner() const { return 0; }

    // A villager's relationship points and second stage
    // (`RelationRecord::GetStageB`); 0 without a record.
    virtual uint32_t GetRelationPoints(int32_t /*villager*/) const { return 0; }
    virtual uint32_t GetRelationSecondStage(int32_t /*villager*/) const { return 0; }

    // A dwarf's experience counter of job 0..2 (0 harvest, 1 watering,
    // 2 breeding), and the outcome of a day's work at it; nothing for
    // another id.
    virtual int32_t GetDwarfJobCounter(int32_t /*dwarf*/, int32_t /*job*/) const { return 0; }
    virtual void AddDwarfJobResult(int32_t /*dwarf*/, int32_t /*job*/, bool /*success*/) {}

    // The townspeople as the friendship page lists them (ids 35 and 36 both
    // read the player's child). A candidate's relation record adds its
    // points, heart level and whether its love level shows.
    struct VillagerFriendship {
        bool met = false;
        int32_t friendship = 0;
        int32_t hearts = 0;
        bool talkedToday = false;
        bool giftedToday = false;
        bool hasRelation = false;
        int32_t points = 0;
        int32_t heartLevel = 0;
        bool loveShown = false;
    };

    // Nothing for an id without a villager record.
    virtual std::optional<VillagerFriendship> GetVillagerFriendship(int32_t /*villager*/) const
    {
        return std::nullopt;
    }

    // The profile group (0..2 for the townspeople, the child's kind for 35
    // and 36, -1 for an id without a row), the name, the profile message,
    // the face texture ("" for none) and the birthday written out in the
    // number-format kind.
    virtual int32_t GetVillagerProfileGroup(int32_t /*villager*/) const { return -1; }
    virtual std::u16string GetVillagerName(int32_t /*villager*/) const { return {}; }
    virtual int32_t GetVillagerProfileMessage(int32_t /*villager*/) const { return kNoDescriptionMessage; }
    virtual std::string GetVillagerFaceTexture(int32_t /*villager*/) const { return {}; }
    virtual std::u16string GetVillagerBirthdayText(int32_t /*villager*/, int32_t /*kind*/) const { return {}; }

    // A villager's birthday (a candidate born on the player's birthday keeps
    // its second one); none without a record.
    virtual CalendarLetterView::SeasonDate GetVillagerBirthday(int32_t /*villager*/) const { return {}; }

    // The villager has a record and has been met (`VillagerRecord::GetFlag1B`).
    virtual bool HasMetVillager(int32_t /*villager*/) const { return false; }

    // The villager table's stored date: year parts, season and day.
    virtual CalendarDate GetVillagerStoredDate() const { return {0, 0, 0, 0, 0, 0}; }

    // A sprite (ids 46..52) as the friendship page lists it: its
    // assignment (3 and above for none) with its value, and its three
    // gauges of 0..255. Nothing for an id without a sprite record.
    struct SpriteFriendship {
        bool met = false;
        int32_t hearts = 0;
        bool talkedToday = false;
        bool giftedToday = false;
        int32_t assignment = 3;
        int32_t assignmentValue = 0;
        std::array<int32_t, 3> gauges{};
    };
    virtual std::optional<SpriteFriendship> GetSpriteFriendship(int32_t /*villager*/) const { return std::nullopt; }
};

// Never null: the installed view, or the one answering none.
VillagerView* GetVillagerView();
