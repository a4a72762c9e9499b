#pragma once

#include <Eigen/Core>
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

#include "effect/ceffectrecords.h"
#include "effect/effectmath.h"

class CEffectCommand;
class CEffectMng;
class CEffectNode;
class CEffectResource;
struct CEffectParameter;
class CEffectTexture;

namespace pel {

class CContext;
class CDepthState;
class CRasterizerState;
class CShader;
class CTPeaterBeltPrim;
class CTPeaterModel;

// One live node of a running effect: every particle on screen is one. Its
// manager advances it every frame, draws it while `visible` and deletes it
// once it is `finished` and no child still lives under it. Its matrices
// are read with 256-bit loads, hence the alignment.
class alignas(32) CTPeater {
public:
    struct Colour {
        float r = 1.0f;
        float g = 1.0f;
        float b = 1.0f;
        float a = 1.0f;
    };
    // What the bindings remember of one node (or emitter) per advance.
    struct NodeCacheEntry {
        float value = 0.0f;
        uint8_t once = 0;
        uint8_t computed = 0;
    };
    struct RandomSlot {
        float min = 0.0f;
        float max = 0.0f;
        float value = 0.0f;
        int32_t keep = 0;
    };
    using DestroyCallback = void (*)(CTPeater* instance, uint64_t userWord);

    // Null `start` puts the base position at the origin. A child copies its
    // parent's inherited fields and counts as one of its live children.
    explicit CTPeater(const CEffectResource* effect, const EffectAffine* start = nullptr, CTPeater* parent = nullptr);
    // Runs the destruction callback, then lets go of the parent.
    virtual ~CTPeater();
    CTPeater(const CTPeater&) = delete;
    CTPeater& operator=(const CTPeater&) = delete;

    // World transform, second frame and draw key from the transform fields.
    virtual void Step();

    // `dt` frames at chain depth `depth` (0 from the manager). A negative
    // or NaN step counts as 0.
    void Advance(float dt, int32_t depth = 0);
    // Writes one field from a float: mode 0 sets, 1 adds, 2 multiplies.
    void SetChannel(int32_t channel, float value, int32_t mode);
    void SetLife(int32_t frames);
    void UpdateUvFrame();

    // The states of the instance's cull mode and depth and mask modes, from
    // the effect shader table; nothing without it.
    void BindRasterizerState();
    void BindRenderState();
    // Draws the instance by its drawable kind, its alpha times `factor`.
    void Draw(CContext& context, float factor);
    // A new belt from the effect's "BELT", replacing any earlier one; none
    // when the effect has no belt of at least two points.
    void MakeBelt();

    // The schedule's register machine. A lane count: 0 past the operand
    // count, 1 for a literal (which fills all four lanes), else the number
    // of components the reference selects.
    int32_t ReadOperand(const CEffectCommand& command, uint16_t number, Eigen::Vector4f& out) const;
    static Eigen::Vector4f ReadAttribute(const CTPeater& instance, int32_t number);
    void WriteAttribute(const Eigen::Vector4f& value, int32_t number, uint32_t mask, int32_t mode);
    void WriteRegister(const Eigen::Vector4f& value, int32_t number, uint32_t mask, int32_t mode);
    // True for a guard that holds.
    bool ExecuteCommand(const CEffectCommand& command);
    void RunSchedule(float at, bool probe, bool startRun);
    void RearmSchedule(float at);

    // The value of the node a parameter names, for this instance. Each call
    // is one visit; an advance allows kAdvanceNodeVisits over all its
    // bindings, emitters, forces and mask, and later sources read 0.
    float EvaluateNode(uint32_t sourceId);
    static constexpr int32_t kAdvanceNodeVisits = 4096;
    // Since the start of the last advance (or construction).
    int32_t NodeVisitsThisAdvance() const { return kAdvanceNodeVisits - m_advanceVisitsLeft; }
    float EvaluateOperator(const CEffectNode& node);
    float ReadAttributeNode(const CEffectNode& node);
    void ApplyBindings();

