// Timed animations: the timeline every tween shares (delay, loops, callbacks, control) and value tweens of any type.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

#include "engine/core/CallbackGuard.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class Tween;
class Tweener;
class Sequence;
class TweenManager;
using TweenPtr = std::shared_ptr<Tween>;
using TweenerPtr = std::shared_ptr<Tweener>;
using SequencePtr = std::shared_ptr<Sequence>;
using TweenCallback = std::function<void()>;

// How a tween with several loops plays each one after the first.
enum class LoopType {
    Restart,     // from the start again
    Yoyo,        // back and forth
    Incremental, // onward from where the previous loop ended
};

// Arithmetic a value type needs to be tweened. Vec2 and Vec3 are also "spatial" (jump, punch, shake).
template <class T> struct TweenTraits;

template <class T>
concept Tweenable = requires(T a, T b, float t) {
    { TweenTraits<T>::Lerp(a, b, t) } -> std::convertible_to<T>;
    { TweenTraits<T>::Add(a, b) } -> std::convertible_to<T>;
    { TweenTraits<T>::Sub(a, b) } -> std::convertible_to<T>;
    { TweenTraits<T>::Scale(a, t) } -> std::convertible_to<T>;
    { TweenTraits<T>::Distance(a, b) } -> std::convertible_to<float>;
};

template <class T>
concept SpatialTweenable = Tweenable<T> && requires(float h, std::mt19937& rng, T strength) {
    { TweenTraits<T>::Up(h) } -> std::convertible_to<T>;
    { TweenTraits<T>::RandomWithin(rng, strength) } -> std::convertible_to<T>;
};

template <class Self> class TweenOptions;

// One animation on a timeline: an optional delay, then its duration played once, n times or forever.
// Root tweens are driven by the running engine's tween manager after LateUpdate; a tween added to a
// sequence is driven by that sequence instead. Handles stay valid after a kill (calls then do nothing).
class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Tweens a value from its current value (read when the tween starts, after its delay) to pEnd.
    // pTarget is the object animated: kill-by-target finds the tween through it, and the tween is
    // dropped silently (no setter call, no callback) once it is destroyed.
    template <Tweenable T>
    static TweenerPtr To(std::type_identity_t<std::function<T()>> pGetter,
                         std::type_identity_t<std::function<void(T)>> pSetter, T pEnd, float pDuration,
                         const Object* pTarget = nullptr);
    // Arcs from the current value to pEnd with pJumps hops of height pPower along y; lands exactly on pEnd.
    template <SpatialTweenable T>
    static TweenerPtr Jump(std::type_identity_t<std::function<T()>> pGetter,
                           std::type_identity_t<std::function<void(T)>> pSetter, T pEnd, float pPower, int pJumps,
                           float pDuration, const Object* pTarget = nullptr);
    // Swings around the current value towards pPunch and back, pVibrato swings a second, fading out; ends
    // exactly on the value it started from. pElasticity (0..1) is how far each swing goes past the start.
    template <SpatialTweenable T>
    static TweenerPtr Punch(std::type_identity_t<std::function<T()>> pGetter,
                            std::type_identity_t<std::function<void(T)>> pSetter, T pPunch, float pDuration,
                            int pVibrato = 10, float pElasticity = 1, const Object* pTarget = nullptr);
    // Random jitter within +-pStrength per axis, pVibrato moves a second, fading out; ends on the start value.
    template <SpatialTweenable T>
    static TweenerPtr Shake(std::type_identity_t<std::function<T()>> pGetter,
                            std::type_identity_t<std::function<void(T)>> pSetter, float pDuration, T pStrength,
                            int pVibrato = 10, const Object* pTarget = nullptr);
    // An empty sequence (see Sequence.h).
    static SequencePtr NewSequence();

    // Kills the root tweens and sequences whose target is pTarget (completing them first when asked) and
    // returns how many; a tween inside a sequence goes with its sequence, so give sequences a target.
    static int KillTweensOf(const Object* pTarget, bool pComplete = false);
    // True while a root tween of pTarget is alive and not yet complete.
    static bool IsTweening(const Object* pTarget);
    static void KillAll(bool pComplete = false);

    // Control. A tween inside a sequence is driven by it: Play, Pause, Restart and Complete do nothing on it.
    void Play();
    void Pause();
    // Back to the start values and playing again (also after completion when auto-kill is off).
    void Restart(bool pIncludeDelay = true);
    // Jumps to the end, firing the callbacks on the way. No effect on a tween that loops forever.
    void Complete();
    // Stops the tween for good; OnKill fires once. With pComplete it completes first.
    void Kill(bool pComplete = false);

    bool IsActive() const { return !mKilled; }
    bool IsPlaying() const { return !mKilled && mPlaying && !mComplete; }
    bool IsComplete() const { return mComplete; }
    bool HasStarted() const { return mStarted; }
    bool IsNested() const { return mNested; }
    const Object* Target() const { return mTarget; }
    float Delay() const { return static_cast<float>(mDelay); }
    float ElapsedDelay() const { return static_cast<float>(mTime < mDelay ? mTime : mDelay); }
    int Loops() const { return mLoops; }
    LoopType GetLoopType() const { return mLoopType; }
    int CompletedLoops() const { return mCompletedLoops; }
    bool IgnoresTimeScale() const { return mIgnoreTimeScale; }
    // Seconds without the delay; infinity for a tween that loops forever.
    float Duration(bool pIncludeLoops = true) const;
    // Seconds played since the delay ended (within the current loop when pIncludeLoops is false).
    float Elapsed(bool pIncludeLoops = true) const;
    float ElapsedPercentage(bool pIncludeLoops = true) const;

