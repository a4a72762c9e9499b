// The user's own portrait and friendship pictures replacing loaded textures from PNG files.
#include "game/talk/cmodmng.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include <lodepng.h>

#include "game/talk/cadvscene.h"
#include "game/talk/portraittable.h"
#include "platform/gfx/gfxtypes.h"
#include "render/texture/ctexture.h"
#include "storage/resource/loosefile.h"
#include "storage/resource/resbuffer.h"
#include "sys/base/log.h"

namespace {

// Uses the error_code form, so a folder that is missing or cannot be examined gives false where
// the other form would throw.
bool IsFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

uint32_t ReadBigEndian32(const uint8_t* p)
{
    // Each byte is widened to an unsigned 32-bit value before its shift; as a plain int, a top
    // byte of 0x80 or more would not fit. The bytes 00 00 02 00 give 512.
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The signature, then the header chunk's length, type, width and height.
constexpr std::size_t kPngHeaderBytes = 24;

bool CheckPngHeader(const uint8_t* p, std::size_t size, const std::string& path)
{
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Must come before any byte is read: the height below ends at byte 23, the last of the 24.
    if (size < kPngHeaderBytes) return false;
    for (std::size_t i = 0; i < sizeof kSignature; ++i) {
        if (p[i] != kSignature[i]) return false;
    }
    if (p[12] != 'I' || p[13] != 'H' || p[14] != 'D' || p[15] != 'R') return false;
    const uint32_t width = ReadBigEndian32(p + 16);
    const uint32_t height = ReadBigEndian32(p + 20);
    // Judged on the header alone, so an oversized picture is refused before a decode sets memory
    // aside for it.
    if (width > pel::gfx::kMaxTextureSize || height > pel::gfx::kMaxTextureSize) {
        pel::log::Line("pictures", "%s: %u x %u is larger than a texture can be; the old picture stays",
                       path.c_str(), width, height);
        return false;
    }
    return true;
}

// The texture keeps the header's size for data cut short; a user's file
// must decode whole before it replaces the picture.
bool DecodesWhole(const uint8_t* p, std::size_t size, const std::string& path)
{
    // The pixels are dropped on return; only the error code counts, and LoadPng is given the
    // file's bytes afterwards.
    std::vector<unsigned char> pixels;
    unsigned width = 0;
    unsigned height = 0;
    const unsigned error = lodepng::decode(pixels, width, height, p, size);
    if (error == 0) return true;
    pel::log::Line("pictures", "%s: %s; the old picture stays", path.c_str(), lodepng_error_text(error));
    return false;
}

} // namespace

// Refuses separators and the two dot names, which would make folder + name mean something other
// than a file directly in that folder, and a zero byte, which would end the path early as a C
// string.
bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}

bool ReplaceTextureFromUserFile(pel::CTexture& texture, const std::string& path)
{
    if (!pel::LooseFileExists(path)) return false;
    const uint64_t declared = pel::GetLooseFileSize(path);
    // Refuses a file of exactly kMaxFileSize too, before any of it is read into memory.
    if (declared == 0 || declared >= CModMng::kMaxFileSize) return false;
    uint64_t size = 0;
    uint8_t* bytes = pel::ReadLooseFile(path, &size);
    if (!bytes) return false;
    // The file may have changed since its size was taken.
    bool replaced = false;
    // The order matters: the size read is checked first, then the header, and only then the costly
    // full decode. The texture is not touched until all three pass.
    if (size < CModMng::kMaxFileSize && CheckPngHeader(bytes, static_cast<std::size_t>(size), path) &&
        DecodesWhole(bytes, static_cast<std::size_t>(size), path)) {
        replaced = pel::gfx::Succeeded(texture.LoadPng(bytes, static_cast<std::size_t>(size), path.c_str()));
    }
    // Reached on success and refusal alike, so the buffer is released once on each path after a
    // successful read.
    pel::FreeResourceBuffer(bytes);
    return replaced;
}

bool ReloadTextureFromFolder(const std::string& folder, const std::string& name)
{
    pel::CTexture* texture = pel::FindTexture(name);
    // The placeholder is refused because it is not the named texture: a user's picture loaded into
    // it would show wherever the placeholder stands in.
    if (texture == nullptr || texture == pel::GetTextureFallback()) return false;
    if (!IsFolder(folder)) return false;
    const std::string& own = texture->GetName();
    // The path is built from the texture's own name, not from the argument, so that is the name to
    // check. The folder must already end in its separator.
    if (!IsPlainFileName(own)) return false;
    return ReplaceTextureFromUserFile(*texture, folder + own + ".png");
}

// Both folder paths are built from m_baseFolder, so it must stay declared before them in the
// class: members are initialized in declaration order.
CModMng::CModMng()
    : m_portraitFolder(m_baseFolder + "Bustup/"), m_friendshipFolder(m_baseFolder + "Friendship/")
{
    m_portraitFolderPresent = IsFolder(m_portraitFolder);
    // Needs the flag set just above; without it the poll returns at once.
    PollPortraits();
    m_friendshipFolderPresent = IsFolder(m_friendshipFolder);
}

int64_t CModMng::GetTimeStamp(const std::string& name) const
{
    // Looks up with find, as indexing the map would add an entry for each name asked about.
    auto it = m_timeStamps.find(name);
    return it != m_timeStamps.end() ? it->second : 0;
}

void CModMng::PollPortraits()
{
    if (!m_portraitFolderPresent) return;
    if (const CAdvScene* scene = CAdvScene::GetInstance(); scene != nullptr && scene->IsActive()) return;
    if (!IsFolder(m_portraitFolder)) return;
    for (int32_t index = 0; index < kPortraitCount; ++index) {
        const std::string name = GetPortraitName(index);
        const std::string path = m_portraitFolder + name + ".png";
        if (!pel::LooseFileExists(path) || pel::GetLooseFileSize(path) >= kMaxFileSize) continue;
        const int64_t time = pel::GetLooseFileTime(path);
        // A name seen for the first time gets a stamp of 0, which an ordinary file time exceeds by
        // far, so the first poll loads it.
        int64_t& stamp = m_timeStamps[name];
        // The distance counts in both directions, so an older file put in place is also noticed.
        // With a stamp of 100, times 98 to 102 are skipped and 97 or 103 reload.
        const int64_t difference = stamp > time ? stamp - time : time - stamp;
        if (difference <= kSameTimeSeconds) continue;
        // Stored before the load is tried, so a refused file is not decoded and logged again at
        // every poll while its time stays the same.
        stamp = time;
        pel::CTexture* texture = pel::FindTexture(name);
        if (texture != nullptr && texture != pel::GetTextureFallback()) ReplaceTextureFromUserFile(*texture, path);
    }
}

void CModMng::ReplaceFriendshipPicture(const std::string& name)
{
    // The flag dates from construction, so a folder added later is not used;
    // ReloadTextureFromFolder checks again for one that has gone.
    if (m_friendshipFolderPresent) ReloadTextureFromFolder(m_friendshipFolder, name);
}
