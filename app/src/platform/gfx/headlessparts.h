#pragma once

// The parts of the headless device its files share: resources with their
// CPU images, and the immediate context over the call record.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/headless.h"

namespace pel::gfx::headless::detail {

// Larger single resources are refused as out of memory.
constexpr uint64_t kMaxResourceBytes = 256ull << 20;
inline uint32_t MipSize(uint32_t size, uint32_t mip) { return std::max<uint32_t>(1, mip < 32 ? size >> mip : 0); }

inline uint32_t FullMipCount(uint32_t w, uint32_t h)
{
    uint32_t n = 1;
    uint32_t m = std::max(w, h);
    while (m > 1) {
        m >>= 1;
        ++n;
    }
    return n;
}

// What a view's dimension and format default to when it has no description.
inline bool Typeless(Format f) { return GetFormatInfo(f).typeless; }

class HTexture final : public Texture2D {
public:
    explicit HTexture(const TextureDesc& desc) : Texture2D(desc) {}

    uint32_t SubCount() const { return GetDesc().mipLevels * GetDesc().arraySize; }
    uint32_t MipOf(uint32_t sub) const { return sub % GetDesc().mipLevels; }
    uint32_t Width(uint32_t sub) const { return MipSize(GetDesc().width, MipOf(sub)); }
    uint32_t Height(uint32_t sub) const { return MipSize(GetDesc().height, MipOf(sub)); }
    uint32_t Pitch(uint32_t sub) const { return RowPitch(GetDesc().format, Width(sub)); }
    uint32_t Rows(uint32_t sub) const { return RowCount(GetDesc().format, Height(sub)); }

    // The image of a subresource with its recorded clear applied: what
    // reads, copies and maps see.
    std::vector<uint8_t>& Image(uint32_t sub)
    {
        if (pending[sub].size != 0) {
            ApplyPending(sub);
        }
        return images[sub];
    }
    // A clear writes `value` into the bits of every texel that `mask` sets
    // (texels of n bytes, n up to 16). It is only recorded: a target cleared
    // every frame and never read costs nothing, and a second clear before a
    // read folds into the first.
    void RecordClear(uint32_t sub, const uint8_t* value, const uint8_t* mask, uint32_t n);
    // The whole image is about to be written over: a recorded clear is moot.
    void DropPending(uint32_t sub) { pending[sub].size = 0; }

    std::vector<std::vector<uint8_t>> images;
    std::vector<bool> mapped;

private:
    struct PendingClear {
        uint8_t value[16] = {};
        uint8_t mask[16] = {};
        uint32_t size = 0; // texel bytes; 0: nothing recorded
    };
    void ApplyPending(uint32_t sub);

public:
    std::vector<PendingClear> pending;
};

class HBuffer final : public Buffer {
public:
    explicit HBuffer(const BufferDesc& desc) : Buffer(desc) {}
    std::vector<uint8_t> bytes;
    bool mapped = false;
};

std::string Hex(HResult r);
// Scales v in [0, 1] to an unsigned value of the given width.
uint32_t Unorm(float v, uint32_t bits);
// One texel of a clear colour in a format; false for formats the back end
// does not encode (the image is then left as it is).
bool EncodeColor(Format f, const float c[4], std::vector<uint8_t>& texel);
// Sizes every subresource's image and copies the initial data into it.
HResult AllocateImages(HTexture& t, const SubresourceData* initial);

std::unique_ptr<Context> MakeContext(Log& log);

// Writes the refusal to the device's record and returns `r`.
HResult Refuse(Log& log, const char* call, HResult r, const std::string& why);

// The device's view calls: each checks the resource's binding, the view's
// range and its format against the resource's before it makes the view.
HResult CreateShaderView(Log& log, const Ref<Resource>& r, const ShaderViewDesc* desc, Ref<ShaderResourceView>* out);
HResult CreateTargetView(Log& log, const Ref<Resource>& r, const TargetViewDesc* desc, Ref<RenderTargetView>* out);
HResult CreateDepthView(Log& log, const Ref<Resource>& r, const DepthViewDesc* desc, Ref<DepthStencilView>* out);
HResult CreateUnorderedView(Log& log, const Ref<Resource>& r, const UnorderedViewDesc* desc,
                            Ref<UnorderedAccessView>* out);

} // namespace pel::gfx::headless::detail
