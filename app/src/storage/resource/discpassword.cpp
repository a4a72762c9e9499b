// The disc image's password table, read from its setting and held masked.
#include "storage/resource/discpassword.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace pel {

namespace {

// XOR with the same byte both masks and unmasks, so StoreEntries and UnmaskDiscPassword must share
// this constant.
constexpr uint8_t kTableMask = 0xA7;

struct Table {
    Table()
    {
        // A masked zero equals the mask itself. Filling with it makes each entry read back as
        // empty, whereas plain zero bytes would unmask to 0xA7.
        for (auto& e : entries) {
            e.fill(kTableMask);
        }
    }
    std::mutex mutex;
    std::array<std::array<uint8_t, kDiscPasswordMax>, kDiscPasswordCount> entries{};
    int index = 0;
};

Table& GetTable()
{
    static Table table;
    return table;
}

// Replaces the whole table under one lock, so a reader sees either the old or the new set. Entries
// without a line in `text` end up empty.
void StoreEntries(const std::string& text)
{
    Table& t = GetTable();
    std::lock_guard lock(t.mutex);
    for (auto& e : t.entries) {
        e.fill(kTableMask);
    }
    std::size_t start = 0;
    // Blank lines keep their place: "a\n\nb" fills entries 0 and 2 and leaves 1 empty. Lines past
    // the 30th are ignored.
    for (int i = 0; i < kDiscPasswordCount && start <= text.size(); ++i) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::size_t len = end - start;
        if (len > 0 && text[start + len - 1] == '\r') {
            --len;
        }
        // A NUL inside would cut the password short, so such an entry is
        // refused like an over-long one.
        if (len <= kDiscPasswordMax && std::memchr(text.data() + start, 0, len) == nullptr) {
            // Bytes after `len` keep the mask value and unmask to NUL, which ends the text.
            for (std::size_t k = 0; k < len; ++k) {
                t.entries[i][k] = static_cast<uint8_t>(text[start + k]) ^ kTableMask;
            }
        }
        start = end + 1;
    }
}

} // namespace

void WipeDiscPassword(char* buffer, std::size_t size)
{
    // Writing through volatile keeps the compiler from dropping stores to a buffer that is not
    // read again.
    volatile char* v = buffer;
    for (std::size_t i = 0; i < size; ++i) {
        v[i] = 0;
    }
}

bool LoadDiscPasswordSetting(const std::string& settingsDir)
{
    std::string text;
    // A variable that is set but empty still counts as the setting: the file is not tried and all
    // entries become empty.
    if (const char* env = std::getenv(kDiscPasswordEnv); env != nullptr) {
        text = env;
    } else {
        std::string path = settingsDir;
        if (!path.empty() && path.back() != '/' && path.back() != '\\') {
            path += '/';
        }
        path += kDiscPasswordFile;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            // Drops entries from an earlier load, so a missing setting does not leave old ones in
            // use.
            ClearDiscPasswords();
            return false;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    StoreEntries(text);
    WipeDiscPassword(text.data(), text.size());
    return true;
}

void SetDiscPasswords(const std::vector<std::string>& entries)
{
    // Joining the entries as lines sends them through the same parser, so its length, NUL and
    // trailing CR rules apply here too.
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        text += entries[i];
        text += '\n';
    }
    StoreEntries(text);
    WipeDiscPassword(text.data(), text.size());
}

void ClearDiscPasswords()
{
    // Empty text resets all entries; the chosen index stays as it is.
    StoreEntries(std::string());
}

void SetDiscPasswordIndex(int index)
{
    Table& t = GetTable();
    std::lock_guard lock(t.mutex);
    t.index = index;
}

int GetDiscPasswordIndex()
{
    Table& t = GetTable();
    std::lock_guard lock(t.mutex);
    return t.index;
}

void UnmaskDiscPassword(int index, char* out)
{
    // Zeroing all 255 bytes first provides the final NUL even for a full 254-byte entry, and the
    // empty result for an index out of range.
    std::memset(out, 0, kDiscPasswordMax + 1);
    if (index < 0 || index >= kDiscPasswordCount) {
        return;
    }
    Table& t = GetTable();
    std::lock_guard lock(t.mutex);
    for (std::size_t k = 0; k < kDiscPasswordMax; ++k) {
        out[k] = static_cast<char>(t.entries[index][k] ^ kTableMask);
    }
}

} // namespace pel
