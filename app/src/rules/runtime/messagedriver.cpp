// Steps a message text through the window, asking the replacers for the codes it meets.
#include "rules/runtime/messagedriver.h"

#include "sys/string/strconv.h"

// Prints a text a few characters per step. Start sets the text and clears what is left of the last
// one; each Step works out how many characters are due, then reads bytes until that budget is
// spent, the output is busy, a wait begins or the text ends. Reading moves between two sources,
// the main text and a replacer's answer, and the position in each is kept between steps.
ReplaceResult MessageDriver::Replacer::Replace(int32_t)
{
    return {};
}

void MessageDriver::Start(const char* text, Replacer* replacer)
{
    m_text = text;
    m_replacer = replacer;
    m_replacementPosition = nullptr;
    m_replacement = NameBuffer32{};
    m_replacementBytes.clear();
    m_accumulator = 0;
    m_status = text != nullptr ? kRunning : kIdle;
}

int32_t MessageDriver::Step(Output& output, Input& input)
{
    const uint32_t before = m_accumulator;
    const uint32_t after = before + m_speed;
    // Speed 384 gives budgets of 1 and 2 in turn: 0 to 384 passes one whole unit, 384 to 768
    // passes two, and the zero fraction then restarts the count.
    m_accumulator = (after & 0xFF) != 0 ? static_cast<uint16_t>(after) : 0;
    int32_t budget = static_cast<int32_t>((after >> 8) - (before >> 8));

    bool fastForward = false;
    if (m_status == kWaiting) {
        if (input.ShouldResume()) {
            m_status = kRunning;
        } else {
            // With no budget and no fast-forward the loop stops before its first byte, so the
            // position is kept.
            budget = 0;
        }
    } else {
        fastForward = input.IsFastForward() || m_speed == 0;
    }

    bool inReplacement = m_replacementPosition != nullptr;
    const char* p = inReplacement ? m_replacementPosition : m_text;
    // Codes the output refused wait here for the byte that completes them.
    uint32_t pending = 0;
    const auto spend = [&budget] {
        if (budget > 0) {
            --budget;
        }
    };

    while (p != nullptr) {
        if ((!fastForward && budget == 0) || output.IsBusy()) {
            break;
        }
        const uint8_t b = static_cast<uint8_t>(*p++);
        if (b == kCodeEnd) {
            if (inReplacement) {
                inReplacement = false;
                m_replacementPosition = nullptr;
                // Goes on just after the replaced code, where m_text was left.
                p = m_text;
                continue;
            }
            p = nullptr;
            break;
        }
        if (b == kCodeWait) {
            if (input.ShouldWait()) {
                // The position is already past the wait code, so resuming does not meet it again.
                m_status = kWaiting;
                break;
            }
            continue;
        }
        if (b == kCodeLineFeed) {
            output.LineFeed();
            spend();
            continue;
        }
        if (b == kCodeClearPage) {
            output.ClearPage();
            spend();
            continue;
        }
        if (b == kCodeCarriageReturn) {
            output.CarriageReturn();
            spend();
            continue;
        }
        if (b < 32) {
            continue;
        }
        pending |= b;
        if (output.PutChar(static_cast<int32_t>(pending))) {
            pending = 0;
            spend();
            continue;
        }
        // Codes inside a replacement are not replaced again, so an answer containing its own code
        // cannot loop.
        if (m_replacer != nullptr && !inReplacement) {
            ReplaceResult answer = m_replacer->Replace(static_cast<int32_t>(pending));
            if (answer.handled) {
                pending = 0;
                m_text = p;
                m_replacement = answer.text;
                m_replacementBytes = pel::WideToCp932(m_replacement.Get());
                inReplacement = true;
                p = m_replacementBytes.c_str();
                continue;
            }
        }
        // Bytes 0x82 0xA0 are offered as 0x82, then, if that is refused, as 0x82A0. The refused
        // byte costs no budget, and the replacer is asked about it on its own too.
        pending <<= 8;
    }

    if (inReplacement) {
        m_replacementPosition = p;
    } else {
        m_text = p;
        // The end byte needs budget to be read: at speed 256 a one-character text still returns
        // kRunning from the step that prints it and kIdle from the next.
        if (p == nullptr) {
            m_status = kIdle;
        }
    }
    return m_status;
}
