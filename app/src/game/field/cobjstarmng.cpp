#include "game/field/cobjstarmng.h"

#include <new>

namespace {
CObjStarMng* g_starMng = nullptr;
}

CObjStarMng* CObjStarMng::GetInstance() { return g_starMng; }

void CObjStarMng::Create()
{
    if (g_starMng == nullptr) {
        g_starMng = new (std::nothrow) CObjStarMng;
    }
}

void CObjStarMng::SetInstance(CObjStarMng* mng)
{
    if (g_starMng != mng) {
        delete g_starMng;
        g_starMng = mng;
    }
}

void DeleteStarManager()
{
    delete g_starMng;
    g_starMng = nullptr;
}
