// Copy-engine requests: building DMA copies and fills and carrying them out over emulated memory.
#include "rules/runtime/handhelddma.h"

#include "rules/runtime/handheld.h"

namespace {

// Bytes the control word moves.
uint32_t TransferBytes(uint32_t control)
{
    // The low 16 bits count units, not bytes: 0x84000008 is 8 words, so 32 bytes, while 0x80000003
    // is 3 halfwords, so 6 bytes.
    const uint32_t units = control & 0xFFFF;
    return (control & kDmaWords) != 0 ? units * 4 : units * 2;
}

// Twelve bytes cover the channel's three 32-bit registers: source, destination and control.
void* Channel3() { return HandheldPointer(kHandheldIoBase + kRegDmaChannel3, 12); }

// Host ends of a request, or false when it does not fit the space.
bool Resolve(const DmaRequest& request, const void*& source, void*& destination, uint32_t& bytes)
{
    // The enable bit is the test for a real transfer. A control word of 0 fails it, and so does an
    // empty fill, whose word holds only the fixed-source bit.
    if ((request.control & kDmaEnable) == 0 || (request.kind != kDmaKindCopy && request.kind != kDmaKindFill)) {
        return false;
    }
    bytes = TransferBytes(request.control);
    destination = HandheldPointer(request.destination, bytes);
    if (destination == nullptr) {
        return false;
    }
    if (request.kind == kDmaKindFill) {
        // A fill reads its value from the request itself.
        source = &request.source;
        return true;
    }
    source = HandheldPointer(request.source, bytes);
    return source != nullptr;
}

} // namespace

uint32_t DmaControlWord(uint32_t source, uint32_t destination, uint32_t bytes)
{
    // OR-ing the three values tests them together: one odd value is enough to set bit 0 of the
    // result.
    if (bytes == 0 || ((source | destination | bytes) & 1) != 0) {
        return 0;
    }
    // Word units need all three to be multiples of 4. From 0x05000000 to 0x06000000, 0x20 bytes
    // give 0x84000008, while 6 bytes fall through to halfwords and give 0x80000003. The masks keep
    // the unit count within its 16 bits, so the largest word transfer is 0x3FFFC bytes.
    if (((source | destination | bytes) & 3) == 0) {
        return kDmaEnable | kDmaWords | ((bytes & 0x3FFFC) >> 2);
    }
    return kDmaEnable | ((bytes & 0x1FFFE) >> 1);
}

uint32_t DmaFillControlWord(uint32_t destination, uint32_t bytes)
{
    // The fill's source is the value, always word-aligned.
    return DmaControlWord(0, destination, bytes) | kDmaFixedSource;
}

void HandheldDmaNop(const void* /*source*/, void* /*destination*/, uint32_t /*control*/, void* /*channel3*/) {}

void DmaCopy(uint32_t source, uint32_t destination, uint32_t bytes)
{
    if (source == 0 || destination == 0) {
        return;
    }
    const uint32_t control = DmaControlWord(source, destination, bytes);
    // Length 0 translates just the start addresses; the full ranges are checked only on the
    // executor path, in Resolve.
    HandheldDmaNop(HandheldPointer(source, 0), HandheldPointer(destination, 0), control, Channel3());
}

void DmaCopyFrom(const void* source, uint32_t destination, uint32_t bytes)
{
    if (source == nullptr || destination == 0) {
        return;
    }
    // Only the low two bits of the host pointer matter for choosing the unit. A pointer ending in
    // binary 10 with 8 bytes to a word-aligned destination becomes 4 halfwords.
    const auto low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(source) & 3);
    const uint32_t control = DmaControlWord(low, destination, bytes);
    HandheldDmaNop(source, HandheldPointer(destination, 0), control, Channel3());
}

void DmaFill(uint32_t value, uint32_t destination, uint32_t bytes)
{
    if (destination == 0) {
        return;
    }
    const uint32_t control = DmaFillControlWord(destination, bytes);
    HandheldDmaNop(&value, HandheldPointer(destination, 0), control, Channel3());
}

void MakeDmaCopy(DmaRequest& request, uint32_t source, uint32_t destination, uint32_t bytes)
{
    request.kind = kDmaKindCopy;
    request.source = source;
    request.destination = destination;
    // The request is filled in even when an address is missing; control 0 is what makes the
    // executors drop it.
    request.control = (source == 0 || destination == 0) ? 0 : DmaControlWord(source, destination, bytes);
}

void MakeDmaFill(DmaRequest& request, uint32_t value, uint32_t destination, uint32_t bytes)
{
    request.kind = kDmaKindFill;
    request.source = value;
    request.destination = destination;
    // Only the destination can be missing, since 0 is an ordinary fill value.
    request.control = destination == 0 ? 0 : DmaFillControlWord(destination, bytes);
}

bool ExecuteDmaRequest(const DmaRequest& request)
{
    const void* source = nullptr;
    void* destination = nullptr;
    uint32_t bytes = 0;
    if (!Resolve(request, source, destination, bytes)) {
        return false;
    }
    // True means the request passed the checks and was handed on, not that bytes moved.
    HandheldDmaNop(source, destination, request.control, Channel3());
    return true;
}

size_t ExecuteDmaRequests(const DmaRequest* requests, size_t count)
{
    size_t done = 0;
    // A null array counts as empty, and a dropped request doesn't stop the later ones. The total
    // tells how many were handed on, not which.
    for (size_t i = 0; requests != nullptr && i < count; ++i) {
        done += ExecuteDmaRequest(requests[i]) ? 1 : 0;
    }
    return done;
}

bool ExecuteCpuSetRequest(const DmaRequest& request)
{
    const void* source = nullptr;
    void* destination = nullptr;
    uint32_t bytes = 0;
    if (!Resolve(request, source, destination, bytes)) {
        return false;
    }
    // CpuSet takes no arguments, so the resolved ends serve only to decide the result.
    CpuSet();
    return true;
}

size_t ExecuteCpuSetRequests(const DmaRequest* requests, size_t count)
{
    size_t done = 0;
    for (size_t i = 0; requests != nullptr && i < count; ++i) {
        done += ExecuteCpuSetRequest(requests[i]) ? 1 : 0;
    }
    return done;
}
