/*
 * Follows scenes and their generators from birth to deletion and checks who owns what, by
 * comparing event logs. A scene's Run hands back a generator, and that generator's Generate hands
 * back the next scene, until one of the two gives null. RunScenes drives that chain to its end,
 * while SceneStepper keeps one scene and steps it frame by frame. The scenes and generators built
 * here log their runs and deletions through Note into the current test's log, so the order of
 * events shows which object was still alive at each point.
 */
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "rules/runtime/scene/scene.h"

namespace {

// What the scenes and generators of one test did, in order.
struct Log {
    std::vector<std::string> events;
    int Count(const std::string& e) const
    {
        int n = 0;
        for (const auto& x : events) {
            n += x == e;
        }
        return n;
    }
};

// Null except between SetUp and TearDown. Note dereferences it unchecked, so the logging classes
// below can be created, run and destroyed only inside a SceneTest.
Log* g_log = nullptr;
void Note(const std::string& e) { g_log->events.push_back(e); }

class NamedGenerator;

// A scene that hands on whatever generator it was given, from Run and
// (when asked) from each Step.
class TestScene : public Scene {
public:
    TestScene(std::string name, std::unique_ptr<SceneGenerator> next, bool stepHandsOn = false)
        : m_name(std::move(name)), m_next(std::move(next)), m_stepHandsOn(stepHandsOn)
    {
    }
    // The body runs before the members are destroyed, so a scene that still holds its generator
    // logs "~a" before that generator's "~gen b".
    ~TestScene() override { Note("~" + m_name); }

    std::unique_ptr<SceneGenerator> Run() override
    {
        Note("run " + m_name);
        // Leaves m_next null: the generator outlives this scene, and a second Run would hand on
        // nothing.
        return std::move(m_next);
    }
    // Defined after NamedGenerator, because the body needs that class to be complete.
    std::unique_ptr<SceneGenerator> Step() override;

private:
    std::string m_name;
    std::unique_ptr<SceneGenerator> m_next;
    bool m_stepHandsOn;
};

// Builds the scene it was handed (or nothing).
class NamedGenerator : public SceneGenerator {
public:
    NamedGenerator(std::string name, std::unique_ptr<Scene> scene) : m_name(std::move(name)), m_scene(std::move(scene)) {}
    ~NamedGenerator() override { Note("~gen " + m_name); }

    std::unique_ptr<Scene> Generate() override
    {
        Note("generate " + m_name);
        // Once generated, the scene no longer dies with the generator. A generator dropped without
        // this call deletes its scene right after logging its own "~gen".
        return std::move(m_scene);
    }

private:
    std::string m_name;
    std::unique_ptr<Scene> m_scene;
};

std::unique_ptr<SceneGenerator> TestScene::Step()
{
    Note("step " + m_name);
    if (!m_stepHandsOn) {
        return nullptr;
    }
    // Each step builds a new generator around a scene called "never". A "generate sub" in the log
    // would mean that the stepper ran a generator it should only delete.
    return std::make_unique<NamedGenerator>("sub", std::make_unique<TestScene>("never", nullptr));
}

// A sub-scene: it holds the generator of the scene to go back to and hands
// it back from Run.
class SubScene : public Scene {
public:
    class CustomGenerator : public SceneGenerator {
    public:
        explicit CustomGenerator(std::unique_ptr<SceneGenerator> back) : m_back(std::move(back)) {}
        // Logs nothing, so building a SubScene leaves no event between "~field" and "run sub". The
        // return generator moves into the new scene, and this generator is left empty.
        std::unique_ptr<Scene> Generate() override { return std::make_unique<SubScene>(std::move(m_back)); }

    private:
        std::unique_ptr<SceneGenerator> m_back;
    };

