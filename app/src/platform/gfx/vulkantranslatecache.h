#pragma once

// Translations kept between runs, one file per object under
// $XDG_CACHE_HOME/KVELDAR/shaders/ (else ~/.cache/KVELDAR/shaders/). An
// entry holds the object itself, so only the same bytes, stage and
// translator version find it; a damaged entry reads as missing and the
// next write replaces it. Deleting the folder is always safe.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/gfx/shadertranslator.h"

namespace pel::gfx::vulkan {

// The folder in use, ending in '/'; empty when there is none (no home).
std::string ShaderCacheFolder();
// Overrides the folder (tests, the fuzzer): nullopt goes back to the
// environment's, an empty string turns the cache off.
void SetShaderCacheFolder(std::optional<std::string> folder);

// The key of an object: a hash of its bytes, its stage and the translator's
// version, as 16 hex digits (the entry's file name).
std::string ShaderCacheKey(const void* blob, std::size_t size, ShaderStage stage);

// A translated or refused object found in the cache.
std::optional<Translation> ReadCachedTranslation(const void* blob, std::size_t size, ShaderStage stage);
// Keeps a translated or refused object (nothing else is kept): written
// to a temporary file and renamed over the entry. False when it could not be.
bool WriteCachedTranslation(const void* blob, std::size_t size, ShaderStage stage, const Translation& t);

} // namespace pel::gfx::vulkan
