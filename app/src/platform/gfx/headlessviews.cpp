// The headless back end's views: shader, target, depth and unordered-access view checks.
#include <string>

#include "platform/gfx/headlessparts.h"

// The rules a view's resource, dimension and format must meet.
namespace pel::gfx::headless::detail {

// Hands back the code it was given, so a caller can log and return in one statement. The logged
// text is the reason followed by the code in brackets.
HResult Refuse(Log& log, const char* call, HResult r, const std::string& why)
{
    log.Refuse(call, why + " (" + Hex(r) + ")");
    return r;
}

// The result of a cast picks the rules: a texture may come without a description and gets one
// built from its own, while a buffer must bring one. Once both pointers have passed, the output is
// emptied first, so a later refusal leaves it null and not holding an older view.
HResult CreateShaderView(Log& log, const Ref<Resource>& r, const ShaderViewDesc* desc, Ref<ShaderResourceView>* out)
{
    const char* call = "CreateShaderResourceView";
    if (!out || !r) return Refuse(log, call, kInvalidArg, "no resource or output");
    out->reset();
    ShaderViewDesc d;
    if (auto* t = dynamic_cast<HTexture*>(r.get())) {
        if (!(t->GetDesc().bindFlags & kBindShaderResource))
            return Refuse(log, call, kInvalidArg, "the texture is not bound as a shader resource");
        if (desc) {
            d = *desc;
            if (d.mostDetailedMip >= t->GetDesc().mipLevels)
                return Refuse(log, call, kInvalidArg, "mip out of range");
        } else {
            // A view without a description takes over the texture's format, and a typeless one
            // says nothing about how to read the texels.
            if (Typeless(t->GetDesc().format))
                return Refuse(log, call, kInvalidArg, "a typeless texture needs a format");
            d.format = t->GetDesc().format;
            // The sample count is asked before the array size. One sample and six slices give
            // Texture2DArray, one sample and one slice give Texture2D.
            d.dimension = t->GetDesc().sample.count > 1 ? ViewDimension::Texture2DMS
                          : t->GetDesc().arraySize > 1   ? ViewDimension::Texture2DArray
                                                         : ViewDimension::Texture2D;
            d.mipLevels = t->GetDesc().mipLevels;
        }
        // Both paths meet here, so a format taken from the texture is tested too. A texture whose
        // own format counts as depth therefore needs a description naming a fitting format that
        // does not.
        if (!ViewFormatFits(d.format, t->GetDesc().format) || GetFormatInfo(d.format).depth)
            return Refuse(log, call, kInvalidArg, "view format " + std::to_string(uint32_t(d.format)));
    } else if (auto* b = dynamic_cast<HBuffer*>(r.get())) {
        if (!(b->GetDesc().bindFlags & kBindShaderResource))
            return Refuse(log, call, kInvalidArg, "the buffer is not bound as a shader resource");
        if (!desc) return Refuse(log, call, kInvalidArg, "a buffer view needs a description");
        d = *desc;
        const uint32_t stride = b->GetDesc().structureStride;
        // The zero test must come first because the stride is a divisor. The sum is taken in 64
        // bits, since 0xFFFFFFFF + 2 would wrap to 1 in 32 bits and pass.
        if (stride == 0 || static_cast<uint64_t>(d.firstElement) + d.numElements >
                               b->GetDesc().byteWidth / stride)
            return Refuse(log, call, kInvalidArg, "elements outside the buffer");
    } else {
        return Refuse(log, call, kInvalidArg, "a resource of another back end");
    }
    *out = std::make_shared<ShaderResourceView>(r, d);
    log.Add(call, std::to_string((*out)->GetId()) + " of " + std::to_string(r->GetId()));
    return kOk;
}

// Follows the same course as CreateShaderView but takes textures only.
HResult CreateTargetView(Log& log, const Ref<Resource>& r, const TargetViewDesc* desc, Ref<RenderTargetView>* out)
{
    const char* call = "CreateRenderTargetView";
    if (!out || !r) return Refuse(log, call, kInvalidArg, "no resource or output");
    out->reset();
    auto* t = dynamic_cast<HTexture*>(r.get());
    // The cast gives null for a buffer as well as for a foreign resource, so both end in this one
    // refusal.
    if (!t || !(t->GetDesc().bindFlags & kBindRenderTarget))
        return Refuse(log, call, kInvalidArg, "the resource is not a render target");
    TargetViewDesc d;
    if (desc) {
        d = *desc;
    } else {
        // The combined test further down would refuse this format too, but its message would not
        // say that a description is what the caller has to add.
        if (Typeless(t->GetDesc().format))
                return Refuse(log, call, kInvalidArg, "a typeless texture needs a format");
        d.format = t->GetDesc().format;
        d.dimension = t->GetDesc().sample.count > 1 ? ViewDimension::Texture2DMS : ViewDimension::Texture2D;
    }
    // Mip slices count from zero, so a texture with one level accepts slice 0 only. A typeless
    // format is refused even when it fits the texture's family.
    if (d.mipSlice >= t->GetDesc().mipLevels || !ViewFormatFits(d.format, t->GetDesc().format) ||
        Typeless(d.format))
        return Refuse(log, call, kInvalidArg, "view format or mip");
    *out = std::make_shared<RenderTargetView>(r, d);
    log.Add(call, std::to_string((*out)->GetId()) + " of " + std::to_string(r->GetId()));
    return kOk;
}

// With no description the texture's own format is used and must itself count as depth. A texture
// created with any other format has to name its depth format in a description.
HResult CreateDepthView(Log& log, const Ref<Resource>& r, const DepthViewDesc* desc, Ref<DepthStencilView>* out)
{
    const char* call = "CreateDepthStencilView";
    if (!out || !r) return Refuse(log, call, kInvalidArg, "no resource or output");
    out->reset();
    auto* t = dynamic_cast<HTexture*>(r.get());
    if (!t || !(t->GetDesc().bindFlags & kBindDepthStencil))
        return Refuse(log, call, kInvalidArg, "the resource is not a depth target");
    DepthViewDesc d;
    if (desc) {
        d = *desc;
    } else {
        d.format = t->GetDesc().format;
        d.dimension = t->GetDesc().sample.count > 1 ? ViewDimension::Texture2DMS : ViewDimension::Texture2D;
    }
    if (!GetFormatInfo(d.format).depth || !ViewFormatFits(d.format, t->GetDesc().format) ||
        d.mipSlice >= t->GetDesc().mipLevels)
        return Refuse(log, call, kInvalidArg, "view format " + std::to_string(uint32_t(d.format)));
    *out = std::make_shared<DepthStencilView>(r, d);
    log.Add(call, std::to_string((*out)->GetId()) + " of " + std::to_string(r->GetId()));
    return kOk;
}

// Takes structured buffers only and has no default, so a null description is refused together with
// the null pointers, before the output is touched.
HResult CreateUnorderedView(Log& log, const Ref<Resource>& r, const UnorderedViewDesc* desc,
                            Ref<UnorderedAccessView>* out)
{
    const char* call = "CreateUnorderedAccessView";
    if (!out || !r || !desc) return Refuse(log, call, kInvalidArg, "no resource, description or output");
    out->reset();
    auto* b = dynamic_cast<HBuffer*>(r.get());
    if (!b || !(b->GetDesc().bindFlags & kBindUnorderedAccess))
        return Refuse(log, call, kInvalidArg, "the resource is not bound for unordered access");
    const uint32_t stride = b->GetDesc().structureStride;
    // The same range rule as for buffer shader views. A buffer of 256 bytes with a stride of 16
    // holds 16 elements: first 12 with count 4 reaches 16 and passes, count 5 does not.
    if (stride == 0 ||
        static_cast<uint64_t>(desc->firstElement) + desc->numElements > b->GetDesc().byteWidth / stride)
        return Refuse(log, call, kInvalidArg, "elements outside the buffer");
    *out = std::make_shared<UnorderedAccessView>(r, *desc);
    log.Add(call, std::to_string((*out)->GetId()) + " of " + std::to_string(r->GetId()));
    return kOk;
}

} // namespace pel::gfx::headless::detail
