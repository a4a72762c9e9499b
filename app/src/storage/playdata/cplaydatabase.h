#pragma once

#include <cstddef>

#include "sys/csingleton.h"

namespace pel {

// Bytes a pack produced: valid until the next pack.
struct PackResult {
    const char* data = nullptr;
    std::size_t length = 0;
};

// The engine's interface of the play data.
class CPlaydataBase : public CSingleton<CPlaydataBase> {
public:
    ~CPlaydataBase() override = default;

    virtual int DefaultLanguage() = 0;
    virtual int GetLanguage() = 0;
    virtual void SetLanguage(int index) = 0;
    // Null when packing failed.
    virtual const PackResult* PackSystem() = 0;
    // False when the bytes were refused; the model then holds its fallback.
    virtual bool UnpackSystem(const char* data, std::size_t length) = 0;
    virtual const PackResult* PackSlot(int slot) = 0;
    virtual bool UnpackSlot(int slot, const char* data, std::size_t length) = 0;

protected:
    CPlaydataBase() = default;
};

} // namespace pel
