#pragma once

#include <cstdint>
#include <span>
#include <string>

// The image of a model file in the open archives; empty, with one log line
// naming `owner`, when none holds it, so the model built from it stays
// empty: it draws nothing and every call on it is safe.
std::span<const uint8_t> FindMinigameModel(const std::string& file, const char* owner);
