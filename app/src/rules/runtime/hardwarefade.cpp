// The fade to white or black, with optional mosaic, stepped through the display registers.
#include "rules/runtime/hardwarefade.h"

#include <cstdlib>

namespace {

// Runs a fade as a signed speed that moves a 16-bit progress between 0 and 0xFFFF. The two start
// functions choose the direction and the end to begin from; Step, called once a frame, writes the
// registers from the progress and then advances it. They share the State in the holder, so Create
// has to come first: on an empty holder the others do nothing or return false, zero or null.
int16_t Magnitude(int16_t speed)
{
    // -32768 has no positive 16-bit twin; the fastest fade stands in.
    return speed == INT16_MIN ? INT16_MAX : static_cast<int16_t>(std::abs(speed));
}

} // namespace

void HardwareFade::Create(Holder& holder, RegisterBlock* registers)
{
    holder = std::make_unique<State>();
    holder->registers = registers;
}

void HardwareFade::Destroy(Holder& holder) { holder.reset(); }

void HardwareFade::StartFadeIn(Holder& holder, int16_t speed, int32_t mode, bool mosaic)
{
    if (!holder) {
        return;
    }
    holder->mode = mode;
    holder->speed = static_cast<int16_t>(-Magnitude(speed));
    holder->mosaic = mosaic;
    holder->progress = 0xFFFF;
}

void HardwareFade::StartFadeOut(Holder& holder, int16_t speed, int32_t mode, bool mosaic)
{
    if (!holder) {
        return;
    }
    holder->mode = mode;
    holder->speed = Magnitude(speed);
    holder->mosaic = mosaic;
    holder->progress = 0;
}

uint16_t HardwareFade::BrightnessLevel(uint16_t progress)
{
    if (progress == 0xFFFF) {
        return 16;
    }
    // Partial progress stays off both ends: 1 gives 1, 0x8000 gives 8 and 0xFFFE gives 15, so 16
    // is kept for 0xFFFF.
    return progress == 0 ? 0 : static_cast<uint16_t>(((uint32_t{progress} * 15) >> 16) + 1);
}

uint16_t HardwareFade::MosaicSize(uint16_t progress)
{
    if (progress == 0xFFFF) {
        return 15;
    }
    return progress == 0 ? 0 : static_cast<uint16_t>(((uint32_t{progress} * 14) >> 16) + 1);
}

bool HardwareFade::Step(Holder& holder)
{
    if (!holder || holder->speed == 0) {
        return false;
    }
    State& s = *holder;
    if (s.mode != kModeNone) {
        // White sets bits 7 and 6 to 10, black to 11, and another mode number clears both; the
        // rest of the control word is kept.
        const uint16_t kind = s.mode == kModeWhite ? 0x80 : s.mode == kModeBlack ? 0xC0 : 0;
        const uint16_t control = ReadRegister(s.registers, kRegBlendControl);
        WriteRegister(s.registers, kRegBlendControl, static_cast<uint16_t>((control & ~0xC0) | kind));
        WriteRegister(s.registers, kRegBrightness, BrightnessLevel(s.progress));
    }
    if (s.mosaic) {
        const uint16_t m = MosaicSize(s.progress);
        // The same size fills all four 4-bit fields: 8 gives 0x8888.
        WriteRegister(s.registers, kRegMosaic, static_cast<uint16_t>(m | m << 4 | m << 8 | m << 12));
    }
    const uint16_t target = s.speed > 0 ? 0xFFFF : 0;
    // Tested after the writes, so the end value is shown before the fade stops. From 0 at speed
    // 2185 the 30th call clamps to 0xFFFF, and the 31st shows it and returns false.
    if (s.progress == target) {
        s.speed = 0;
        return false;
    }
    int32_t next = int32_t{s.progress} + s.speed;
    next = next < 0 ? 0 : next > 0xFFFF ? 0xFFFF : next;
    s.progress = static_cast<uint16_t>(next);
    return true;
}

RegisterBlock* HardwareFade::Rebind(Holder& holder, RegisterBlock* registers)
{
    if (!holder) {
        return nullptr;
    }
    RegisterBlock* old = holder->registers;
    holder->registers = registers;
    return old;
}

int16_t HardwareFade::SetSpeed(Holder& holder, int16_t speed)
{
    if (!holder) {
        return 0;
    }
    const int16_t old = holder->speed;
    // The progress stays, so 0 pauses a fade and putting the returned speed back resumes it.
    holder->speed = speed;
    return old;
}

int16_t HardwareFade::GetSpeed(const Holder& holder) { return holder ? holder->speed : 0; }

HardwareFade::Task::Task(RegisterBlock* registers) { Create(m_state, registers); }

HardwareFade::Task::~Task() { Destroy(m_state); }
