#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/shadercontainer.h"

// Builds compiled shader objects: a container with the resource
// definitions, the input and output signatures and a program body (one
// that only returns unless tokens are given), sealed with the container's
// checksum.
namespace pel::fxo {

struct Object {
    gfx::ShaderStage stage = gfx::ShaderStage::Vertex;
    std::vector<gfx::ReflectedBlock> blocks;
    std::vector<gfx::ReflectedBinding> bindings;
    std::vector<gfx::SignatureParameter> inputs;
    std::vector<gfx::SignatureParameter> outputs;
    // Program tokens after the version and length tokens; empty: "ret".
    std::vector<uint32_t> program;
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
// Writes the container's checksum (bytes 4-19): the digest of everything
// after it, padded as containers pad it. A blob too short is left alone.
void Seal(std::vector<uint8_t>& container);
// The object's bytes at `path`; false when it cannot be written.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace pel::fxo
