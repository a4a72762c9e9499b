// Motion tracks driven by a script of operations on a model with two
// animations. The first 20 bytes give both animations' first frame, last
// frame and rate code; then each 6-byte step is an operation, an index and
// a float argument.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/model/cappmodel.h"
#include "zem/zemwriter.h"

namespace {

// Builds a model image in memory, a root with one child and two motions on that child, and replays
// the input as playback calls on it. The head bytes fill the motions' headers, and the loop turns
// each later step into one call followed by the progress, frame and flag queries, so these run
// after every change. Their results go into a volatile sum, which keeps the reads in the program.
template <class T>
T Read(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Takes ten bytes at p, two 32-bit frames and a 16-bit code, so the calls at data and data + 10
// use up the 20-byte head. The frames go in unchecked, so the last may come before the first.
pel::zemw::Chunk Motion(const char* name, const uint8_t* p)
{
    const std::vector<pel::zemw::Key> keys = {{0, 1, {0, 0, 0}}, {20, 1, {1, 2, 3}}};
    return pel::zemw::Animation(name, Read<int32_t>(p), Read<int32_t>(p + 4), Read<uint16_t>(p + 8), {"arm"},
                                {pel::zemw::Channel(0, true, 0, 0, keys)});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kHead = 20, kStep = 6, kMaxSteps = 512;
    if (size < kHead) return 0;
    pel::zemw::NodeDesc arm;
    arm.name = "arm";
    pel::zemw::NodeDesc root;
    root.name = "root";
    root.children.push_back(arm);
    pel::zemw::Chunk modl("MODL");
    for (pel::zemw::Chunk& n : pel::zemw::Nodes({root})) modl.Add(std::move(n));
    const pel::zemw::Bytes image = pel::zemw::Image({modl, Motion("a", data), Motion("b", data + 10)});
    CAppModel model(pel::zem::Bytes(image), false);

    volatile float sink = 0.0f;
    // A trailing part of a step is dropped: 33 bytes give steps at 20 and 26, and the last byte is
    // ignored.
    for (size_t at = kHead, n = 0; at + kStep <= size && n < kMaxSteps; at += kStep, ++n) {
        // The signed cast gives -128 to 127, so negative indices and ones past the two motions are
        // tried too.
        const int32_t index = int8_t(data[at + 1]);
        const float value = Read<float>(data + at + 2);
        switch (data[at] % 10) {
        case 0: model.PlayMotionEx(index, true, value); break;
        case 1: model.PlayMotionEx(index, false, value); break;
        case 2: model.AddMotionTrack(index); break;
        case 3: model.SetMotionSpeed(value); break;
        case 4: model.SetMotionSpeedOf(index, value); break;
        case 5: model.SetMotionFrame(value); break;
        case 6: model.PlayMotion(index, value); break;
        default: model.UpdateMotion(value); break;
        }
        sink = sink + model.GetMotionProgress() + model.GetMotionFrame() + model.GetMotionFrameOf(index) +
               float(model.IsMotionPlaying(index) + model.IsMotionLooping(index) + model.GetMotionIndex());
        if (MotionTrack* last = model.GetLastMotionTrack()) sink = sink + last->weight;
    }
    model.UpdateTransformsFromParent(true);
    return 0;
}
