// The zip kit over minizip: reading items, with the PKWARE cipher, and writing a zip.
#include "platform/zip/zipkit.h"

#include <random>

#include <cstring>
#include <ctime>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include "platform/zip/zipcrypto.h"

namespace pel::platform {

namespace {

// The password is held masked so it is not a plain string in memory.
constexpr uint8_t kKeepMask = 0x5C;

// The writes go through a volatile pointer so that the compiler keeps them, even though the buffer
// is never read again before it is freed.
void Wipe(void* p, std::size_t n)
{
    volatile auto* v = static_cast<volatile uint8_t*>(p);
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = 0;
    }
}

} // namespace

// Works byte by byte without a locale: "Data/Map.XML" becomes "data/map.xml", while digits,
// slashes and bytes from 0x80 up pass through. BuildIndex files items under these keys, so text
// for Find or Inflate must be lowered the same way.
std::string ZipKeyLower(std::string_view path)
{
    std::string key(path);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

ZipReader::~ZipReader()
{
    if (m_file) {
        unzClose(static_cast<unzFile>(m_file));
    }
    Wipe(m_password.data(), m_password.size());
}

std::unique_ptr<ZipReader> ZipReader::Open(const std::string& path, std::string_view password)
{
    unzFile f = unzOpen64(path.c_str());
    if (f == nullptr) {
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique here.
    std::unique_ptr<ZipReader> reader(new ZipReader());
    reader->m_file = f;
    // Reserving first keeps push_back from reallocating, which would leave masked copies in freed
    // blocks that the destructor's Wipe does not reach.
    reader->m_password.reserve(password.size());
    for (char c : password) {
        // XOR with the mask is its own inverse: 'A' (0x41) is kept as 0x1D, and Inflate gets 0x41
        // back with the same mask.
        reader->m_password.push_back(static_cast<uint8_t>(c) ^ kKeepMask);
    }
    return reader;
}

// Walks the central directory and records what Inflate needs later, without opening an item.
// Clearing the map invalidates pointers that Find returned earlier.
void ZipReader::BuildIndex()
{
    m_index.clear();
    auto* f = static_cast<unzFile>(m_file);
    if (f == nullptr) {
        return;
    }
    // A continue in the body still steps to the next item, so an unreadable entry is skipped. The
    // end of the list and a failed step both end the loop, and neither is reported.
    for (int rc = unzGoToFirstFile(f); rc == UNZ_OK; rc = unzGoToNextFile(f)) {
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(f, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            continue;
        }
        // A name longer than the buffer comes back cut; such an item is
        // left out rather than filed under another name.
        if (info.size_filename >= sizeof name) {
            continue;
        }
        // The saved position lets Inflate jump straight to the item instead of searching by name.
        unz64_file_pos pos{};
        if (unzGetFilePos64(f, &pos) != UNZ_OK) {
            continue;
        }
        ZipItemRecord rec;
        rec.storedPath.assign(name, info.size_filename);
        rec.attributes = static_cast<uint32_t>(info.external_fa);
        rec.dosDateTime = static_cast<uint32_t>(info.dosDate);
        rec.flags = static_cast<uint32_t>(info.flag);
        rec.method = static_cast<uint32_t>(info.compression_method);
        rec.crc = static_cast<uint32_t>(info.crc);
        rec.compressedSize = info.compressed_size;
        rec.uncompressedSize = info.uncompressed_size;
        rec.directoryOffset = pos.pos_in_zip_directory;
        rec.fileNumber = pos.num_of_file;
        std::string key = ZipKeyLower(rec.storedPath);
        // emplace keeps the first of two equal keys, so after "A.txt" a later "a.txt" is not
        // indexed. The key is built in its own statement because rec is moved from here.
        m_index.emplace(std::move(key), std::move(rec));
    }
}

// Compares the key exactly and does not lower it. The pointer refers into the map and lasts until
// the next BuildIndex or the reader's end.
const ZipItemRecord* ZipReader::Find(const std::string& key) const
{
    const auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : &it->second;
}

namespace {

// Reads the current item through minizip: decoded when `raw` is false, as
// stored bytes when true. Grows with what really comes, so a size claim in
// the directory does not decide the allocation.
int ReadCurrent(unzFile f, bool raw, uint64_t limit, std::vector<uint8_t>& out)
{
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(f, &method, &level, raw ? 1 : 0) != UNZ_OK) {
        return 3;
    }
    uint8_t chunk[65536];
    int rc = 0;
    for (;;) {
        const int got = unzReadCurrentFile(f, chunk, sizeof chunk);
        if (got < 0) {
            rc = 4;
            break;
        }
        if (got == 0) {
            break;
        }
        // Tested before the append, so `out` never grows past the limit: an item recorded as 100
        // bytes that yields 101 ends with code 4.
        if (out.size() + static_cast<std::size_t>(got) > limit) {
            rc = 4;
            break;
        }
        out.insert(out.end(), chunk, chunk + got);
    }
    // Decoded reads check the CRC on close.
    if (unzCloseCurrentFile(f) != UNZ_OK && rc == 0) {
        rc = 5;
    }
    return rc;
}

// Inflates a headerless deflate stream. `expected` is an upper bound here; Inflate checks for a
// result that is too short.
int InflateRaw(const uint8_t* in, std::size_t inSize, uint64_t expected, std::vector<uint8_t>& out)
{
    z_stream z{};
    // Negative window bits select raw deflate, because zip items carry no zlib header or checksum
    // trailer.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        return 7;
    }
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(inSize);
    uint8_t chunk[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        // The call that returns Z_STREAM_END can also deliver the last bytes, so they are appended
        // before the loop tests rc.
        const std::size_t got = sizeof chunk - z.avail_out;
        if (out.size() + got > expected) {
            rc = Z_DATA_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + got);
        if (rc == Z_BUF_ERROR && z.avail_in == 0) {
            break;
        }
    }
    inflateEnd(&z);
    // Only a stream that reached its end marker counts; input that stops early leaves another code
    // and gives 7.
    return rc == Z_STREAM_END ? 0 : 7;
}

} // namespace

