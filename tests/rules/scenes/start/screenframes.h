#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "rules/runtime/generalenvironment.h"
#include "rules/runtime/handheld.h"
#include "rules/runtime/handhelddma.h"
#include "rules/runtime/spritelist.h"

namespace starttest {

// What a start-flow scene's screen held when a frame ended: its display
// and layer registers, the copies queued in that frame and its sprites.
struct ScreenFrame {
    uint16_t display = 0;
    uint16_t blend = 0;
    uint16_t layers[4] = {};
    uint16_t scrolls[8] = {};
    std::vector<DmaRequest> transfers;
    std::vector<SpriteEntry> sprites;

    static ScreenFrame Of(GeneralEnvironment& env)
    {
        ScreenFrame f;
        RegisterBlock& r = env.GetIoRegisters();
        f.display = r.Get16(kRegDisplayControl);
        f.blend = r.Get16(kRegBlendControl);
        for (uint32_t i = 0; i < 4; ++i) {
            f.layers[i] = r.Get16(kRegBg0Control + 2 * i);
            f.scrolls[2 * i] = r.Get16(kRegBg0HorizontalOffset + 4 * i);
            f.scrolls[2 * i + 1] = r.Get16(kRegBg0VerticalOffset + 4 * i);
        }
        const TransferQueue& q = env.GetTransferQueue();
        f.transfers.assign(q.begin(), q.end());
        const SpriteList& list = env.GetSpriteList();
        f.sprites.assign(list.entries + list.firstSprite, list.entries + list.nextSprite);
        return f;
    }

    // The requests of a kind to one destination.
    std::vector<DmaRequest> To(uint32_t destination, uint32_t kind = kDmaKindCopy) const
    {
        std::vector<DmaRequest> found;
        for (const DmaRequest& r : transfers) {
            if (r.destination == destination && r.kind == kind) {
                found.push_back(r);
            }
        }
        return found;
    }
};

// The control word of a copy of `bytes` bytes from aligned host data.
inline uint32_t CopyWord(uint32_t bytes) { return DmaControlWord(0, kHandheldVideoBase, bytes); }

// The display control without the bits the message window sets and clears
// as it opens and closes (its layer 0 and the two windows).
inline uint16_t SceneDisplayBits(uint16_t display) { return static_cast<uint16_t>(display & ~0x6100); }

// The entry of a 32 x 32 map in screen block `block`.
inline uint16_t MapEntry(uint32_t block, int row, int column)
{
    return HandheldRead16(kHandheldVideoBase + block * 0x800 + 2 * static_cast<uint32_t>(row * 32 + column));
}

// Frames recorded by number.
using ScreenFrames = std::map<int, ScreenFrame>;

// The first recorded frame with a queued copy, or null.
inline const ScreenFrame* FirstWithTransfers(const ScreenFrames& frames, int* frameNumber = nullptr)
{
    for (const auto& [n, f] : frames) {
        if (!f.transfers.empty()) {
            if (frameNumber != nullptr) *frameNumber = n;
            return &f;
        }
    }
    return nullptr;
}

} // namespace starttest
