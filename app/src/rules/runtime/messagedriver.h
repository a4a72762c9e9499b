#pragma once

#include <cstdint>
#include <string>

#include "rules/runtime/namebuffer.h"

// The answer of a replacer: handled when it knows the code, even when its
// text is empty.
struct ReplaceResult {
    bool handled = false;
    NameBuffer32 text;
};

// Walks a zero-terminated multibyte text at a set pace, hands each character
// to an output and obeys the control bytes: 0 ends the text, 5 waits for
// the reader, 10 line feed, 12 page clear, 13 carriage return; every other
// byte below 32 vanishes. A code the output cannot print goes to the
// replacer, whose text is printed in its place.
class MessageDriver {
public:
    enum Status : int32_t {
        kIdle = 0, // no text, or finished
        kRunning = 1,
        kWaiting = 2,
    };
    enum ControlCode : uint8_t {
        kCodeEnd = 0,
        kCodeWait = 5,
        kCodeLineFeed = 10,
        kCodeClearPage = 12,
        kCodeCarriageReturn = 13,
    };

    // The reader. The base serves where nobody reads keys: no fast-forward,
    // no waiting.
    class Input {
    public:
        virtual ~Input() = default;
        // The rest is printed without waiting for the pace.
        virtual bool IsFastForward() { return false; }
        // Asked at a wait code: true stops and waits.
        virtual bool ShouldWait() { return false; }
        // Asked each step while waiting: true ends the wait.
        virtual bool ShouldResume() { return true; }
    };

    class Output {
    public:
        virtual ~Output() = default;
        // False when the output cannot print the code.
        virtual bool PutChar(int32_t code) = 0;
        virtual void CarriageReturn() {}
        virtual void LineFeed() {}
        virtual void ClearPage() {}
        // While true nothing is printed.
        virtual bool IsBusy() { return false; }
    };

    class Replacer {
    public:
        virtual ~Replacer() = default;
        virtual ReplaceResult Replace(int32_t code);
    };

    MessageDriver() = default;

    // Text and replacer are borrowed and must outlive the printing.
    void Start(const char* text, Replacer* replacer);
    // Characters per step in 1/256: 256 one a step, 0 all at once.
    void SetSpeed(uint16_t speed) { m_speed = speed; }
    // Prints what is due this step; returns the status after it.
    int32_t Step(Output& output, Input& input);

    int32_t GetStatus() const { return m_status; }
    uint16_t GetSpeed() const { return m_speed; }
    uint16_t GetAccumulator() const { return m_accumulator; }
    // The next byte of the main text; null when there is none.
    const char* GetText() const { return m_text; }
    bool IsReadingReplacement() const { return m_replacementPosition != nullptr; }

private:
    int32_t m_status = kIdle;
    uint16_t m_speed = 256;
    uint16_t m_accumulator = 0;
    // While a replacement is read this holds the main text's position just
    // after the replaced code.
    const char* m_text = nullptr;
    Replacer* m_replacer = nullptr;
    const char* m_replacementPosition = nullptr;
    NameBuffer32 m_replacement;
    // The multibyte form of m_replacement that the position walks.
    std::string m_replacementBytes;
};
