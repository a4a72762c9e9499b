// The sweep the field's loose objects test their shapes with, replaceable by tests.
#include "game/field/fieldsweep.h"

#include <utility>

#include "game/chara/chit.h"

namespace {

FieldSweep& Installed()
{
    static FieldSweep sweep;
    return sweep;
}

} // namespace

CHit* FieldSweepAll(uint32_t query, pel::CTCollider& shape, int mode, uint32_t groups)
{
    const FieldSweep& sweep = Installed();
    return sweep ? sweep(query, shape, mode, groups) : CHit::SweepAll(query, shape, mode, groups);
}

void SetFieldSweep(FieldSweep sweep) { Installed() = std::move(sweep); }
