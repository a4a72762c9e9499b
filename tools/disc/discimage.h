#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Disc images: a zip of a content folder, every item encrypted with the
// password from the disc password setting.
namespace pel::tools {

struct DiscItem {
    std::string path;  // item path inside the image, '/' separated
    std::vector<uint8_t> bytes;
};

// Writes the items (in the order given) into a new zip at `imagePath`.
// An empty password writes them unencrypted.
bool WriteDiscImage(const std::string& imagePath, const std::vector<DiscItem>& items, const std::string& password,
                    std::string& error);
// Every file below `folder`, by its relative path, in path order.
bool CollectFolder(const std::string& folder, std::vector<DiscItem>& items, std::string& error);

// "<size> <stored path>" per item in index order; false when the image
// does not open.
bool ListDiscImage(const std::string& imagePath, std::vector<std::string>& lines);
// Every item into files below `folder`; item paths that would leave the
// folder are refused.
bool UnpackDiscImage(const std::string& imagePath, const std::string& password, const std::string& folder,
                     std::string& error);

// The password of entry `index` from the disc password setting (the
// environment variable, else the settings file in `settingsDir`).
std::string DiscPasswordFromSetting(const std::string& settingsDir, int index);

} // namespace pel::tools
