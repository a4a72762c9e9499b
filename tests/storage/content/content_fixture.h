/*
 * Gives the content tests a private folder tree and resets the program-wide resource state around
 * each one. SetUp points the roots into a new temporary folder and clears the passwords before it
 * opens the store, since OpenDiscImage looks where the roots say. TearDown drops the archive
 * manager and the image before it deletes the files. The inline helpers write test files and
 * create missing parent folders.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "storage/arc/carcmng.h"
#include "storage/resource/discpassword.h"
#include "storage/resource/resourcepath.h"

namespace content_test {

namespace fs = std::filesystem;

inline void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const fs::path& path, const std::string& text)
{
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// A fresh temporary folder as the loose-file root (and the folder of the
// disc images), with the disc image closed and no password setting.
class ContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array.
        char pattern[] = "/tmp/pel_content_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_loose = m_dir / "loose";
        fs::create_directories(m_loose);
        pel::ResourceRoots roots;
        roots.looseRoot = m_loose.string() + "/";
        roots.discImagePath = (m_dir / "bin" / "./disc").string();
        roots.developmentImagePath = (m_dir / "dev_disc").string();
        pel::SetResourceRoots(roots);
        pel::ClearDiscPasswords();
        pel::SetDiscPasswordIndex(0);
        pel::CloseDiscImage();
        pel::OpenDiscImage(); // nothing there yet: the loose files are used
    }

    void TearDown() override
    {
        pel::DestroyArcMng();
        pel::CloseDiscImage();
        pel::ClearDiscPasswords();
        std::error_code ec;
        // The error_code form keeps a failed delete from throwing out of TearDown.
        fs::remove_all(m_dir, ec);
    }

    fs::path m_dir;
    fs::path m_loose;
};

} // namespace content_test
