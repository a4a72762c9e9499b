// The event-script bytecode machine: loading, checked operand reads and the instruction loop.
#include "rules/script/cplayer.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "sys/base/bytereader.h"
#include "sys/base/log.h"

namespace Script {

namespace {

// Two's complement with wrap-around, computed unsigned so that nothing
// overflows.
int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
// INT_MIN - 1 gives INT_MAX.
int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
// Keeps the low 32 bits of the product: 65536 * 65536 gives 0.
int32_t Mul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
// INT_MIN has no positive counterpart and stays INT_MIN.
int32_t Neg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }
// The divisor is not 0. INT_MIN / -1 wraps to INT_MIN, its remainder is 0.
int32_t Quot(int32_t a, int32_t b) { return b == -1 ? Neg(a) : a / b; }
// The remainder takes the dividend's sign, so -7 and 3 give -1. The test for -1 is needed because
// INT_MIN % -1 is undefined in C++.
int32_t Rem(int32_t a, int32_t b) { return b == -1 ? 0 : a % b; }

// Instruction lengths by opcode: 5 for a 32-bit operand, 3 for 16 bits,
// 2 for 8 bits.
constexpr uint8_t kLength[37] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 0-9
    1, 1, 1, 1, 1, 1, 1, 1, 1, 5, // 10-19
    5, 1, 1, 5, 5, 5, 5, 5, 5, 5, // 20-29
    5, 1, 1, 5, 3, 2, 5,          // 30-36
};

} // namespace

cPlayer::cPlayer() = default;

cPlayer::~cPlayer() = default;

// Makes the machine idle. m_code points into the image's bytes, so the two are dropped together,
// and the zero counts make later string and switch lookups fail. Stack, locals, m_base and m_spent
// are left alone; LoadScript resets the first three when it succeeds.
void cPlayer::ClearScript()
{
    m_state = 0;
    m_image = ScriptImage();
    m_code = nullptr;
    m_codeSize = 0;
    m_ip = 0;
    m_codeLength = 0;
    m_stringCount = 0;
    m_stringOffsets = m_stringBase = m_stringEnd = 0;
    m_switchCount = 0;
    m_switchList = m_switchEnd = 0;
}

