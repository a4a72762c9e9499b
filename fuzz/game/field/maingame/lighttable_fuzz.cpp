// The time-of-day colour file from any bytes: the chunk walk and the
// animation stay inside the image, and the table keeps its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/field/maingame/cmaingametask.h"
#include "render/model/cmodel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static pel::CModel model;
    CMainGameTask::ColorTable table;
    CMainGameTask::SampleLightImage(table, std::span<const uint8_t>(data, size), &model, 0, 23);
    if (table.size() != 24) std::abort();
    return 0;
}