protected:
    explicit Tween(float pDuration);

    // The first time the tween leaves its delay: capture start values.
    virtual void Startup() {}
    // Shows position pPosition (0..duration) of loop pLoop.
    virtual void ApplyPosition(double pPosition, int pLoop, bool pMute) = 0;
    // Shows position 0 of the first loop again (start values), with no callbacks.
    virtual void RewindContent() = 0;
    // Drops callbacks and owned tweens so nothing they capture outlives the tween's useful life.
    virtual void ReleaseResources();

    // Moves the tween to pTime on its whole timeline (delay included), forwards or backwards.
    void Render(double pTime, bool pMute);
    void Advance(float pDeltaTime) { Render(mTime + pDeltaTime, false); }
    void Rewind();
    bool TargetAlive() const { return !mTarget || (!mTargetToken.expired() && mTarget->IsAlive()); }
    // Drops the tween without callbacks (its target is gone).
    void Drop();
    // Runs a callback; one that throws is logged as pName of the target, and the tween goes on.
    void Fire(TweenCallback& pCallback, std::string_view pName, bool pMute);
    // The target for failure reports while it is allocated, else "Tween".
    CallbackSource Source() const;
    void SetTargetObject(const Object* pTarget);
    int EffectiveLoops() const { return mDuration > 0 ? mLoops : 1; }
    bool LoopsForever() const { return mLoops < 0 && mDuration > 0; }
    // Delay plus every loop; infinity when looping forever.
    double TotalTime() const;
    static void Register(const TweenPtr& pTween);
    // Hands a new tween to the manager, or logs and kills it when its getter or setter is missing.
    static void Admit(const TweenPtr& pTween, bool pValid, const char* pFactory);
    static Ease NewTweenEase();

    const Object* mTarget = nullptr;
    std::weak_ptr<const char> mTargetToken;
    double mDuration = 0;
    double mDelay = 0;
    int mLoops = 1; // -1: forever
    LoopType mLoopType = LoopType::Restart;
    double mTime = 0; // on the whole timeline, delay included
    double mPlay = 0; // last rendered time after the delay, held to the played span
    int mLoopIndex = 0;
    int mCompletedLoops = 0;
    long mCreatedFrame = 0;
    unsigned mVersion = 0; // bumped by kill, restart and drop so running code notices
    unsigned mCallbackEdits = 0;
    bool mNested = false; // inside a sequence, which drives it
    bool mStarted = false;
    bool mRendered = false;
    bool mComplete = false;
    bool mKilled = false;
    bool mPlaying = true;
    bool mAutoKill = true;
    bool mIgnoreTimeScale = false;
    TweenCallback mOnStart, mOnUpdate, mOnStepComplete, mOnComplete, mOnKill;

    template <class> friend class TweenOptions;
    friend class Sequence;
    friend class TweenManager;
};

