#pragma once

#include <array>
#include <optional>
#include <string>

#include "ui/gamestate/gamestatetypes.h"

// The minigames and the race: the dwarf games' bests, the dog frisbee game, the
// chicken battle, the race medals and the medal exchange's marks, and the horse
// race's day and horse. Every read answers "none" and every change does nothing
// until the rules install their live view (ui/gamestateview.h).
class MinigameView {
public:
    virtual ~MinigameView() = default;

    // The chicken battle's hen: the coop's away slot (-1 for none) and,
    // when it holds a hen, its name, affection and breed (0 or 1). The
    // prize mark goes on the hen of that slot; nothing when none is there.
    struct BattleHen {
        int32_t slot = -1;
        bool present = false;
        std::u16string name;
        uint32_t affection = 0;
        int32_t breed = 0;
    };
    virtual BattleHen GetBattleHen() const { return {}; }
    virtual void SetHenPrize(int32_t /*slot*/) {}

    // The notebook's record sheets. The three dwarf games (0 harvest,
    // 1 breeding, 2 watering): best score and the dwarf who set it.
    virtual uint32_t GetMinigameBest(int32_t /*game*/) const { return 0; }
    virtual int32_t GetMinigameHolder(int32_t /*game*/) const { return 0; }

    // The same games: a score offered with the dwarf who made it becomes
    // the best only when higher (clamped to 99); whether it did.
    virtual bool OfferMinigameScore(int32_t /*game*/, uint32_t /*score*/, int32_t /*dwarf*/) { return false; }

    // Dog entry 0..4 of the levelled list while usable: its best frisbee
    // distance (tenths of a metre) and face picture.
    struct DogFrisbee {
        uint32_t best = 0;
        std::string face;
    };
    virtual std::optional<DogFrisbee> GetDogFrisbee(int32_t /*entry*/) const { return std::nullopt; }

    // The character code of that entry's dog; none without one.
    virtual std::optional<int32_t> GetDogCharaCode(int32_t /*entry*/) const { return std::nullopt; }

    // The dog frisbee game. The chosen entry of the levelled list (-1 for
    // none), and a present entry's kind, name, frisbee best (tenths),
    // throws today, level and affection.
    struct FrisbeeDog {
        int32_t charaCode = 0;
        std::u16string name;
        int32_t best = 0;
        int32_t throwsToday = 0;
        int32_t level = 0;
        int32_t affection = 0;
    };
    virtual int32_t GetChosenDogEntry() const { return -1; }
    virtual std::optional<FrisbeeDog> GetFrisbeeDog(int32_t /*entry*/) const { return std::nullopt; }

    // Writes the game's figures back; the award flag is the dog's prize.
    virtual void SetFrisbeeDog(int32_t /*entry*/, int32_t /*level*/, int32_t /*throwsToday*/, int32_t /*best*/) {}
    virtual void SetDogAwardFlag(int32_t /*entry*/) {}

    // The rival table's place 0..9: rival 1..30 or 0 for the player's dog,
    // and the distance in tenths.
    struct FrisbeeRivalRow {
        int32_t id = 0;
        int32_t score = 0;
    };
    virtual FrisbeeRivalRow GetFrisbeeRival(int32_t /*place*/) const { return {}; }
    virtual void SetFrisbeeRival(int32_t /*place*/, const FrisbeeRivalRow& /*row*/) {}

    // The face picture of dog kind 58..67.
    virtual std::string GetDogKindFace(int32_t /*kind*/) const { return {}; }

    // The minigame menus. The race medals, read within 0..99999, and set; the
    // medal exchange's marks of prizes 405 and 308.
    virtual int32_t GetHorseRaceMedals() const { return 0; }
    virtual void SetHorseRaceMedals(int32_t /*medals*/) {}
    enum class MedalPrizeMark : int32_t { Prize405, Prize308 };
    virtual bool GetMedalPrizeMark(MedalPrizeMark /*mark*/) const { return false; }
    virtual void SetMedalPrizeMark(MedalPrizeMark /*mark*/) {}

    // The horse race's day: whether it is over (also for a damaged one),
    // the race to run, the special flag and the runners of that race.
    struct HorseRaceRunnerView {
        int32_t speed = 0;
        int32_t stamina = 0;
        int32_t horse = 0;
        int32_t odds = 0;
    };
    struct HorseRaceDayView {
        bool over = true;
        int32_t raceIndex = 3;
        bool special = false;
        std::array<HorseRaceRunnerView, 4> runners{};
    };
    virtual HorseRaceDayView GetHorseRaceDay() const { return {}; }
    virtual void MakeHorseRaceDay(bool /*special*/, int32_t /*selector*/) {}
    virtual void StartNextHorseRace(int32_t /*selector*/) {}

    // The day's flags: the race-start flag and the special race won.
    enum class HorseRaceFlag : int32_t { Started, SpecialWon };
    virtual bool GetHorseRaceFlag(HorseRaceFlag /*flag*/) const { return false; }
    virtual void SetHorseRaceFlag(HorseRaceFlag /*flag*/, bool /*on*/) {}

    // The player's horse waiting in the farm stock: fed days, affection
    // and name; its prize mark.
    struct RaceHorseView {
        bool present = false;
        uint32_t fedDays = 0;
        uint32_t affection = 0;
        std::u16string name;
    };
    virtual RaceHorseView GetRaceHorse() const { return {}; }
    virtual void SetRaceHorsePrize() {}
};

// Never null: the installed view, or the one answering none.
MinigameView* GetMinigameView();
