// The game's script command banks, the boot script and the minigames' map-object animation.
#include "storage/script/gamecommands.h"

#include <cstddef>
#include <cstring>
#include <memory>

#include "render/fade/ctaskfade.h"
#include "storage/arc/carcloader.h"
#include "storage/arc/carcmng.h"
#include "storage/script/cscript.h"
#include "storage/script/cscriptmng.h"
#include "sys/base/log.h"

// The script is bound to these bytes in place, so they must last as long as it does. The array is
// declared without a bound, which is why its size comes as a separate constant.
extern const unsigned char g_bootScriptImage[];
extern const std::size_t g_bootScriptImage_size;

namespace pel {

namespace {

constexpr const char* kBootScriptName = "./script/program/boot.bin";

int GameNop(CScript&) { return kScriptNext; }

int Skip2(CScript& s)
{
    s.ReadInt();
    s.ReadInt();
    return kScriptNext;
}

// Scripts pass fractions as the bits of a float in an int operand: 1065353216 becomes 1.0. A plain
// conversion would give the number itself.
float BitsAsFloat(int32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

int Fade(CScript& s)
{
    const int32_t sub = s.ReadInt();
    const int32_t value = s.ReadInt();
    // The last two operands are unused but must be present.
    s.ReadInt();
    s.ReadInt();
    CTaskFade* fade = CTaskFade::GetInstance();
    // Without a fade task even the waiting subs go on, so a script cannot hang on a fade that does
    // not exist.
    if (s.HasFault() || fade == nullptr) {
        return kScriptNext;
    }
    switch (sub) {
    case 0: fade->Begin(value); break;
    case 1: return fade->IsDone() ? kScriptNext : kScriptRetry;
    case 2: fade->SetFromAll(BitsAsFloat(value)); break;
    case 3: fade->SetToAll(BitsAsFloat(value)); break;
    case 4: fade->SetShown(true); break;
    case 5: fade->SetShown(false); break;
    case 9: fade->SetType(value); break;
    case 10: fade->SetLevelCodes(value, value); break;
    case 11: fade->SetCircleValue(value); break;
    // For the reverse type, being done is enough. For any other type the fade must also report
    // GetReverseToClear, so a finished fade without it keeps the script waiting.
    case 12:
        if (fade->GetType() == CTaskFade::kReverse) {
            return fade->IsDone() ? kScriptNext : kScriptRetry;
        }
        return fade->IsDone() && fade->GetReverseToClear() ? kScriptNext : kScriptRetry;
    default: break;
    }
    return kScriptNext;
}

// The state is 0 until a load starts and 2 afterwards. Releasing the loader through opcode 98
// leaves it at 2, which keeps sub 1 from loading the slot again.
struct ResidentSlot {
    explicit ResidentSlot(const char* n) : name(n) {}
    const char* name;
    std::unique_ptr<CArcLoader> loader;
    int32_t state = 0;
};

// The script's index operand picks the entry, so the order is fixed: index 7 is title.lzs.
ResidentSlot g_slots[8] = {
    ResidentSlot(""), ResidentSlot("fonts_JP.lzs"), ResidentSlot("test_data.lzs"), ResidentSlot("common_gpu.lzs"),
    ResidentSlot("common_cpu.lzs"), ResidentSlot(""), ResidentSlot(""), ResidentSlot("title.lzs"),
};

// Sub 0 releases a slot, sub 1 starts its load and sub 2 waits for the load to finish. Starting
// and waiting are separate, so a script can start several slots and then wait for each.
int Resident(CScript& s)
{
    const int32_t sub = s.ReadInt();
    const int32_t index = s.ReadInt();
    if (s.HasFault()) {
        return kScriptNext;
    }
    if (index < 0 || index > 7) {
        pel::log::Line(nullptr, "CScriptCommand resident slot %d does not exist", index);
        return kScriptNext;
    }
    ResidentSlot& slot = g_slots[index];
    switch (sub) {
    case 0:
        slot.loader.reset();
        return kScriptNext;
    case 1:
        // The archive manager may not exist yet; the instruction is tried again each frame until
        // it does.
        if (CArcMng::GetInstance() == nullptr) return kScriptRetry;
        if (slot.loader || slot.state != 0) return kScriptNext;
        // The non-throwing new gives null when memory is short, and the load is then tried again
        // next frame with the state still 0.
        slot.loader.reset(new (std::nothrow) CArcLoader(slot.name));
        if (!slot.loader) return kScriptRetry;
        slot.state = 2;
        return kScriptNext;
    case 2:
        if (CArcMng::GetInstance() == nullptr) return kScriptRetry;
        // Nothing was started or the loader is already released, so there is nothing to wait for.
        if (slot.state == 0 || !slot.loader) return kScriptNext;
        return slot.loader->IsFinished() ? kScriptNext : kScriptRetry;
    default:
        return kScriptRetry;
    }
}

// Bank 2: 96-104 (105-127 have no handler).
const ScriptHandler kBank2[32] = {Skip2, Fade, Resident, GameNop, GameNop, GameNop, GameNop, GameNop, GameNop};

// Gives all 64 opcodes of a bank a handler that leaves the operands unread.
struct NopBank {
    ScriptHandler table[64];
    NopBank()
    {
        for (auto& h : table) h = GameNop;
    }
};
const NopBank kBank3;
const NopBank kBank4;

} // namespace

// Has the boot hook's signature; the manager is not needed because CreateScript is static. Passing
// true for keep means the script outlives its record and is deleted only with the manager.
void LoadBootScript(CScriptMng&)
{
    CScript* script = CScriptMng::CreateScript(kBootScriptName, g_bootScriptImage, g_bootScriptImage_size, true);
    script->SetName(kBootScriptName);
}

void RegisterScriptCommands()
{
    CScript::SetCommandBank(kBank2, 2);
    CScript::SetCommandBank(kBank3.table, 3);
    CScript::SetCommandBank(kBank4.table, 4);
}

// Also sets the state back to 0, which is what lets sub 1 of opcode 98 load the slots again.
void ReleaseResidentArchives()
{
    for (auto& slot : g_slots) {
        slot.loader.reset();
        slot.state = 0;
    }
}

} // namespace pel

namespace {
MapObjectAnimationHook g_animationHook = nullptr;
MapObjectBalloonHook g_balloonHook = nullptr;
} // namespace

// Replaces both hooks together; passing null for one turns its calls into no-ops.
void SetMapObjectHooks(MapObjectAnimationHook animation, MapObjectBalloonHook balloon)
{
    g_animationHook = animation;
    g_balloonHook = balloon;
}

void PlayMapObjectAnimation(int objectIndex, int animationId)
{
    if (g_animationHook) g_animationHook(objectIndex, animationId);
}

void ShowMapObjectBalloon(int objectIndex, int a, int b)
{
    if (g_balloonHook) g_balloonHook(objectIndex, a, b);
}
