// The farm's message replacer: names and stored texts behind the full-width letter codes.
#include "rules/state/messagereplacer.h"

#include <cstring>
#include <string>

#include "rules/script/vars/scriptvars.h"
#include "rules/state/farmmaindata.h"
#include "sys/string/strconv.h"

namespace FARMMAIN {

namespace {

// Turns one letter code into a text from the farm's record or from the replacer's own four
// buffers. Replace reads the record afresh on each call, so a changed name shows at the next
// message. SetStoredText fills the buffers that four of the codes read back.
constexpr char16_t kUnnamed[] = u"名称未設定";
constexpr char16_t kRichWoman[] = u"成金女";
// The event variable that, with a kind-29 tile on the field, renames the
// player.
constexpr uint32_t kRichWomanVar = 884;

// A stored name as its widened copy holds it, read without changing the
// record.
std::u16string StoredNameText(const StoredName& name)
{
    // Stops at the first zero or at the maximum length, so a name that fills the buffer needs no
    // terminator.
    std::u16string text;
    for (std::size_t i = 0; i < StoredName::kMaxLength && name.wide[i] != 0; ++i) {
        text.push_back(static_cast<char16_t>(name.wide[i]));
    }
    return text;
}

} // namespace

MessageReplacer::MessageReplacer(FarmMainData* data) : m_data(data) {}

ReplaceResult MessageReplacer::Replace(int32_t code)
{
    ReplaceResult result;
    // Codes outside the range come back with handled still false; the range also bounds the array
    // indexes worked out below.
    if (code < kFirstCode || code > kLastCode) {
        return result;
    }
    result.handled = true;
    if (m_data == nullptr) {
        return result;
    }
    FarmMainData& d = *m_data;
    std::u16string text;
    switch (code) {
    case 0xFF21:
        if (d.farm.FieldHasKind29() && GetScriptVar(kRichWomanVar) != 0) {
            text = kRichWoman;
        } else {
            text = d.player.GetName();
        }
        break;
    case 0xFF22:
        // Without a horse the text stays empty, unlike the child's case, which falls back to the
        // unnamed text.
        if (const AnimalRecord* horse = d.farm.GetHorse()) {
            text = horse->GetName();
        }
        break;
    case 0xFF23:
        text = kUnnamed;
        break;
    case 0xFF24: {
        WideName name = d.farm.farmName; // reading rebuilds the text from the widened copy
        text = name.Get();
        break;
    }
    case 0xFF25:
    case 0xFF26:
    case 0xFF27:
    case 0xFF28:
        // 0xFF25 reads buffer 0 and 0xFF28 buffer 3.
        text = m_stored[static_cast<std::size_t>(code - 0xFF25)].Get();
        break;
    case 0xFF29:
        text = d.player.GetCallName();
        break;
    case 0xFF2A:
        if (const ChildRecord* child = d.villagers.GetChildRecord()) {
            text = child->GetName();
        } else {
            text = kUnnamed;
        }
        break;
    default:
        // Only 0xFF2B to 0xFF2D get here, giving stored names 0 to 2.
        text = StoredNameText(d.storedNames[static_cast<std::size_t>(code - 0xFF2B)]);
        break;
    }
    result.text.Assign(text);
    return result;
}

void MessageReplacer::SetStoredText(int index, const char* text)
{
    if (index < 0 || index >= kStoredTextCount || text == nullptr) {
        return;
    }
    // Widened before cutting, so the limit counts characters and never splits a two-byte one.
    const std::u16string wide = pel::Cp932ToWide(std::string_view(text, std::strlen(text)));
    NameBuffer21& stored = m_stored[static_cast<std::size_t>(index)];
    std::size_t length = 0;
    while (length < NameBuffer21::kMaxLength && length < wide.size() && wide[length] != 0) {
        stored.text[length] = wide[length];
        ++length;
    }
    // The terminator cuts off what a longer earlier text left behind. SyncWide must come after it,
    // so that the widened copy follows the finished text.
    stored.text[length] = 0;
    stored.SyncWide();
}

} // namespace FARMMAIN
