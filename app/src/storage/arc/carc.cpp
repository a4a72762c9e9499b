// An archive: reading and decoding its block, validating its table and finding entries.
#include "storage/arc/carc.h"

#include "storage/arc/arctable.h"
#include "storage/arc/carcmng.h"
#include "storage/lzs/lzs.h"
#include "storage/resource/resbuffer.h"
#include "storage/resource/resourcepath.h"

namespace pel {

namespace {

// One counter for all archives. Readers only compare it for equality with a number they kept.
std::atomic<uint64_t> g_loadGeneration{0};

} // namespace

CArc::CArc() = default;

CArc::CArc(const std::string& path)
{
    uint32_t size = 0;
    uint8_t* bytes = ReadResourceFile(path, &size, true);
    uint8_t* block = nullptr;
    std::size_t blockSize = 0;
    const char* problem = nullptr;
    if (bytes == nullptr) {
        problem = kArcCannotBeRead;
    } else if (path.find(".lzs") != std::string::npos) {
        const uint32_t raw = GetLzsRawSize(bytes, size);
        block = AllocResourceBuffer(raw);
        // The decoder must yield exactly the size announced by the block; any other result drops
        // the buffer and leaves the archive empty.
        if (block == nullptr || LzsDecode(bytes, size, block) != static_cast<int32_t>(raw)) {
            FreeResourceBuffer(block);
            block = nullptr;
            problem = "bad compressed block";
        }
        blockSize = raw;
        FreeResourceBuffer(bytes);
    } else {
        // An uncompressed file is used in place: the read buffer becomes the block, and this
        // archive now has to free it.
        block = bytes;
        blockSize = size;
    }
    if (block != nullptr) {
        // The table is set before CreateObjects because CreateEntryObject reads PNG and DDS bytes
        // through m_table. On failure these fields are reset, so the destructor does not free the
        // block again.
        m_ownsBlock = true;
        m_table = block;
        m_tableSize = blockSize;
        if (!CreateObjects(block, blockSize, true)) {
            problem = "bad entry table";
            FreeResourceBuffer(block);
            m_table = nullptr;
            m_tableSize = 0;
            m_ownsBlock = false;
        }
    }
    if (problem) {
        LogArcProblem(path, problem);
    }
    // A failed archive is registered too; searches pass over it because it is not loaded.
    if (CArcMng* mng = CArcMng::GetInstance()) {
        mng->AddArc(this);
    }
    SetNameFromPath(path);
}

CArc::~CArc()
{
    // The resource lock is taken first and the manager's lock inside it, by RemoveArc. The archive
    // leaves the manager before its block is freed, so no later search leads there.
    ScopedSyncLock<CWinThreadSync> lock(GetResourceLock());
    if (CArcMng* mng = CArcMng::GetInstance()) {
        mng->RemoveArc(this);
    }
    // For a CArcLoader this is already done: its own destructor has released the objects, cleared
    // m_table and left m_ownsBlock false.
    if (IsLoaded()) {
        ReleaseObjects();
    }
    if (m_ownsBlock) {
        FreeResourceBuffer(m_table);
    }
    m_table = nullptr;
    m_tableSize = 0;
}

std::string CArc::NameFromPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    // A dot before the last slash belongs to a folder: "ui.v2/menu" gives "menu", while
    // "ui/font.arc.lzs" gives "font.arc".
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < start) {
        return path.substr(start);
    }
    return path.substr(start, dot - start);
}

void CArc::SetNameFromPath(const std::string& path)
{
    m_name = NameFromPath(path);
}

std::string CArc::GetEntryName(int index) const
{
    if (m_table == nullptr || index < 0 || index >= ArcEntryCount(m_table)) {
        return {};
    }
    return std::string(ReadArcEntry(m_table, static_cast<uint32_t>(index)).name);
}

CTexture* CArc::GetObject(int index) const
{
    if (index < 0 || index >= GetObjectCount()) {
        return nullptr;
    }
    return m_objects[static_cast<std::size_t>(index)].get();
}

const uint8_t* CArc::FindData(std::string_view name) const
{
    return FindEntry(name).data();
}

std::span<const uint8_t> CArc::FindEntry(std::string_view name) const
{
    return FindEntry(name, ArcNameIndex::Hash(name));
}

