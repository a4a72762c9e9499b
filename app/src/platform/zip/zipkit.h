#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A small zip kit over minizip: read a zip (deflate or stored items,
// traditional PKWARE encryption) into memory item by item, and write one.
// The installed minizip is built without the PKWARE cipher, so encrypted
// items go through minizip's raw item access and the cipher here.
namespace pel::platform {

// One item of the central directory.
struct ZipItemRecord {
    std::string storedPath;     // as stored, letter case unchanged
    uint32_t attributes = 0;    // external attributes; 0x10 marks a folder
    uint32_t dosDateTime = 0;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    uint32_t flags = 0;         // general purpose flags; bit 0 = encrypted
    uint32_t method = 0;        // 0 stored, 8 deflated
    uint32_t crc = 0;
    uint64_t directoryOffset = 0; // where minizip finds the item again
    uint64_t fileNumber = 0;

    bool IsDirectory() const
    {
        return (attributes & 0x10) != 0 || (!storedPath.empty() && storedPath.back() == '/');
    }
};

class ZipReader {
public:
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Null when the file is missing or is not a zip. The password is kept
    // (masked) for the item reads; an empty one reads unencrypted items only.
    static std::unique_ptr<ZipReader> Open(const std::string& path, std::string_view password);

    // Indexes every item under its stored path with 'A'-'Z' lower-cased.
    void BuildIndex();
    const std::map<std::string, ZipItemRecord>& GetIndex() const { return m_index; }
    const ZipItemRecord* Find(const std::string& key) const;

    // Inflates the item indexed under `key` into `out`. 0 on success; non-zero
    // for a missing key or an item that does not inflate or fails its CRC
    // (as a wrong password does). Not safe to call from two threads at once.
    int Inflate(const std::string& key, std::vector<uint8_t>& out);

private:
    ZipReader() = default;

    void* m_file = nullptr;
    std::vector<uint8_t> m_password; // masked
    std::map<std::string, ZipItemRecord> m_index;
};

class ZipWriter {
public:
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Creates (or truncates) the zip file; null on failure.
    static std::unique_ptr<ZipWriter> Create(const std::string& path);

    // Adds one item, deflated, encrypted when the password is not empty.
    bool Add(const std::string& itemPath, const void* data, std::size_t size, std::string_view password);
    // Writes the central directory; false when that fails.
    bool Close();

private:
    ZipWriter() = default;
    void* m_file = nullptr;
};

// Lower-cases 'A' to 'Z' only, as the index keys are built.
std::string ZipKeyLower(std::string_view path);

} // namespace pel::platform
