#include "disc/discimage.h"

#include <algorithm>
#include <filesystem>

#include "disc/arcbuilder.h"
#include "platform/zip/zipkit.h"
#include "storage/resource/discpassword.h"
#include "storage/resource/resourcepath.h"

namespace fs = std::filesystem;

namespace pel::tools {

bool WriteDiscImage(const std::string& imagePath, const std::vector<DiscItem>& items, const std::string& password,
                    std::string& error)
{
    auto zip = platform::ZipWriter::Create(imagePath);
    if (!zip) {
        error = "cannot create " + imagePath;
        return false;
    }
    for (const DiscItem& item : items) {
        if (!zip->Add(item.path, item.bytes.data(), item.bytes.size(), password)) {
            error = "cannot add " + item.path;
            return false;
        }
    }
    if (!zip->Close()) {
        error = "cannot finish " + imagePath;
        return false;
    }
    return true;
}

bool CollectFolder(const std::string& folder, std::vector<DiscItem>& items, std::string& error)
{
    items.clear();
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file()) {
            continue;
        }
        DiscItem item;
        item.path = fs::relative(it->path(), folder).generic_string();
        if (!ReadArcFile(it->path().string(), false, item.bytes)) {
            error = "cannot read " + it->path().string();
            return false;
        }
        items.push_back(std::move(item));
    }
    if (ec) {
        error = "cannot list " + folder;
        return false;
    }
    std::sort(items.begin(), items.end(), [](const DiscItem& a, const DiscItem& b) { return a.path < b.path; });
    return true;
}

bool ListDiscImage(const std::string& imagePath, std::vector<std::string>& lines)
{
    lines.clear();
    auto zip = platform::ZipReader::Open(imagePath, "");
    if (!zip) {
        return false;
    }
    zip->BuildIndex();
    for (const auto& [key, rec] : zip->GetIndex()) {
        lines.push_back(std::to_string(rec.uncompressedSize) + " " + rec.storedPath);
    }
    return true;
}

bool UnpackDiscImage(const std::string& imagePath, const std::string& password, const std::string& folder,
                     std::string& error)
{
    auto zip = platform::ZipReader::Open(imagePath, password);
    if (!zip) {
        error = "cannot open " + imagePath;
        return false;
    }
    zip->BuildIndex();
    for (const auto& [key, rec] : zip->GetIndex()) {
        if (rec.IsDirectory()) {
            continue;
        }
        if (!IsSafeResourceName(rec.storedPath)) {
            error = "item path refused: " + rec.storedPath;
            return false;
        }
        std::vector<uint8_t> bytes;
        if (zip->Inflate(key, bytes) != 0) {
            error = "cannot read " + rec.storedPath + " (wrong password?)";
            return false;
        }
        const fs::path out = fs::path(folder) / rec.storedPath;
        std::error_code ec;
        fs::create_directories(out.parent_path(), ec);
        if (!WriteFile(out.string(), bytes)) {
            error = "cannot write " + out.string();
            return false;
        }
    }
    return true;
}

std::string DiscPasswordFromSetting(const std::string& settingsDir, int index)
{
    LoadDiscPasswordSetting(settingsDir);
    char buf[kDiscPasswordMax + 1];
    UnmaskDiscPassword(index, buf);
    std::string password(buf);
    WipeDiscPassword(buf, sizeof buf);
    return password;
}

} // namespace pel::tools
