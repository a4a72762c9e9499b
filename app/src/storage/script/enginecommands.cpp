// Opcodes 0-95: the engine's own command banks.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include <string>

#include "storage/lzs/lzs.h"
#include "storage/resource/resbuffer.h"
#include "storage/resource/resourcepath.h"
#include "storage/script/cscript.h"
#include "storage/script/cscriptmng.h"
#include "storage/script/scriptformat.h"
#include "sys/input/cperipheral.h"
#include "sys/mem/cmemmng.h"
#include "sys/task/ctaskmng.h"
#include "sys/base/log.h"

namespace pel {

namespace {

// Two's-complement arithmetic without undefined overflow.
int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

int Nop(CScript&) { return kScriptNext; }

// The count is a u16, so one instruction can ask for 0 to 65535. It is stored on the current
// thread, so the script's other threads are not held up by it.
int Wait(CScript& s)
{
    s.CurrentThread().wait = s.ReadU16();
    return kScriptYield;
}
int EndThread(CScript&) { return kScriptEndThread; }
int EndScript(CScript&) { return kScriptEnd; }

// The instruction names the target variable first and the value second, and both are read before
// anything is written. A faulty instruction therefore leaves the variable as it was. The result is
// kScriptNext even then, because the fault mark, not the result code, is what ends the script.
template <class Op>
int Arith(CScript& s)
{
    int32_t& v = s.GetVarRef();
    const int32_t a = s.ReadInt();
    if (!s.HasFault()) {
        v = Op{}(v, a, s);
    }
    return kScriptNext;
}

struct Set { int32_t operator()(int32_t, int32_t a, CScript&) const { return a; } };
// The sum is formed unsigned and converted back, so it wraps: 2147483647 + 1 gives -2147483648.
struct Add { int32_t operator()(int32_t v, int32_t a, CScript&) const { return Wrap(U(v) + U(a)); } };
struct Sub { int32_t operator()(int32_t v, int32_t a, CScript&) const { return Wrap(U(v) - U(a)); } };
struct Mul { int32_t operator()(int32_t v, int32_t a, CScript&) const { return Wrap(U(v) * U(a)); } };
struct Div {
    int32_t operator()(int32_t v, int32_t a, CScript& s) const
    {
        if (a == 0) {
            pel::log::Line(nullptr, "CScript %s: division by zero gives 0", s.GetName().c_str());
            return 0;
        }
        // INT_MIN / -1 does not fit in an int32_t and is undefined in C++, so division by -1 is
        // done as an unsigned negation. Other values come out as usual: 7 gives -7.
        if (a == -1) {
            return Wrap(0u - U(v)); // INT_MIN / -1 stays INT_MIN
        }
        // Rounds toward zero: -7 / 2 gives -3.
        return v / a;
    }
};
struct Mod {
    int32_t operator()(int32_t v, int32_t a, CScript& s) const
    {
        if (a == 0) {
            pel::log::Line(nullptr, "CScript %s: remainder by zero gives 0", s.GetName().c_str());
            return 0;
        }
        // The remainder by -1 is 0 for every value, but INT_MIN % -1 is undefined in C++, so it
        // must not reach the operator below.
        if (a == -1) {
            return 0;
        }
        // The result takes the sign of the dividend: -7 % 3 gives -1.
        return v % a;
    }
};
struct And { int32_t operator()(int32_t v, int32_t a, CScript&) const { return v & a; } };
struct Or { int32_t operator()(int32_t v, int32_t a, CScript&) const { return v | a; } };
struct Xor { int32_t operator()(int32_t v, int32_t a, CScript&) const { return v ^ a; } };

int Jump(CScript& s)
{
    const uint16_t t = s.ReadU16();
    return s.HasFault() ? kScriptNext : s.JumpTo(t);
}

// Tests the bits that the variable and the mask have in common. With the variable at 6, mask 1
// gives 0 and JumpMask<true> jumps; mask 2 gives 2 and JumpMask<false> jumps.
template <bool WhenZero>
int JumpMask(CScript& s)
{
    const int32_t v = s.GetVarRef();
    const int32_t a = s.ReadInt();
    const uint16_t t = s.ReadU16();
    const bool zero = (v & a) == 0;
    return (!s.HasFault() && zero == WhenZero) ? s.JumpTo(t) : kScriptNext;
}

int JumpIfTask(CScript& s)
{
    const uint16_t id = s.ReadU16();
    const uint16_t t = s.ReadU16();
    return (!s.HasFault() && CTaskMng::ExistsTask(id)) ? s.JumpTo(t) : kScriptNext;
}

// Input means any of the low 16 button bits, or one of the first two axes strictly beyond half way
// in either direction; exactly 0.5 does not count. Without a pad there is no input and the script
// goes on.
int JumpIfInput(CScript& s)
{
    const uint16_t t = s.ReadU16();
    CControllerOld* pad = pel::GetFirstPad();
    const bool input = pad && ((pad->GetCurrent() & 0xFFFF) != 0 || pad->GetAxis(0) > 0.5f ||
                               pad->GetAxis(0) < -0.5f || pad->GetAxis(1) > 0.5f || pad->GetAxis(1) < -0.5f);
    return (!s.HasFault() && input) ? s.JumpTo(t) : kScriptNext;
}

// The search covers every listed script, including the one running this instruction if its own
// name is given. A script that ended earlier in the same manager update is still found, since
// records are removed only after the walk.
int JumpIfScript(CScript& s)
{
    const std::string name(s.ReadString());
    const uint16_t t = s.ReadU16();
    return (!s.HasFault() && CScriptMng::FindScript(name)) ? s.JumpTo(t) : kScriptNext;
}

enum Cmp { kEq, kGt, kLt, kGe, kLe, kNe };

bool Compare(Cmp c, int32_t v, int32_t a)
{
    switch (c) {
    case kEq: return v == a;
    case kGt: return v > a;
    case kLt: return v < a;
    case kGe: return v >= a;
    case kLe: return v <= a;
    default: return v != a;
    }
}

template <Cmp C>
int JumpCmp(CScript& s)
{
    const int32_t v = s.GetVarRef();
    const int32_t a = s.ReadInt();
    const uint16_t t = s.ReadU16();
    return (!s.HasFault() && Compare(C, v, a)) ? s.JumpTo(t) : kScriptNext;
}

// While the comparison fails the thread stays here, and the whole instruction runs again next
// frame. Both operands are read afresh each time, so a change made to the variable by another
// thread or script ends the wait.
template <Cmp C>
int WaitCmp(CScript& s)
{
    const int32_t v = s.GetVarRef();
    const int32_t a = s.ReadInt();
    return Compare(C, v, a) ? kScriptNext : kScriptRetry;
}

// Operands are the target, the argument count and the arguments. Local 1 receives the count and
// the arguments follow from local 2; local 0 is not touched. With three arguments, local 1 holds 3
// and locals 2 to 4 the values, so at least five locals are needed. The locals belong to the whole
// script, not to a call level, so a nested call overwrites its caller's arguments.
int Call(CScript& s)
{
    const uint16_t t = s.ReadU16();
    const uint16_t n = s.ReadU16();
    if (s.HasFault()) {
        return kScriptNext;
    }
    // Checked before the return is pushed, so a refused call leaves the call stack unchanged.
    if (s.LocalCount() < static_cast<std::size_t>(n) + 2) {
        s.Fault("call arguments beyond the locals");
        return kScriptNext;
    }
    // Arguments are read before the locals change, as masked ones may name them.
    std::vector<int32_t> args(n);
    for (auto& a : args) {
        a = s.ReadInt();
    }
    // The return is pushed while the thread still stands on the call; after JumpTo its position
    // would be the target. The check below catches a fault from the push as well as one from
    // reading the arguments, before any local is written.
    s.PushReturn();
    if (s.HasFault()) {
        return kScriptNext;
    }
    s.Local(1) = n;
    for (uint16_t i = 0; i < n; ++i) {
        s.Local(2 + i) = args[i];
    }
    return s.JumpTo(t);
}

// PopReturn sets the thread's position itself, so the result must be kScriptJumped; kScriptNext
// would step past one more instruction.
int Return(CScript& s)
{
    s.PopReturn();
    return kScriptJumped;
}

// Script names built from a format hold at most this many characters.
constexpr std::size_t kMaxFormattedName = 255;
// The shorter limit applies to the file names of opcode 61.
constexpr std::size_t kMaxLoadName = 127;

// The script name of opcodes 32-37: a plain string (argc 0) or a format
// filled with argc values.
bool ReadScriptName(CScript& s, int argc, std::string& name)
{
    if (argc == 0) {
        name = s.ReadString();
        return !s.HasFault();
    }
    // Sized for the largest argc in use, 2; an opcode with more values needs a larger array. The
    // values stand before the format in the instruction, so they are read first.
    int args[2] = {};
    for (int i = 0; i < argc; ++i) {
        args[i] = s.ReadInt();
    }
    const std::string_view format = s.ReadString();
    if (s.HasFault()) {
        return false;
    }
    // With two values the second operand fills the first placeholder.
    if (argc == 2) {
        // Operands 3 and then 7 reach the formatter as 7, 3.
        std::swap(args[0], args[1]);
    }
    // A name that does not fit ends the script here, while opcode 61 only logs it and goes on.
    if (!FormatScriptText(format, args, argc, kMaxFormattedName, name)) {
        s.Fault("script name too long");
        return false;
    }
    return true;
}

// Starts the script without waiting and drops the pointer. The new record goes to the end of the
// manager's list, so the update now under way still reaches it in this frame.
template <int Argc>
int StartByName(CScript& s)
{
    std::string name;
    if (!ReadScriptName(s, Argc, name)) {
        return kScriptNext;
    }
    CScriptMng::StartScript(name);
    return kScriptNext;
}

// The child wait of opcodes 35-37 and 61; `start` creates the child and
// returns it (null: nothing started, go on).
template <class Start>
int ChildWait(CScript& s, Start&& start)
{
    // The state belongs to the current thread's call stack, so each thread can wait for a child of
    // its own. It moves 0, 1, 2 and back to 0: the first pass starts the child, later passes only
    // look at the state, and the child's deletion writes the 2.
    auto& signal = s.CurrentCallStack().childState;
    if (!signal) {
        signal = std::make_shared<uint8_t>(0);
    }
    uint8_t& state = *signal;
    switch (state) {
    case 0: {
        // If nothing was started the state stays 0, so a later child wait on this thread starts
        // normally.
        CScript* child = start();
        if (child == nullptr) {
            return kScriptNext;
        }
        // The child gets only a weak reference. If the parent is deleted first, the state goes
        // with it and the child has nothing left to write to.
        child->SetCompletionSignal(signal);
        state = 1;
        return kScriptRetry;
    }
    case 1:
        return kScriptRetry;
    case 2:
        // Back to idle, or the thread's next child wait would pass at once without starting its
        // child.
        state = 0;
        return kScriptNext;
    default:
        return kScriptNext;
    }
}

// The name operands are read again on every retry, but the name is used only in the pass that
// starts the child. A child without an image is removed at the end of the same manager update, so
// the parent goes on in the next frame.
template <int Argc>
int StartAndWait(CScript& s)
{
    std::string name;
    if (!ReadScriptName(s, Argc, name)) {
        return kScriptNext;
    }
    return ChildWait(s, [&] { return CScriptMng::StartScript(name); });
}

int SetFlag(CScript& s)
{
    const uint16_t f = s.ReadU16();
    if (!s.HasFault()) s.SetFlag(f, true);
    return kScriptNext;
}
int ClearFlag(CScript& s)
{
    const uint16_t f = s.ReadU16();
    if (!s.HasFault()) s.SetFlag(f, false);
    return kScriptNext;
}
// Reads and writes the flag through the same id, so a bad id marks the instruction bad and ends
// the script.
int ToggleFlag(CScript& s)
{
    const uint16_t f = s.ReadU16();
    if (!s.HasFault()) s.SetFlag(f, !s.GetFlag(f));
    return kScriptNext;
}
// Inside this template Set is the bool parameter, which hides the Set functor used by Arith. It is
// the flag value that makes the jump happen.
template <bool Set>
int JumpFlag(CScript& s)
{
    const uint16_t f = s.ReadU16();
    const uint16_t t = s.ReadU16();
    if (s.HasFault()) return kScriptNext;
    const bool v = s.GetFlag(f);
    // GetFlag can itself mark the instruction bad when the id is out of range, so the fault is
    // tested again before jumping.
    return (!s.HasFault() && v == Set) ? s.JumpTo(t) : kScriptNext;
}
// Like WaitCmp, this runs again each frame until the flag has the wanted value, so something else
// has to change the flag.
template <bool Set>
int WaitFlag(CScript& s)
{
    const uint16_t f = s.ReadU16();
    if (s.HasFault()) return kScriptNext;
    return s.GetFlag(f) == Set ? kScriptNext : kScriptRetry;
}

// The third operand depends on the first: sub 0 takes a priority, all others a variable. That
// variable must be present even for the subs that store nothing, or the instruction is faulty.
int TaskControl(CScript& s)
{
    const uint16_t sub = s.ReadU16();
    const uint16_t id = s.ReadU16();
    if (sub == 0) {
        uint16_t priority = s.ReadU16();
        if (s.HasFault()) return kScriptNext;
        // Priority 0 selects the default of 100, the value opcodes 46 and 47 use as well.
        CTaskMng::CreateTask(id, priority == 0 ? 100 : priority);
        return kScriptNext;
    }
    int32_t& r = s.GetVarRef();
    if (s.HasFault()) return kScriptNext;
    CTask* task = CTaskMng::FindTask(id);
    switch (sub) {
    case 1: CTaskMng::KillTaskById(id); break;
    // Waits for as long as a task with this id exists; with no such task the script goes on at
    // once.
    case 2: return task ? kScriptRetry : kScriptNext;
    // Subs 3 and 6 store 0 for a missing task, so a script cannot tell it from one that is
    // running.
    case 3: r = (task && task->IsStopped(CTask::kStopUpdate)) ? 1 : 0; break;
    case 4: if (task) task->SetStopFlags(CTask::kStopUpdate); break;
    case 5: if (task) task->ClearStopFlags(CTask::kStopUpdate); break;
    case 6: r = (task && task->IsStopped(CTask::kStopDraw)) ? 1 : 0; break;
    case 7: if (task) task->SetStopFlags(CTask::kStopDraw); break;
    case 8: if (task) task->ClearStopFlags(CTask::kStopDraw); break;
    default: break;
    }
    return kScriptNext;
}

// Does nothing when a task with this id already exists, so a script may pass here repeatedly
// without creating a second one.
int CreateTaskOnce(CScript& s)
{
    const uint16_t id = s.ReadU16();
    if (!s.HasFault() && !CTaskMng::ExistsTask(id)) {
        CTaskMng::CreateTask(id, 100);
    }
    return kScriptNext;
}

// The parameter comes before the task id in the instruction, so the two reads must keep this
// order.
int CreateTaskWithParam(CScript& s)
{
    const int32_t param = s.ReadInt();
    const uint16_t id = s.ReadU16();
    if (!s.HasFault()) {
        CTaskMng::CreateTaskWithParam(id, param, 100);
    }
    return kScriptNext;
}

int SetTaskValue(CScript& s)
{
    const int32_t id = s.ReadInt();
    const int32_t kind = s.ReadInt();
    const int32_t value = s.ReadInt();
    if (!s.HasFault()) {
        if (CTask* task = CTaskMng::FindTask(id)) task->SetValue(kind, value);
    }
    return kScriptNext;
}

// If the task does not exist the variable keeps its old value; a script that must notice this has
// to preset it.
int GetTaskValue(CScript& s)
{
    const int32_t id = s.ReadInt();
    const int32_t kind = s.ReadInt();
    int32_t& r = s.GetVarRef();
    if (!s.HasFault()) {
        if (CTask* task = CTaskMng::FindTask(id)) r = task->GetValue(kind);
    }
    return kScriptNext;
}

// Waits until the task's value compares as asked with the last operand. With cmp 0 and a limit of
// 10, a value of 7 retries and 10 goes on. A missing task or an unknown cmp does not wait, so a
// task that goes away cannot hold the script.
int WaitTaskValue(CScript& s)
{
    const int32_t id = s.ReadInt();
    const int32_t kind = s.ReadInt();
    const int32_t cmp = s.ReadInt();
    const int32_t d = s.ReadInt();
    if (s.HasFault()) return kScriptNext;
    CTask* task = CTaskMng::FindTask(id);
    if (task == nullptr) return kScriptNext;
    const int32_t e = task->GetValue(kind);
    bool go = true;
    switch (cmp) {
    case 0: go = e >= d; break;
    case 1: go = e <= d; break;
    case 2: go = e > d; break;
    case 3: go = e < d; break;
    case 4: go = e == d; break;
    case 5: go = e != d; break;
    default: break;
    }
    return go ? kScriptNext : kScriptRetry;
}

int DebugTrace(CScript& s)
{
    const int32_t mode = s.ReadInt();
    s.ReadString(); // not printed
    if (s.HasFault() || mode != 0 || !HeapIsFragmented()) {
        return kScriptNext;
    }
    // Names the line after the trace while the heap is badly split.
    auto& position = s.CurrentThread().position;
    // GetCurrentLine works from the thread's position, so the position is moved past this
    // instruction for the lookup and then put back. Both steps wrap at 16 bits, so the restore is
    // exact: 65530 + 10 becomes 4, and 4 - 10 becomes 65530 again.
    position = static_cast<uint16_t>(position + s.CurrentLength());
    int line = 0;
    const bool hasLine = s.GetCurrentLine(line);
    position = static_cast<uint16_t>(position - s.CurrentLength());
    if (hasLine && line >= 0) {
        std::printf("%s , Line=%d\n", s.GetName().c_str(), line);
    } else {
        std::printf("%s\n", s.GetName().c_str());
    }
    return kScriptNext;
}

// Which 0 to 4 choose a button word, 5 and 6 choose axis 0 and 1. Without a pad the variable is
// set to 0 rather than left alone.
template <int Which>
int ReadPadWord(CScript& s)
{
    int32_t& r = s.GetVarRef();
    if (s.HasFault()) return kScriptNext;
    CControllerOld* pad = pel::GetFirstPad();
    uint32_t v = 0;
    if (pad) {
        switch (Which) {
        case 0: v = pad->GetPrevious(); break;
        case 1: v = pad->GetCurrent(); break;
        case 2: v = pad->GetPressed(); break;
        case 3: v = pad->GetReleased(); break;
        case 4: v = pad->GetRepeat(); break;
        default: {
            // An axis is stored as the raw bits of the float, not as a rounded number: 1.0 arrives
            // in the variable as 1065353216.
            const float f = pad->GetAxis(Which - 5);
            std::memcpy(&v, &f, sizeof v);
            break;
        }
        }
    }
    r = static_cast<int32_t>(v);
    return kScriptNext;
}

// Opcode 61: load "<name>" (an .lzs block) and run it as a child.
int LoadScriptAndWait(CScript& s)
{
    const uint16_t mode = s.ReadU16();
    const std::string_view text = s.ReadString();
    // Read in both modes, although only mode 1 puts it into the name, so the operand must be
    // present.
    const int32_t a = s.ReadInt();
    if (s.HasFault()) return kScriptNext;
    // ChildWait calls this only while the thread is idle, so the file is loaded once and not on
    // each retry. Each null return makes the script go on without a child instead of ending it.
    return ChildWait(s, [&]() -> CScript* {
        std::string name;
        if (mode == 1) {
            if (!FormatScriptText(text, &a, 1, kMaxLoadName, name)) {
                pel::log::Line(nullptr, "CScript %s: script file name too long", s.GetName().c_str());
                return nullptr;
            }
        } else {
            name.assign(text.substr(0, kMaxLoadName));
            if (text.size() > kMaxLoadName) {
                pel::log::Line(nullptr, "CScript %s: script file name too long", s.GetName().c_str());
                return nullptr;
            }
        }
        if (!ResourceFileExists(name, false)) {
            return nullptr;
        }
        uint32_t size = 0;
        uint8_t* file = ReadResourceFile(name, &size, false);
        if (file == nullptr) {
            return nullptr;
        }
        const uint32_t raw = GetLzsRawSize(file, size);
        std::vector<uint8_t> image(raw);
        // A raw size of 0 skips the decoder, as there is no output buffer to hand it, and the -1
        // then counts as a failure.
        const int32_t got = raw ? LzsDecode(file, size, image.data()) : -1;
        // The packed bytes are not needed after decoding; freeing them before the check covers
        // both the failure and the success path.
        FreeResourceBuffer(file);
        if (got != static_cast<int32_t>(raw) || raw == 0) {
            pel::log::Line(nullptr, "CScript %s: %s is not a readable script file", s.GetName().c_str(),
                         name.c_str());
            return nullptr;
        }
        // The script takes over the decoded bytes, since the local vector is gone when this
        // function returns while the child runs on for later frames.
        return CScriptMng::CreateOwnedScript(name, std::move(image));
    });
}

// The value is dropped, but reading it still makes an instruction without the operand a fault.
int SkipInt(CScript& s)
{
    s.ReadInt();
    return kScriptNext;
}

// The position in the table is the opcode, so entries must not be moved or removed; a command that
// is no longer wanted has to be replaced by Nop.
const ScriptHandler kBank0[64] = {
    Nop,                 // 0
    Wait,                // 1
    EndThread,           // 2
    EndScript,           // 3
    Arith<Set>,          // 4
    Arith<Add>,          // 5
    Arith<Sub>,          // 6
    Arith<Mul>,          // 7
    Arith<Div>,          // 8
    Arith<And>,          // 9
    Arith<Or>,           // 10
    Arith<Xor>,          // 11
    Jump,                // 12
    JumpMask<true>,      // 13
    JumpMask<false>,     // 14
    JumpIfTask,          // 15
    JumpIfInput,         // 16
    JumpIfScript,        // 17
    JumpCmp<kEq>,        // 18
    JumpCmp<kGt>,        // 19
    JumpCmp<kLt>,        // 20
    JumpCmp<kGe>,        // 21
    JumpCmp<kLe>,        // 22
    JumpCmp<kNe>,        // 23
    WaitCmp<kEq>,        // 24
    WaitCmp<kGt>,        // 25
    WaitCmp<kLt>,        // 26
    WaitCmp<kGe>,        // 27
    WaitCmp<kLe>,        // 28
    WaitCmp<kNe>,        // 29
    Call,                // 30
    Return,              // 31
    StartByName<0>,      // 32
    StartByName<1>,      // 33
    StartByName<2>,      // 34
    StartAndWait<0>,     // 35
    StartAndWait<1>,     // 36
    StartAndWait<2>,     // 37
    SetFlag,             // 38
    ClearFlag,           // 39
    ToggleFlag,          // 40
    JumpFlag<true>,      // 41
    JumpFlag<false>,     // 42
    WaitFlag<true>,      // 43
    WaitFlag<false>,     // 44
    TaskControl,         // 45
    CreateTaskOnce,      // 46
    CreateTaskWithParam, // 47
    SetTaskValue,        // 48
    GetTaskValue,        // 49
    WaitTaskValue,       // 50
    Arith<Set>,          // 51
    DebugTrace,          // 52
    Nop,                 // 53
    ReadPadWord<0>,      // 54
    ReadPadWord<1>,      // 55
    ReadPadWord<2>,      // 56
    ReadPadWord<3>,      // 57
    ReadPadWord<4>,      // 58
    ReadPadWord<5>,      // 59
    ReadPadWord<6>,      // 60
    LoadScriptAndWait,   // 61
    Arith<Mod>,          // 62
    Nop,                 // 63
};

// 64-86 do nothing (66 skips one int); 87-95 have no handler.
const ScriptHandler kBank1[32] = {
    Nop, Nop, SkipInt, Nop, Nop, Nop, Nop, Nop, Nop, Nop, Nop, Nop, Nop, Nop, Nop, Nop,
    Nop, Nop, Nop, Nop, Nop, Nop, Nop, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

} // namespace

const ScriptHandler* GetEngineCommandBank0() { return kBank0; }
// Entry i serves opcode 64 + i: opcode 66 is entry 2, the SkipInt.
const ScriptHandler* GetEngineCommandBank1() { return kBank1; }

} // namespace pel
