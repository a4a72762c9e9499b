#include "render/shader/cshader.h"

#include <algorithm>

#include "render/device/cbuffer.h"
#include "render/device/ccontext.h"
#include "render/device/cdevice.h"
#include "sys/string/strconv.h"

namespace pel {

namespace {

// In order of construction; the game thread only.
std::vector<CShader*>& Registry()
{
    static std::vector<CShader*> list;
    return list;
}

} // namespace

uint64_t ShaderNameKey(const std::string& name) { return HashFnv1a64(name); }

CShader::CShader()
{
    m_nameKey = ShaderNameKey(m_name);
    Registry().push_back(this);
}

CShader::CShader(const char* source, const char* vertexEntry, const char* geometryEntry, const char* pixelEntry,
                 const gfx::InputElementDesc* elements, uint32_t count)
    : CShader()
{
    const std::string text = source ? source : "";
    gfx::Device* device = GetGfxDevice();
    if (!device) {
        m_result = gfx::kFail;
        return;
    }
    std::vector<uint8_t> code;
    if (vertexEntry) {
        if (gfx::Failed(m_result = CompileEntry(text, vertexEntry, "vs_5_0", code))) return;
        m_result = device->CreateShader(gfx::ShaderStage::Vertex, code.data(), code.size(), &m_vertex);
        if (gfx::Failed(m_result)) return;
        if (elements && count) {
            m_result = device->CreateInputLayout(elements, count, code.data(), code.size(), &m_layout);
            if (gfx::Failed(m_result)) return;
        }
    }
    if (geometryEntry) {
        if (gfx::Failed(m_result = CompileEntry(text, geometryEntry, "gs_5_0", code))) return;
        device->CreateShader(gfx::ShaderStage::Geometry, code.data(), code.size(), &m_geometry);
    }
    if (pixelEntry) {
        if (gfx::Failed(m_result = CompileEntry(text, pixelEntry, "ps_5_0", code))) return;
        device->CreateShader(gfx::ShaderStage::Pixel, code.data(), code.size(), &m_pixel);
    }
}

CShader::~CShader()
{
    auto& list = Registry();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

gfx::HResult CShader::CompileEntry(const std::string& source, const char* entry, const char* target,
                                   std::vector<uint8_t>& code)
{
    m_log = u"no error.";
    std::string errors;
    const gfx::HResult r = gfx::CompileShader(source, "", entry, target, &code, &errors);
    if (gfx::Failed(r) && !errors.empty()) {
        m_log = u"CompileShader\r\n" + MultiByteToWide(errors);
    }
    return r;
}

std::string CShader::SetName(const std::string& text)
{
    std::string stem = text;
    std::string ext = SplitFileExtension(stem);
    m_name = stem;
    m_nameKey = ShaderNameKey(m_name);
    return ext;
}

void CShader::Bind(CContext& context) const
{
    gfx::Context* c = context.GetContext();
    if (m_layout) c->SetInputLayout(m_layout);
    if (m_vertex) c->SetShader(gfx::ShaderStage::Vertex, m_vertex);
    c->SetShader(gfx::ShaderStage::Geometry, m_geometry);
    c->SetShader(gfx::ShaderStage::Pixel, m_pixel);
}

void CShader::AddUniformBuffer(uint32_t size, int32_t slot)
{
    auto buffer = std::make_unique<CBuffer>(CBuffer::kConstant, gfx::Usage::Default, size, size, nullptr);
    buffer->m_slot = slot;
    m_uniformBuffers.push_back(std::move(buffer));
}

void CShader::UpdateUniformBufferAt(CContext& context, const void* data, uint32_t index)
{
    if (index < m_uniformBuffers.size()) {
        m_uniformBuffers[index]->Update(context, data, index);
    }
}

CShader* FindShader(const std::string& name)
{
    const uint64_t key = ShaderNameKey(name);
    for (CShader* s : Registry()) {
        if (s->m_nameKey == key && s->m_name == name) {
            return s;
        }
    }
    return nullptr;
}

void DeleteAllShaders()
{
    // Each destructor takes itself out of the list.
    while (!Registry().empty()) {
        delete Registry().front();
    }
}

std::size_t ShaderCount() { return Registry().size(); }

} // namespace pel
