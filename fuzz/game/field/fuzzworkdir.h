#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

// A fresh folder of the target's own under the system's temporary folder,
// removed when the target ends, so that runs leave nothing behind.
inline std::filesystem::path FuzzWorkDir(const char* prefix)
{
    static std::filesystem::path made;
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("fuzz work folder");
        std::exit(1);
    }
    made = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    return made;
}
