#pragma once

#include <cstdint>
#include <memory>

#include "rules/runtime/ctasklist.h"
#include "rules/runtime/registerblock.h"

// A framed panel on one background layer: it grows from its centre while it
// opens, shrinks while it closes, and is drawn with a nine-tile frame. The
// window only writes the emulated registers and video memory.
class CommonWindow {
public:
    enum State : int32_t {
        kClosed = 0,
        kOpening = 1,
        kClosing = 2,
        kOpen = 3,
    };
    enum Mode : int32_t {
        kPlain = 0,
        kBlinkingFrame = 1,
        kTranslucent = 2,
    };
    static constexpr uint8_t kLastStep = 9;

    struct Implement {
        // Copies the frame tiles into the window's tiles; in blinking mode a
        // checkerboard of them that alternates every run, and stays queued.
        class PatternBlinkTask : public cTask {
        public:
            uint32_t destination = 0; // emulated address
            uint8_t count = 9;        // tiles
            uint8_t blinking = 0;
            uint8_t phase = 0;

            bool Run() override;
        };

        // Fills the window's tile map, draws its frame and loads its
        // palette, once.
        class OpenTriggerUpdateTask : public cTask {
        public:
            int32_t column = 0; // tiles
            int32_t row = 0;
            int32_t width = 0;
            int32_t height = 0;
            int32_t screenBlock = 0;
            int32_t firstTile = 0;
            int32_t paletteBank = 0;

            bool Run() override;
        };

        int16_t x = 0;
        int16_t y = 0;
        uint16_t width = 0;
        uint16_t height = 0;
        int32_t backgroundLayer = 0;
        int32_t screenBlock = 0;
        int32_t characterBlock = 0;
        // The window's tiles follow the first ten rows of its tile map.
        int32_t firstTile = 0;
        int32_t paletteBank = 0;
        int32_t mode = kPlain;
        int32_t state = kClosed;
        uint8_t step = 0;
        cTaskList pending;
        PatternBlinkTask blinker;
        OpenTriggerUpdateTask opener;
    };

    CommonWindow(int32_t x, int32_t y, int32_t width, int32_t height, int32_t backgroundLayer, int32_t screenBlock,
                 int32_t paletteBank, int32_t mode);
    virtual ~CommonWindow();

    CommonWindow(const CommonWindow&) = delete;
    CommonWindow& operator=(const CommonWindow&) = delete;

    virtual void Open();
    // Open at once, at the last step.
    virtual void OpenNow();
    virtual void Close();
    virtual void CloseNow();
    virtual int32_t GetX() const;
    virtual int32_t GetY() const;
    virtual void SetPosition(int32_t x, int32_t y);
    virtual void Move(int32_t dx, int32_t dy);

    int32_t GetState() const;
    // One frame: advances the opening or closing, hands the pending tasks to
    // `tasks` and writes the registers. Returns the state. A null register
    // block writes the emulated registers; null lists are skipped.
    int32_t Update(RegisterBlock* registers, cTaskList* tasks, cTaskList* vsync);

    const Implement& GetImplement() const { return *m_body; }

protected:
    Implement& GetBody() { return *m_body; }

private:
    // Queues the blinker (unless it blinks on the V-sync list) and the
    // opening task.
    void QueueOpening();

    std::unique_ptr<Implement> m_body;
};