// Chainable settings shared by every kind of tween; each returns the tween itself.
template <class Self> class TweenOptions {
public:
    // Seconds to wait before the first loop (once, not per loop).
    std::shared_ptr<Self> SetDelay(float pSeconds) {
        Base().mDelay = pSeconds > 0 ? pSeconds : 0;
        return Me();
    }
    // pLoops: 1 plays once, -1 forever.
    std::shared_ptr<Self> SetLoops(int pLoops, LoopType pType = LoopType::Restart) {
        Base().mLoops = pLoops < 0 ? -1 : (pLoops == 0 ? 1 : pLoops);
        Base().mLoopType = pType;
        return Me();
    }
    // Plays on unscaled time (keeps going while the game's time scale is 0).
    std::shared_ptr<Self> SetIgnoreTimeScale(bool pIgnore = true) {
        Base().mIgnoreTimeScale = pIgnore;
        return Me();
    }
    // When off, a completed tween stays (complete, not playing) so it can be restarted.
    std::shared_ptr<Self> SetAutoKill(bool pAutoKill) {
        Base().mAutoKill = pAutoKill;
        return Me();
    }
    std::shared_ptr<Self> SetTarget(const Object* pTarget) {
        Base().SetTargetObject(pTarget);
        return Me();
    }
    // When the tween starts, after its delay (once).
    std::shared_ptr<Self> OnStart(TweenCallback pCallback) {
        return SetCallback(Base().mOnStart, std::move(pCallback));
    }
    // After every step that changed the value.
    std::shared_ptr<Self> OnUpdate(TweenCallback pCallback) {
        return SetCallback(Base().mOnUpdate, std::move(pCallback));
    }
    // At the end of every loop, the last included.
    std::shared_ptr<Self> OnStepComplete(TweenCallback pCallback) {
        return SetCallback(Base().mOnStepComplete, std::move(pCallback));
    }
    std::shared_ptr<Self> OnComplete(TweenCallback pCallback) {
        return SetCallback(Base().mOnComplete, std::move(pCallback));
    }
    // When killed, including the automatic kill after completion; not when dropped with its target.
    std::shared_ptr<Self> OnKill(TweenCallback pCallback) { return SetCallback(Base().mOnKill, std::move(pCallback)); }

private:
    Tween& Base() { return static_cast<Self&>(*this); }
    std::shared_ptr<Self> Me() { return std::static_pointer_cast<Self>(static_cast<Self&>(*this).shared_from_this()); }
    std::shared_ptr<Self> SetCallback(TweenCallback& pSlot, TweenCallback pCallback) {
        pSlot = std::move(pCallback);
        ++Base().mCallbackEdits;
        return Me();
    }
};

// A tween of one value through a getter and a setter (see Tween::To and the shortcuts).
class Tweener : public Tween, public TweenOptions<Tweener> {
public:
    // Defaults to the manager's default ease (OutQuad unless changed); punches and shakes default to Linear.
    TweenerPtr SetEase(Ease pEase) {
        mEase = pEase;
        return Me();
    }
    Ease GetEase() const { return mEase; }
    // The end value is an offset added to the start value.
    TweenerPtr SetRelative(bool pRelative = true) {
        mRelative = pRelative;
        return Me();
    }
    // The duration is read as a speed (units per second) and turned into seconds when the tween starts.
    // Not for tweens inside sequences, whose timing is fixed when they are added.
    TweenerPtr SetSpeedBased(bool pSpeedBased = true) {
        mSpeedBased = pSpeedBased;
        return Me();
    }
    bool IsSpeedBased() const { return mSpeedBased; }
    // Plays from the given value to the current one instead; the given value is set at once.
    TweenerPtr From(bool pRelative = false) {
        if (!mKilled && !mStarted && TargetAlive()) ApplyFrom(pRelative);
        return Me();
    }

protected:
    Tweener(float pDuration, Ease pEase) : Tween(pDuration), mEase(pEase) {}

    void Startup() final;
    void ApplyPosition(double pPosition, int pLoop, bool pMute) final;
    void RewindContent() final { ApplyPosition(0, 0, true); }

    virtual void CaptureStart() = 0;
    virtual void ApplyFrom(bool pRelative) = 0;
    virtual float Distance() const = 0;
    virtual void Evaluate(float pEased, int pIncrementalLoops) = 0;

    Ease mEase;
    bool mRelative = false;
    bool mSpeedBased = false;

private:
    TweenerPtr Me() { return std::static_pointer_cast<Tweener>(shared_from_this()); }
};

enum class ValueShape { Lerp, Jump, Punch, Shake };

