// The control commands: argument sinks, plain waits, the start parameter
// and the script chain.
#include "rules/map/mapscene.h"
#include "rules/script/commandtable.h"
#include "rules/script/cplayerfarm.h"

namespace FARMMAIN::Commands {

namespace {

// Every command takes its arguments with PopArg, never with the machine's
// Pop: an empty stack then reads slot 0 and stays empty, so a call short of
// arguments leaves no stray value for the instructions after it.
template <int Args>
void Discard(cPlayerFarm& p)
{
    for (int i = 0; i < Args; ++i) {
        p.PopArg();
    }
}

template <int Args, int32_t Code>
int32_t DiscardAndReturn(cPlayerFarm& p)
{
    Discard<Args>(p);
    return Code;
}

int32_t WaitFrames(cPlayerFarm& p)
{
    const int32_t frames = p.PopArg();
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->WaitFrames(frames);
    }
    return 1;
}

int32_t ChainScript(cPlayerFarm& p)
{
    const int32_t script = p.PopArg();
    if (MAP::MapScene* scene = p.GetMapScene()) {
        scene->StartScript(script, 0);
    }
    return 0;
}

int32_t PushBack(cPlayerFarm& p)
{
    p.Push(p.PopArg());
    return 0;
}

int32_t PushStartParam(cPlayerFarm& p)
{
    p.Push(p.GetStartParam());
    return 0;
}

constexpr Handler kGoOn = &DiscardAndReturn<0, 0>;
constexpr Handler kWait = &DiscardAndReturn<0, 1>;

constexpr Entry kControl[] = {
    {0, &DiscardAndReturn<1, 0>},
    {1, &DiscardAndReturn<1, 0>},
    {73, &WaitFrames},
    {74, &ChainScript},
    {169, kWait},
    {170, &DiscardAndReturn<1, 1>},
    {171, kWait},
    {172, kWait},
    {173, kWait},
    {174, kWait},
    {175, kWait},
    {176, kWait},
    {177, kWait},
    {178, kWait},
    {179, kWait},
    {180, kWait},
    {190, kWait},
    {191, kWait},
    {192, kWait},
    {195, kWait},
    {196, kWait},
    {198, kWait},
    {199, kWait},
    {200, &DiscardAndReturn<1, 1>},
    {337, &DiscardAndReturn<3, 1>},
    {361, &PushBack},
    {362, &PushBack},
    {368, kGoOn},
    {369, kGoOn},
    {370, kGoOn},
    {371, kGoOn},
    {373, kGoOn},
    {375, &PushStartParam},
    {376, kGoOn},
    {386, kWait},
    {442, &DiscardAndReturn<4, 0>},
    {478, kGoOn},
    {479, kGoOn},
};

} // namespace

std::span<const Entry> ControlCommands() { return kControl; }

} // namespace FARMMAIN::Commands