    explicit SubScene(std::unique_ptr<SceneGenerator> back) : m_back(std::move(back)) {}
    ~SubScene() override { Note("~sub"); }
    std::unique_ptr<SceneGenerator> Run() override
    {
        Note("run sub");
        return std::move(m_back);
    }

private:
    std::unique_ptr<SceneGenerator> m_back;
};

// The owned argument of a single-argument generator.
struct Payload {
    int value = 7;
    ~Payload() { Note("~payload"); }
};

class PayloadScene : public Scene {
public:
    explicit PayloadScene(std::unique_ptr<Payload> p) : m_payload(std::move(p)) { Note("payload scene"); }
    ~PayloadScene() override { Note("~payload scene"); }
    std::unique_ptr<SceneGenerator> Run() override
    {
        // A lost argument shows up as "run payload -1" in the log instead of a null dereference.
        Note("run payload " + std::to_string(m_payload ? m_payload->value : -1));
        return nullptr;
    }

private:
    std::unique_ptr<Payload> m_payload;
};

class PlainScene : public Scene {
public:
    PlainScene() { Note("plain"); }
    ~PlainScene() override { Note("~plain"); }
    std::unique_ptr<SceneGenerator> Run() override
    {
        Note("run plain");
        return nullptr;
    }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { g_log = &m_log; }
    // Runs after the test body's locals are gone, so their destructors could still log, and before
    // the fixture's m_log is destroyed.
    void TearDown() override { g_log = nullptr; }
    const std::vector<std::string>& Events() const { return m_log.events; }
    Log m_log;
};

std::unique_ptr<SceneGenerator> Gen(const std::string& name, std::unique_ptr<Scene> scene)
{
    return std::make_unique<NamedGenerator>(name, std::move(scene));
}

} // namespace

TEST_F(SceneTest, ChainRunsInOrderAndDeletesEachStep)
{
    // a -> b -> c, then c hands on nothing.
    auto c = std::make_unique<TestScene>("c", nullptr);
    // The chain is built back to front, since each scene must already exist when the generator
    // that owns it is made.
    auto b = std::make_unique<TestScene>("b", Gen("c", std::move(c)));
    std::unique_ptr<Scene> holder = std::make_unique<TestScene>("a", Gen("b", std::move(b)));
    RunScenes(holder);
    EXPECT_EQ(holder, nullptr);
    // A scene is deleted before the generator it returned is asked for the next one, and that
    // generator is deleted before the new scene runs.
    const std::vector<std::string> expected = {
        "run a", "~a", "generate b", "~gen b", "run b", "~b", "generate c", "~gen c", "run c", "~c",
    };
    EXPECT_EQ(Events(), expected);
}

TEST_F(SceneTest, ChainEndings)
{
    struct Case {
        const char* what;
        bool emptyHolder;
        bool generatorBuildsNothing;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"empty holder", true, false, {}},
        {"first scene hands on nothing", false, false, {"run a", "~a"}},
        {"generator builds nothing", false, true, {"run a", "~a", "generate x", "~gen x"}},
    };
    for (const Case& c : cases) {
        // The cases share one fixture and so one log; without this, the events of the first case
        // would count against the next.
        m_log.events.clear();
        std::unique_ptr<Scene> holder;
        if (!c.emptyHolder) {
            // Gen("x", nullptr) is a real generator whose Generate gives null. The chain must
            // still delete it, which is why "~gen x" is expected.
            holder = std::make_unique<TestScene>("a", c.generatorBuildsNothing ? Gen("x", nullptr) : nullptr);
        }
        RunScenes(holder);
        EXPECT_EQ(holder, nullptr) << c.what;
        EXPECT_EQ(Events(), c.expected) << c.what;
    }
}

TEST_F(SceneTest, SingleArgGeneratorOwnsItsArgumentUntilGenerated)
{
    {
        Scene::SingleArgGenerator<PayloadScene, Payload> unrun(std::make_unique<Payload>());
        // The block ends without a Generate call, so the generator itself has to delete the
        // payload.
        EXPECT_TRUE(unrun.HoldsArg());
    }
    EXPECT_EQ(m_log.Count("~payload"), 1);

    m_log.events.clear();
    auto gen = std::make_unique<Scene::SingleArgGenerator<PayloadScene, Payload>>(std::make_unique<Payload>());
    std::unique_ptr<Scene> scene = gen->Generate();
    EXPECT_FALSE(gen->HoldsArg());
    // The generator goes first while the scene lives on; a payload still owned by the generator
    // would be logged as deleted here.
    gen.reset();
    EXPECT_EQ(m_log.Count("~payload"), 0) << "the argument now belongs to the scene";
    RunScenes(scene);
    // The payload is a member of the scene, so it dies after the scene's destructor body has
    // logged.
    const std::vector<std::string> expected = {"payload scene", "run payload 7", "~payload scene", "~payload"};
    EXPECT_EQ(Events(), expected);
}

