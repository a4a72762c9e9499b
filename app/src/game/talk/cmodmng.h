#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "sys/csingleton.h"

namespace pel {
class CTexture;
}

// The user's own pictures: PNG files named after a loaded texture in
// "Bustup/" (conversation portraits) and "Friendship/" (the friendship
// page) of the current directory replace that texture's image. Which
// folders exist is fixed when the object is made; a folder that goes away
// later is noticed.
class CModMng : public pel::CSingleton<CModMng> {
public:
    // Files of this size and more are ignored.
    static constexpr uint64_t kMaxFileSize = 0x300000;
    // A file whose time is this close to the last one loaded is the same.
    static constexpr int64_t kSameTimeSeconds = 2;

    // Looks for the folders and polls once.
    CModMng();
    ~CModMng() override = default;

    // Reloads each portrait whose file changed since it was last loaded;
    // nothing while a conversation is under way.
    void PollPortraits();
    // Reloads the picture from the friendship folder, changed or not.
    void ReplaceFriendshipPicture(const std::string& name);

    bool HasPortraitFolder() const { return m_portraitFolderPresent; }
    bool HasFriendshipFolder() const { return m_friendshipFolderPresent; }
    const std::string& GetPortraitFolder() const { return m_portraitFolder; }
    const std::string& GetFriendshipFolder() const { return m_friendshipFolder; }
    // The time of the file last loaded for the name; 0 before any.
    int64_t GetTimeStamp(const std::string& name) const;

private:
    bool m_portraitFolderPresent = false;
    bool m_friendshipFolderPresent = false;
    std::string m_baseFolder;
    std::string m_portraitFolder;
    std::string m_friendshipFolder;
    std::map<std::string, int64_t> m_timeStamps;
};

// Reloads the named texture from folder + its name + ".png" when the
// texture is loaded (not the placeholder), the folder exists and the file
// is small enough. False when nothing was replaced.
bool ReloadTextureFromFolder(const std::string& folder, const std::string& name);

// The image of a loaded texture from a user's PNG file: refused (the
// texture unchanged) when the file is missing, kMaxFileSize or more, not a
// PNG, larger on a side than a texture can be, or does not decode.
bool ReplaceTextureFromUserFile(pel::CTexture& texture, const std::string& path);

// A texture name that can stand as a file name inside its folder.
bool IsPlainFileName(const std::string& name);
