// The engine script: its bytecode image, checked operand reads, variables, flags, calls, dispatch.
#include "storage/script/cscript.h"

#include <cstring>

#include "storage/script/scriptglobals.h"
#include "sys/base/log.h"
#include "sys/base/bytereader.h"

namespace pel {

// Shared by all scripts under ids from 4096 up. Bind does not reset them, so values carry over
// from one script to the next.
int32_t ScriptGlobalVars[kScriptGlobalVarCount];
uint32_t ScriptGlobalFlags[kScriptGlobalFlagCount / 32];

namespace {

// The header holds 16-bit counts of threads at byte 8, locals at 10 and flags at 12, and the line
// table's offset at 14. One 16-bit entry point per thread follows, then the code; with two threads
// the code starts at byte 20.
constexpr std::size_t kHeaderSize = 16;

const ScriptHandler* g_banks[5] = {};

} // namespace

CScriptBase::~CScriptBase()
{
    // The signal is held weakly, so its owner may be gone before the script; then nothing is
    // written.
    if (auto signal = m_completion.lock()) {
        *signal = 2;
    }
}

// Drops the old program first and sets m_image only at the end, so after a refused image Run does
// nothing. Only the pointer is kept: the bytes must outlive the binding.
bool CScriptBase::Bind(const uint8_t* image, std::size_t size)
{
    m_image = nullptr;
    m_threads.clear();
    m_locals.clear();
    m_flagWords.clear();
    m_flagCount = 0;
    if (image == nullptr || size < kHeaderSize) {
        return false;
    }
    const unsigned threads = LoadLe16(image + 8);
    if (threads < 1 || threads > kMaxThreads || size < kHeaderSize + 2 * threads) {
        return false;
    }
    m_codeBase = kHeaderSize + 2 * threads;
    m_threads.resize(threads);
    for (unsigned i = 0; i < threads; ++i) {
        m_threads[i].flags = 1;
        m_threads[i].position = LoadLe16(image + kHeaderSize + 2 * i);
    }
    m_locals.assign(LoadLe16(image + 10), 0);
    m_flagCount = LoadLe16(image + 12);
    // Rounded up to whole words: 33 flags take (33 + 31) / 32 = 2.
    m_flagWords.assign((m_flagCount + 31) / 32, 0);
    for (auto& stack : m_stacks) {
        stack.depth = 0;
        stack.childState.reset();
    }
    m_image = image;
    m_imageSize = size;
    return true;
}

bool CScriptBase::BindImage(const uint8_t* image, std::size_t size)
{
    // The new image must not point into the owned copy, whose contents end here.
    m_ownedImage.clear();
    return Bind(image, size);
}

bool CScriptBase::BindOwnedImage(std::vector<uint8_t> image)
{
    // Moved into the member before binding, so that the stored pointer refers to bytes the script
    // itself holds.
    m_ownedImage = std::move(image);
    return Bind(m_ownedImage.data(), m_ownedImage.size());
}

void CScriptBase::Load(std::string_view name)
{
    // ".script" names the packed ".lzs" image; whatever followed is dropped.
    std::string key(name.substr(0, 127));
    if (auto pos = key.find(".script"); pos != std::string::npos) {
        key.replace(pos, std::string::npos, ".lzs");
    }
    // No images are registered by name, so nothing is bound here; such a
    // script never runs.
    (void)key;
}

uint16_t CScriptBase::CodeSize() const
{
    // Positions are 16 bits wide, so the size is capped to match: 70000 bytes of code count as
    // 65535.
    const std::size_t code = m_imageSize - m_codeBase;
    return static_cast<uint16_t>(code > 0xFFFF ? 0xFFFF : code);
}

void CScriptBase::Fault(const char* what)
{
    // Only the first fault of an instruction is logged, as later ones usually follow from it. Run
    // clears the mark before each instruction.
    if (!m_fault) {
        pel::log::Line(nullptr, "CScriptBase::Run %s: %s at %zu (opcode %u); script ended", m_name.c_str(), what,
                     m_instr >= m_codeBase ? m_instr - m_codeBase : m_instr, m_opcode);
    }
    m_fault = true;
}

// Gives each live thread one turn. A fault or kScriptEnd returns -1 at once, and the threads after
// it get no turn in this pass; otherwise the result is 0, even when no thread is live.
int CScriptBase::Run()
{
    if (m_image == nullptr) {
        return 0;
    }
    // One budget for all threads in a pass, so a loop that never yields ends as a fault instead of
    // hanging the caller.
    int budget = kInstructionBudget;
    for (std::size_t i = 0; i < m_threads.size(); ++i) {
        m_threadIndex = static_cast<uint8_t>(i);
        Thread& thread = m_threads[i];
        if ((thread.flags & 1) == 0) {
            continue;
        }
        // A wait of 2 skips two passes, and the thread runs again on the third.
        if (thread.wait != 0) {
            --thread.wait;
            continue;
        }
        for (;;) {
            m_fault = false;
            m_instr = m_codeBase + thread.position;
            m_opcode = 0;
            if (--budget < 0) {
                Fault("no wait within the instruction budget");
                thread.flags &= ~1u;
                return -1;
            }
            if (thread.position >= CodeSize() || m_instr + 4 > m_imageSize) {
                Fault("position outside the code");
                thread.flags &= ~1u;
                return -1;
            }
            m_opcode = m_image[m_instr];
            m_length = m_image[m_instr + 1];
            m_mask = LoadLe16(m_image + m_instr + 2);
            // The length counts the opcode, the length byte and the mask word, so 4 is the least.
            // A length of 0 would leave the position standing still.
            if (m_length < 4 || m_instr + m_length > m_imageSize) {
                Fault("bad instruction length");
                thread.flags &= ~1u;
                return -1;
            }
            m_readPos = m_instr + 4;
            m_operandIndex = 0;
            const int result = Dispatch(m_opcode);
            if (m_fault) {
                thread.flags &= ~1u;
                return -1;
            }
            switch (result) {
            case kScriptYield:
            case kScriptNext:
            default:
                // Advances by the stated length, not by what was read, so a handler may leave
                // operands unread. Results not listed here count as kScriptNext.
                thread.position = static_cast<uint16_t>(thread.position + m_length);
                if (result == kScriptYield) {
                    goto nextThread;
                }
                continue;
            // The position stays, so the same instruction runs again on the next pass.
            case kScriptRetry:
                goto nextThread;
            case kScriptJumped:
                continue;
            case kScriptEndThread:
                thread.flags &= ~1u;
                goto nextThread;
            case kScriptEnd:
                thread.flags &= ~1u;
                return -1;
            }
        }
    nextThread:;
    }
    return 0;
}

// Instructions vary in length, so the line is found by counting them from the first thread's entry
// up to the current position. The count starts at 1: the third instruction's line is at table + 6,
// measured from the start of the image. A missing table or entry gives -1.
bool CScriptBase::GetCurrentLine(int& line) const
{
    if (m_image == nullptr || m_threads.empty()) {
        return false;
    }
    const std::size_t table = LoadLe16(m_image + 14);
    const std::size_t target = m_codeBase + m_threads[m_threadIndex].position;
    std::size_t pos = m_codeBase + LoadLe16(m_image + 16); // the first thread's entry point
    int ordinal = 0;
    bool walked = false;
    while (pos <= target && pos + 2 <= m_imageSize) {
        const uint8_t length = m_image[pos + 1];
        ++ordinal;
        walked = true;
        const std::size_t entry = table + 2 * static_cast<std::size_t>(ordinal);
        line = (table != 0 && entry + 2 <= m_imageSize) ? LoadLe16(m_image + entry) : -1;
        if (length < 4) {
            break;
        }
        pos += length;
    }
    return walked;
}

bool CScriptBase::ReadBytes(std::size_t count, const uint8_t** out)
{
    // Once a fault is set every further read fails, so a handler can read all its operands without
    // checking each one; Run ends the script afterwards.
    if (m_fault || m_readPos + count > m_instr + m_length) {
        Fault("operand past the instruction");
        return false;
    }
    *out = m_image + m_readPos;
    m_readPos += count;
    return true;
}

bool CScriptBase::ResolveVar(int id, int32_t** out)
{
    if (id >= 0 && static_cast<std::size_t>(id) < m_locals.size()) {
        *out = &m_locals[static_cast<std::size_t>(id)];
        return true;
    }
    if (id >= 4096 && id < 4096 + kScriptGlobalVarCount) {
        *out = &ScriptGlobalVars[id - 4096];
        return true;
    }
    Fault("unknown variable");
    // An unknown id still yields a usable variable, reset to 0, so callers can dereference without
    // a check.
    m_dummyVar = 0;
    *out = &m_dummyVar;
    return false;
}

uint16_t CScriptBase::ReadU16()
{
    // Bit n of the mask makes operand n, counted from 0, a variable id instead of a value: mask 2
    // marks the second. Operands must be read in order, and from the seventeenth on they are plain
    // values.
    const bool masked = m_operandIndex < 16 && ((m_mask >> m_operandIndex) & 1);
    ++m_operandIndex;
    const uint8_t* p = nullptr;
    if (!ReadBytes(2, &p)) {
        return 0;
    }
    const uint16_t raw = LoadLe16(p);
    if (!masked) {
        return raw;
    }
    int32_t* var = nullptr;
    ResolveVar(raw, &var);
    return static_cast<uint16_t>(*var & 0xFFFF);
}

int32_t CScriptBase::ReadInt()
{
    const bool masked = m_operandIndex < 16 && ((m_mask >> m_operandIndex) & 1);
    ++m_operandIndex;
    const uint8_t* p = nullptr;
    if (!ReadBytes(4, &p)) {
        return 0;
    }
    const auto raw = static_cast<int32_t>(LoadLe32(p));
    if (!masked) {
        return raw;
    }
    int32_t* var = nullptr;
    ResolveVar(raw, &var);
    return *var;
}

float CScriptBase::ReadFloat()
{
    // The bits are reinterpreted, not converted, so a variable used here must hold a float's bit
    // pattern; an integer 1 would not read as 1.0.
    const int32_t bits = ReadInt();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::string_view CScriptBase::ReadString()
{
    // The mask is not consulted for a string, but it still uses up an index, which keeps later
    // operands lined up with their bits. The returned view points into the image and lasts only as
    // long as those bytes.
    ++m_operandIndex;
    if (m_fault) {
        return {};
    }
    const std::size_t end = m_instr + m_length;
    const auto* start = m_image + m_readPos;
    const void* nul = std::memchr(start, 0, end - m_readPos);
    if (nul == nullptr) {
        Fault("string without its end");
        return {};
    }
    const std::size_t length = static_cast<const uint8_t*>(nul) - start;
    // A string takes its length plus one bytes, and never fewer than five.
    const std::size_t taken = length + 1 < 5 ? 5 : length + 1;
    // Stops at the instruction's end: "ab" takes 5 bytes, or 3 if only 3 are left.
    m_readPos = (m_readPos + taken > end) ? end : m_readPos + taken;
    return {reinterpret_cast<const char*>(start), length};
}

// The operand is a variable id whatever the mask says, since the handler gets the variable itself
// and can write to it.
int32_t& CScriptBase::GetVarRef()
{
    ++m_operandIndex;
    const uint8_t* p = nullptr;
    int32_t* var = &m_dummyVar;
    if (ReadBytes(2, &p)) {
        ResolveVar(LoadLe16(p), &var);
    }
    return *var;
}

bool CScriptBase::GetFlag(int id)
{
    if (id >= 0 && static_cast<std::size_t>(id) < m_flagCount) {
        // Flags are packed 32 to a word: id 37 is bit 5 of word 1. Global ids work the same way
        // after 4096 is subtracted.
        return (m_flagWords[static_cast<std::size_t>(id) / 32] >> (id % 32)) & 1;
    }
    if (id >= 4096 && id < 4096 + kScriptGlobalFlagCount) {
        const int n = id - 4096;
        return (ScriptGlobalFlags[n / 32] >> (n % 32)) & 1;
    }
    Fault("unknown flag");
    return false;
}

void CScriptBase::SetFlag(int id, bool value)
{
    uint32_t* word = nullptr;
    int bit = 0;
    if (id >= 0 && static_cast<std::size_t>(id) < m_flagCount) {
        word = &m_flagWords[static_cast<std::size_t>(id) / 32];
        bit = id % 32;
    } else if (id >= 4096 && id < 4096 + kScriptGlobalFlagCount) {
        word = &ScriptGlobalFlags[(id - 4096) / 32];
        bit = (id - 4096) % 32;
    } else {
        Fault("unknown flag");
        return;
    }
    if (value) {
        *word |= 1u << bit;
    } else {
        *word &= ~(1u << bit);
    }
}

void CScriptBase::PushReturn()
{
    CallStack& stack = CurrentCallStack();
    if (stack.depth >= kMaxCallDepth) {
        Fault("calls nested too deep");
        return;
    }
    // The saved position is the instruction after this one, so a call must push before JumpTo
    // changes the position.
    stack.returns[static_cast<std::size_t>(stack.depth++)] =
        static_cast<uint16_t>(CurrentThread().position + m_length);
}

void CScriptBase::PopReturn()
{
    CallStack& stack = CurrentCallStack();
    if (stack.depth <= 0) {
        Fault("return without a call");
        return;
    }
    // The handler has to return kScriptJumped after this, or Run would add the length of the
    // return instruction to the restored position.
    CurrentThread().position = stack.returns[static_cast<std::size_t>(--stack.depth)];
}

int CScriptBase::JumpTo(uint16_t target)
{
    // The target is not checked here; Run tests it before fetching the next instruction.
    CurrentThread().position = target;
    return kScriptJumped;
}

CScript::CScript()
{
    // The banks are shared by all scripts, so each construction puts the engine's tables back into
    // 0 and 1.
    g_banks[0] = GetEngineCommandBank0();
    g_banks[1] = GetEngineCommandBank1();
}

int CScript::Dispatch(int opcode)
{
    int bank, index;
    // Opcode 130 becomes bank 3, index 2. The index is not checked against the table, so banks 0
    // to 4 need 64, 32, 32, 64 and 64 entries.
    if (opcode < 64) {
        bank = 0, index = opcode;
    } else if (opcode < 96) {
        bank = 1, index = opcode - 64;
    } else if (opcode < 128) {
        bank = 2, index = opcode - 96;
    } else if (opcode < 192) {
        bank = 3, index = opcode - 128;
    } else {
        bank = 4, index = opcode - 192;
    }
    const ScriptHandler* table = g_banks[bank];
    if (table == nullptr || table[index] == nullptr) {
        return 0;
    }
    return table[index](*this);
}

void CScript::SetCommandBank(const ScriptHandler* table, int bank)
{
    // A number outside 1 to 4 selects bank 0. The pointer is kept, so the table must outlive its
    // use by any script.
    g_banks[(bank >= 1 && bank <= 4) ? bank : 0] = table;
}

} // namespace pel