TEST_F(SceneTest, DefaultGeneratorBuildsADefaultScene)
{
    std::unique_ptr<Scene> holder =
        std::make_unique<TestScene>("a", std::make_unique<Scene::DefaultGenerator<PlainScene>>());
    RunScenes(holder);
    const std::vector<std::string> expected = {"run a", "~a", "plain", "run plain", "~plain"};
    EXPECT_EQ(Events(), expected);
}

TEST_F(SceneTest, SubSceneGeneratorDestroysItsReturnGeneratorUnrun)
{
    {
        SubScene::CustomGenerator unrun(Gen("back", std::make_unique<TestScene>("back", nullptr)));
    }
    // Nothing was generated, so deletion runs down the ownership: the outer generator, the return
    // generator inside it, then the scene that one holds.
    const std::vector<std::string> expected = {"~gen back", "~back"};
    EXPECT_EQ(Events(), expected);
}

TEST_F(SceneTest, SubSceneHandsBackItsReturnGenerator)
{
    auto sub = std::make_unique<SubScene::CustomGenerator>(Gen("back", std::make_unique<TestScene>("back", nullptr)));
    std::unique_ptr<Scene> holder = std::make_unique<TestScene>("field", std::move(sub));
    RunScenes(holder);
    // The return generator passes from CustomGenerator to SubScene to RunScenes, and "~gen back"
    // appears only after it has built its scene.
    const std::vector<std::string> expected = {
        "run field", "~field", "run sub", "~sub", "generate back", "~gen back", "run back", "~back",
    };
    EXPECT_EQ(Events(), expected);
}

TEST_F(SceneTest, FrameSteppedSceneKeepsRunningAndItsGeneratorsAreDeletedUnrun)
{
    // Run hands back a generator too: the owner deletes it at once.
    SceneStepper stepper(std::make_unique<TestScene>("field", Gen("first", nullptr), true));
    EXPECT_FALSE(stepper.IsStarted());
    for (int frame = 0; frame < 3; ++frame) {
        stepper.StepFrame();
    }
    EXPECT_TRUE(stepper.IsStarted());
    EXPECT_EQ(m_log.Count("run field"), 1);
    // Three frames give one Run but three Steps, since Run belongs to the first frame only.
    EXPECT_EQ(m_log.Count("step field"), 3);
    EXPECT_EQ(m_log.Count("~gen first"), 1);
    EXPECT_EQ(m_log.Count("~gen sub"), 3);
    EXPECT_EQ(m_log.Count("~never"), 3);
    EXPECT_EQ(m_log.Count("generate first") + m_log.Count("generate sub"), 0);
    EXPECT_EQ(m_log.Count("~field"), 0);
    // Run and the first Step share a frame, which makes five events; each later frame adds the
    // last three again.
    const std::vector<std::string> firstFrame = {"run field", "~gen first", "step field", "~gen sub", "~never"};
    EXPECT_EQ(std::vector<std::string>(Events().begin(), Events().begin() + 5), firstFrame);

    // Ownership passes to the test, so the scene survives the empty StepFrame and dies at the
    // reset.
    std::unique_ptr<Scene> scene = stepper.Release();
    stepper.StepFrame(); // empty: nothing happens
    EXPECT_EQ(m_log.Count("step field"), 3);
    scene.reset();
    EXPECT_EQ(m_log.Count("~field"), 1);
}

TEST_F(SceneTest, GeneratorInOwnersStorageIsDestroyedInPlace)
{
    alignas(Scene::SingleArgGenerator<PayloadScene, Payload>) unsigned char
        storage[sizeof(Scene::SingleArgGenerator<PayloadScene, Payload>)];
    auto* gen = new (storage) Scene::SingleArgGenerator<PayloadScene, Payload>(std::make_unique<Payload>());
    // The bytes belong to the stack, so the generator's destructor must run without freeing its
    // memory. One "~payload" shows that the destructor reached the owned argument.
    DestroySceneGenerator(*gen);
    EXPECT_EQ(m_log.Count("~payload"), 1);
}
