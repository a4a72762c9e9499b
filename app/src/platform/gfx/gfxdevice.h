#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/gfxtypes.h"

// The graphics device layer: a device that creates resources and state
// objects (from any thread), one immediate context that binds, clears,
// copies, maps and draws (one thread at a time), and swap chains on the
// game window. Objects are shared handles; a back end derives its own
// object classes from the ones here and keeps its native data in them.
namespace pel::gfx {

template <class T>
using Ref = std::shared_ptr<T>;

class Object {
public:
    Object();
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique over the process; records name objects by it.
    uint64_t GetId() const { return m_id; }

private:
    uint64_t m_id;
};

class Resource : public Object {
public:
    enum class Kind { Buffer, Texture2D };
    virtual Kind GetKind() const = 0;
};

class Texture2D : public Resource {
public:
    explicit Texture2D(const TextureDesc& desc) : m_desc(desc) {}
    Kind GetKind() const override { return Kind::Texture2D; }
    const TextureDesc& GetDesc() const { return m_desc; }

private:
    TextureDesc m_desc;
};

class Buffer : public Resource {
public:
    explicit Buffer(const BufferDesc& desc) : m_desc(desc) {}
    Kind GetKind() const override { return Kind::Buffer; }
    const BufferDesc& GetDesc() const { return m_desc; }

private:
    BufferDesc m_desc;
};

// A view keeps its resource alive.
template <class Desc>
class ViewOf : public Object {
public:
    ViewOf(Ref<Resource> resource, const Desc& desc) : m_resource(std::move(resource)), m_desc(desc) {}
    const Ref<Resource>& GetResource() const { return m_resource; }
    const Desc& GetDesc() const { return m_desc; }

private:
    Ref<Resource> m_resource;
    Desc m_desc;
};

class ShaderResourceView : public ViewOf<ShaderViewDesc> {
    using ViewOf::ViewOf;
};
class RenderTargetView : public ViewOf<TargetViewDesc> {
    using ViewOf::ViewOf;
};
class DepthStencilView : public ViewOf<DepthViewDesc> {
    using ViewOf::ViewOf;
};
class UnorderedAccessView : public ViewOf<UnorderedViewDesc> {
    using ViewOf::ViewOf;
};

template <class Desc>
class StateOf : public Object {
public:
    explicit StateOf(const Desc& desc) : m_desc(desc) {}
    const Desc& GetDesc() const { return m_desc; }

private:
    Desc m_desc;
};

class BlendState : public StateOf<BlendStateDesc> {
    using StateOf::StateOf;
};
class DepthStencilState : public StateOf<DepthStencilStateDesc> {
    using StateOf::StateOf;
};
class RasterizerState : public StateOf<RasterizerStateDesc> {
    using StateOf::StateOf;
};
class SamplerState : public StateOf<SamplerStateDesc> {
    using StateOf::StateOf;
};

class Shader : public Object {
public:
    Shader(ShaderStage stage, std::vector<uint8_t> bytecode) : m_stage(stage), m_bytecode(std::move(bytecode)) {}
    ShaderStage GetStage() const { return m_stage; }
    const std::vector<uint8_t>& GetBytecode() const { return m_bytecode; }

private:
    ShaderStage m_stage;
    std::vector<uint8_t> m_bytecode;
};

// One resolved element of an input layout (offsets computed, names copied).
struct InputElement {
    std::string semanticName;
    uint32_t semanticIndex = 0;
    Format format = Format::Unknown;
    uint32_t inputSlot = 0;
    uint32_t byteOffset = 0;
    InputClass slotClass = InputClass::PerVertex;
    uint32_t instanceStepRate = 0;
};

class InputLayout : public Object {
public:
    explicit InputLayout(std::vector<InputElement> elements) : m_elements(std::move(elements)) {}
    const std::vector<InputElement>& GetElements() const { return m_elements; }

private:
    std::vector<InputElement> m_elements;
};

class Context;
class SwapChain;

// Creation calls are safe from any thread.
class Device {
public:
    virtual ~Device() = default;

