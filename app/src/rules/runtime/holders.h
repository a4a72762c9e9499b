#pragma once

#include <utility>

#include "rules/runtime/ctasklist.h"
#include "rules/runtime/messagewindow.h"

// The single owner of one object that scene bodies keep: it frees what it
// holds when it goes and nothing when it is empty; moving hands the object
// over, leaving the source empty.
template <class T, void (*Free)(T*)>
class SoleOwner {
public:
    SoleOwner() = default;
    explicit SoleOwner(T* object) : m_object(object) {}
    ~SoleOwner() { Release(); }

    SoleOwner(SoleOwner&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    SoleOwner& operator=(SoleOwner&& other) noexcept
    {
        if (this != &other) {
            Release();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    SoleOwner(const SoleOwner&) = delete;
    SoleOwner& operator=(const SoleOwner&) = delete;

    T* Get() const { return m_object; }

private:
    // Leaves the pointer as it is, so only the destructor and a
    // reassignment call it.
    void Release()
    {
        if (m_object != nullptr) {
            Free(m_object);
        }
    }

    T* m_object = nullptr;
};

// Destroys the window, then frees its handle.
void FreeMessageWindow(MessageWindow* window);
// Deletes the task through its virtual destructor, which takes it out of
// its list.
void FreeTask(cTask* task);

using OwnedMessageWindow = SoleOwner<MessageWindow, &FreeMessageWindow>;
using OwnedTask = SoleOwner<cTask, &FreeTask>;
