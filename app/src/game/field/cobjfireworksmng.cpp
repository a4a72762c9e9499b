#include "game/field/cobjfireworksmng.h"

#include <new>

namespace {
CObjFireWorksMng* g_fireworks = nullptr;
}

CObjFireWorksMng* CObjFireWorksMng::GetInstance() { return g_fireworks; }

void CObjFireWorksMng::SetInstance(CObjFireWorksMng* mng)
{
    if (g_fireworks != mng) {
        delete g_fireworks;
        g_fireworks = mng;
    }
}

void CObjFireWorksMng::Command(int code)
{
    switch (code) {
    case kCreate:
        if (g_fireworks == nullptr) {
            g_fireworks = new (std::nothrow) CObjFireWorksMng;
        }
        break;
    case kStopLaunching:
    case kStartLaunching:
        if (g_fireworks != nullptr) {
            g_fireworks->SetLaunching(code == kStartLaunching);
        }
        break;
    case kDestroy:
        delete g_fireworks;
        g_fireworks = nullptr;
        break;
    default:
        break;
    }
}
