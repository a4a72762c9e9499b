#pragma once

#include <cstddef>

namespace pel {

// A singleton whose instance a derived class provides: one global instance
// pointer, set by the constructor and cleared by the destructor.
template <class T>
class CDerivableSingleton {
public:
    static T* GetInstance() { return s_instance; }

protected:
    explicit CDerivableSingleton(T* self) : m_self(self) { s_instance = self; }
    virtual ~CDerivableSingleton()
    {
        // Compared with the pointer kept at construction: the derived part
        // is already gone here.
        if (s_instance == m_self) s_instance = nullptr;
    }

    CDerivableSingleton(const CDerivableSingleton&) = delete;
    CDerivableSingleton& operator=(const CDerivableSingleton&) = delete;

private:
    T* m_self;
    static inline T* s_instance = nullptr;
};

// Bytes a pack produced: valid until the next pack.
struct PackResult {
    const char* data = nullptr;
    std::size_t length = 0;
};

// The engine's interface of the play data.
class CPlaydataBase : public CDerivableSingleton<CPlaydataBase> {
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
    CPlaydataBase() : CDerivableSingleton<CPlaydataBase>(this) {}
};

} // namespace pel
