// Small finite-state machine over a master object: states created once per machine, by type or by name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Log.h"

// Identity of a state class: its declared full name ("Game.IdleState"); empty means no state.
struct StateType {
    std::string_view fullName;

    constexpr StateType() = default;
    constexpr StateType(std::string_view pFullName) : fullName(pFullName) {}
    constexpr StateType(const char* pFullName) : fullName(pFullName) {}
    StateType(const std::string& pFullName) : fullName(pFullName) {}

    constexpr bool IsNone() const { return fullName.empty(); }
    // The name without its namespace ("IdleState").
    constexpr std::string_view SimpleName() const {
        size_t dot = fullName.rfind('.');
        return dot == std::string_view::npos ? fullName : fullName.substr(dot + 1);
    }
    constexpr bool operator==(const StateType& pOther) const { return fullName == pOther.fullName; }

    template <class TState> static constexpr StateType Of() { return StateType(TState::kTypeName); }
};

// Common root of every state, whatever its master type: lets states be created by name.
class StateObject {
public:
    virtual ~StateObject() = default;
    virtual std::string_view TypeName() const = 0;
};

// Declares a state class's full type name. Place at the top of the class body.
#define QB_STATE(NameText)                                                                                             \
public:                                                                                                                \
    static constexpr std::string_view kTypeName = NameText;                                                            \
    std::string_view TypeName() const override { return kTypeName; }

// Factories of the state classes that can be created by name.
class StateRegistry {
public:
    using Factory = std::function<std::unique_ptr<StateObject>()>;

    template <class TState> static void Register() {
        static_assert(std::is_base_of_v<StateObject, TState>, "a state class derives from BaseState");
        Factories()[std::string(TState::kTypeName)] = [] { return std::make_unique<TState>(); };
    }
    // A new state of that full name, or nullptr when no such class is registered.
    static std::unique_ptr<StateObject> Create(std::string_view pFullName) {
        auto it = Factories().find(pFullName);
        return it == Factories().end() ? nullptr : it->second();
    }

private:
    static std::map<std::string, Factory, std::less<>>& Factories() {
        static std::map<std::string, Factory, std::less<>> sFactories;
        return sFactories;
    }
};

// Registers a state class at start-up (in a source file that the program links).
#define QB_STATE_CONCAT_INNER(a, b) a##b
#define QB_STATE_CONCAT(a, b) QB_STATE_CONCAT_INNER(a, b)
#define QB_REGISTER_STATE(ClassName)                                                                                   \
    static const bool QB_STATE_CONCAT(qbStateRegistered_, __LINE__) = [] {                                             \
        ::StateRegistry::Register<ClassName>();                                                                        \
        return true;                                                                                                   \
    }()

template <class T> class FSM;

template <class T> class BaseState : public StateObject {
public:
    void SetFSM(FSM<T>* pFSM) { mFSM = pFSM; }
    void SetMaster(T* pMaster) { mMaster = pMaster; }

    // pPrevState: the state left, or none.
    virtual void EnterState(StateType pPrevState) { (void)pPrevState; }
    // pNextState: the state entered next, or none.
    virtual void ExitState(StateType pNextState) { (void)pNextState; }
    virtual void ExecuteState(float pDeltaTime) { (void)pDeltaTime; }

    template <class TState> void ChangeState() { RequireFSM().template ChangeState<TState>(); }
    void ChangeState(StateType pType) { RequireFSM().ChangeState(pType); }

protected:
    T* mMaster = nullptr;
    FSM<T>* mFSM = nullptr;

private:
    FSM<T>& RequireFSM() const {
        if (!mFSM) throw std::logic_error("state " + std::string(TypeName()) + " belongs to no state machine");
        return *mFSM;
    }
};

template <class T> class FSM {
public:
    explicit FSM(T* pMaster) : mMaster(pMaster) {}
    FSM(const FSM&) = delete;
    FSM& operator=(const FSM&) = delete;

    // The current state's full type name, or "" when there is none.
    std::string CurrentState() const { return mCurrentState ? std::string(mCurrentState->TypeName()) : std::string(); }

    template <class TState> void ChangeState() {
        static_assert(std::is_base_of_v<BaseState<T>, TState>, "TState must be a BaseState of this master type");
        BaseState<T>* state = Cached(TState::kTypeName);
        if (!state) state = Adopt(std::make_unique<TState>());
        Enter(state);
    }

    // By full type name (a class registered with StateRegistry); none leaves the current state.
    void ChangeState(StateType pType) {
        if (pType.IsNone()) {
            if (mCurrentState) mCurrentState->ExitState(StateType());
            mCurrentState = nullptr;
            return;
        }
        BaseState<T>* state = Cached(pType.fullName);
        if (!state) {
            std::unique_ptr<StateObject> created = StateRegistry::Create(pType.fullName);
            auto* typed = dynamic_cast<BaseState<T>*>(created.get());
            if (!typed) {
                engine::Log::Error("State Class : " + std::string(pType.SimpleName()) + " is not a BaseState!");
                return;
            }
            created.release();
            state = Adopt(std::unique_ptr<BaseState<T>>(typed));
        }
        Enter(state);
    }

    // Runs the current state's step while the machine is active.
    void Execute(float pDeltaTime) {
        if (mActive && mCurrentState) mCurrentState->ExecuteState(pDeltaTime);
    }
    void SetActive(bool pActive) { mActive = pActive; }
    bool IsActive() const { return mActive; }

private:
    BaseState<T>* Cached(std::string_view pFullName) const {
        auto it = mStateDic.find(pFullName);
        return it == mStateDic.end() ? nullptr : it->second.get();
    }
    BaseState<T>* Adopt(std::unique_ptr<BaseState<T>> pState) {
        pState->SetFSM(this);
        pState->SetMaster(mMaster);
        BaseState<T>* raw = pState.get();
        mStateDic[std::string(raw->TypeName())] = std::move(pState);
        return raw;
    }
    void Enter(BaseState<T>* pState) {
        if (pState == mCurrentState) return;
        BaseState<T>* previous = mCurrentState;
        if (previous) previous->ExitState(StateType(pState->TypeName()));
        pState->EnterState(previous ? StateType(previous->TypeName()) : StateType());
        mCurrentState = pState;
    }

    std::map<std::string, std::unique_ptr<BaseState<T>>, std::less<>> mStateDic;
    T* mMaster;
    BaseState<T>* mCurrentState = nullptr;
    bool mActive = true;
};
