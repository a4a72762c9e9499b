#include "game/chara/cpets.h"

#include "game/chara/ccharamng.h"

namespace {

constexpr int32_t kHorseObject = 58;

template <typename Pet>
Pet* FindPet(int32_t objectIndex)
{
    const CCharaMng* registry = CCharaMng::GetInstance();
    return registry != nullptr ? dynamic_cast<Pet*>(registry->FindByKey(objectIndex)) : nullptr;
}

} // namespace

CPetDog* FindPetDog(int32_t objectIndex) { return FindPet<CPetDog>(objectIndex); }

CPetHorse* FindPetHorse() { return FindPet<CPetHorse>(kHorseObject); }