// A value tween of type T; made by Tween::To, Jump, Punch and Shake.
template <Tweenable T> class ValueTween final : public Tweener {
public:
    using Traits = TweenTraits<T>;

    ValueTween(std::function<T()> pGetter, std::function<void(T)> pSetter, T pEndOrAmount, float pDuration,
               ValueShape pShape, Ease pEase)
        : Tweener(pDuration, pEase), mGetter(std::move(pGetter)), mSetter(std::move(pSetter)), mEndInput(pEndOrAmount),
          mShape(pShape) {}

    void SetJump(float pPower, int pJumps) {
        mPower = pPower;
        mCount = pJumps < 1 ? 1 : pJumps;
    }
    void SetOscillation(int pVibrato, float pElasticity) {
        mCount = pVibrato < 1 ? 1 : pVibrato;
        mElasticity = pElasticity < 0 ? 0 : (pElasticity > 1 ? 1 : pElasticity);
    }
    T StartValue() const { return mStart; }
    T EndValue() const { return mEnd; }

private:
    void CaptureStart() override {
        if (mFrom) return;
        mStart = mGetter();
        mEnd = (mRelative && mShape != ValueShape::Punch && mShape != ValueShape::Shake)
                   ? Traits::Add(mStart, mEndInput)
                   : mEndInput;
        if (mShape == ValueShape::Shake) BuildShakePoints();
    }

    void ApplyFrom(bool pRelative) override {
        if (mShape != ValueShape::Lerp) return;
        T current = mGetter();
        mStart = pRelative ? Traits::Add(current, mEndInput) : mEndInput;
        mEnd = current;
        mFrom = true;
        mSetter(mStart);
    }

    float Distance() const override { return Traits::Distance(mStart, mEnd); }

    void Evaluate(float pEased, int pIncrementalLoops) override {
        T from = mStart, to = mEnd;
        if (pIncrementalLoops > 0 && mShape != ValueShape::Punch && mShape != ValueShape::Shake) {
            T shift = Traits::Scale(Traits::Sub(mEnd, mStart), static_cast<float>(pIncrementalLoops));
            from = Traits::Add(from, shift);
            to = Traits::Add(to, shift);
        }
        mSetter(Shape(from, to, pEased));
    }

    T Shape(T pFrom, T pTo, float pEased) const {
        if constexpr (SpatialTweenable<T>) {
            switch (mShape) {
            case ValueShape::Lerp:
                break;
            case ValueShape::Jump: {
                float phase = pEased * static_cast<float>(mCount);
                phase -= std::floor(phase);
                return Traits::Add(Traits::Lerp(pFrom, pTo, pEased), Traits::Up(mPower * 4 * phase * (1 - phase)));
            }
            case ValueShape::Punch: {
                float swing = std::sin(2 * 3.14159265358979f * Cycles() * pEased);
                if (swing < 0) swing *= mElasticity;
                return Traits::Add(pFrom, Traits::Scale(mEndInput, (1 - pEased) * swing));
            }
            case ValueShape::Shake: {
                size_t segments = mShakePoints.size() - 1;
                float at = pEased * static_cast<float>(segments);
                if (!(at > 0)) at = 0;
                size_t index = static_cast<size_t>(at);
                if (index >= segments) index = segments - 1;
                return Traits::Add(pFrom,
                                   Traits::Lerp(mShakePoints[index], mShakePoints[index + 1], at - float(index)));
            }
            }
        }
        return Traits::Lerp(pFrom, pTo, pEased);
    }

    float Cycles() const {
        float cycles = std::round(static_cast<float>(mCount) * static_cast<float>(mDuration));
        return cycles < 1 ? 1 : cycles;
    }

    void BuildShakePoints() {
        if constexpr (SpatialTweenable<T>) {
            static std::uint32_t sSeed = 0x5eed;
            std::mt19937 rng(sSeed++);
            size_t segments = static_cast<size_t>(Cycles()) + 1;
            mShakePoints.assign(segments + 1, T{});
            for (size_t i = 1; i < segments; ++i) {
                float fade = 1 - static_cast<float>(i) / static_cast<float>(segments);
                mShakePoints[i] = Traits::Scale(Traits::RandomWithin(rng, mEndInput), fade);
            }
        }
    }

    void ReleaseResources() override {
        Tweener::ReleaseResources();
        mGetter = nullptr;
        mSetter = nullptr;
    }

    std::function<T()> mGetter;
    std::function<void(T)> mSetter;
    T mEndInput;
    T mStart{};
    T mEnd{};
    ValueShape mShape;
    bool mFrom = false;
    float mPower = 0;
    int mCount = 1;
    float mElasticity = 1;
    std::vector<T> mShakePoints;
};

template <> struct TweenTraits<float> {
    static float Lerp(float a, float b, float t) { return t == 1 ? b : a + (b - a) * t; }
    static float Add(float a, float b) { return a + b; }
    static float Sub(float a, float b) { return a - b; }
    static float Scale(float a, float s) { return a * s; }
    static float Distance(float a, float b) { return std::fabs(a - b); }
};

