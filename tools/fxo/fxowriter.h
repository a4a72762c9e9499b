#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/shadercontainer.h"

// Builds compiled shader objects: a container with the resource
// definitions, the input signature, an empty output signature and a
// program body that only returns.
namespace pel::fxo {

struct Object {
    gfx::ShaderStage stage = gfx::ShaderStage::Vertex;
    std::vector<gfx::ReflectedBlock> blocks;
    std::vector<gfx::ReflectedBinding> bindings;
    std::vector<gfx::SignatureParameter> inputs;
    bool resources = true; // false: no resource definitions (stripped)
};

// A block with variables of {name, offset, size}; its size rounded to 16.
gfx::ReflectedBlock Block(const std::string& name, const std::vector<gfx::ReflectedVariable>& variables,
                          uint32_t type = gfx::kBlockConstants);
gfx::ReflectedBinding Texture(const std::string& name, uint32_t bindPoint);
gfx::ReflectedBinding Sampler(const std::string& name, uint32_t bindPoint);
gfx::ReflectedBinding BlockBinding(const std::string& name, uint32_t bindPoint);
// One input parameter; registers follow the order of the list.
gfx::SignatureParameter Input(const std::string& semantic, uint32_t index, uint8_t mask,
                              uint32_t componentType = gfx::kComponentFloat);

std::vector<uint8_t> Build(const Object& object);
// The object's bytes at `path`; false when it cannot be written.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace pel::fxo
