#pragma once

#include <cstddef>
#include <cstdint>

// Copy requests in the console's copy-engine format. Addresses are emulated
// addresses; 0 means the address is missing.

enum : uint32_t {
    kDmaKindCopy = 0,
    kDmaKindFill = 1,
};

struct DmaRequest {
    uint32_t kind = kDmaKindCopy;
    uint32_t source = 0; // source address, or the fill value
    uint32_t destination = 0;
    uint32_t control = 0;
};
static_assert(sizeof(DmaRequest) == 16);

constexpr uint32_t kDmaEnable = 0x80000000;
constexpr uint32_t kDmaWords = 0x04000000;
constexpr uint32_t kDmaFixedSource = 0x01000000;

// Control word of a copy of `bytes` bytes from `source` to `destination`:
// 0 for no transfer (zero or odd size, odd address), 32-bit units when all
// three are multiples of 4, else 16-bit units.
uint32_t DmaControlWord(uint32_t source, uint32_t destination, uint32_t bytes);
// The same for a fill: the fixed-source bit is kept even with no units.
uint32_t DmaFillControlWord(uint32_t destination, uint32_t bytes);

// The copy engine's placeholder: takes the transfer and does nothing.
void HandheldDmaNop(const void* source, void* destination, uint32_t control, void* channel3);

void DmaCopy(uint32_t source, uint32_t destination, uint32_t bytes); // also called HandheldDmaCopy
// The same from data the space does not hold (built-in assets, pages in
// host memory); the control word follows the data's own alignment.
void DmaCopyFrom(const void* source, uint32_t destination, uint32_t bytes);
void DmaFill(uint32_t value, uint32_t destination, uint32_t bytes);
void MakeDmaCopy(DmaRequest& request, uint32_t source, uint32_t destination, uint32_t bytes);
void MakeDmaFill(DmaRequest& request, uint32_t value, uint32_t destination, uint32_t bytes);

// Executors. Each request's ranges are checked against the regions of the
// space first; a request whose source or destination falls outside them,
// or whose control word is 0, is dropped. Returns whether it was handed on.
bool ExecuteDmaRequest(const DmaRequest& request);
size_t ExecuteDmaRequests(const DmaRequest* requests, size_t count);
bool ExecuteCpuSetRequest(const DmaRequest& request);
size_t ExecuteCpuSetRequests(const DmaRequest* requests, size_t count);
