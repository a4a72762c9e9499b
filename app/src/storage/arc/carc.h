#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "render/texture/ctexture.h"
#include "storage/arc/arcindex.h"

namespace pel {

// An archive: one block that starts with an entry table (arctable.h).
// Opened at once by this class, or in the background by CArcLoader. Only
// loaded archives are searched by CArcMng::Find. A file that cannot be
// read, a bad ".lzs" block or a bad table leave the archive empty (never
// loaded) with one line on stderr.
class CArc {
public:
    // Reads the resolved path now; decodes it as an ".lzs" block when the
    // path contains ".lzs" anywhere.
    explicit CArc(const std::string& path);
    virtual ~CArc();

    CArc(const CArc&) = delete;
    CArc& operator=(const CArc&) = delete;

    virtual bool IsLoader() const { return false; }

    bool IsLoaded() const { return m_loaded.load(std::memory_order_acquire); }
    // Set when loading ends; see SetNameFromPath.
    const std::string& GetName() const { return m_name; }
    // The name of entry `index` of the outermost table, "" when there is
    // no table or the index is outside it.
    std::string GetEntryName(int index) const;

    int GetObjectCount() const { return static_cast<int>(m_objects.size()); }
    // The object in slot `index`, null for an empty slot or a bad index.
    CTexture* GetObject(int index) const;

    // The entry's bytes, null when this archive is not loaded or does not
    // hold the name.
    const uint8_t* FindData(std::string_view name) const;
    // The same with the entry's size; empty when there is none.
    std::span<const uint8_t> FindEntry(std::string_view name) const;
    // FindEntry for a name whose ArcNameIndex::Hash is known.
    std::span<const uint8_t> FindEntry(std::string_view name, uint64_t hash) const;
    // The names this archive answers for while loaded, and the bytes of one
    // of its entries.
    bool IsSearchable() const { return IsLoaded() && m_table != nullptr; }
    const ArcNameIndex& GetNameIndex() const { return m_index; }
    std::span<const uint8_t> EntryData(const uint8_t* entry) const;

    // The name of the archive at `path`: the text after the last '/' up to
    // the last '.', or to the end when no '.' follows that '/'.
    static std::string NameFromPath(const std::string& path);

protected:
    CArc(); // empty, for the loader

    void SetNameFromPath(const std::string& path);
    // Checks the table, makes the entry objects and marks the archive
    // loaded; false (and nothing made) when the table is bad.
    bool CreateObjects(uint8_t* table, std::size_t size, bool makeObjects);
    void ReleaseObjects();

    uint8_t* m_table = nullptr;
    std::size_t m_tableSize = 0;
    bool m_ownsBlock = false;
    std::atomic<bool> m_loaded{false};
    std::vector<std::unique_ptr<CTexture>> m_objects;
    ArcNameIndex m_index;
    std::string m_name;
    int m_cursor = 0;

private:
    void CreateEntryObject(const uint8_t* table, uint32_t index);
};

// Changes whenever any archive becomes loaded or stops being loaded, so a
// look-up built over loaded archives knows when it is stale.
uint64_t ArcLoadGeneration();

// An archive holds bytes and no nodes: its hand-over takes nothing out.
inline void PrepareHandOver(CArc& /*archive*/) {}

// The named-blob archives: none exists in this program.
const uint8_t* FindArcBlob(const char* name);

} // namespace pel