// The hash must be ArcNameIndex::Hash of this same name, or the probe starts at the wrong slot and
// misses. Test data() for presence, not the size: an entry of zero bytes still has a non-null
// pointer.
std::span<const uint8_t> CArc::FindEntry(std::string_view name, uint64_t hash) const
{
    if (!IsLoaded() || m_table == nullptr) {
        return {};
    }
    const uint8_t* entry = m_index.Find(name, hash);
    if (entry == nullptr) {
        return {};
    }
    return EntryData(entry);
}

std::span<const uint8_t> CArc::EntryData(const uint8_t* entry) const
{
    // The offset counts from the start of the block even for an entry inside a nested table, hence
    // m_table.
    const ArcEntryView view = EntryAt(entry);
    return {m_table + view.offset, view.size};
}

bool CArc::CreateObjects(uint8_t* table, std::size_t size, bool makeObjects)
{
    // An archive already loaded keeps what it has, and a null table counts as success without
    // marking anything loaded.
    if (IsLoaded() || table == nullptr) {
        return true;
    }
    if (!ValidateArcBlock(table, size)) {
        return false;
    }
    // Building the index and counting follow the table's offsets unchecked, so both must come
    // after validation.
    m_index.Build(table);
    const int n = CountArcObjects(table);
    if (makeObjects && n > 0) {
        ScopedSyncLock<CWinThreadSync> lock(GetResourceLock());
        m_objects.clear();
        m_objects.resize(static_cast<std::size_t>(n));
        m_cursor = 0;
        const uint16_t count = ArcEntryCount(table);
        for (uint32_t i = 0; i < count; ++i) {
            CreateEntryObject(table, i);
        }
    }
    ScopedSyncLock<CWinThreadSync> lock(GetResourceLock());
    // The flag is stored last, with release order, so a thread that sees IsLoaded also sees the
    // finished index and objects. The generation changes after the flag; the other way round, a
    // manager could note the new number while still seeing the archive as unloaded, and would not
    // rebuild for it.
    m_loaded.store(true, std::memory_order_release);
    g_loadGeneration.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

void CArc::CreateEntryObject(const uint8_t* table, uint32_t index)
{
    const ArcEntryView e = ReadArcEntry(table, index);
    const std::string name(e.name);
    CTexture* made = nullptr;
    switch (e.type) {
    case 2: case 3: case 20: case 40:
        // The name is a file path chosen by content: it must stay under the
        // content roots.
        if (IsSafeResourceName(name)) {
            made = LoadTextureFile(name);
        } else {
            LogArcProblem(name, "texture name refused");
        }
        break;
    case 4:
        made = LoadPngTexture(m_table + e.offset, e.size, name.c_str());
        break;
    case 30:
        made = LoadDdsTexture(m_table + e.offset, e.size, name.c_str());
        break;
    case kArcTypeNested: {
        // A nested table's offset counts from the table holding the entry, unlike the image
        // offsets above, which count from the block.
        const uint8_t* nested = table + e.offset;
        const uint16_t count = ArcEntryCount(nested);
        for (uint32_t i = 0; i < count; ++i) {
            CreateEntryObject(nested, i);
        }
        break;
    }
    default:
        break;
    }
    // The cursor moves only when a texture was made, so slots fill from the front. If the second
    // of three fails, slots 0 and 1 are filled and slot 2 stays null; a slot number is therefore
    // not an entry number.
    if (made != nullptr && m_cursor < GetObjectCount()) {
        ScopedSyncLock<CWinThreadSync> lock(GetResourceLock());
        m_objects[static_cast<std::size_t>(m_cursor++)].reset(made);
    } else {
        delete made;
    }
}

// The block itself is left alone; the destructors that call this free it afterwards.
void CArc::ReleaseObjects()
{
    m_objects.clear();
    m_cursor = 0;
    m_loaded.store(false, std::memory_order_release);
    g_loadGeneration.fetch_add(1, std::memory_order_acq_rel);
    m_index.Clear();
}

uint64_t ArcLoadGeneration()
{
    return g_loadGeneration.load(std::memory_order_acquire);
}

const uint8_t* FindArcBlob(const char* /*name*/)
{
    return nullptr;
}

} // namespace pel