    // Emission: every emitter's due batches of children, placed and aimed
    // by its shape; `depth` is this instance's nesting.
    void EmitChildren(int32_t depth);
    void SpawnChildren(CEffectEmitter& emitter, const EffectAffine& spawn, int32_t childDepth);
    // Motion of one step (`stepTime`), with the forces first.
    void Integrate();
    void ApplyForces();

    const CEffectResource* GetResource() const { return resource; }
    CTPeater* GetParent() const { return parent; }
    // Whether `effect` is this instance or one of its parents.
    bool IsInChain(const CTPeater* effect) const;

    int32_t rotationMode = 3;
    int32_t frameRotationMode = 3;
    float drawKeyBias = 0.0f;
    Eigen::Vector3f position = Eigen::Vector3f::Zero();
    Eigen::Vector3f framePosition = Eigen::Vector3f::Zero();
    Eigen::Vector3f basePosition = Eigen::Vector3f::Zero();
    Eigen::Vector3f scale = Eigen::Vector3f::Ones();
    Eigen::Vector3f frameScale = Eigen::Vector3f::Ones();
    Eigen::Vector3f worldScale = Eigen::Vector3f::Ones();
    Eigen::Vector3f rotation = Eigen::Vector3f::Zero(); // degrees
    Eigen::Vector3f frameRotation = Eigen::Vector3f::Zero();
    Eigen::Vector3f pivot = Eigen::Vector3f::Zero();
    Eigen::Vector3f origin = Eigen::Vector3f::Zero();
    Eigen::Vector3f frameOrigin = Eigen::Vector3f::Zero();
    Eigen::Vector3f acceleration = Eigen::Vector3f::Zero();
    Eigen::Vector3f frameAcceleration = Eigen::Vector3f::Zero();
    Eigen::Vector3f velocity = Eigen::Vector3f::Zero();
    Eigen::Vector3f frameVelocity = Eigen::Vector3f::Zero();
    float speed = 0.0f;
    float frameSpeed = 0.0f;
    Colour colour;
    Colour colour2{0.0f, 0.0f, 0.0f, 0.0f};
    Eigen::Vector4f hsv{0.0f, 1.0f, 1.0f, 1.0f}; // hue in turns
    Eigen::Vector4f hsv2{0.0f, 1.0f, 0.0f, 0.0f};
    uint8_t useHsv = 0;
    uint8_t useHsv2 = 0;
    int32_t drawableKind = 9;
    const CEffectTexture* texture = nullptr;
    int32_t userValue = 0;
    Eigen::Vector4f uvRect{0.0f, 0.0f, 1.0f, 1.0f}; // u, v, width, height
    Eigen::Vector4f baseUvRect{0.0f, 0.0f, 1.0f, 1.0f};
    int32_t sheetColumns = 1;
    int32_t sheetRows = 1;
    int32_t sheetFrame = 0;
    int32_t blendMode = 1;
    int32_t maskMode = 0;
    int32_t maskReference = 0;
    float alphaReference = 0.0f;
    uint8_t soft = 0;
    Eigen::Vector4f softParams{0.0f, 0.0f, 0.0f, 0.5f};
    int32_t life = 0; // -1: endless
    float timeFactor = 0.0f;
    float timeFactorInverse = 0.0f;
    int32_t loopFrame = -1;
    int32_t depthMode = 3;
    const CTPeaterModel* model = nullptr;
    uint8_t samplerOverride = 0;
    int32_t samplerOverrideKind = 0;
    std::array<uint8_t, 2> samplerOverrideRepeat{0, 0}; // along U, along V
    int32_t cullMode = 0;
    std::array<Eigen::Vector4f, 8> registers{};
    float uvRotation = 0.0f;
    float stepTime = 0.0f;
    float time = 0.0f;
    uint8_t finished = 0;
    uint8_t visible = 1;
    CTPeater* parent = nullptr; // not owned
    int32_t liveChildren = 0;
    Eigen::Vector3f prevPosition = Eigen::Vector3f::Zero();
    Eigen::Vector3f prevFramePosition = Eigen::Vector3f::Zero();
    Eigen::Vector3f direction = Eigen::Vector3f::UnitZ();
    Eigen::Vector3f frameDirection = Eigen::Vector3f::UnitZ();
    Eigen::Vector3f moveDirection = Eigen::Vector3f::Zero();
    Eigen::Vector3f frameMoveDirection = Eigen::Vector3f::Zero();
    EffectAffine worldMatrix = EffectAffine::Identity();
    EffectAffine frameMatrix = EffectAffine::Identity();
    const EffectAffine* attachMatrix = nullptr; // not owned, or &attachCopy
    EffectAffine attachCopy = EffectAffine::Identity();
    float drawKey = 0.0f;
    uint8_t drawFirst = 0;
    std::vector<NodeCacheEntry> nodeCache;
    const CEffectResource* resource = nullptr;
    CEffectMng* manager = nullptr;
    uint8_t frameStep = 0;
    uint8_t killChainOnEnd = 0;
    int32_t alphaExempt = 0;
    int32_t serial = 0;
    const void* sceneModel = nullptr; // the owner's, for lookups only
    float drawKeyOffset = 0.0f;
    uint8_t emitNow = 0;
    int32_t emitOverride = -1; // below 0: each emitter's own effect
    const float* followPosition = nullptr; // three floats, not owned
    int32_t id = 0;
    int32_t emitterNodeId = 0;
    uint32_t randomSeed = 0;
    float measuredSpeed = 0.0f;
    float frameMeasuredSpeed = 0.0f;
    CRasterizerState* rasterizerState = nullptr;
    CDepthState* renderState = nullptr;
    int32_t sampler = -1; // one of the effect samplers, -1 none
    std::unique_ptr<CEffectMask> mask;
    std::unique_ptr<CTPeaterBeltPrim> belt;
    std::vector<std::unique_ptr<CEffectEmitter>> emitters;
    std::vector<std::unique_ptr<CEffectForce>> forces;
    // One bit per command of the schedule, so that every one-shot command
    // fires once however long the schedule is.
    std::vector<bool> firedCommands;
    DestroyCallback destroyCallback = nullptr;
    uint64_t userWord = 0;
    // Made by CreateEffect and not started yet: its creator's to delete.
    uint8_t awaitingStart = 0;
    std::array<RandomSlot, 16> randomSlots{};
    uint32_t randomDrawn = 0;

private:
    void CopyInherited(const CTPeater& from);
    void DrawSprite(CContext& context, const Eigen::Matrix4f& transform, float factor);
    void DrawRevolvedPrimitive(CContext& context, CShader& program, const Eigen::Matrix4f& transform, float factor);
    void DrawModelInParticleSpace(CContext& context, float factor);
    void DrawModelAnimated(CContext& context);
    void CreateNodeStates();

    float InputValue(const CEffectParameter& p);
    void ApplyMaskParameters();

    // The end of a life that takes its whole chain down.
    void KillChain();

    int32_t m_advanceDepth = 0; // of the advance running the schedule
    static constexpr int32_t kMaxEvaluationDepth = 32;
    int32_t m_evalDepth = 0;    // node evaluations nested now
    int32_t m_evalBudget = 0;   // nodes the running top-level evaluation may still visit
    int32_t m_advanceVisitsLeft = kAdvanceNodeVisits;
    std::array<const CEffectNode*, kMaxEvaluationDepth> m_evalStack{}; // the nodes being evaluated, outermost first
    // Constant parameters act once: a started instance's first frame also
    // begins at time 0, and an add or multiply would act twice.
    bool m_constantsApplied = false;
    bool m_applyConstants = false;
};

} // namespace pel
