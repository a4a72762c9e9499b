#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/gamestate/calendarletterview.h"
#include "ui/gamestate/gamestatetypes.h"

// The player and the child: names, stamina and fatigue, the wardrobe, the
// birthdays, what the player owns, and the name input. Every read answers
// "none" and every change does nothing until the rules install their live view
// (ui/gamestateview.h).
class PlayerView {
public:
    virtual ~PlayerView() = default;

    // The player's stamina (0..maximum), maximum stamina and fatigue
    // (0..100), and a signed change of the stamina clamped to 0..maximum;
    // 0 and nothing without a record.
    virtual int32_t GetPlayerStamina() const { return 0; }
    virtual int32_t GetPlayerMaxStamina() const { return 0; }
    virtual int32_t GetPlayerFatiguePercent() const { return 0; }
    virtual void AddPlayerStamina(int32_t /*amount*/) {}

    // The names message texts show. Empty texts without a record.
    virtual std::u16string GetPlayerName() const { return {}; }

    // The player's second name text; it may hold "<playername>".
    virtual std::u16string GetPlayerAltName() const { return {}; }

    // Whether the second name text holds a ruby group.
    virtual bool GetPlayerAltNameRuby() const { return false; }

    // 0 or 1.
    virtual int32_t GetPlayerGender() const { return 0; }

    // The player's child.
    virtual std::u16string GetChildName() const { return {}; }

    // The grown child's form; false while there is no child.
    virtual bool GetChildForm(int32_t& /*form*/) const { return false; }

    // The name stored at the head of the farm block.
    virtual std::u16string GetFarmStoredName() const { return {}; }

    // Whether the player has the ball: the record's ball flag
    // (`PlayerRecord::GetFlagB`).
    virtual bool IsBallOwned() const { return false; }

    // The player's step counter.
    virtual uint32_t GetPlayerStepCount() const { return 0; }

    // The record's own stamina sources besides the script variables: word
    // A and flags B and C.
    struct StaminaSourceWords {
        uint32_t a = 0;
        uint32_t flagB = 0;
        uint32_t flagC = 0;
    };
    virtual StaminaSourceWords GetStaminaSourceWords() const { return {}; }

    // The ranch data page.
    // The player's face picture ("face_000_NN_X"); empty without a record.
    virtual std::string GetPlayerFaceKey() const { return {}; }

    // The player's birthday written out (season and day) in the
    // number-format kind, joined by the separator.
    virtual std::u16string FormatPlayerBirthday(int32_t /*kind*/, std::u16string_view /*separator*/) const
    {
        return {};
    }

    // Stamina steps (0..10) and whether fatigue is halved.
    virtual int32_t GetPlayerStaminaSteps() const { return 0; }
    virtual bool GetPlayerFatigueHalving() const { return false; }

    // The villager id the child's record holds (0 without a child).
    virtual int32_t GetChildVillagerId() const { return 0; }

    // Birthdays: the player's and the child's (none while there is no child
    // record). None without a record.
    virtual CalendarLetterView::SeasonDate GetPlayerBirthday() const { return {}; }
    virtual std::optional<CalendarLetterView::SeasonDate> GetChildBirthday() const { return std::nullopt; }

    // The wardrobe: the player's look (first field, look bit), body type,
    // the costume number the body wears and its colour variant (0-5).
    struct PlayerCostume {
        int32_t firstField = 0;
        int32_t lookBit = 0;
        int32_t bodyType = 0;
        int32_t costume = 0;
        int32_t colour = 0;
    };
    virtual PlayerCostume GetPlayerCostume() const { return {}; }

    // The costume number as given; the colour by the record's own rule
    // (values above 5 and unchanged values are ignored).
    virtual void SetPlayerCostume(int32_t /*costume*/, int32_t /*colour*/) {}

    // The name input's targets by kind: 0 the farm's horse while it is
    // there, 1 the cow and 2 or 6 the sheep in barn slot `slot`, 3 the hen
    // and 7 the rabbit in coop slot `slot`, 4 the child, 5 the player (both
    // name texts; the fixed-name mark cleared), 8 the farm. False, storing
    // nothing, for another kind or a target that is not there.
    virtual bool StoreInputName(int32_t /*kind*/, int32_t /*slot*/, std::u16string_view /*name*/) { return false; }

    // Whether the player owns the basket (`PlayerRecord::GetFlagA`).
    virtual bool IsBasketOwned() const { return false; }
};

// Never null: the installed view, or the one answering none.
PlayerView* GetPlayerView();
