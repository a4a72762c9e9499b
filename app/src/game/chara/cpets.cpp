#include "game/chara/cpets.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<CPetDog*>& Dogs()
{
    static std::vector<CPetDog*> dogs;
    return dogs;
}

std::vector<CPetHorse*>& Horses()
{
    static std::vector<CPetHorse*> horses;
    return horses;
}

template <typename T>
void Forget(std::vector<T*>& list, T* pet)
{
    list.erase(std::remove(list.begin(), list.end(), pet), list.end());
}

} // namespace

CPetDog::CPetDog(int32_t key) : m_key(key) { Dogs().push_back(this); }

CPetDog::~CPetDog() { Forget(Dogs(), this); }

CPetDog* CPetDog::FindByKey(int32_t key)
{
    for (CPetDog* dog : Dogs()) {
        if (dog->m_key == key) {
            return dog;
        }
    }
    return nullptr;
}

CPetHorse::CPetHorse() { Horses().push_back(this); }

CPetHorse::~CPetHorse() { Forget(Horses(), this); }

CPetHorse* CPetHorse::GetInstance() { return Horses().empty() ? nullptr : Horses().back(); }
