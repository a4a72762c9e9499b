#pragma once

namespace pel {

// Base of the long-lived managers: one global instance pointer per class,
// set by the constructor and cleared by the destructor.
template <class T>
class CSingleton {
public:
    static T* GetInstance() { return static_cast<T*>(s_instance); }

protected:
    // The pointer is kept as the base: the derived object is not complete
    // while this constructor and the destructor run.
    CSingleton() { s_instance = this; }
    virtual ~CSingleton()
    {
        if (s_instance == this) {
            s_instance = nullptr;
        }
    }

    // Puts another instance (or none) in the pointer, as tests do with a
    // stand-in.
    static void ReplaceInstance(T* instance) { s_instance = instance; }

    CSingleton(const CSingleton&) = delete;
    CSingleton& operator=(const CSingleton&) = delete;

private:
    static inline CSingleton* s_instance = nullptr;
};

} // namespace pel
