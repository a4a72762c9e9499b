// The shop and cooking tables, read from their chunks at start-up and kept for the run.
#include "ui/crmenudata.h"

#include <algorithm>
#include <cstring>

#include "storage/arc/carcmng.h"
#include "storage/playdata/playdatalinks.h"
#include "sys/base/bytereader.h"
#include "sys/base/log.h"

namespace {

constexpr const char* kLogTag = "CRMenuData";
// A chunk starts with a four-byte tag and a little-endian 32-bit size. The size counts these 8
// bytes too.
constexpr std::size_t kChunkHead = 8;
constexpr std::size_t kShopValueBytes = ShopParamRow::kWords * 4;
constexpr std::size_t kShopPositionBytes = 12;
constexpr std::size_t kCookValueBytes = CookParamRow::kWords * 4;

using Bytes = std::span<const uint8_t>;

// Reads four bytes unchecked, so `p` must point at a chunk head that WalkChunks has already found
// to fit.
bool IsTag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// The row container of a table image: where its chunks lie and how many
// row slots the table gets. A bad header or container gives no rows.
struct Container {
    Bytes body;
    std::size_t rows = 0;
};

Container FindContainer(Bytes image, std::string_view fileName)
{
    Container c;
    const pel::ByteReader r(image.data(), image.size());
    uint32_t headerSize = 0, count = 0, size = 0;
    // The word at offset 4 tells where the container chunk starts, and the word at offset 8 how
    // many rows the table asks for.
    if (!r.U32At(4, headerSize) || !r.U32At(8, count)) {
        pel::log::Line(kLogTag, "%.*s is shorter than its header: the table is empty", int(fileName.size()),
                       fileName.data());
        return c;
    }
    // The offset is widened to 64 bits before adding, so a huge header size cannot wrap round to a
    // small one. The size must cover the head before the subtraction below, which would otherwise
    // wrap.
    if (!r.U32At(uint64_t(headerSize) + 4, size) || size < kChunkHead || !r.Fits(headerSize, size)) {
        pel::log::Line(kLogTag, "%.*s: the rows lie outside the file: the table is empty", int(fileName.size()),
                       fileName.data());
        return c;
    }
    // With a header size of 16 and a container size of 108, the body starts at byte 24 and holds
    // 100 bytes.
    c.body = image.subspan(std::size_t(headerSize) + kChunkHead, size - kChunkHead);
    const int32_t asked = static_cast<int32_t>(count);
    // Every row takes a chunk of at least its head.
    c.rows = asked > 0 ? std::min<std::size_t>(std::size_t(asked), c.body.size() / kChunkHead) : 0;
    return c;
}

// Calls visit(tag, data) for each chunk of `bytes`, stopping at a chunk
// whose size is below its head or runs past `bytes`, and (when
// `zeroEnds`) at a chunk of size 0. Returns after `limit` chunks.
template <class Visit>
void WalkChunks(Bytes bytes, std::size_t limit, bool zeroEnds, Visit&& visit)
{
    std::size_t at = 0;
    for (std::size_t n = 0; n < limit && at < bytes.size(); ++n) {
        if (bytes.size() - at < kChunkHead) return;
        const uint32_t size = pel::LoadLe32(bytes.data() + at + 4);
        if (size == 0 && zeroEnds) return;
        // A size below 8 would make the data length wrap, and one beyond the remaining bytes would
        // read outside the span. Passing both checks also means that `at` moves forward and never
        // exceeds the end.
        if (size < kChunkHead || size > bytes.size() - at) return;
        // The visitor gets the head for its tag, and the data without the head: a chunk of size 20
        // at offset 0 gives bytes 8 to 19, and the next chunk starts at 20.
        visit(bytes.data() + at, bytes.subspan(at + kChunkHead, size - kChunkHead));
        at += size;
    }
}

// Copies the bytes a block holds over the first words of `words`.
template <std::size_t N>
void CopyWords(std::array<int32_t, N>& words, Bytes data)
{
    const std::size_t count = std::min(data.size(), N * 4);
    for (std::size_t k = 0; k < count; ++k) {
        uint32_t w = static_cast<uint32_t>(words[k / 4]);
        const unsigned shift = unsigned(k % 4) * 8;
        // Bytes are merged one at a time, lowest first, so the result does not depend on the
        // machine's byte order. A block ending inside a word keeps that word's other bytes: 01 02
        // over a zero word gives 0x0201.
        w = (w & ~(0xFFu << shift)) | (uint32_t(data[k]) << shift);
        words[k / 4] = static_cast<int32_t>(w);
    }
}

Bytes FindImage(std::string_view fileName)
{
    pel::CArcMng* arcs = pel::CArcMng::GetInstance();
    Bytes image = arcs != nullptr ? arcs->FindEntry(fileName) : Bytes();
    if (image.data() == nullptr) {
        pel::log::MissingLine(fileName, kLogTag, "%.*s is missing: the table is empty", int(fileName.size()),
                              fileName.data());
    }
    return image;
}

// The play data links hold plain function pointers, so these three functions look up the instance
// at each call and answer 0 when there is none.
int RecipeRowCount()
{
    const CRMenuData* data = CRMenuData::GetInstance();
    return data != nullptr ? data->GetRecipeRowCount() : 0;
}
int RecipeFirstValue(int row)
{
    const CRMenuData* data = CRMenuData::GetInstance();
    return data != nullptr ? data->GetRecipeFirstValue(row) : 0;
}
int RecipeSecondValue(int row)
{
    const CRMenuData* data = CRMenuData::GetInstance();
    return data != nullptr ? data->GetRecipeSecondValue(row) : 0;
}

} // namespace

