#include "game/field/cobjmng.h"

namespace {
CObjMng* g_objMng = nullptr;
}

CObjMng* CObjMng::GetInstance() { return g_objMng; }
void CObjMng::SetInstance(CObjMng* mng) { g_objMng = mng; }
