/*
 * Stresses the name cache behind FindTexture from several threads at once. Workers create and
 * delete textures under names of their own while the main thread looks up random names and
 * compares each result with the worker's slot, holding that worker's lock. A lookup of a name with
 * no live texture must give the fallback. After the join, one sweep checks the surviving names and
 * a second one checks that nothing stays behind once the workers' textures are gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "render/devicefixture.h"
#include "render/texture/ctexture.h"

namespace {

using namespace pel;
using rendertest::DeviceTest;

// One creating thread's textures; its lock covers one create or delete and
// the main thread's check of one of its names, so a lookup result can be
// compared with what is alive.
struct Worker {
    std::mutex lock;
    std::vector<std::unique_ptr<CTexture>> live; // index = name number
};

std::string NameOf(int worker, int n) { return "w" + std::to_string(worker) + "_" + std::to_string(n); }

TEST_F(DeviceTest, ThreadsCreatingAndDeletingKeepTheCacheConsistent)
{
    constexpr int kThreads = 8;
    constexpr int kNames = 16;
    constexpr int kSteps = 300;
    CTexture fallback;
    SetTextureFallback(&fallback);
    // Every worker also makes and drops duplicates of this name.
    std::unique_ptr<CTexture> shared(new CTexture());
    ASSERT_EQ(shared->CreatePlain(4, 4, 28, "shared.png"), gfx::kOk);

    // Sized once: a Worker holds a mutex and can't be moved, and the threads refer to the
    // elements.
    std::vector<Worker> workers(kThreads);
    for (Worker& w : workers) w.live.resize(kNames);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            // A fixed seed per thread repeats its choice of names; the interleaving still varies.
            std::mt19937 rng(static_cast<uint32_t>(i + 1));
            Worker& w = workers[i];
            for (int step = 0; step < kSteps; ++step) {
                const int n = static_cast<int>(rng() % kNames);
                std::unique_ptr<CTexture> old;
                {
                    std::lock_guard<std::mutex> guard(w.lock);
                    // Each step toggles one name: a live texture is deleted, an empty slot is
                    // filled.
                    if (w.live[n]) {
                        old = std::move(w.live[n]);
                        old.reset(); // deleted while its name is checked under this lock
                    } else {
                        auto t = std::make_unique<CTexture>();
                        t->CreatePlain(4, 4, 28, (NameOf(i, n) + ".png").c_str());
                        w.live[n] = std::move(t);
                    }
                }
                CTexture dup;
                dup.CreatePlain(2, 2, 28, "shared.png");
                // Gives the duplicate a name of its own that has to vanish when dup is destroyed
                // at the end of the step.
                if (step % 7 == 0) RegisterTextureName(&dup, NameOf(i, kNames + step));
            }
        });
    }
    std::mt19937 rng(99);
    int checks = 0;
    while (checks < 5000) {
        const int i = static_cast<int>(rng() % kThreads);
        const int n = static_cast<int>(rng() % kNames);
        {
            Worker& w = workers[i];
            std::lock_guard<std::mutex> guard(w.lock);
            CTexture* found = FindTexture(NameOf(i, n));
            CTexture* expected = w.live[n] ? w.live[n].get() : &fallback;
            ASSERT_EQ(found, expected) << NameOf(i, n);
            if (w.live[n]) {
                ASSERT_EQ(found->GetName(), NameOf(i, n));
            }
        }
        // Needs no worker lock, since shared lives through the whole loop. A duplicate must
        // neither take over its name nor remove it on destruction.
        ASSERT_EQ(FindTexture("shared"), shared.get());
        ++checks;
    }
    // After the join the slots can be read without their locks.
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < kThreads; ++i) {
        for (int n = 0; n < kNames; ++n) {
            EXPECT_EQ(FindTexture(NameOf(i, n)), workers[i].live[n] ? workers[i].live[n].get() : &fallback);
        }
    }
    workers.clear();
    for (int i = 0; i < kThreads; ++i) {
        // The range takes in the extra names as well, the highest being 16 + 294 = 310.
        for (int n = 0; n < kNames + kSteps; ++n) EXPECT_EQ(FindTexture(NameOf(i, n)), &fallback);
    }
    EXPECT_EQ(FindTexture("shared"), shared.get());
    shared.reset();
    // fallback is a local, so the global pointer to it is dropped before it goes out of scope.
    SetTextureFallback(nullptr);
}

} // namespace
