#pragma once

#include <string>
#include <vector>

#include "peb/pebwriter.h"

namespace effecttest {

// An effect file of named effects without nodes.
inline pel::pebw::Bytes NamedEffects(const std::vector<std::string>& names)
{
    std::vector<pel::pebw::Chunk> top;
    for (const std::string& n : names) {
        pel::pebw::Effect fx;
        fx.name = n;
        top.push_back(pel::pebw::EffectChunk(fx));
    }
    return pel::pebw::File(top);
}

} // namespace effecttest
