#pragma once

// A location's background model as the rules reach it: it shows the
// location's state, such as its scenery switches.
class CBgModel {
public:
    virtual ~CBgModel() = default;

    // Shows or hides scenery switch `index` of the current area.
    virtual void SetScenerySwitch(int, bool, int) {}
};

// The field background task as the rules reach it. Until the task itself
// is built this is its seam: no instance exists, so callers skip it. Tests
// register a fake derived from it.
class CTaskBG {
public:
    virtual ~CTaskBG() = default;

    // Null pointer: no field background task.
    static CTaskBG* GetInstance();
    static void SetInstance(CTaskBG* task);

    // The loaded background model, or null while none is loaded.
    virtual CBgModel* GetBgModel() { return nullptr; }
};
