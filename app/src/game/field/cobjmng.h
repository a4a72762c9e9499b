#pragma once

class CObj;

// The field object manager as the rules reach it. Until the manager itself
// is built this is its seam: no instance exists, so callers skip it. Tests
// register a fake derived from it.
class CObjMng {
public:
    virtual ~CObjMng() = default;

    // Null pointer: no field object manager.
    static CObjMng* GetInstance();
    static void SetInstance(CObjMng* mng);
    // Makes the manager when there is none. It lives until the process
    // ends.
    static void Create();

    // Gives every stashed item of `key` a grid place, five to a row, from
    // (column, row).
    virtual void ArrangeStashedItems(int, int, int) {}
    // Draw switches 0..8.
    virtual void SetFlag(int, bool) {}
    virtual bool TestFlag(int) const { return true; }
    // Shows or hides the honey of honey tree 0..4 (others use tree 0).
    virtual void SetHoneyVisible(int, bool) {}
    // Whether an object of the item is kept stashed for another map.
    virtual bool FindByKey(int) const { return false; }
    // The live item object of the item on the current field, or null.
    virtual CObj* FindLiveItem(int) const { return nullptr; }
    // Shows or hides the node of that name in every field-object model
    // (the middle name is not used).
    virtual void SetModelNodeVisible(bool, const char*, const char*) {}
    // Field object `index` of the manager's list keeps x and z and takes
    // `height` as its y.
    virtual void SetObjectHeight(int, float) {}
};
