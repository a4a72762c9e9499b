#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/resource/zipslot.h"
#include "sys/thread/cwinthreadsync.h"

namespace pel {

// Where content is found. Filled once at start-up before anything is read.
struct ResourceRoots {
    std::string looseRoot = "../../../DATA/win_resource/disc_test/";
    std::string discPrefix = "DISC::";
    std::string discImagePath;            // "<executable folder>/./disc"
    std::string developmentImagePath = "../../../DATA/win_resource/disc";
    // The user's content folder, "<data home>/<product name>/", whose
    // "disc" image and "disc_test/" loose files are looked for after the
    // places above; "" looks nowhere else.
    std::string userContentFolder;
};

// One place start-up looked at for content, in the order looked at.
struct ContentPlace {
    enum class Kind { Image, Folder };
    enum class State {
        Absent,  // nothing there
        Damaged, // an image that is there but does not open as a zip archive
        Used,    // the content is read from here
    };
    Kind kind = Kind::Image;
    std::string path; // absolute, as the user would look for it
    State state = State::Absent;
};

// The standard roots for an executable in `exeDir`, with the user's
// content folder below UserDataHome() named after GetSteamProductName();
// also reads the disc password setting from that folder (see
// discpassword.h).
void InitResourceRoots(const std::string& exeDir);
void SetResourceRoots(const ResourceRoots& roots);
const ResourceRoots& GetResourceRoots();

// A resource name is relative and stays under the content roots: it is
// not empty, does not start with '/' or '\\' or a drive letter, and has no
// ".." folder step. Content decides names, so every name is checked.
bool IsSafeResourceName(std::string_view name);

// The resource lock (recursive). Created with the archive manager; steps
// that take it skip locking while it does not exist.
void CreateResourceLock();
void DeleteResourceLock();
CWinThreadSync* GetResourceLock();

// prefix + name; prefix is "DISC::" when the disc image is open, else the
// loose-file root. With `backslashes` every '/' of the result becomes '\\'.
// An unsafe name gives "".
void MakeResourcePath(std::string_view name, std::string& out, bool backslashes);
// The same into one process-wide string, valid until the next call (game
// thread only).
const std::string& GetResourcePath(std::string_view name, bool backslashes);
const char* GetResourcePathCStr(std::string_view name, bool backslashes);

// The resource name of a resolved path: the path less the disc prefix or
// the loose-file root, with '/' between folders; the path itself, with
// '/', when it lies under neither. One spelling for what the log says.
std::string ResourceNameOf(const std::string& path);

// Reads a resolved path (or a resource name, when `resolved` is false)
// whole into a new buffer (FreeResourceBuffer); null with size 0 when it is
// missing, empty or not under a content root.
uint8_t* ReadResourceFile(const std::string& path, uint32_t* sizeOut, bool resolved);
// The same into `dest`; refused (null, size 0) when the bytes do not fit
// in `destCapacity`. Returns dest on success.
uint8_t* ReadResourceFileInto(const std::string& path, void* dest, std::size_t destCapacity, uint32_t* sizeOut,
                              bool resolved);
bool ResourceFileExists(const std::string& path, bool resolved);
// Names directly in the folder of a resolved path; see ListZipItems and
// ListDirectory for the two stores.
void ListResourceFiles(std::vector<std::string>& out, const std::string& directory, const char* filter);

// Opens the disc image (image path, else development path) with the
// password of the current index.
void OpenDiscImage();
// Start-up's search: the image path, the development image, the loose-file
// root, then the user content folder's image and loose folder. The first
// image that opens is the disc image; else the first loose folder that
// exists becomes the loose-file root. Returns every place looked at, the
// last one Used when content was found.
std::vector<ContentPlace> FindContent();
void CloseDiscImage();
bool IsDiscImageOpen();
ZipArchiveSlot& GetDiscSlot();

} // namespace pel
