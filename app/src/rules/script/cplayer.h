#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "rules/script/scriptimage.h"

namespace Script {

// The event-script bytecode machine: a stack machine over 32-bit signed
// values with 100 stack slots and 100 locals. It knows nothing of the game;
// every effect goes through CallCommand, which the game's player supplies.
//
// Script images are content and are checked as they are used: an
// instruction that reads outside its code, names a local outside 0..99 or a
// switch table the image lacks ends the script (Step gives kBadOperand) with
// one log line. Run executes at most RunBudget() instructions per call (each
// script start counting as kStartCost of them), so a script that loops or
// restarts itself without waiting is ended (one log line) instead of
// hanging the frame.
class cPlayer {
public:
    static constexpr uint32_t kStackSize = 100;
    static constexpr uint32_t kLocalCount = 100;
    // Far above any real script's work between two waits (a few thousand
    // instructions at most), and still only milliseconds of a frame.
    static constexpr uint32_t kRunBudget = 1000000;
    // What one script start costs of the budget: a load costs far more than
    // an instruction, so a script that keeps restarting itself is stopped
    // within the frame as well.
    static constexpr uint32_t kStartCost = 1000;

    // Results of Step besides a command's own return value.
    static constexpr int32_t kGoOn = 0;
    static constexpr int32_t kEnded = 2;
    static constexpr int32_t kInvalidOpcode = -1;
    static constexpr int32_t kDivideByZero = -2;
    static constexpr int32_t kBadOperand = -3;

    cPlayer();
    virtual ~cPlayer();

    cPlayer(const cPlayer&) = delete;
    cPlayer& operator=(const cPlayer&) = delete;

    // Starts the script of the given image at code address 0 with a cleared
    // stack and locals; a running script is replaced. A null image or one
    // without the "RIFF"/"SCR " magic is refused and changes nothing; an
    // image refused after that (no chunks, no "CODE", a chunk running past
    // the image) leaves the machine idle.
    bool LoadScript(const ScriptImage& image);

    // Runs until a command asks to wait or the script ends. Returns 0 when
    // idle or just ended, else the state (1): continue on the next call.
    virtual int32_t Run();

    // Executes one instruction.
    int32_t Step();

    int32_t GetState() const { return m_state; }

    // Stack primitives. An empty stack reads slot 0 and never fails; a push
    // on a full stack is lost.
    void Push(int32_t value);
    int32_t Pop();   // the count is at least 1 afterwards
    int32_t Top();
    void Drop();     // the count may reach 0
    // Takes a command argument: reads the top (an empty stack reads slot 0)
    // and lowers the count by one, to no less than 0.
    int32_t PopArg();

    // String i of the running script's "STR " chunk without its terminator,
    // which lies inside the chunk at text.data()[text.size()]. The bytes may
    // be written in place. False (with one log line) for a number at or past
    // the string count or a string that does not end inside the chunk.
    bool GetString(uint32_t index, std::span<uint8_t>& text);

    uint32_t StringCount() const { return m_stringCount; }
    uint32_t SwitchTableCount() const { return m_switchCount; }
    uint32_t CodeLength() const { return m_codeLength; }
    uint32_t InstructionPointer() const { return m_ip; }
    uint32_t StackCount() const { return m_stackCount; }
    int32_t StackSlot(uint32_t slot) const { return slot < kStackSize ? m_stack[slot] : 0; }
    int32_t Local(uint32_t index) const { return index < kLocalCount ? m_locals[index] : 0; }

    uint32_t RunBudget() const { return m_runBudget; }
    // A smaller budget lets tools and fuzzing stop runaway scripts sooner.
    void SetRunBudget(uint32_t instructions) { m_runBudget = instructions != 0 ? instructions : 1; }

protected:
    // Executes game command `command`, taking its arguments from the stack
    // and pushing its result there. 0 goes on, 1 waits (Run returns and the
    // script resumes after the call), 2 ends the script.
    virtual int32_t CallCommand(uint32_t command) = 0;

private:
    void Floor();
    void ClearScript();
    bool ValidLocal(int32_t index, const char* what);
    int32_t Fault(int32_t result, const char* what);

    // Operand readers over the code of the running script; Step has checked
    // that the instruction lies inside the code.
    uint32_t GetOpcode(uint32_t address) const { return m_code[address] & 0x7fu; }
    bool IsRelativeOperand(uint32_t address) const { return (m_code[address] & 0x80u) != 0; }
    int32_t ReadImm32(uint32_t address) const;
    int32_t ReadImm16(uint32_t address) const;
    int32_t ReadImm8(uint32_t address) const;

    int32_t SwitchTarget(int32_t table, int32_t selector, bool& jump, bool& ok);

    int32_t m_state = 0;
    ScriptImage m_image;
    const uint8_t* m_code = nullptr;
    uint32_t m_codeSize = 0; // bytes of code in the "CODE" chunk: the machine's bound
    uint32_t m_ip = 0;
    uint32_t m_codeLength = 0; // as stored in the chunk
    uint32_t m_stringCount = 0;
    std::size_t m_stringOffsets = 0; // image offsets of the "STR " list,
    std::size_t m_stringBase = 0;    // of the first string byte
    std::size_t m_stringEnd = 0;     // and of the chunk's end
    uint32_t m_switchCount = 0;
    std::size_t m_switchList = 0; // image offsets of the "JUMP" list
    std::size_t m_switchEnd = 0;  // and of the chunk's end
    int32_t m_stack[kStackSize] = {};
    uint32_t m_stackCount = 0;
    int32_t m_locals[kLocalCount] = {};
    int32_t m_base = 0;
    uint32_t m_runBudget = kRunBudget;
    uint32_t m_spent = 0; // of the budget, in the current Run
};

} // namespace Script
