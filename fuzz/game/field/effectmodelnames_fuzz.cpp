// The model names of an effect file, from any bytes: no input may read
// outside the image or make a name longer than its limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "effect/ceffectmng.h"
#include "game/field/effectmodelnames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CEffectMng mng(std::span<const uint8_t>(data, size));
    for (const std::string& name : ReadEffectModelNames(mng)) {
        if (name.size() > 1023 + 4) std::abort();
    }
    return 0;
}
