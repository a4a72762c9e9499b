#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pel {

class CScript;

// A command handler: runs the current instruction of the script and returns
// a result code (see ScriptResult).
using ScriptHandler = int (*)(CScript& script);

enum ScriptResult : int {
    kScriptNext = 0,      // past the instruction, on in this frame
    kScriptYield = 1,     // past the instruction, then stop for this frame
    kScriptRetry = 2,     // stay on the instruction until next frame
    kScriptJumped = 3,    // the handler moved the thread; on in this frame
    kScriptEndThread = 4, // the thread ends
    kScriptEnd = 5,       // the whole script ends
};

// One running engine script over a bytecode image:
//   0 "PELLORO", 7 one byte, 8 u16 thread count (1-32), 10 u16 local
//   integers, 12 u16 local flag bits, 14 u16 line-table offset (0: none),
//   16 u16 entry point per thread, then the code (its start is the code
//   base). Instruction: opcode, total length, u16 variable mask, operands.
// Everything read from the image is checked against it: a bad instruction
// ends the script with one log line.
class CScriptBase {
public:
    static constexpr int kMaxThreads = 32;
    static constexpr int kMaxCallDepth = 16;
    // Instructions one script may run in one frame before it is taken for
    // a loop that never yields and ended. Real scripts run a handful.
    static constexpr int kInstructionBudget = 100000;

    struct Thread {
        int32_t wait = 0;
        uint16_t flags = 0; // bit 0: active
        uint16_t position = 0;
    };
    struct CallStack {
        int32_t depth = 0;
        std::array<uint16_t, kMaxCallDepth> returns{};
        // 0 idle, 1 waiting for a child script, 2 child ended; made on the
        // first child wait. Shared with the child so that it can signal only
        // while this script lives.
        std::shared_ptr<uint8_t> childState;
    };

    CScriptBase() = default;
    virtual ~CScriptBase();
    CScriptBase(const CScriptBase&) = delete;
    CScriptBase& operator=(const CScriptBase&) = delete;

    virtual int Dispatch(int /*opcode*/) { return 0; }

    // Binds an image the caller keeps alive; false (no image) when its
    // header does not hold.
    bool BindImage(const uint8_t* image, std::size_t size);
    // Binds an image the script owns from now on.
    bool BindOwnedImage(std::vector<uint8_t> image);
    // Looks the name up among the named images: there are none, so this
    // binds nothing.
    void Load(std::string_view name);

    // Runs every active thread for this frame; -1 when the script ended.
    int Run();
    bool GetCurrentLine(int& line) const;

    const std::string& GetName() const { return m_name; }
    void SetName(std::string_view name) { m_name = name; }
    bool HasImage() const { return m_image != nullptr; }

    // Operand readers for handlers; each advances to the next operand.
    // Reading past the instruction marks it bad and gives 0.
    uint16_t ReadU16();
    int32_t ReadInt();
    float ReadFloat();
    std::string_view ReadString();
    int32_t& GetVarRef();
    // Flag access by flag id; a bad id marks the instruction bad.
    bool GetFlag(int id);
    void SetFlag(int id, bool value);

    // Call stack of the current thread.
    void PushReturn();
    void PopReturn();
    // Moves the current thread to offset `target` of the code (result 3).
    int JumpTo(uint16_t target);

    Thread& CurrentThread() { return m_threads[m_threadIndex]; }
    CallStack& CurrentCallStack() { return m_stacks[m_threadIndex]; }
    int32_t& Local(int index) { return m_locals[static_cast<std::size_t>(index)]; }
    std::size_t LocalCount() const { return m_locals.size(); }
    uint8_t CurrentOpcode() const { return m_opcode; }
    uint8_t CurrentLength() const { return m_length; }
    int ThreadCount() const { return static_cast<int>(m_threads.size()); }

    // Set by the parent that waits for this script; written 2 on deletion.
    void SetCompletionSignal(std::weak_ptr<uint8_t> signal) { m_completion = std::move(signal); }

    // Marks the current instruction bad; the script ends after it.
    void Fault(const char* what);
    bool HasFault() const { return m_fault; }

private:
    bool Bind(const uint8_t* image, std::size_t size);
    bool ReadBytes(std::size_t count, const uint8_t** out);
    bool ResolveVar(int id, int32_t** out);
    uint16_t CodeSize() const;

    const uint8_t* m_image = nullptr;
    std::size_t m_imageSize = 0;
    std::vector<uint8_t> m_ownedImage;
    std::size_t m_codeBase = 0;
    std::vector<Thread> m_threads;
    std::vector<int32_t> m_locals;
    std::vector<uint32_t> m_flagWords;
    std::size_t m_flagCount = 0;
    std::array<CallStack, kMaxThreads> m_stacks;
    std::weak_ptr<uint8_t> m_completion;
    std::string m_name;
    // The instruction being run.
    std::size_t m_instr = 0; // offset in the image
    std::size_t m_readPos = 0;
    uint8_t m_opcode = 0;
    uint8_t m_length = 0;
    uint16_t m_mask = 0;
    uint8_t m_operandIndex = 0;
    uint8_t m_threadIndex = 0;
    bool m_fault = false;
    int32_t m_dummyVar = 0;
};

// A script whose opcodes run through the five command banks: 0 for 0-63,
// 1 for 64-95, 2 for 96-127, 3 for 128-191, 4 for 192-255.
class CScript : public CScriptBase {
public:
    CScript();
    int Dispatch(int opcode) override;

    // Bank 1-4 installs `table` for that bank; any other number bank 0.
    // A table holds one handler per opcode of its bank (32 or 64); null
    // entries and a null table have no handler.
    static void SetCommandBank(const ScriptHandler* table, int bank);
};

// The engine's handler tables for banks 0 (64 entries) and 1 (32 entries).
const ScriptHandler* GetEngineCommandBank0();
const ScriptHandler* GetEngineCommandBank1();

} // namespace pel
