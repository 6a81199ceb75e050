// State machine: enter/exit order and arguments, reuse of cached states, by-name creation and its
// error, the active switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FSM.h"
#include "support/EngineFixture.h"

namespace {

// Two logging states append their transitions to the log of one Hero, so a test can compare the
// order and the arguments of enter and exit calls with an expected list. Hero also sums the time
// that WalkState spends executing, which shows whether Execute reached the state. Static counters
// tell how often each state class was built. Villain and its state exist so that a by-name request
// can hit a registered state that belongs to another master type.
struct Hero {
    std::vector<std::string> log;
    float walked = 0;
};
struct Villain {};

// Taking the derived class as TSelf gives each state its own sConstructed; a plain common base
// would share one counter. The method bodies read TSelf::kTypeName when they are instantiated, at
// which point the derived class is complete.
template <class TSelf> class LoggingState : public BaseState<Hero> {
public:
    inline static int sConstructed = 0;
    LoggingState() { ++sConstructed; }
    void EnterState(StateType pPrev) override {
        mMaster->log.push_back("enter " + std::string(TSelf::kTypeName) + " from " + Name(pPrev));
    }
    void ExitState(StateType pNext) override {
        mMaster->log.push_back("exit " + std::string(TSelf::kTypeName) + " to " + Name(pNext));
    }

private:
    static std::string Name(StateType pType) { return pType.IsNone() ? "none" : std::string(pType.fullName); }
};

class IdleState : public LoggingState<IdleState> {
    QB_STATE("Game.IdleState")
};

class WalkState : public LoggingState<WalkState> {
    QB_STATE("Game.WalkState")
public:
    // Calls ChangeState from inside the running step, so the machine must cope with its current
    // state being replaced while Execute is still on the stack.
    void ExecuteState(float pDeltaTime) override {
        mMaster->walked += pDeltaTime;
        if (mMaster->walked >= 1) ChangeState<IdleState>();
    }
};

class LurkState : public BaseState<Villain> {
    QB_STATE("Game.LurkState")
};

QB_REGISTER_STATE(IdleState);
QB_REGISTER_STATE(WalkState);
QB_REGISTER_STATE(LurkState);

class FSMTest : public ::testing::Test {
protected:
    // The counters are static and outlive a test, so they restart at zero before each one.
    FSMTest() {
        IdleState::sConstructed = 0;
        WalkState::sConstructed = 0;
    }
    // Must stay above fsm: members are built in order and the machine is given this object's
    // address.
    Hero hero;
    FSM<Hero> fsm{&hero};
};

} // namespace

TEST_F(FSMTest, ChangesCallExitThenEnterWithTheOtherStatesType) {
    EXPECT_EQ(fsm.CurrentState(), "");
    fsm.ChangeState<IdleState>();
    fsm.ChangeState<WalkState>();
    EXPECT_EQ(fsm.CurrentState(), "Game.WalkState");
    fsm.ChangeState<WalkState>(); // same state: neither exit nor re-entry
    fsm.ChangeState(StateType());
    EXPECT_EQ(fsm.CurrentState(), "");
    fsm.ChangeState(StateType()); // none without a current state: nothing to exit
    // Six calls give four entries, because repeating WalkState and asking for none twice add
    // nothing.
    EXPECT_EQ(hero.log,
              (std::vector<std::string>{"enter Game.IdleState from none", "exit Game.IdleState to Game.WalkState",
                                        "enter Game.WalkState from Game.IdleState", "exit Game.WalkState to none"}));
}

TEST_F(FSMTest, EachStateIsCreatedOncePerMachineWhicheverWayItIsAskedFor) {
    fsm.ChangeState<IdleState>();
    // Typed and by-name requests alternate over the same two classes, so a cache kept apart for
    // each way of asking would build a state twice.
    fsm.ChangeState("Game.WalkState");
    fsm.ChangeState("Game.IdleState");
    fsm.ChangeState<WalkState>();
    EXPECT_EQ(IdleState::sConstructed, 1);
    EXPECT_EQ(WalkState::sConstructed, 1);
    FSM<Hero> other(&hero);
    other.ChangeState<IdleState>();
    EXPECT_EQ(IdleState::sConstructed, 2) << "a second machine has its own states";
}

TEST_F(FSMTest, NamesThatGiveNoStateOfThisMasterAreLoggedAndIgnored) {
    LogCapture log;
    fsm.ChangeState<IdleState>();
    fsm.ChangeState("Game.GhostState");        // no such class
    fsm.ChangeState("Game.LurkState");         // a state of another master type
    fsm.ChangeState(std::string("IdleState")); // a simple name is not the declared name
    // The message carries the part after the last dot, so Game.GhostState is reported as
    // GhostState.
    EXPECT_TRUE(log.ContainsError("State Class : GhostState is not a BaseState!"));
    EXPECT_TRUE(log.ContainsError("State Class : LurkState is not a BaseState!"));
    EXPECT_TRUE(log.ContainsError("State Class : IdleState is not a BaseState!"));
    EXPECT_EQ(fsm.CurrentState(), "Game.IdleState");
    EXPECT_EQ(hero.log.size(), 1u) << "the current state was neither left nor re-entered";
}

TEST_F(FSMTest, ExecuteRunsTheCurrentStateOnlyWhileActive) {
    fsm.Execute(0.5f); // no state yet
    fsm.ChangeState<WalkState>();
    fsm.SetActive(false);
    fsm.Execute(0.5f);
    // Zero covers both earlier calls: the one without a state and the one with a state on a
    // switched-off machine.
    EXPECT_FLOAT_EQ(hero.walked, 0);
    fsm.SetActive(true);
    fsm.Execute(0.5f);
    EXPECT_FLOAT_EQ(hero.walked, 0.5f);
    // 0.5 + 0.5 reaches the limit of 1, so WalkState asks for IdleState.
    fsm.Execute(0.5f); // the state changes the machine from inside its step
    EXPECT_EQ(fsm.CurrentState(), "Game.IdleState");
}

TEST(StateTypeTest, SimpleNameDropsTheNamespace) {
    EXPECT_EQ(StateType("Game.AI.IdleState").SimpleName(), "IdleState");
    EXPECT_EQ(StateType("IdleState").SimpleName(), "IdleState");
    // The type taken from the class and the one built from its declared text must compare equal,
    // or typed and by-name requests would not meet in one cached state.
    EXPECT_EQ(StateType::Of<WalkState>(), StateType("Game.WalkState"));
    EXPECT_TRUE(StateType().IsNone());
}
