// Setting and reading a name given during play.
#include "rules/state/storedname.h"

namespace FARMMAIN {

void StoredName::Set(std::u16string_view name)
{
    const std::size_t length = FittedNameLength(name, kMaxLength);
    // Cleared first, so a shorter name leaves no tail of a longer one and the terminating 0 stays.
    text.fill(0);
    wide.fill(0);
    for (std::size_t i = 0; i < length; ++i) {
        text[i] = name[i];
        wide[i] = name[i];
    }
}

std::u16string StoredName::Get() const
{
    std::size_t length = 0;
    // The bound comes first, so a full 15-unit name ends without relying on its terminator.
    while (length < kMaxLength && text[length] != 0) {
        ++length;
    }
    return std::u16string(text.data(), length);
}

} // namespace FARMMAIN