// Returns 1 for no such item or a folder, 2 for a failed seek, 3 when the item can't be opened or
// decrypted with what is at hand, 4 for a read error or too much data, 5 for a CRC or close
// failure, 6 for a wrong size, 7 for bad deflate data, 8 for a missing cipher header and 9 for a
// failed password check. It moves minizip's current item, which all reads on this handle share.
int ZipReader::Inflate(const std::string& key, std::vector<uint8_t>& out)
{
    out.clear();
    auto* f = static_cast<unzFile>(m_file);
    const ZipItemRecord* rec = Find(key);
    if (f == nullptr || rec == nullptr || rec->IsDirectory()) {
        return 1;
    }
    unz64_file_pos pos{rec->directoryOffset, rec->fileNumber};
    if (unzGoToFilePos64(f, &pos) != UNZ_OK) {
        return 2;
    }
    int rc = 0;
    // Flag bit 0 marks encryption. Plain items are decoded by minizip; encrypted ones are read
    // raw, decrypted and then inflated here.
    if ((rec->flags & 1) == 0) {
        rc = ReadCurrent(f, false, rec->uncompressedSize, out);
    } else if (m_password.empty() || (rec->method != 0 && rec->method != Z_DEFLATED)) {
        rc = 3;
    } else {
        std::vector<uint8_t> stored;
        rc = ReadCurrent(f, true, rec->compressedSize, stored);
        if (rc == 0 && stored.size() < ZipCrypto::kHeaderSize) {
            rc = 8;
        }
        if (rc == 0) {
            std::vector<char> pw(m_password.size());
            for (std::size_t i = 0; i < m_password.size(); ++i) {
                pw[i] = static_cast<char>(m_password[i] ^ kKeepMask);
            }
            ZipCrypto crypto(std::string_view(pw.data(), pw.size()));
            // The clear password is wiped as soon as the cipher exists, so ZipCrypto must take all
            // it needs from the view in its constructor.
            Wipe(pw.data(), pw.size());
            crypto.Decrypt(stored.data(), stored.size());
            // The header's last byte is the CRC's high byte, or the time's
            // high byte when the sizes follow the data.
            const uint8_t check = (rec->flags & 8) ? static_cast<uint8_t>(rec->dosDateTime >> 8)
                                                   : static_cast<uint8_t>(rec->crc >> 24);
            // One byte lets about 1 in 256 wrong passwords through, so the CRC test further down
            // is still needed.
            if (stored[ZipCrypto::kHeaderSize - 1] != check) {
                rc = 9;
            }
        }
        if (rc == 0) {
            const uint8_t* body = stored.data() + ZipCrypto::kHeaderSize;
            const std::size_t bodySize = stored.size() - ZipCrypto::kHeaderSize;
            if (rec->method == 0) {
                out.assign(body, body + bodySize);
            } else {
                rc = InflateRaw(body, bodySize, rec->uncompressedSize, out);
            }
        }
        // The raw read bypasses minizip's own CRC check, so the plain bytes are checked here.
        if (rc == 0 && crc32(0L, out.data(), static_cast<uInt>(out.size())) != rec->crc) {
            rc = 5;
        }
        Wipe(stored.data(), stored.size());
    }
    // Covers both branches: the limits above stop data that is too long, and this catches data
    // that is too short.
    if (rc == 0 && out.size() != rec->uncompressedSize) {
        rc = 6;
    }
    if (rc != 0) {
        // A failed read hands back no partial data.
        out.clear();
    }
    return rc;
}

