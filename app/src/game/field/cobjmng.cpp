#include "game/field/cobjmng.h"

#include <new>

namespace {
CObjMng* g_objMng = nullptr;
}

CObjMng* CObjMng::GetInstance() { return g_objMng; }
void CObjMng::SetInstance(CObjMng* mng) { g_objMng = mng; }

void CObjMng::Create()
{
    if (g_objMng == nullptr) {
        g_objMng = new (std::nothrow) CObjMng;
    }
}

void CObjMole::SwitchAction(int kind)
{
    for (const std::unique_ptr<CMoleAction>& action : m_actions) {
        if (action->GetKind() == kind) {
            if (m_current != nullptr) {
                m_current->Leave();
            }
            m_current = action.get();
            m_current->Enter();
            return;
        }
    }
}
