#pragma once

// The shooting-star manager of the night sky, reached through its global
// pointer, which is null while there is none. The stars themselves come
// with the field environment; until then the manager only lives.
class CObjStarMng {
public:
    CObjStarMng() = default;
    virtual ~CObjStarMng() = default;

    CObjStarMng(const CObjStarMng&) = delete;
    CObjStarMng& operator=(const CObjStarMng&) = delete;

    static CObjStarMng* GetInstance();
    // Makes the manager when there is none.
    static void Create();
    // Installs a manager made elsewhere (tests); the pointer takes it over.
    static void SetInstance(CObjStarMng* mng);

    virtual void Update(float /*dt*/) {}
};

// Deletes the manager if it exists; the pointer is null afterwards.
void DeleteStarManager();
