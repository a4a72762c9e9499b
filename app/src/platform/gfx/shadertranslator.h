#pragma once

// Content shader objects are translated to SPIR-V by a helper program of
// ours in a process of its own: the translator stops the process on some
// malformed programs, and content is outside input, so an abort, a hang or
// a leak of it must cost that one program and never the game.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/gfxtypes.h"

namespace pel::gfx::vulkan {

// The helper, built beside the game's executable. It takes the stage as
// its argument ("vertex", "pixel", "geometry") and the object on standard
// input; it writes the SPIR-V and exits with 0, or writes why it refuses
// and exits with kTranslatorRefused.
inline constexpr const char* kTranslatorName = "farmlife-translate";
inline constexpr int kTranslatorRefused = 2;
inline constexpr std::size_t kMaxTranslatorOutput = std::size_t(64) << 20;

// The helper's path; empty (the default) means kTranslatorName in the
// folder of the running executable. Setting a path lets a failure to start
// it be reported once again.
void SetTranslatorPath(const std::string& path);
std::string TranslatorPath();
// How long one translation may run before the helper is killed (5 s).
void SetTranslatorTimeLimit(std::chrono::milliseconds limit);
// Helpers started by this process so far.
uint64_t TranslatorSpawns();

// The checks run in process before an object reaches the translator; false
// with `error` set when the object cannot be given to it.
bool CheckObject(const void* blob, std::size_t size, ShaderStage stage, std::string* error);
// What the translation depends on besides the object: the translator's
// version and the bindings it is given.
std::string TranslatorVersion();

struct Translation {
    enum Outcome {
        Translated,
        Refused,   // by the checks or the translator, or the helper crashed: the same next time
        Failed,    // the helper timed out or was killed: perhaps not next time
        Unstarted, // the helper could not be started
    };
    Outcome outcome = Failed;
    std::vector<uint32_t> spirv;
    std::string error; // one line
};

// One run of the helper on an object, without the checks or the cache.
Translation RunTranslator(const void* blob, std::size_t size, ShaderStage stage);

// An object's SPIR-V: the checks, then the cache, then the helper, whose
// result is cached. A refusal logs one "CDevice Error" line naming the
// object by its cache key; a helper that cannot be started is logged once.
Translation TranslateContained(const void* blob, std::size_t size, ShaderStage stage);

struct TranslationRequest {
    const void* blob = nullptr;
    std::size_t size = 0;
    ShaderStage stage = ShaderStage::Vertex;
};
// TranslateContained of each request, with as many helpers at once as the
// machine has cores; results in the order of the requests.
std::vector<Translation> TranslateBatch(const std::vector<TranslationRequest>& requests);

} // namespace pel::gfx::vulkan
