#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The model names an effect file lists: the "NAME" entries inside its
// "MDLL" chunks, each with ".zem" appended, in file order. The file is
// content: a chunk shorter than its head or running past the image (or
// past its "MDLL" chunk) ends the walk, and a name is read only up to its
// entry's end, at most 1023 characters.
std::vector<std::string> ReadEffectModelNames(std::span<const uint8_t> image);
