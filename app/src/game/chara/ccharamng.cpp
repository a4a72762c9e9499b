#include "game/chara/ccharamng.h"

#include <new>

void CCharaMng::Create()
{
    if (GetInstance() == nullptr) {
        new (std::nothrow) CCharaMng;
    }
}

CCharaBase* CCharaMng::FindByKey(int key) const
{
    const auto it = m_byKey.find(key);
    return it != m_byKey.end() ? it->second : nullptr;
}

void CCharaMng::Register(int key, CCharaBase* chara)
{
    if (chara != nullptr) {
        m_byKey[key] = chara;
    }
}

void CCharaMng::Unregister(int key, const CCharaBase* chara)
{
    const auto it = m_byKey.find(key);
    if (it != m_byKey.end() && it->second == chara) {
        m_byKey.erase(it);
    }
}
