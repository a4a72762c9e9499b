#pragma once

namespace pel {

// Base of the long-lived managers: one global instance pointer per class,
// set by the constructor and cleared by the destructor.
template <class T>
class CSingleton {
public:
    static T* GetInstance() { return s_instance; }

protected:
    CSingleton() { s_instance = static_cast<T*>(this); }
    virtual ~CSingleton()
    {
        if (s_instance == static_cast<T*>(this)) {
            s_instance = nullptr;
        }
    }

    CSingleton(const CSingleton&) = delete;
    CSingleton& operator=(const CSingleton&) = delete;

private:
    static inline T* s_instance = nullptr;
};

} // namespace pel