// Walks the chunks into local variables and fills the members only once the whole image is
// accepted. A refusal for an empty image or a wrong header leaves the current script running; a
// later refusal leaves the machine idle.
bool cPlayer::LoadScript(const ScriptImage& image)
{
    if (!image) {
        return false;
    }
    uint8_t* bytes = image.Bytes();
    const std::size_t size = image.Size();
    // The size test comes first, since both tag comparisons read within the first 12 bytes.
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "SCR ", 4) != 0) {
        pel::log::Line("Script", "refused an image without the RIFF \"SCR \" header");
        return false;
    }
    // Charges the start to the budget of the current Run, so scripts that keep starting scripts
    // run out of it. The sum is 64 bits wide and cannot wrap. At the cap, Run's next increment
    // reaches the budget and ends the loop. Outside Run the charge has no effect, because Run
    // starts again at 0.
    m_spent = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{m_spent} + kStartCost, m_runBudget - 1));
    // From here on a refusal leaves no script behind: the machine is idle.
    ClearScript();
    const uint32_t formSize = pel::LoadLe32(bytes + 4);
    if (formSize < 12) {
        pel::log::Line("Script", "refused an image with form size %u", formSize);
        return false;
    }
    // The form size does not count the first 8 bytes. With form size 100, a 200-byte image is read
    // up to 108 and a 90-byte image up to 90.
    const uint64_t limit = std::min<uint64_t>(size, 8 + static_cast<uint64_t>(formSize));

    bool haveCode = false;
    std::size_t codeStart = 0;
    uint32_t codeSize = 0, codeLength = 0;
    uint32_t stringCount = 0, switchCount = 0;
    std::size_t stringOffsets = 0, stringBase = 0, stringEnd = 0, switchList = 0, switchEnd = 0;
    bool bad = false;
    bool cut = false;
    uint64_t at = 12;
    // A chunk header needs 8 bytes, and at + 8 fits in the form exactly when at <= formSize. A
    // form that ends properly therefore leaves the loop here, and the test below catches only
    // images shorter than their form size says.
    while (at <= formSize) {
        // A chunk that does not fit in the image ends the walk; the chunks
        // before it stand.
        if (at + 8 > limit) {
            cut = true;
            break;
        }
        const uint8_t* id = bytes + at;
        const uint32_t chunkSize = pel::LoadLe32(bytes + at + 4);
        const uint64_t data = at + 8;
        // Written as a subtraction, which cannot go below 0 because the header was just found to
        // fit.
        if (chunkSize > limit - data) {
            cut = true;
            break;
        }
        const uint64_t end = data + chunkSize;
        const bool isCode = std::memcmp(id, "CODE", 4) == 0;
        const bool isStrings = std::memcmp(id, "STR ", 4) == 0;
        const bool isSwitches = std::memcmp(id, "JUMP", 4) == 0;
        // The three known chunks begin with a 32-bit count or length. Chunks with other ids are
        // skipped whatever their size.
        if ((isCode || isStrings || isSwitches) && chunkSize < 4) {
            pel::log::Line("Script", "chunk at %llu is too short for its count", static_cast<unsigned long long>(at));
            bad = true;
            break;
        }
        if (isCode) {
            haveCode = true;
            codeLength = pel::LoadLe32(bytes + data);
            codeStart = static_cast<std::size_t>(data + 4);
            // The bytes really present after the length field; Step checks addresses against this
            // and not against the length the chunk states. If a chunk type occurs twice, the later
            // one replaces the earlier.
            codeSize = chunkSize - 4;
        } else if (isStrings || isSwitches) {
            const uint32_t count = pel::LoadLe32(bytes + data);
            // Multiplied in 64 bits: a count of 0x40000000 would wrap to 0 in 32 bits and pass.
            // GetString and SwitchTarget rely on this check when they read the offset lists.
            if (4 * static_cast<uint64_t>(count) > chunkSize - 4) {
                pel::log::Line("Script", "offset list of the chunk at %llu runs past the chunk",
                        static_cast<unsigned long long>(at));
                bad = true;
                break;
            }
            if (isStrings) {
                stringCount = count;
                stringOffsets = static_cast<std::size_t>(data + 4);
                // String offsets count from the end of the offset list, whereas switch table
                // offsets count from the start of theirs.
                stringBase = stringOffsets + 4 * static_cast<std::size_t>(count);
                stringEnd = static_cast<std::size_t>(end);
            } else {
                switchCount = count;
                switchList = static_cast<std::size_t>(data + 4);
                switchEnd = static_cast<std::size_t>(end);
            }
        }
        // The next chunk follows directly; no padding byte is skipped after an odd size.
        at = end;
    }
    if (bad) {
        return false;
    }
    // Only the code is required. Without strings or switch tables the counts stay 0 and each
    // lookup is refused.
    if (!haveCode) {
        pel::log::Line("Script", "refused an image without a whole \"CODE\" chunk");
        return false;
    }
    if (cut) {
        pel::log::Line("Script", "chunks from image offset %llu on run past the image and are ignored",
                static_cast<unsigned long long>(at));
    }

    m_image = image;
    // Valid only as long as the image's bytes stay where they are.
    m_code = bytes + codeStart;
    m_codeSize = codeSize;
    m_codeLength = codeLength;
    m_ip = 0;
    m_stringCount = stringCount;
    m_stringOffsets = stringOffsets;
    m_stringBase = stringBase;
    m_stringEnd = stringEnd;
    m_switchCount = switchCount;
    m_switchList = switchList;
    m_switchEnd = switchEnd;
    std::fill(std::begin(m_stack), std::end(m_stack), 0);
    m_stackCount = 0;
    std::fill(std::begin(m_locals), std::end(m_locals), 0);
    m_base = 0;
    m_state = 1;
    return true;
}

// Executes instructions until the script waits, ends, fails or uses up its budget. State 1 means
// running; in another state nothing is executed and that state is returned.
int32_t cPlayer::Run()
{
    if (m_state != 1) {
        return m_state;
    }
    // The counter is a member because LoadScript, reached through a command, adds to it while this
    // loop runs.
    for (m_spent = 0; m_spent < m_runBudget; ++m_spent) {
        const int32_t result = Step();
        if (result == kGoOn) {
            // A command may have replaced the script by one that was refused.
            if (m_state != 1) {
                return 0;
            }
            continue;
        }
        // A normal end and the three faults look the same to the caller: state 0 and result 0.
        // Only the log tells them apart.
        if (result == kEnded || result == kInvalidOpcode || result == kDivideByZero || result == kBadOperand) {
            m_state = 0;
            return 0;
        }
        // A wait keeps the state. m_ip already points past the call, so the next Run goes on from
        // there.
        return m_state;
    }
    // Reached by a script that never waits, for instance one that jumps to itself, which would
    // otherwise never return control.
    pel::log::Line("Script", "ended after %u instructions without a wait (code address %u)", m_runBudget, m_ip);
    m_state = 0;
    return 0;
}

