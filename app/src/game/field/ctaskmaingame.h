#pragma once

#include <cstdint>

namespace FARMMAIN {
struct FarmMainData;
}

// The single in-field game task as the rest of the program reaches it.
// Until the task itself is built this is its seam: nothing registers an
// instance, so every caller takes its "no in-field game" path. Tests
// register a fake derived from it.
class CTaskMainGame {
public:
    virtual ~CTaskMainGame() = default;

    // Null pointer: no in-field game.
    static CTaskMainGame* GetInstance();
    static void SetInstance(CTaskMainGame* task);

    // After a window resize.
    virtual void OnResize() {}
    // Appends a tutorial id to the task's queue.
    virtual void QueueTutorial(int) {}

    // The event flag byte the event scripts read.
    virtual uint8_t GetEventFlag() const { return 0; }
    // Map cell and facing code of the stored arrival position.
    virtual int32_t GetArrivalCellX() const { return 0; }
    virtual int32_t GetArrivalCellY() const { return 0; }
    virtual int32_t GetArrivalFacing() const { return 0; }
    // Reloads the current area after a map change.
    virtual void LoadArea() {}
};
