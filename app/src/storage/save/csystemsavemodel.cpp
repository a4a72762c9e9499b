// The system options with their default bindings, and the system save model's packing.
#include "storage/save/csystemsavemodel.h"

#include <algorithm>

#include "storage/save/msgfields.h"

namespace {

// Supplies the default system options, guards access to the pad and key bindings by index, and
// converts the whole system save model to and from msgpack. Packing and unpacking both follow the
// Tie() lists, so the order of elements there is the saved layout.
constexpr std::array<uint32_t, SystemOption::kPadBindings> kDefaultPadBindings = {
    0x1, 0x80, 0x20, 0x40000000, 0x100, 0x8, 0x1000, 0x800, 0x400, 0x8000, 0x80000000, 0x200, 0x10, 0x40,
};

constexpr std::array<uint8_t, SystemOption::kKeyBindings> kDefaultKeyBindings = {
    0x2F, 0x10, 0x13, 0x2E, 0x22, 0x21, 0x14, 0xFA, 0x0E, 0xFB, 0x39, 0x2A, 0xC9, 0xD1, 0x11, 0x20, 0x1F,
    0x1E, 0xC8, 0xCD, 0xD0, 0xCB, 0x0F, 0x17, 0x18, 0x19, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,
};

} // namespace

// The constructor runs this after the member initialisers, so the values here are the ones a new
// object ends up with.
void SystemOption::SetDefaults()
{
    language = -1;
    seVolume = 70;
    bgmVolume = 70;
    masterVolume = 90;
    soundSetting = 0;
    displayFlags = 0;
    screenMode = 2;
    windowLeft = windowTop = windowRight = windowBottom = 0;
    resolution = 4;
    aniso = 0;
    antiAlias = 1;
    rubi = 0;
    advOptionA = 0;
    advOptionB = 0;
    actionGuide = 0;
    charaOption = 1;
    vsyncInverse = 0;
    vibration = 0;
    shadow = 1;
    dof = 1;
    padBindings = kDefaultPadBindings;
    padLayout = 0;
    std::copy(kDefaultKeyBindings.begin(), kDefaultKeyBindings.end(), keyBindings.data.begin());
}

uint32_t SystemOption::GetPadBinding(int i) const
{
    // Out of range reads as 0, which a caller can't tell from a stored 0; with 14 bindings, index
    // 14 already does.
    return (i >= 0 && i < kPadBindings) ? padBindings[i] : 0;
}

uint8_t SystemOption::GetKeyBinding(int i) const
{
    return (i >= 0 && i < kKeyBindings) ? keyBindings[i] : 0;
}

void SystemOption::SetPadBinding(int i, uint32_t mask)
{
    // Callers keep the index in range; anything else is dropped.
    if (i >= 0 && i < kPadBindings) padBindings[i] = mask;
}

void SystemOption::SetKeyBinding(int i, uint8_t code)
{
    if (i >= 0 && i < kKeyBindings) keyBindings[i] = code;
}

const std::string& CSystemSaveModel::Name() const
{
    static const std::string name = "SystemSavemodel";
    return name;
}

void CSystemSaveModel::Pack(pel::save::Packer& packer) const
{
    // Writes an array of three elements: options, stamps and reserved words.
    pel::save::PackField(packer, const_cast<CSystemSaveModel&>(*this));
}

void CSystemSaveModel::Unpack(const char* data, std::size_t length)
{
    msgpack::object_handle oh = pel::save::UnpackPayload(data, length);
    // Starting from the current values matters for short saves: an array with one element replaces
    // only m_option, and the stamps and reserved words carry over.
    CSystemSaveModel work = *this;
    pel::save::ReadField(oh.get(), work);
    *this = work;
}