// Only logs and hands `result` back; the state changes in Run. The address logged is that of the
// failing instruction, because Step moves m_ip only after an instruction has succeeded.
int32_t cPlayer::Fault(int32_t result, const char* what)
{
    // The address itself may be the fault, so the byte is read only when it lies inside the code.
    if (m_code != nullptr && m_ip < m_codeSize) {
        pel::log::Line("Script", "%s at code address %u (byte 0x%02X); script ended", what, m_ip, m_code[m_ip]);
    } else {
        pel::log::Line("Script", "%s at code address %u; script ended", what, m_ip);
    }
    return result;
}

// Logs the reason itself, so callers return kBadOperand directly instead of going through Fault.
bool cPlayer::ValidLocal(int32_t index, const char* what)
{
    if (index >= 0 && static_cast<uint32_t>(index) < kLocalCount) {
        return true;
    }
    pel::log::Line("Script", "%s names local %d at code address %u; script ended", what, index, m_ip);
    return false;
}

// The operand starts one byte after the opcode. There is no bounds check here; Step has compared
// the instruction's length with the code size before it calls this.
int32_t cPlayer::ReadImm32(uint32_t address) const
{
    return static_cast<int32_t>(pel::LoadLe32(m_code + address + 1));
}

int32_t cPlayer::ReadImm16(uint32_t address) const
{
    return static_cast<int32_t>(pel::LoadLe16(m_code + address + 1));
}

// Unsigned: 0xFF reads as 255.
int32_t cPlayer::ReadImm8(uint32_t address) const
{
    return m_code[address + 1];
}

// Makes an empty stack count as one holding slot 0, whatever was last written there. This keeps
// m_stackCount - 1 from going below 0.
void cPlayer::Floor()
{
    if (m_stackCount == 0) {
        m_stackCount = 1;
    }
}

// On a full stack the value is dropped without a fault, and the script goes on.
void cPlayer::Push(int32_t value)
{
    if (m_stackCount < kStackSize) {
        m_stack[m_stackCount++] = value;
    }
}

// Leaves at least one slot in use, so operators may write to the top straight after it. With only
// 7 on the stack it returns 7, and the top is still 7 afterwards.
int32_t cPlayer::Pop()
{
    Floor();
    const int32_t value = m_stack[m_stackCount - 1];
    --m_stackCount;
    Floor();
    return value;
}

int32_t cPlayer::Top()
{
    Floor();
    return m_stack[m_stackCount - 1];
}

// Can leave the stack empty, unlike Pop.
void cPlayer::Drop()
{
    Floor();
    --m_stackCount;
}

// Does not floor again at the end. With only 7 on the stack it returns 7 and leaves the stack
// empty, so the next Push writes slot 0, where after Pop it would write slot 1.
int32_t cPlayer::PopArg()
{
    Floor();
    const int32_t value = m_stack[m_stackCount - 1];
    --m_stackCount;
    return value;
}

// Gives a writable view into the image, without the closing zero, so it must not outlive the
// script. An empty string succeeds with an empty span; the return value tells it from a failure.
bool cPlayer::GetString(uint32_t index, std::span<uint8_t>& text)
{
    text = {};
    if (index >= m_stringCount || m_code == nullptr) {
        return false;
    }
    uint8_t* bytes = m_image.Bytes();
    const uint64_t start = m_stringBase + static_cast<uint64_t>(pel::LoadLe32(bytes + m_stringOffsets + 4 * static_cast<std::size_t>(index)));
    if (start >= m_stringEnd) {
        pel::log::Line("Script", "string %u starts outside its chunk", index);
        return false;
    }
    uint8_t* first = bytes + start;
    // The search stops at the end of the chunk, so a string without a closing zero never runs into
    // the data behind it.
    const auto* zero = static_cast<uint8_t*>(std::memchr(first, 0, m_stringEnd - static_cast<std::size_t>(start)));
    if (zero == nullptr) {
        pel::log::Line("Script", "string %u does not end inside its chunk", index);
        return false;
    }
    text = std::span<uint8_t>(first, static_cast<std::size_t>(zero - first));
    return true;
}

