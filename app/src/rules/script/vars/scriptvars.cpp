// The installed script variable table and the reads and writes that go through it.
#include "rules/script/vars/scriptvars.h"

namespace FARMMAIN {

namespace {
ScriptVarTable* g_table = nullptr;
}

void SetScriptVarTable(ScriptVarTable* table) { g_table = table; }
ScriptVarTable* GetScriptVarTable() { return g_table; }

int32_t GetScriptVar(uint32_t id) { return g_table ? g_table->GetVar(id) : 0; }

void SetScriptVar(uint32_t id, int32_t value)
{
    if (g_table)
        g_table->SetVar(id, value);
}

ScopedScriptVarTable::ScopedScriptVarTable(ScriptVarTable* table) : m_previous(g_table) { g_table = table; }
ScopedScriptVarTable::~ScopedScriptVarTable() { g_table = m_previous; }

} // namespace FARMMAIN
