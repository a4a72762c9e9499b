#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/gamestate/gamestatetypes.h"

// One animal place of the barn or the coop as the UI reads it.
struct AnimalPlace {
    bool occupied = false;
    // Cow rather than sheep in the barn, hen rather than rabbit in the coop.
    bool kindFlag = false;
    // The record's variant value (the breed of a sheep or a cow).
    int32_t variant = 0;
    // The pregnancy byte of a cow, a sheep or a rabbit.
    bool pregnant = false;
};

// A filled pet place.
struct PetPlace {
    int32_t affection = 0;
    // The pet's kind (58..67) and age in days.
    int32_t kind = 0;
    int32_t age = 0;
};

// The farm's animals: the barn and the coop (places, feed, buying and selling),
// the pet places, and the animals as the friendship page and the contests list
// them. Every read answers "none" and every change does nothing until the rules
// install their live view (ui/gamestateview.h).
class AnimalHouseView {
public:
    static constexpr int32_t kNoDescriptionMessage = GameStateNone::kNoDescriptionMessage;

    virtual ~AnimalHouseView() = default;

    // The barn's fodder and the coop's feed.
    virtual uint32_t GetBarnFeedStock() const { return 0; }
    virtual uint32_t GetCoopFeedStock() const { return 0; }

    // The barn's and the coop's level, capacity and places (indices
    // outside the building's places read an empty place), and whether the
    // coop's incubating nest holds an egg.
    virtual uint32_t GetAnimalHouseLevel(AnimalHouse /*house*/) const { return 0; }
    virtual int32_t GetAnimalHouseCapacity(AnimalHouse /*house*/) const { return 0; }
    virtual AnimalPlace GetAnimalPlace(AnimalHouse /*house*/, int32_t /*index*/) const { return {}; }
    virtual bool GetCoopNestFlag() const { return false; }

    // Pet place i while it is usable at the house level and filled.
    virtual std::optional<PetPlace> GetPetPlace(int32_t /*index*/) const { return std::nullopt; }

    // The animal waiting in the farm block; empty while none waits.
    virtual std::u16string GetPendingAnimalName() const { return {}; }

    // The barn's fodder or the coop's feed stock: room while stock + n
    // stays within the cap (999, or 9999 with the bigger feed bin).
    virtual bool HasFeedRoom(AnimalHouse /*house*/, uint32_t /*n*/) const { return false; }
    virtual void AddFeedStock(AnimalHouse /*house*/, uint32_t /*n*/) {}

    // The animal shops: buying and selling farm animals and pets.
    enum class FarmAnimal : int32_t { Cow, Sheep, Hen, Rabbit };

    // A bought animal: its name, its colour or breed, where it stands (a map
    // and a point in map pixels) and its age and fed days.
    struct NewAnimal {
        FarmAnimal kind = FarmAnimal::Cow;
        std::u16string name;
        int32_t variant = 0;
        int32_t mapId = 0;
        float x = 0.0f;
        float y = 0.0f;
        uint32_t age = 0;
        uint32_t fedDays = 0;
    };

    // Into the first free slot of its building, counted among the animals
    // bought; the slot, or -1 when none is free.
    virtual int32_t AddFarmAnimal(const NewAnimal& /*animal*/) { return -1; }

    // Empties an occupied slot; false when it held no animal.
    virtual bool RemoveFarmAnimal(AnimalHouse /*house*/, int32_t /*slot*/) { return false; }

    // The animals ever bought: cows, sheep of variant 0 and of variant 1,
    // hens and rabbits.
    enum class BoughtAnimals : int32_t { Cows, SheepA, SheepB, Hens, Rabbits };
    virtual uint32_t GetAnimalsBought(BoughtAnimals /*which*/) const { return 0; }

    // Pet places 0..4: whether a place holds a pet (a place past the usable
    // ones reads free), the usable places (2 x house level + 1) and the pets.
    virtual bool IsPetPlaceTaken(int32_t /*place*/) const { return false; }
    virtual int32_t GetPetCapacity() const { return 0; }
    virtual int32_t CountPets() const { return 0; }

