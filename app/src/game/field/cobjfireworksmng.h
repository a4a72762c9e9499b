#pragma once

// The fireworks manager, reached through its global pointer, which is
// null while there is none. The rockets themselves come with the field
// environment; until then it keeps whether it launches and never has a
// rocket in the air.
class CObjFireWorksMng {
public:
    enum Code : int { kCreate = 0, kStopLaunching = 1, kStartLaunching = 2, kDestroy = 10 };

    CObjFireWorksMng() = default;
    virtual ~CObjFireWorksMng() = default;

    CObjFireWorksMng(const CObjFireWorksMng&) = delete;
    CObjFireWorksMng& operator=(const CObjFireWorksMng&) = delete;

    static CObjFireWorksMng* GetInstance();
    // Installs a manager made elsewhere (tests); the pointer takes it over.
    static void SetInstance(CObjFireWorksMng* mng);

    // 0 makes the manager when there is none, 1 stops and 2 starts the
    // launching, 10 deletes the manager; other codes do nothing.
    static void Command(int code);

    virtual void SetLaunching(bool on) { m_launching = on; }
    bool IsLaunching() const { return m_launching; }
    // Whether a rocket is still in the air.
    virtual bool IsRocketRunning() const { return false; }
    virtual void Update(float /*dt*/) {}

private:
    bool m_launching = false;
};