int GetMaterialItem(int code)
{
    static constexpr int kItems[] = {287, 288, 289, 290, 291, 292, 297, 372, 373};
    // The table starts at code 3: code 3 gives 287, code 9 gives 297 and code 11 gives 373.
    return (code >= 3 && code <= 11) ? kItems[code - 3] : 421;
}

CRMenuData::CRMenuData()
{
    LoadShopParam(kShopFile);
    LoadCookParam(kCookFile);
    // The links are set after both loads, so a counter called through them finds the cooking rows
    // in place.
    pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    links.recipeRowCount = &RecipeRowCount;
    links.recipeFirstValue = &RecipeFirstValue;
    links.recipeSecondValue = &RecipeSecondValue;
}

CRMenuData::~CRMenuData()
{
    // The links read the instance: they go with the instance they name.
    if (GetInstance() != this) return;
    pel::PlaydataLinks& links = pel::GetPlaydataLinks();
    // Each link is cleared only while it still names this file's function; one that was replaced
    // by another function stays.
    if (links.recipeRowCount == &RecipeRowCount) links.recipeRowCount = nullptr;
    if (links.recipeFirstValue == &RecipeFirstValue) links.recipeFirstValue = nullptr;
    if (links.recipeSecondValue == &RecipeSecondValue) links.recipeSecondValue = nullptr;
}

void CRMenuData::LoadShopParam(std::string_view fileName)
{
    // Clearing first means a missing entry does not leave the old rows behind. Row pointers and
    // references taken before a reload are no longer valid.
    m_shopRows.clear();
    const Bytes image = FindImage(fileName);
    if (image.data() != nullptr) ReadShopParam(image, fileName);
}

void CRMenuData::LoadCookParam(std::string_view fileName)
{
    m_cookRows.clear();
    const Bytes image = FindImage(fileName);
    if (image.data() != nullptr) ReadCookParam(image, fileName);
}

void CRMenuData::ReadShopParam(std::span<const uint8_t> image, std::string_view fileName)
{
    const Container container = FindContainer(image, fileName);
    // All slots exist before the walk, so the vector does not grow while a row reference is held,
    // and slots the walk does not reach stay unfilled.
    m_shopRows.assign(container.rows, ShopParamRow{});
    std::size_t slot = 0;
    WalkChunks(container.body, container.rows, false, [&](const uint8_t* head, Bytes body) {
        // The slot is used up before the tag is checked, so a row's number is its chunk's
        // position: SHOP, another tag, SHOP fills rows 0 and 2. The walk's limit equals the slot
        // count, which keeps the index in range.
        ShopParamRow& row = m_shopRows[slot++];
        if (!IsTag(head, "SHOP")) return;
        row.filled = true;
        // The name waits here until a VALU block stores it, so a NAME block counts only when it
        // comes before VALU.
        std::string name;
        bool hasName = false;
        WalkChunks(body, body.size(), true, [&](const uint8_t* sub, Bytes data) {
            if (IsTag(sub, "NAME")) {
                const auto zero = std::find(data.begin(), data.end(), uint8_t(0));
                hasName = zero != data.end();
                // Without a terminating zero the name is dropped and hasName is false. A block
                // that starts with a zero gives an empty name with hasName true.
                name.assign(data.begin(), hasName ? zero : data.begin());
            } else if (IsTag(sub, "VALU")) {
                row.name = name;
                row.hasName = hasName;
                // A block of 40 bytes sets words 0 to 9 and leaves the others at 0; bytes past 128
                // are ignored.
                CopyWords(row.values, data.first(std::min(data.size(), kShopValueBytes)));
            } else if (IsTag(sub, "POSI")) {
                CopyWords(row.position, data.first(std::min(data.size(), kShopPositionBytes)));
            }
        });
    });
}

void CRMenuData::ReadCookParam(std::span<const uint8_t> image, std::string_view fileName)
{
    const Container container = FindContainer(image, fileName);
    m_cookRows.assign(container.rows, CookParamRow{});
    std::size_t slot = 0;
    WalkChunks(container.body, container.rows, false, [&](const uint8_t* head, Bytes body) {
        // As in the shop table, a chunk with another tag still takes its slot, so recipe numbers
        // do not shift.
        CookParamRow& row = m_cookRows[slot++];
        if (!IsTag(head, "COOK")) return;
        row.filled = true;
        WalkChunks(body, body.size(), true, [&](const uint8_t* sub, Bytes data) {
            if (IsTag(sub, "VALU")) CopyWords(row.values, data.first(std::min(data.size(), kCookValueBytes)));
        });
    });
}

const ShopParamRow* CRMenuData::GetShopRow(int row) const
{
    // The pointer leads into the table's vector and lasts only until the next load or read of that
    // table.
    return (row >= 0 && row < GetShopRowCount()) ? &m_shopRows[std::size_t(row)] : nullptr;
}

const CookParamRow* CRMenuData::GetRecipeRow(int row) const
{
    return (row >= 0 && row < GetRecipeRowCount()) ? &m_cookRows[std::size_t(row)] : nullptr;
}

int CRMenuData::GetRecipeFirstValue(int row) const
{
    const CookParamRow* r = GetRecipeRow(row);
    // 0 can also be a stored value, so a caller that must tell the two apart checks the row
    // against GetRecipeRowCount first.
    return r != nullptr ? r->values[CookParamRow::kId] : 0;
}

int CRMenuData::GetRecipeSecondValue(int row) const
{
    const CookParamRow* r = GetRecipeRow(row);
    return r != nullptr ? r->values[CookParamRow::kHidden] : 0;
}