    virtual const char* BackendName() const = 0;
    virtual Context* GetImmediateContext() = 0;

    virtual HResult CreateTexture2D(const TextureDesc& desc, const SubresourceData* initial, Ref<Texture2D>* out) = 0;
    virtual HResult CreateBuffer(const BufferDesc& desc, const SubresourceData* initial, Ref<Buffer>* out) = 0;
    // A null description views the whole resource in its own format.
    virtual HResult CreateShaderResourceView(const Ref<Resource>& resource, const ShaderViewDesc* desc,
                                             Ref<ShaderResourceView>* out) = 0;
    virtual HResult CreateRenderTargetView(const Ref<Resource>& resource, const TargetViewDesc* desc,
                                           Ref<RenderTargetView>* out) = 0;
    virtual HResult CreateDepthStencilView(const Ref<Resource>& resource, const DepthViewDesc* desc,
                                           Ref<DepthStencilView>* out) = 0;
    virtual HResult CreateUnorderedAccessView(const Ref<Resource>& resource, const UnorderedViewDesc* desc,
                                              Ref<UnorderedAccessView>* out) = 0;
    virtual HResult CreateBlendState(const BlendStateDesc& desc, Ref<BlendState>* out) = 0;
    virtual HResult CreateDepthStencilState(const DepthStencilStateDesc& desc, Ref<DepthStencilState>* out) = 0;
    virtual HResult CreateRasterizerState(const RasterizerStateDesc& desc, Ref<RasterizerState>* out) = 0;
    virtual HResult CreateSamplerState(const SamplerStateDesc& desc, Ref<SamplerState>* out) = 0;
    virtual HResult CreateShader(ShaderStage stage, const void* bytecode, std::size_t size, Ref<Shader>* out) = 0;
    virtual HResult CreateInputLayout(const InputElementDesc* elements, uint32_t count, const void* vsBytecode,
                                      std::size_t vsSize, Ref<InputLayout>* out) = 0;
    // Quality levels for a format and sample count (0 when unsupported).
    virtual HResult CheckMultisampleQualityLevels(Format format, uint32_t sampleCount, uint32_t* levels) = 0;

    // The display modes of the adapter's first output in a format;
    // kNotFound when the adapter has no output.
    virtual HResult GetOutputModes(Format format, std::vector<ModeDesc>* out) = 0;
    virtual HResult CreateSwapChain(const SwapChainDesc& desc, Ref<SwapChain>* out) = 0;
};

class SwapChain {
public:
    virtual ~SwapChain() = default;
    virtual HResult GetDesc(SwapChainDesc* out) const = 0;
    virtual HResult GetBuffer(uint32_t index, Ref<Texture2D>* out) = 0;
    // Present thread.
    virtual HResult Present(uint32_t syncInterval, uint32_t flags) = 0;
    // Refused (kInvalidCall) while anything still holds the back buffer.
    virtual HResult ResizeBuffers(uint32_t count, uint32_t width, uint32_t height, Format format, uint32_t flags) = 0;
    virtual HResult ResizeTarget(const ModeDesc& mode) = 0;
    virtual HResult SetFullscreenState(bool fullscreen) = 0;
    virtual HResult GetFullscreenState(bool* fullscreen) const = 0;
    virtual HResult MakeWindowAssociation(uint32_t flags) = 0;
};

// The immediate context. Calls that Direct3D-style devices refuse leave the
// state as it was; the back end reports why.
class Context {
public:
    virtual ~Context() = default;

    virtual void SetInputLayout(const Ref<InputLayout>& layout) = 0;
    virtual void SetVertexBuffers(uint32_t startSlot, uint32_t count, const Ref<Buffer>* buffers,
                                  const uint32_t* strides, const uint32_t* offsets) = 0;
    virtual void SetIndexBuffer(const Ref<Buffer>& buffer, Format format, uint32_t offset) = 0;
    virtual void SetPrimitiveTopology(Topology topology) = 0;