    // A pet's spot for its map object (53..57): indoors by the house level,
    // or in the yard; the map and a point in map pixels.
    struct PetSpot {
        int32_t mapId = 0;
        int32_t x = 0;
        int32_t y = 0;
    };
    virtual PetSpot GetPetSpot(int32_t /*objectIndex*/, bool /*indoors*/) const { return {}; }

    // A new pet of the kind at the spot into the first usable free place;
    // the place, or -1 when none is.
    virtual int32_t AddPet(const std::u16string& /*name*/, int32_t /*kind*/, const PetSpot& /*spot*/) { return -1; }
    virtual void AddPetAffection(int32_t /*place*/, int32_t /*amount*/) {}

    // The animal shops' sale lists: the animals of a building in slot
    // order, with what the lists and the detail panel show of each.
    struct ShopAnimal {
        int32_t slot = 0;
        FarmAnimal kind = FarmAnimal::Cow;
        // The hen's variant 0 or 1, the cow's breed 0..3 (another value
        // reads 0), the sheep's variant as the record holds it.
        int32_t variant = 0;
        // 0..4.
        int32_t heartLevel = 0;
        // Affection / 25, at most 10.
        int32_t hearts = 0;
        // The contest winner's mark.
        bool winner = false;
        // Hen: older than 6 days; rabbit: growth over 14; cow: growth
        // stage 0..2; sheep: growth of 20 or more.
        int32_t growth = 0;
        std::u16string name;
    };
    virtual std::vector<ShopAnimal> GetShopAnimals(AnimalHouse /*house*/) const { return {}; }

    // The first of the five animal slots that is free; -1 when none is.
    virtual int32_t FindFreeAnimalSlot() const { return -1; }

    // Whether a usable pet place holds a pet of the animal kind.
    virtual bool HasPetOfKind(int32_t /*kind*/) const { return false; }

    // An animal as the friendship page lists it. The breed is the cow's
    // 0..3, the hen's 0..1, the sheep's raw value (0 or not) and the pet's
    // character code ':'..'C' as the record holds it (unchecked). Growth is
    // age plus half the fed days.
    struct FriendAnimal {
        enum class Kind : int32_t { Cow, Sheep, Hen, Rabbit, Horse, Pet };
        Kind kind = Kind::Cow;
        std::u16string name;
        std::string faceTexture;
        int32_t descriptionMessage = kNoDescriptionMessage;
        int32_t hearts = 0;
        int32_t heartSlots = 10;
        bool talkedToday = false;
        uint8_t scriptMark = 0;
        bool prize = false;
        bool pregnant = false;
        bool productTaken = false;
        bool productReady = false;
        int32_t breed = 0;
        int32_t growth = 0;
        int32_t growthStage = 0;
        int32_t age = 0;
        // Rabbit and sheep wool regrowing.
        bool woolA = false;
        bool woolB = false;
        uint8_t scriptFlag = 0;
        int32_t fedDays = 0;
        // A pet's rating, 10 for a new one.
        int32_t counter = 0;
    };

    // The barn's animals in slot order, then the coop's.
    virtual std::vector<FriendAnimal> GetFriendFarmAnimals() const { return {}; }

    // The horse when there is one, then the pets in list order.
    virtual std::vector<FriendAnimal> GetFriendPets() const { return {}; }

    // The farm stock's hoe flag.
    virtual bool GetFarmStockFlag() const { return false; }

    // An animal a contest may take: its place and what the lists show.
    enum class MenuAnimalSource : int32_t { CoopHens, BarnCows, BarnSheep, CoopRabbits, Pets };
    struct MenuAnimal {
        int32_t slot = 0;
        std::u16string name;
        // Old enough, grown, not expecting and not sheared, as its kind asks.
        bool eligible = false;
        // The hen's look, the cow's or sheep's type, the pet's character id.
        int32_t variant = 0;
        // Affection / 25, at most 10; the award mark.
        int32_t hearts = 0;
        bool award = false;
        std::string faceIcon;
        // A pet's status word (its throws today).
        uint32_t status = 0;
    };

    // The filled places of the source, in slot order.
    virtual std::vector<MenuAnimal> GetMenuAnimals(MenuAnimalSource /*source*/) const { return {}; }
};

// Never null: the installed view, or the one answering none.
AnimalHouseView* GetAnimalHouseView();
