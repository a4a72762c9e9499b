#include "game/talk/cadvbitmapfont.h"

#include <new>

namespace {
CAdvBitmapFont* g_messageFont = nullptr;
}

void CreateMessageFont()
{
    if (g_messageFont == nullptr) {
        g_messageFont = new (std::nothrow) CAdvBitmapFont;
    }
}

CAdvBitmapFont* GetMessageFont() { return g_messageFont; }