    virtual void SetShader(ShaderStage stage, const Ref<Shader>& shader) = 0;
    virtual void SetConstantBuffers(ShaderStage stage, uint32_t startSlot, uint32_t count,
                                    const Ref<Buffer>* buffers) = 0;
    virtual void SetShaderResources(ShaderStage stage, uint32_t startSlot, uint32_t count,
                                    const Ref<ShaderResourceView>* views) = 0;
    virtual void SetSamplers(ShaderStage stage, uint32_t startSlot, uint32_t count,
                             const Ref<SamplerState>* samplers) = 0;

    virtual void SetRasterizerState(const Ref<RasterizerState>& state) = 0;
    virtual void SetViewports(uint32_t count, const Viewport* viewports) = 0;
    virtual void SetScissorRects(uint32_t count, const ScissorRect* rects) = 0;

    virtual void SetRenderTargets(uint32_t count, const Ref<RenderTargetView>* views,
                                  const Ref<DepthStencilView>& depth) = 0;
    // The bound targets: `count` views (null past the bound ones) and the depth view.
    virtual void GetRenderTargets(uint32_t count, Ref<RenderTargetView>* views, Ref<DepthStencilView>* depth) const = 0;
    virtual void SetBlendState(const Ref<BlendState>& state, const float factor[4], uint32_t sampleMask) = 0;
    virtual void SetDepthStencilState(const Ref<DepthStencilState>& state, uint32_t stencilRef) = 0;

    virtual void ClearRenderTargetView(const Ref<RenderTargetView>& view, const float color[4]) = 0;
    virtual void ClearDepthStencilView(const Ref<DepthStencilView>& view, uint32_t flags, float depth,
                                       uint8_t stencil) = 0;
    virtual void CopyResource(const Ref<Resource>& dest, const Ref<Resource>& source) = 0;
    virtual void ResolveSubresource(const Ref<Resource>& dest, uint32_t destSub, const Ref<Resource>& source,
                                    uint32_t sourceSub, Format format) = 0;
    virtual void UpdateSubresource(const Ref<Resource>& dest, uint32_t destSub, const Box* box, const void* data,
                                   uint32_t rowPitch, uint32_t depthPitch) = 0;
    virtual HResult Map(const Ref<Resource>& resource, uint32_t sub, MapType type, uint32_t flags,
                        MappedSubresource* out) = 0;
    virtual void Unmap(const Ref<Resource>& resource, uint32_t sub) = 0;

    virtual void Draw(uint32_t vertexCount, uint32_t startVertex) = 0;
    virtual void DrawInstanced(uint32_t vertexCount, uint32_t instanceCount, uint32_t startVertex,
                               uint32_t startInstance) = 0;
    virtual void DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex) = 0;
    virtual void DrawIndexedInstanced(uint32_t indexCount, uint32_t instanceCount, uint32_t startIndex,
                                      int32_t baseVertex, uint32_t startInstance) = 0;

    // Unbinds everything.
    virtual void ClearState() = 0;
};

// Makes a device of a driver type: the hardware driver is the Vulkan back
// end while a Vulkan-capable SDL window exists (else unsupported), the
// software driver the headless back end. A test may install its own factory.
using DeviceFactory = HResult (*)(DriverType type, Ref<Device>* out);
HResult CreateDevice(DriverType type, Ref<Device>* out);
void SetDeviceFactory(DeviceFactory factory); // null restores the default

// Compiles source text for a target ("vs_5_0", ...) into a compiled-object
// container (shadercontainer.h); on failure `errors` holds the messages.
HResult CompileShader(const std::string& source, const std::string& sourceName, const std::string& entry,
                      const std::string& target, std::vector<uint8_t>* bytecode, std::string* errors);

} // namespace pel::gfx
