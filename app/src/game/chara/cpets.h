#pragma once

#include <cstdint>

// The 3-D twins of the player's dogs and horse, as far as the event
// scripts reach them. A twin is found while it lives; the character
// registry does not list pets yet, so they keep their own short list.
// Game thread only.
class CPetDog {
public:
    // `key` is the dog's map object index (53..57).
    explicit CPetDog(int32_t key);
    virtual ~CPetDog();

    CPetDog(const CPetDog&) = delete;
    CPetDog& operator=(const CPetDog&) = delete;

    int32_t GetKey() const { return m_key; }
    // Set by the event scripts; the dog's behaviour reads it.
    virtual void SetEventFlag() { m_eventFlag = true; }
    bool GetEventFlag() const { return m_eventFlag; }

    // The living twin with `key`, null when there is none.
    static CPetDog* FindByKey(int32_t key);

private:
    int32_t m_key;
    bool m_eventFlag = false;
};

class CPetHorse {
public:
    CPetHorse();
    virtual ~CPetHorse();

    CPetHorse(const CPetHorse&) = delete;
    CPetHorse& operator=(const CPetHorse&) = delete;

    // Plays motion 3 and enters its state.
    virtual void EnterMotion3State() { m_motion3 = true; }
    bool IsInMotion3State() const { return m_motion3; }

    // The living twin (the last one built), null when there is none.
    static CPetHorse* GetInstance();

private:
    bool m_motion3 = false;
};