// A table is a count, a fallback address and then `count` pairs of value and address. `ok` is
// false when the table is missing or does not fit; `jump` is false when the table is fine but the
// script should simply go on. A negative table number becomes a huge one and is refused.
int32_t cPlayer::SwitchTarget(int32_t table, int32_t selector, bool& jump, bool& ok)
{
    jump = false;
    ok = false;
    const uint32_t k = static_cast<uint32_t>(table);
    if (k >= m_switchCount) {
        return 0;
    }
    const uint8_t* bytes = m_image.Bytes();
    const uint64_t start = m_switchList + static_cast<uint64_t>(pel::LoadLe32(bytes + m_switchList + 4 * static_cast<std::size_t>(k)));
    if (start + 8 > m_switchEnd) {
        return 0;
    }
    const uint32_t count = pel::LoadLe32(bytes + start);
    // start + 8 lies within the chunk by now, so the subtraction cannot wrap; the product is 64
    // bits wide for the same reason.
    if (8 * static_cast<uint64_t>(count) > m_switchEnd - (start + 8)) {
        return 0;
    }
    ok = true;
    const uint8_t* entries = bytes + start + 8;
    // Finds the first value not below the selector, which needs the pairs sorted by signed value.
    // For 2, 5, 9 and selector 5, mid 1 sets hi to 1, mid 0 sets lo to 1, and entry 1 matches.
    // Selector 6 ends at entry 2, which holds 9, and takes the fallback.
    uint32_t lo = 0, hi = count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (static_cast<int32_t>(pel::LoadLe32(entries + 8 * static_cast<std::size_t>(mid))) < selector) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    if (lo < count && static_cast<int32_t>(pel::LoadLe32(entries + 8 * static_cast<std::size_t>(lo))) == selector) {
        jump = true;
        return static_cast<int32_t>(pel::LoadLe32(entries + 8 * static_cast<std::size_t>(lo) + 4));
    }
    const int32_t fallback = static_cast<int32_t>(pel::LoadLe32(bytes + start + 4));
    // A fallback of 0 or less means no jump, while a matching entry jumps to its address even if
    // that is 0.
    if (fallback > 0) {
        jump = true;
        return fallback;
    }
    return 0;
}

