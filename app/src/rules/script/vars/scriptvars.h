#pragma once

#include <cstdint>

namespace FARMMAIN {

// The numbered script variables the rules read and write. The farm script
// player answers them once it runs; until one is installed reads give 0 and
// writes do nothing.
class ScriptVarTable {
public:
    virtual ~ScriptVarTable() = default;
    virtual int32_t GetVar(uint32_t id) = 0;
    virtual void SetVar(uint32_t id, int32_t value) = 0;
};

// Installs `table` (null: none). Game thread only, like the rules.
void SetScriptVarTable(ScriptVarTable* table);
ScriptVarTable* GetScriptVarTable();

int32_t GetScriptVar(uint32_t id);
void SetScriptVar(uint32_t id, int32_t value);

// Installs a table while it lives; the one installed before comes back.
class ScopedScriptVarTable {
public:
    explicit ScopedScriptVarTable(ScriptVarTable* table);
    ~ScopedScriptVarTable();
    ScopedScriptVarTable(const ScopedScriptVarTable&) = delete;
    ScopedScriptVarTable& operator=(const ScopedScriptVarTable&) = delete;

private:
    ScriptVarTable* m_previous;
};

} // namespace FARMMAIN
