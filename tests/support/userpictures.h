#pragma once

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "png/pngwriter.h"

namespace userpictures {

// A fresh temporary folder made the working folder for the object's life.
class CurrentFolder {
public:
    CurrentFolder() : m_saved(std::filesystem::current_path())
    {
        std::random_device seed;
        m_path = std::filesystem::temp_directory_path() / ("pel-pictures-" + std::to_string(seed()));
        std::filesystem::create_directories(m_path);
        std::filesystem::current_path(m_path);
    }
    ~CurrentFolder()
    {
        std::error_code error;
        std::filesystem::current_path(m_saved, error);
        std::filesystem::remove_all(m_path, error);
    }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_saved;
    std::filesystem::path m_path;
};

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Sets the file's modification time in whole seconds.
inline bool SetFileTime(const std::string& path, int64_t seconds)
{
    timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// A picture width x width, padded to size bytes when size is not 0, with
// the given time.
inline void WritePicture(const std::string& path, uint32_t width, int64_t seconds, std::size_t size = 0)
{
    WriteFile(path, pngw::WritePng(width, width, 0x40C0FFFFu, size));
    SetFileTime(path, seconds);
}

} // namespace userpictures