// Checks address, opcode and operand length before it reads the operand, then executes one
// instruction. A fault leaves m_ip on the instruction that caused it.
int32_t cPlayer::Step()
{
    if (m_code == nullptr) {
        return Fault(kBadOperand, "no script loaded");
    }
    const uint32_t at = m_ip;
    if (at >= m_codeSize) {
        return Fault(kBadOperand, "instruction outside the code");
    }
    const uint32_t op = GetOpcode(at);
    // kLength has one byte per opcode, so its size is also the number of opcodes.
    if (op >= sizeof(kLength)) {
        return Fault(kInvalidOpcode, "invalid opcode");
    }
    const uint32_t length = kLength[op];
    // In 100 bytes of code a 5-byte instruction fits at address 95 but not at 96, where only 4
    // bytes remain.
    if (length > m_codeSize - at) {
        return Fault(kBadOperand, "operand past the end of the code");
    }
    int32_t imm = 0;
    if (length == 5) {
        imm = ReadImm32(at);
    } else if (length == 3) {
        imm = ReadImm16(at);
    } else if (length == 2) {
        imm = ReadImm8(at);
    }
    if (length > 1 && IsRelativeOperand(at)) {
        imm = Add(imm, m_base);
    }
    // Jumps overwrite this without checking their target. A negative or too large address is
    // caught by the range test of the next Step.
    uint32_t next = at + length;

    switch (op) {
    case 0:
        break;
    case 1: {
        // The local's number lies below the value and is replaced by it, so an assignment has a
        // result: 3 and 42 on the stack set local 3 to 42 and leave 42 on top.
        const int32_t v = Pop();
        const int32_t k = Top();
        if (!ValidLocal(k, "assignment")) {
            return kBadOperand;
        }
        m_stack[m_stackCount - 1] = v;
        m_locals[k] = v;
        break;
    }
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: {
        const int32_t v = Pop();
        // Tested before the local is read, so a division by zero changes no local.
        if ((op == 5 || op == 6) && v == 0) {
            return Fault(kDivideByZero, "division by zero");
        }
        const int32_t k = Top();
        if (!ValidLocal(k, "local arithmetic")) {
            return kBadOperand;
        }
        const int32_t l = m_locals[k];
        // With 10 in local 4 and the stack holding 4 and 3, opcode 3 stores 7 in the local and
        // leaves 7 on top.
        const int32_t r = op == 2 ? Add(l, v) : op == 3 ? Sub(l, v) : op == 4 ? Mul(l, v) : op == 5 ? Quot(l, v) : Rem(l, v);
        m_stack[m_stackCount - 1] = r;
        m_locals[k] = r;
        break;
    }
    case 7:
    case 8:
    case 9: {
        const int32_t v = Pop();
        // Pop has left at least one slot, so the index is valid. If the stack held a single 7,
        // that 7 is both operands and opcode 7 gives 14.
        int32_t& t = m_stack[m_stackCount - 1];
        t = op == 7 ? Add(t, v) : op == 8 ? Sub(t, v) : Mul(t, v);
        break;
    }
    case 10:
    case 11: {
        // Pop by hand: the second Floor waits until the divisor is known not to be 0.
        Floor();
        const int32_t v = m_stack[m_stackCount - 1];
        --m_stackCount;
        if (v == 0) {
            return Fault(kDivideByZero, "division by zero");
        }
        Floor();
        int32_t& t = m_stack[m_stackCount - 1];
        t = op == 10 ? Quot(t, v) : Rem(t, v);
        break;
    }
    case 12:
    case 13: {
        const int32_t v = Pop();
        int32_t& t = m_stack[m_stackCount - 1];
        t = op == 12 ? (t != 0 && v != 0) : (t != 0 || v != 0);
        break;
    }
    case 14:
    case 15:
    case 16:
    case 17: {
        Floor();
        int32_t& t = m_stack[m_stackCount - 1];
        t = op == 14 ? Add(t, 1) : op == 15 ? Sub(t, 1) : op == 16 ? Neg(t) : (t == 0);
        break;
    }
    case 18: {
        // The right operand is on top: 3 and then 5 give -1. The result's sign is what the
        // conditional jumps, opcodes 25 to 30, can test.
        const int32_t a = Pop();
        const int32_t b = Top();
        --m_stackCount;
        Push(b > a ? 1 : b < a ? -1 : 0);
        break;
    }
    case 19:
        if (!ValidLocal(imm, "load")) {
            return kBadOperand;
        }
        Push(m_locals[imm]);
        break;
    case 20:
        if (!ValidLocal(imm, "store")) {
            return kBadOperand;
        }
        // Takes the value off the stack, unlike the assignment of opcode 1, which leaves it there
        // as a result.
        m_locals[imm] = Top();
        Drop();
        break;
    case 21:
        Floor();
        if (m_stackCount < kStackSize) {
            Push(m_stack[m_stackCount - 1]);
        }
        break;
    case 22:
        Drop();
        break;
    case 23:
    case 34:
    case 35:
        Push(imm);
        break;
    case 24:
        next = static_cast<uint32_t>(imm);
        break;
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30: {
        // The tested value is removed whether or not the jump is taken.
        const int32_t t = Top();
        Drop();
        const bool take = op == 25 ? t < 0 : op == 26 ? t <= 0 : op == 27 ? t == 0 : op == 28 ? t != 0 : op == 29 ? t >= 0 : t > 0;
        if (take) {
            next = static_cast<uint32_t>(imm);
        }
        break;
    }
    case 31: {
        // The address comes from the stack, so m_base is not added to it.
        const int32_t t = Top();
        Drop();
        next = static_cast<uint32_t>(t);
        break;
    }
    case 32:
        m_ip = next;
        return kEnded;
    case 33:
        // The call may wait: the script resumes after it.
        m_ip = next;
        // Returns without reaching the assignment at the end of Step. If the command loads another
        // script, that script's m_ip of 0 must not be overwritten with an address from the old
        // one.
        return CallCommand(static_cast<uint32_t>(imm));
    case 36: {
        Floor();
        const int32_t selector = m_stack[m_stackCount - 1];
        --m_stackCount;
        bool jump = false, ok = false;
        const int32_t target = SwitchTarget(imm, selector, jump, ok);
        if (!ok) {
            pel::log::Line("Script", "switch table %d is missing or runs past its chunk at code address %u; script ended",
                    imm, m_ip);
            return kBadOperand;
        }
        // Without a match or a positive fallback, `next` still points behind the switch and the
        // script goes on there.
        if (jump) {
            next = static_cast<uint32_t>(target);
        }
        break;
    }
    default:
        break;
    }
    m_ip = next;
    return kGoOn;
}

} // namespace Script
