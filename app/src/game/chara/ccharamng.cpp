#include "game/chara/ccharamng.h"

#include <new>

void CCharaMng::Create()
{
    if (GetInstance() == nullptr) {
        new (std::nothrow) CCharaMng;
    }
}
