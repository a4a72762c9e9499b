#pragma once

#include <cstdint>
#include <string>

#include "game/chara/services/types.h"

// What the characters ask of the animals and pets: the horse's record,
// the ball and the pets, brushing, milking, shearing, insemination,
// pregnancies, products and names.
// Every call answers "none" and does nothing until the rules install
// theirs.
class CharaAnimals : public CharaServiceTypes {
public:
    virtual ~CharaAnimals() = default;

    // Whether the horse's record (the one the farm stock keeps) is 90 days
    // old or more; false without a record.
    virtual bool GetHorseGrown(bool& /*grown*/) const { return false; }
    // The ball: its put-back flag, its pick-up mark, its position as the
    // player's map position; the pets kept; the egg kind of a nest place
    // (-1 empty) and its clearing.
    // Reads `PlayerRecord::GetFlagB`.
    virtual bool GetBallFlag() const { return false; }
    // Sets `PlayerRecord::SetFlagB`.
    virtual void MarkBallPickedUp() {}
    virtual void StoreBallPosition() {}
    virtual int32_t CountPets() const { return 0; }
    virtual int32_t GetNestEgg(int32_t /*place*/) const { return -1; }
    virtual void ClearNestEgg(int32_t /*place*/) {}
    // The animal map object at an index: kept still for some frames (false
    // when there is none), its world point, what it answers and what it is
    // done to. The breed is the product row of cows and sheep (0 for any
    // other), the grade the column; the fleece hidden on its twin.
    virtual bool HoldAnimalStill(int32_t /*index*/, int32_t /*frames*/) { return false; }
    virtual bool GetAnimalPoint(int32_t /*index*/, float& /*x*/, float& /*z*/) const { return false; }
    virtual bool CanBrushAnimal(int32_t /*index*/) const { return false; }
    virtual void BrushAnimal(int32_t /*index*/) {}
    virtual bool CanMilkAnimal(int32_t /*index*/) const { return false; }
    virtual void MilkAnimal(int32_t /*index*/) {}
    virtual bool CanShearAnimal(int32_t /*index*/) const { return false; }
    virtual void ShearAnimal(int32_t /*index*/) {}
    virtual int32_t GetAnimalBreed(int32_t /*index*/) const { return 0; }
    virtual int32_t GetAnimalProductGrade(int32_t /*index*/) const { return 5; }
    virtual void HideAnimalFleece(int32_t /*index*/, bool /*rabbit*/) {}
    // An insemination item (tools 48 to 51) taken by the animal.
    virtual bool CanAnimalTakeItem(int32_t /*index*/, int32_t /*tool*/) const { return false; }
    virtual void GiveAnimalItem(int32_t /*index*/, int32_t /*tool*/) {}
    // The records of barn place `slot` (a cow or a sheep) and coop place
    // `slot` (a rabbit) are pregnant; false without one.
    virtual bool IsBarnCowPregnant(int32_t /*slot*/) const { return false; }
    virtual bool IsBarnSheepPregnant(int32_t /*slot*/) const { return false; }
    virtual bool IsCoopRabbitPregnant(int32_t /*slot*/) const { return false; }
    // Milk and wool by row and column, 421 outside the tables.
    virtual int32_t GetMilkItem(int32_t /*row*/, int32_t /*column*/) const { return 421; }
    virtual int32_t GetWoolItem(int32_t /*row*/, int32_t /*column*/) const { return 421; }
    // The places of the game state's pet list; 0 without one.
    virtual int32_t GetPetListCapacity() const { return 0; }
    // Names of the game state: pet place i, coop and barn animal i; false
    // for none.
    virtual bool GetPetName(int32_t /*place*/, std::u16string& /*name*/) const { return false; }
    virtual bool GetCoopAnimalName(int32_t /*slot*/, std::u16string& /*name*/) const { return false; }
    virtual bool GetBarnAnimalName(int32_t /*slot*/, std::u16string& /*name*/) const { return false; }
    // The horse waiting in the stock record: grown (90 days or more) and
    // its name; false without one.
    virtual bool GetPendingHorse(bool& /*grown*/, std::u16string& /*name*/) const { return false; }
};

// The installed services' Animals view; never null.
CharaAnimals* GetCharaAnimals();
