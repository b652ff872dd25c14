#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "SteppedEngine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tween.h"

namespace engine {
namespace {

using testing::CapturedLog;
using testing::Contains;

// An engine whose frames last as long as each test asks, and a journal of completions.
class TweenGroupTest : public SteppedEngine {
protected:
    static Transform* MakeAt(float x) {
        Transform* t = &GameObject::Create("t" + std::to_string(x))->transform();
        t->SetPosition({x, 0, 0});
        return t;
    }
    // A linear move of x to `end` over `duration` that notes `name` in the journal when it completes.
    TweenHandle Move(Transform* t, float end, float duration, std::string name) {
        return Tween::MoveX(t, end, duration).SetEase(Ease::Linear).OnComplete([this, name] { done.push_back(name); });
    }

    std::vector<std::string> done;
};

TEST_F(TweenGroupTest, MembersStartTogetherAndTheGroupCompletesOnceAfterTheLastOne) {
    // The screen pan: every object moves its world x by -4 from where it is.
    Transform* a = MakeAt(0);
    Transform* b = MakeAt(5);
    Transform* c = MakeAt(10);
    TweenGroup pan = Tween::Group()
                         .Join(Move(a, -4, 0.5f, "a").SetRelative())
                         .Join(Move(b, -4, 1, "b").SetRelative())
                         .Join(Move(c, -4, 1.5f, "c").SetRelative())
                         .SetDelay(0.5f)
                         .OnComplete([this] { done.push_back("group"); });

    Steps(45, 1.0 / 60);  // 0.75 s: a quarter of a second into every member
    EXPECT_NEAR(a->position().x, -2, 1e-4);
    EXPECT_NEAR(b->position().x, 4, 1e-4);
    EXPECT_NEAR(c->position().x, 10 - 4.0f / 6, 1e-4);

    Steps(74, 1.0 / 60);  // one frame short of the end of c
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(pan.IsPlaying());
    Step(1.0 / 60);
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b", "c", "group"}));
    EXPECT_EQ(a->position().x, -4.0f);
    EXPECT_EQ(b->position().x, 1.0f);
    EXPECT_EQ(c->position().x, 6.0f);
    EXPECT_FALSE(pan.IsActive());

    Steps(60, 1.0 / 60);
    EXPECT_EQ(done.size(), 4u);
}

TEST_F(TweenGroupTest, KillingAGroupKillsItsMembersWithOrWithoutCompletion) {
    Transform* a = MakeAt(0);
    Transform* b = MakeAt(0);
    TweenHandle ma = Move(a, 10, 1, "a");
    TweenGroup quiet =
        Tween::Group().Join(ma).Join(Move(b, 10, 2, "b")).OnComplete([this] { done.push_back("quiet"); });
    Transform* c = MakeAt(0);
    Transform* d = MakeAt(0);
    TweenGroup finished = Tween::Group().Join(Move(c, 10, 1, "c")).Join(Move(d, 10, 2, "d")).OnComplete([this] {
        done.push_back("finished");
    });
    Step(0.5);

    quiet.Kill();
    finished.Kill(true);
    EXPECT_FALSE(quiet.IsActive());
    EXPECT_FALSE(ma.IsActive());
    EXPECT_EQ(done, (std::vector<std::string>{"c", "d", "finished"}));
    EXPECT_EQ(c->position().x, 10.0f);
    EXPECT_EQ(d->position().x, 10.0f);

    Steps(3, 1);
    EXPECT_NEAR(a->position().x, 5, 1e-4);
    EXPECT_NEAR(b->position().x, 2.5f, 1e-4);
    EXPECT_EQ(done.size(), 3u);
}

TEST_F(TweenGroupTest, AMemberWhoseTargetIsDestroyedNoLongerHoldsTheGroupUp) {
    Transform* a = MakeAt(0);
    Transform* b = MakeAt(0);
    TweenGroup some = Tween::Group().Join(Move(a, 10, 1, "a")).Join(Move(b, 10, 2, "b")).OnComplete([this] {
        done.push_back("some");
    });
    Transform* c = MakeAt(0);
    TweenGroup none = Tween::Group().Join(Move(c, 10, 1, "c")).OnComplete([this] { done.push_back("none"); });
    Step(0.5);

    Destroy(&b->gameObject());
    Destroy(&c->gameObject());
    Step(0.1);  // the objects go at the end of this frame
    Step(0.5);
    EXPECT_EQ(done, (std::vector<std::string>{"a", "some"}));
    EXPECT_FALSE(some.IsActive());
    // Every member ended by losing its target: nothing played out, so no completion.
    EXPECT_FALSE(none.IsActive());
    Steps(3, 1);
    EXPECT_EQ(done.size(), 2u);
}

TEST_F(TweenGroupTest, RewindingAGroupRewindsItsMembersAndItsDelay) {
    Transform* a = MakeAt(0);
    Transform* b = MakeAt(0);
    TweenHandle member = Move(a, 10, 1, "a");
    TweenGroup group = Tween::Group().Join(member).Join(Move(b, 20, 1, "b")).SetDelay(0.5f);
    Step(1);
    ASSERT_NEAR(a->position().x, 5, 1e-4);

    group.Rewind();
    EXPECT_EQ(a->position().x, 0.0f);
    EXPECT_EQ(b->position().x, 0.0f);
    EXPECT_FALSE(group.IsPlaying());
    EXPECT_FALSE(member.IsPlaying());

    {
        // Members follow their group's clock; they cannot be played on their own.
        CapturedLog log;
        member.Play();
        EXPECT_TRUE(Contains(log.Warnings(), "control the group"));
    }
    Step(1);
    EXPECT_EQ(a->position().x, 0.0f);

    group.Play();
    Step(0.4);
    EXPECT_EQ(a->position().x, 0.0f);
    Step(0.35);
    EXPECT_NEAR(a->position().x, 2.5f, 1e-4);
    EXPECT_NEAR(b->position().x, 5, 1e-4);
}

TEST_F(TweenGroupTest, ACompletionMayKillTweensAndStartNewOnesDuringTheStep) {
    Transform* early = MakeAt(0);
    Transform* late = MakeAt(0);
    Transform* next = MakeAt(0);
    Transform* crowd = MakeAt(0);
    TweenHandle before = Move(early, 10, 2, "before");  // walked before the one that completes
    TweenHandle self;
    TweenHandle after;
    TweenHandle started;
    self = Move(MakeAt(0), 10, 1, "self").OnComplete([&] {
        done.push_back("self");
        before.Kill();
        after.Kill();
        self.Kill();
        started = Move(next, 10, 1, "started");
        // Enough new tweens to move the manager's storage while the walk is on.
        for (int i = 0; i < 200; ++i) Tween::MoveX(crowd, 1, 1);
    });
    after = Move(late, 10, 1, "after");  // would complete in the same step
    Step(0.5);
    Step(0.5);

    EXPECT_EQ(done, (std::vector<std::string>{"self"}));
    EXPECT_FALSE(before.IsActive());
    EXPECT_FALSE(after.IsActive());
    EXPECT_NEAR(early->position().x, 5, 1e-4);
    EXPECT_NEAR(late->position().x, 5, 1e-4);
    // Made during the walk: it joins after it and first advances in the next frame.
    EXPECT_TRUE(started.IsPlaying());
    EXPECT_EQ(next->position().x, 0.0f);

    Step(0.5);
    EXPECT_NEAR(next->position().x, 5, 1e-4);
    Step(0.5);
    EXPECT_EQ(done, (std::vector<std::string>{"self", "started"}));
}

TEST_F(TweenGroupTest, ACompletionThatThrowsIsLoggedAndTheStepGoesOn) {
    CapturedLog log;
    Tween::MoveX(MakeAt(0), 1, 1).OnComplete([] { throw std::runtime_error("no panel"); });
    Move(MakeAt(0), 1, 1, "second");
    Step(1);
    EXPECT_EQ(done, (std::vector<std::string>{"second"}));
    EXPECT_TRUE(Contains(log.Errors(), "no panel"));
}

}  // namespace
}  // namespace engine
