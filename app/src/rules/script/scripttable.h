#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/script/scriptimage.h"

// The table of event scripts, addressed by script number: one process-wide
// list built from the event-script data file "VessikScriptData.bin".
class ScriptTable {
public:
    static constexpr const char* kFileName = "VessikScriptData.bin";

    // Rebuilds the whole table from the file's bytes, which are copied: the
    // caller's buffer (the archive) is never written. A null buffer means
    // the file was not found and gives an empty table with one log line; so
    // does an offset list that runs past the end of the file. Images are not
    // checked here, only when a script is started from one.
    static void Load(const uint8_t* bytes, std::size_t size);
    // Loads kFileName from the loaded archives.
    static void Load();

    static std::size_t Count();

    // Image n, or the null image for a number outside the table.
    static Script::ScriptImage Get(uint32_t n);
};
