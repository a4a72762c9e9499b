#pragma once

#include <array>
#include <cstdint>

#include "rules/state/animalrecord.h"
#include "rules/state/noneids.h"

namespace FARMMAIN {

// One animal place of the coop or the barn.
struct AnimalSlot {
    uint8_t present = 0;
    // Hen rather than rabbit in the coop, cow rather than sheep in the barn.
    uint8_t kindFlag = 0;
    AnimalRecord record;
};

// The egg a hen laid last night, at her place.
struct LaidEgg {
    int32_t mapId = kMapNone;
    float x = 0.0f;
    float y = 0.0f;
    int32_t grade = 0;
};

struct Nest {
    uint32_t days = 0;
    uint8_t filled = 0;
};

// What the coop and the barn keep alike: the level, the feed bin, the
// smith's first two flags, the feeders, the animal places, the animal sent
// away and the birth boxes. `Building` holds the fields (its feed stock
// named by `kFeedStock`) and answers GetCapacity and GetBirthBoxCount.
template <class Building>
struct AnimalBuilding {
    // Level and capacity.
    uint32_t GetLevel() const { return Self().level; }
    uint32_t GetLevelB() const { return Self().level; }
    uint32_t Upgrade();

    // Feed bin.
    uint32_t GetFeedCap() const { return Self().feedBinLevel == 0 ? 999 : 9999; }
    uint32_t GetFeedBinLevel() const { return Self().feedBinLevel; }
    void UpgradeFeedBin();
    uint32_t GetFeedStock() const { return Self().*Building::kFeedStock; }
    void AddFeedStock(uint32_t n);
    void TakeFeedStock(uint32_t n);
    uint32_t GetFeedRoom() const;
    bool HasFeedRoom(uint32_t n) const;

    // Smith's flags.
    bool GetFlagA() const { return Self().flagA != 0; }
    bool GetFlagB() const { return Self().flagB != 0; }
    void SetFlagA() { Self().flagA = 1; }
    void SetFlagB() { Self().flagB = 1; }

    // Feeders.
    bool IsFeedSlotFilled(int i) const;
    void FillFeedSlot(int i);
    bool IsBoxFeedFilled(int i) const;
    void FillBoxFeed(int i);

    // Slots: null for an index outside the capacity or an empty place.
    AnimalRecord* GetAnimal(int i);
    const AnimalRecord* GetAnimal(int i) const;
    int CountOccupied() const;
    void Remove(int i);

    // Away.
    void SetAway(uint32_t n);
    int GetAwaySlot() const; // also called GetPendingSlot
    void ClearAway() { Self().away = 0; }

    // Birth boxes.
    int FindFreeBox() const;
    // A saved slot index outside the capacity reads as an empty box.
    int GetBoxSlot(int box) const;
    void PutInBox(int box, int slot);

protected:
    // How many days an animal of the birth boxes has carried its young.
    using PregnancyDays = uint32_t (AnimalRecord::*)() const;
    // Whether the mother in `box` has carried her young `term` days.
    bool IsBoxDue(int box, PregnancyDays days, uint32_t term) const;
    // The mother in `box` when she is due; she leaves the box. Else null.
    AnimalRecord* TakeDueMother(int box, PregnancyDays days, uint32_t term);
    // The bell for the animals of objects `firstObject` + slot, whose home
    // is `homeMap`; a pregnant one stays.
    void RingBellFor(int firstObject, int32_t homeMap, bool callIn);
    // Fills the first empty place with `record`'s pregnancy and kinds (the
    // second kind only `withKindB`) as an animal of `kindFlag`; its index,
    // or -1 when every place is taken.
    int SettleInFreePlace(const AnimalRecord& record, bool kindFlag, bool withKindB);
    // `visit(i, animal)` for every occupied place, in order.
    template <class Fn>
    void ForEachAnimal(Fn visit)
    {
        for (int i = 0; i < Self().GetCapacity(); ++i) {
            if (AnimalRecord* animal = GetAnimal(i)) {
                visit(i, animal);
            }
        }
    }

private:
    const AnimalRecord* PregnantInBox(int box) const;
    const Building& Self() const { return static_cast<const Building&>(*this); }
    Building& Self() { return static_cast<Building&>(*this); }
};

// The coop and its 8 animal places (object 60 + slot).
struct CoopState : AnimalBuilding<CoopState> {
    static constexpr int kSlotCount = 8;
    static constexpr int kBoxCount = 2;
    static constexpr uint32_t kMaxCounter = 1000000;

    uint32_t level = 0;
    uint32_t feedStock = 0;
    static constexpr uint32_t CoopState::*kFeedStock = &CoopState::feedStock;
    // Goods the smith delivered.
    uint8_t flagA = 0;
    uint8_t flagB = 0;
    uint32_t feederBits = 0;
    uint8_t away = 0;
    uint32_t awaySlot = 0;
    // The oldest hen that ever left.
    uint32_t oldestAge = 0;
    WideName oldestName{};
    std::array<LaidEgg, kSlotCount> eggs{};
    // The incubator; only nest 0 is used.
    std::array<Nest, 2> nests{};
    uint32_t feedBinLevel = 0;
    uint32_t hensAcquired = 0;
    uint32_t rabbitsAcquired = 0;
    uint32_t chicksHatched = 0;
    uint32_t rabbitsBorn = 0;
    std::array<AnimalSlot, kSlotCount> slots{};
    uint32_t boxFeedBits = 0;
    // Slot of the pregnant rabbit waiting in each birth box; -1 empty.
    std::array<int8_t, kBoxCount> boxes{-1, -1};

    int GetCapacity() const;
    // Birth boxes: one per level, at most two.
    int GetBoxCount() const;
    int GetBirthBoxCount() const { return GetBoxCount(); }

    uint32_t GetFeedRoomBy30() const { return GetFeedRoom() / 30; }

    AnimalRecord* GetHen(int i);
    AnimalRecord* GetHenRecord(int i) { return GetHen(i); }
    AnimalRecord* GetRabbit(int i);
    AnimalRecord* GetRabbitRecord(int i) { return GetRabbit(i); }
    int CountAnimals() const;
    int CountRabbits() const;
    // The slot the copy went to, or -1 when the coop is full.
    int AddHen(const AnimalRecord& hen);
    int AddRabbit(const AnimalRecord& rabbit);
    // Remembers a hen older than the oldest one before it leaves; a rabbit
    // stays.
    void RemoveRecording(int i);
    MapPixel GetSlotReturnPoint(uint32_t n) const;
    uint32_t GetOldestAge() const { return oldestAge; }

    // Eggs and the incubator.
    LaidEgg* GetLaidEgg(int i);
    void ClearLaidEgg(int i);
    void FillNest(int i);
    bool GetNestFlag(int i) const;
    bool IsNestReady(int i) const;
    // The chick's slot, or -1 (not ready, or the coop is full and the
    // chick is lost).
    int Hatch(int i);
    int GetNestCount() const { return 1; }

    // Birth boxes.
    bool IsBoxReady(int box) const;
    // The newborn's slot, or -1.
    int GiveBirth(int box);

    // Night and bell.
    void DayStep();
    void RingBell(bool callIn);

private:
    int Add(const AnimalRecord& record, bool hen);
};

extern template struct AnimalBuilding<CoopState>;

} // namespace FARMMAIN