template <> struct TweenTraits<Vec2> {
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) { return t == 1 ? b : a + (b - a) * t; }
    static Vec2 Add(Vec2 a, Vec2 b) { return a + b; }
    static Vec2 Sub(Vec2 a, Vec2 b) { return a - b; }
    static Vec2 Scale(Vec2 a, float s) { return a * s; }
    static float Distance(Vec2 a, Vec2 b) { return Vec2::Distance(a, b); }
    static Vec2 Up(float h) { return {0, h}; }
    static Vec2 RandomWithin(std::mt19937& rng, Vec2 s) {
        std::uniform_real_distribution<float> d(-1, 1);
        float x = d(rng), y = d(rng);
        return {x * s.x, y * s.y};
    }
};

template <> struct TweenTraits<Vec3> {
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return t == 1 ? b : a + (b - a) * t; }
    static Vec3 Add(Vec3 a, Vec3 b) { return a + b; }
    static Vec3 Sub(Vec3 a, Vec3 b) { return a - b; }
    static Vec3 Scale(Vec3 a, float s) { return a * s; }
    static float Distance(Vec3 a, Vec3 b) { return Vec3::Distance(a, b); }
    static Vec3 Up(float h) { return {0, h, 0}; }
    static Vec3 RandomWithin(std::mt19937& rng, Vec3 s) {
        std::uniform_real_distribution<float> d(-1, 1);
        float x = d(rng), y = d(rng), z = d(rng);
        return {x * s.x, y * s.y, z * s.z};
    }
};

template <> struct TweenTraits<Color> {
    static Color Lerp(Color a, Color b, float t) {
        if (t == 1) return b;
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    static Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
    static Color Scale(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
    static float Distance(Color a, Color b) {
        Color d = Sub(a, b);
        return std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a);
    }
};

namespace tween_detail {
template <Tweenable T>
std::shared_ptr<ValueTween<T>> Make(std::function<T()>& pGetter, std::function<void(T)>& pSetter, T pValue,
                                    float pDuration, ValueShape pShape, Ease pEase, const Object* pTarget) {
    auto tween = std::make_shared<ValueTween<T>>(std::move(pGetter), std::move(pSetter), pValue,
                                                 pDuration > 0 ? pDuration : 0, pShape, pEase);
    tween->SetTarget(pTarget);
    return tween;
}
} // namespace tween_detail

template <Tweenable T>
TweenerPtr Tween::To(std::type_identity_t<std::function<T()>> pGetter,
                     std::type_identity_t<std::function<void(T)>> pSetter, T pEnd, float pDuration,
                     const Object* pTarget) {
    const bool valid = pGetter && pSetter;
    auto tween = tween_detail::Make<T>(pGetter, pSetter, pEnd, pDuration, ValueShape::Lerp, NewTweenEase(), pTarget);
    Admit(tween, valid, "To");
    return tween;
}

template <SpatialTweenable T>
TweenerPtr Tween::Jump(std::type_identity_t<std::function<T()>> pGetter,
                       std::type_identity_t<std::function<void(T)>> pSetter, T pEnd, float pPower, int pJumps,
                       float pDuration, const Object* pTarget) {
    const bool valid = pGetter && pSetter;
    auto tween = tween_detail::Make<T>(pGetter, pSetter, pEnd, pDuration, ValueShape::Jump, NewTweenEase(), pTarget);
    tween->SetJump(pPower, pJumps);
    Admit(tween, valid, "Jump");
    return tween;
}

template <SpatialTweenable T>
TweenerPtr Tween::Punch(std::type_identity_t<std::function<T()>> pGetter,
                        std::type_identity_t<std::function<void(T)>> pSetter, T pPunch, float pDuration, int pVibrato,
                        float pElasticity, const Object* pTarget) {
    const bool valid = pGetter && pSetter;
    auto tween = tween_detail::Make<T>(pGetter, pSetter, pPunch, pDuration, ValueShape::Punch, Ease::Linear, pTarget);
    tween->SetOscillation(pVibrato, pElasticity);
    Admit(tween, valid, "Punch");
    return tween;
}

template <SpatialTweenable T>
TweenerPtr Tween::Shake(std::type_identity_t<std::function<T()>> pGetter,
                        std::type_identity_t<std::function<void(T)>> pSetter, float pDuration, T pStrength,
                        int pVibrato, const Object* pTarget) {
    const bool valid = pGetter && pSetter;
    auto tween =
        tween_detail::Make<T>(pGetter, pSetter, pStrength, pDuration, ValueShape::Shake, Ease::Linear, pTarget);
    tween->SetOscillation(pVibrato, 1);
    Admit(tween, valid, "Shake");
    return tween;
}

} // namespace engine
