// Signals, their sinks and connections: a listener stays while its connection lives, connections
// move and may outlive their signal, and emits survive listeners coming and going.
#include "platform/engine/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace engine {
namespace {

class Listener : public Behaviour {
public:
    std::vector<int> heard;
    void Hear(int value) { heard.push_back(value); }
};

class Signals : public ::testing::Test {
protected:
    Engine engine{{}};
    Signal<int> signal;
    Sink<int> sink = signal.sink();
    std::vector<std::string> heard;

    Connection Named(std::string name) {
        return sink.Connect([this, name](int v) { heard.push_back(name + std::to_string(v)); });
    }
};

TEST_F(Signals, AListenerStaysExactlyAsLongAsItsConnection) {
    std::optional<Connection> a = Named("a");
    Connection b = Named("b");
    signal.Emit(1);
    a.reset();
    signal.Emit(2);
    b.Disconnect();
    EXPECT_FALSE(b.connected());
    signal.Emit(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "b2"}));
    EXPECT_TRUE(signal.Empty());
}

TEST_F(Signals, AMovedConnectionCarriesTheListenerAndAssigningOverOneLetsItsListenerGo) {
    Connection a = Named("a");
    Connection moved = std::move(a);
    EXPECT_FALSE(a.connected());  // NOLINT(bugprone-use-after-move): a moved-from connection is empty
    EXPECT_TRUE(moved.connected());
    signal.Emit(1);
    moved = Named("b");
    signal.Emit(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b2"}));
}

TEST_F(Signals, AConnectionOutlivesItsSignalAndACopiedSignalHasNoListeners) {
    Connection kept;
    {
        auto owned = std::make_unique<Signal<int>>();
        kept = owned->sink().Connect([](int) {});
        Signal<int> copy = *owned;
        EXPECT_TRUE(copy.Empty());
        EXPECT_EQ(owned->ListenerCount(), 1u);
    }
    EXPECT_FALSE(kept.connected());
    kept.Disconnect();  // nothing left to detach from
}

TEST_F(Signals, ListenersLeavingOrJoiningDuringAnEmitTakeEffectAtOnceOrAtTheNextEmit) {
    Connection late;
    Connection second = Named("second");
    Connection first = sink.Connect([&](int v) {
        heard.push_back("first" + std::to_string(v));
        second.Disconnect();
        if (!late.connected()) late = Named("late");
    });
    // `second` was connected before `first`, so it runs first the first time.
    signal.Emit(1);
    signal.Emit(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"second1", "first1", "first2", "late2"}));
}

TEST_F(Signals, AnObjectListenerIsAttachedOnceAndSkippedOnceItsObjectIsDestroyed) {
    auto* listener = GameObject::Create("Listener")->AddComponent<Listener>();
    Connection first = sink.Connect(listener, &Listener::Hear);
    Connection again = sink.Connect(listener, &Listener::Hear);
    EXPECT_FALSE(again.connected());
    signal.Emit(1);
    EXPECT_EQ(listener->heard, std::vector{1});

    Ref<Listener> ref(listener);
    DestroyImmediate(&listener->gameObject());
    EXPECT_FALSE(ref);
    signal.Emit(2);  // would touch freed memory if the dead listener were still called
    EXPECT_FALSE(first.connected());
    EXPECT_TRUE(signal.Empty());
}

}  // namespace
}  // namespace engine