// Finishes the zip if Close was not called, but the result is lost; call Close to learn of a
// failure.
ZipWriter::~ZipWriter()
{
    if (m_file) {
        zipClose(static_cast<zipFile>(m_file), nullptr);
    }
}

std::unique_ptr<ZipWriter> ZipWriter::Create(const std::string& path)
{
    zipFile f = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (f == nullptr) {
        return nullptr;
    }
    std::unique_ptr<ZipWriter> writer(new ZipWriter());
    writer->m_file = f;
    return writer;
}

bool ZipWriter::Add(const std::string& itemPath, const void* data, std::size_t size, std::string_view password)
{
    auto* f = static_cast<zipFile>(m_file);
    // The cap keeps the casts of `size` to zlib's 32-bit counts lossless.
    if (f == nullptr || size > 0xFFFFFFFFu) {
        return false;
    }
    zip_fileinfo info{};
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    info.tmz_date.tm_sec = static_cast<uInt>(tm.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(tm.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(tm.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(tm.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(tm.tm_mon);
    // tm_year counts from 1900 and minizip wants the full year, so 124 becomes 2024. The month is
    // zero-based in both.
    info.tmz_date.tm_year = static_cast<uInt>(tm.tm_year + 1900);
    const auto* bytes = static_cast<const Bytef*>(data);
    // Taken over the plain bytes: it supplies the cipher header's check bytes and the CRC recorded
    // for an encrypted item.
    const uLong crc = crc32(0L, bytes, static_cast<uInt>(size));
    if (password.empty()) {
        if (zipOpenNewFileInZip3_64(f, itemPath.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                    nullptr, 0, 0) != ZIP_OK) {
            return false;
        }
        const int rc = size > 0 ? zipWriteInFileInZip(f, bytes, static_cast<unsigned>(size)) : ZIP_OK;
        // The item is closed even when the write failed, so that it does not stay open in the zip.
        return zipCloseFileInZip(f) == ZIP_OK && rc == ZIP_OK;
    }

    // Encrypted: deflate here, put the cipher header in front, encrypt the
    // lot and hand it to minizip as the stored form of a deflated item.
    uLongf bound = compressBound(static_cast<uLong>(size));
    // compressBound gives the worst case, so a single deflate call with Z_FINISH can take the
    // whole input.
    std::vector<uint8_t> body(ZipCrypto::kHeaderSize + bound);
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK) {
        return false;
    }
    z.next_in = const_cast<Bytef*>(bytes);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = body.data() + ZipCrypto::kHeaderSize;
    z.avail_out = static_cast<uInt>(bound);
    const int zrc = deflate(&z, Z_FINISH);
    const std::size_t packed = bound - z.avail_out;
    deflateEnd(&z);
    if (zrc != Z_STREAM_END) {
        return false;
    }
    body.resize(ZipCrypto::kHeaderSize + packed);
    std::random_device rd;
    // The random bytes make equal items encrypt differently; the last two places are left for the
    // CRC.
    for (std::size_t i = 0; i < ZipCrypto::kHeaderSize - 2; ++i) {
        body[i] = static_cast<uint8_t>(rd());
    }
    // A CRC of 0x12345678 puts 0x34 in byte 10 and 0x12 in byte 11, the byte Inflate compares
    // after decrypting.
    body[10] = static_cast<uint8_t>(crc >> 16);
    body[11] = static_cast<uint8_t>(crc >> 24);
    // Header and data go through one pass because the cipher's keys advance with each byte.
    ZipCrypto(password).Encrypt(body.data(), body.size());
    // Raw mode stops minizip from deflating again, and flag base 1 sets the encrypted bit. The
    // password argument stays null because the bytes are already encrypted.
    if (zipOpenNewFileInZip4_64(f, itemPath.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                0, 1, 0) != ZIP_OK) {
        return false;
    }
    const int rc = zipWriteInFileInZip(f, body.data(), static_cast<unsigned>(body.size()));
    // In raw mode minizip never sees the plain data, so its size and CRC are passed in.
    return zipCloseFileInZipRaw64(f, static_cast<ZPOS64_T>(size), crc) == ZIP_OK && rc == ZIP_OK;
}

bool ZipWriter::Close()
{
    auto* f = static_cast<zipFile>(m_file);
    // Cleared before closing so that the destructor does not close the handle twice. Add and a
    // second Close then return false.
    m_file = nullptr;
    return f != nullptr && zipClose(f, nullptr) == ZIP_OK;
}

} // namespace pel::platform
