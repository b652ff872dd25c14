/*
 * Drives tweens through engine frames of chosen length and compares the values they write with
 * results worked out by hand. Most tests follow one path: create a target, build a tween through
 * its chained setters, run frames with Step or Steps, then read the target, a completion counter
 * and the handle. Completion callbacks capture counters local to the test, so a tween must be
 * finished or killed before its counter goes out of scope if frames are still to run. The handle
 * tests at the end build their own Engine instead of using the fixture, because they need two
 * engines in turn or a log captured around the calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixtures.h"
#include "SteppedEngine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace engine {
namespace {

using testing::CapturedLog;
using testing::Contains;
using testing::Hooks;

// An engine whose frames last as long as each test asks.
class TweenTest : public SteppedEngine {
protected:
    // The position is set in world space after the parent is attached, so the parent's offset ends
    // up in the local position: world (110, 2, 3) under a parent at (100, 0, 0) is local (10, 2,
    // 3).
    static Transform* MakeAt(Vector3 world, Transform* parent = nullptr) {
        Transform* t = &GameObject::Create("target", parent)->transform();
        t->SetPosition(world);
        return t;
    }
};

// ---------------------------------------------------------------------------------------------
// Time

TEST_F(TweenTest, StepsOfAnySizeReachTheSameValuesAndCompleteOnce) {
    struct Pattern {
        const char* name;
        std::vector<double> toPointFour;  // frames summing to 0.4 s
        std::vector<double> toTheEnd;     // then frames summing to the remaining 0.6 s
    };
    const std::vector<Pattern> patterns = {
        {"sixtieths", std::vector<double>(24, 1.0 / 60), std::vector<double>(36, 1.0 / 60)},
        {"one frame each", {0.4}, {0.6}},
        {"uneven frames", {0.1, 0.25, 0.05}, {0.3, 0.2, 0.1}},
        {"sevenths of the rest", {0.4}, std::vector<double>(7, 0.6 / 7)},
    };
    // The cosine of 0.4π is about 0.309, so the expected x is 10 * 0.691 / 2, about 3.455. A
    // linear tween would be at 4, which the tolerance tells apart.
    const float atPointFour = 10 * (1 - std::cos(0.4f * 3.14159265f)) / 2;  // in-out sine

    for (const Pattern& pattern : patterns) {
        SCOPED_TRACE(pattern.name);
        Transform* t = MakeAt({0, 0, 0});
        int completions = 0;
        TweenHandle h = Tween::MoveX(t, 10, 1).SetEase(Ease::InOutSine).OnComplete([&] { ++completions; });

        for (double s : pattern.toPointFour) Step(s);
        EXPECT_NEAR(t->position().x, atPointFour, 1e-4);
        EXPECT_EQ(completions, 0);

        for (double s : pattern.toTheEnd) Step(s);
        // Sums of frames such as 1/60 can miss 1 s by a rounding error, yet the tween must still
        // land on exactly 10 and complete in the last frame of each pattern.
        EXPECT_EQ(t->position().x, 10.0f);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(h.IsActive());
    }
}

TEST_F(TweenTest, AHugeStepAppliesTheFinalValueExactlyAndCompletesOnce) {
    // Neither 0.1 nor 0.7 has an exact float form, so adding the difference back to the start can
    // round to a neighbouring value. The exact comparisons below therefore need the end values
    // themselves to be written.
    Transform* restart = MakeAt({0.1f, 0, 0});
    Transform* yoyo = MakeAt({0.1f, 0, 0});
    int restartDone = 0, yoyoDone = 0;
    Tween::MoveX(restart, 0.7f, 1).SetLoops(3).OnComplete([&] { ++restartDone; });
    // An even number of yoyo loops ends back where it started.
    Tween::MoveX(yoyo, 0.7f, 1).SetLoops(4, LoopType::Yoyo).OnComplete([&] { ++yoyoDone; });

    Step(1000);
    EXPECT_EQ(restart->position().x, 0.7f);
    EXPECT_EQ(yoyo->position().x, 0.1f);
    // Further oversized frames would raise the counters again if a finished tween were still being
    // advanced.
    Steps(3, 1000);
    EXPECT_EQ(restartDone, 1);
    EXPECT_EQ(yoyoDone, 1);
}

TEST_F(TweenTest, ATweenWithoutAnEaseFollowsOutQuad) {
    Transform* t = MakeAt({0, 0, 0});
    Tween::MoveX(t, 8, 1);
    Step(0.5);
    EXPECT_NEAR(t->position().x, 6, 1e-5);  // 8 * (1 - 0.5²)
}

TEST_F(TweenTest, LoopsRestartOrPlayBackAndForth) {
    struct Row {
        LoopType type;
        int loops;
        double at;
        float x;
        bool done;
    };
    // The whole part of the time picks the loop and the fraction the place in it. Yoyo at 1.25 is
    // a quarter into loop 1, which plays backwards: 10 * (1 - 0.25) = 7.5. Past the end the last
    // loop decides: three yoyo loops stop at 10, two stop at 0. Restart at exactly 2 holds 10 and
    // does not jump back to 0.
    const std::vector<Row> rows = {
        {LoopType::Yoyo, 3, 0.5, 5, false},        {LoopType::Yoyo, 3, 1.25, 7.5f, false},
        {LoopType::Yoyo, 3, 1.75, 2.5f, false},    {LoopType::Yoyo, 3, 2.5, 5, false},
        {LoopType::Yoyo, 3, 3.5, 10, true},        {LoopType::Yoyo, 2, 1.5, 5, false},
        {LoopType::Yoyo, 2, 2.5, 0, true},         {LoopType::Restart, 2, 0.5, 5, false},
        {LoopType::Restart, 2, 1.25, 2.5f, false}, {LoopType::Restart, 2, 2, 10, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type == LoopType::Yoyo ? "yoyo " : "restart ") + std::to_string(row.loops) +
                     " at " + std::to_string(row.at));
        Transform* t = MakeAt({0, 0, 0});
        int completions = 0;
        TweenHandle h = Tween::MoveX(t, 10, 1).SetEase(Ease::Linear).SetLoops(row.loops, row.type).OnComplete([&] {
            ++completions;
        });
        // One frame covers the whole time, so rows beyond 1 s also check that loops skipped inside
        // a single frame are counted.
        Step(row.at);
        EXPECT_NEAR(t->position().x, row.x, 1e-4);
        EXPECT_EQ(completions, row.done ? 1 : 0);
        h.Kill();  // the count it reports to ends with this row
    }
}

TEST_F(TweenTest, ALoopingTweenCompletesOnceAfterItsLastLoopInSmallSteps) {
    Transform* t = MakeAt({0, 0, 0});
    int completions = 0;
    Tween::MoveX(t, 10, 1).SetLoops(3, LoopType::Yoyo).OnComplete([&] { ++completions; });
    // Three loops of 1 s take 180 frames of 1/60 s, so 179 frames stop one short of completion.
    // The ends of the first two loops lie inside this run and must not count as completions.
    Steps(179, 1.0 / 60);
    EXPECT_EQ(completions, 0);
    Step(1.0 / 60);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(t->position().x, 10.0f);
    Steps(60, 1.0 / 60);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, EndlessLoopsNeverCompleteUntilKilledWithCompletion) {
    Transform* yoyo = MakeAt({0, 0, 0});
    Transform* restart = MakeAt({0, 0, 0});
    int yoyoDone = 0, restartDone = 0;
    TweenHandle y =
        Tween::MoveX(yoyo, 10, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++yoyoDone; });
    // A loop count of -1 means endless, and without a loop type each loop starts over from the
    // beginning.
    TweenHandle r = Tween::MoveX(restart, 10, 1).SetEase(Ease::Linear).SetLoops(-1).OnComplete([&] { ++restartDone; });

    Step(1001.25);  // an odd loop, a quarter in: on the way back
    EXPECT_NEAR(yoyo->position().x, 7.5f, 1e-3);
    EXPECT_NEAR(restart->position().x, 2.5f, 1e-3);
    EXPECT_TRUE(y.IsPlaying());
    EXPECT_TRUE(r.IsPlaying());

    y.Kill();
    // Kill(true) writes the end value and runs the completion even though an endless tween has no
    // last loop. The plain Kill above ends its tween without calling back.
    r.Kill(true);
    EXPECT_FALSE(y.IsActive());
    EXPECT_FALSE(r.IsActive());
    EXPECT_EQ(yoyoDone, 0);
    EXPECT_EQ(restartDone, 1);
    EXPECT_EQ(restart->position().x, 10.0f);
}

// ---------------------------------------------------------------------------------------------
// Control

TEST_F(TweenTest, RewindReturnsToTheStartAndTheTweenWaitsItsDelayAgainOncePlayed) {
    Transform* t = MakeAt({0, 0, 0});
    TweenHandle h = Tween::MoveX(t, 10, 1).SetEase(Ease::Linear).SetDelay(1);
    Step(1.5);
    ASSERT_NEAR(t->position().x, 5, 1e-4);

    h.Rewind();
    EXPECT_EQ(t->position().x, 0.0f);
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    // Rewinding also pauses. A tween still running would use these 5 s to pass its delay and reach
    // 10.
    Step(5);
    EXPECT_EQ(t->position().x, 0.0f);

    h.Play();
    Step(0.9);
    EXPECT_EQ(t->position().x, 0.0f);  // without the delay it would be at 9
    // The frame is split where the delay ends: 0.1 s finishes the delay and the other 0.25 s moves
    // the target to 2.5.
    Step(0.35);
    EXPECT_NEAR(t->position().x, 2.5f, 1e-4);
}

TEST_F(TweenTest, RewindingARelativePulseRestoresTheRestScale) {
    Transform* t = MakeAt({0, 0, 0});
    t->SetLocalScale({2, 2, 2});
    // A relative target is an offset, so the scale swings between 2 and 2.025. In-out sine is at
    // one half after 0.5 s, which gives 2.0125.
    TweenHandle pulse = Tween::Scale(t, 0.025f, 1).SetRelative().SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    Step(0.5);
    ASSERT_NEAR(t->localScale().x, 2.0125f, 1e-5);

    pulse.Rewind();
    EXPECT_EQ(t->localScale(), (Vector3{2, 2, 2}));
    pulse.Play();
    // One full loop reaches the peak of 2.025. Had the start been read again before the rewind
    // restored it, the peak would be 2.0125 + 0.025 = 2.0375.
    Step(1);
    EXPECT_NEAR(t->localScale().y, 2.025f, 1e-5);  // the offset is from the rest scale, not from where it was
}

TEST_F(TweenTest, PausedTweensHoldTheirValueUntilPlayed) {
    Transform* t = MakeAt({0, 0, 0});
    TweenHandle h = Tween::MoveX(t, 10, 1).SetEase(Ease::Linear);
    Step(0.25);
    h.Pause();
    EXPECT_FALSE(h.IsPlaying());
    // The pause outlasts the tween's whole duration, so counting paused time would finish it. Only
    // the two 0.25 s frames around the pause may count, giving 5.
    Steps(3, 1);
    EXPECT_NEAR(t->position().x, 2.5f, 1e-4);
    h.Play();
    Step(0.25);
    EXPECT_NEAR(t->position().x, 5, 1e-4);
}

TEST_F(TweenTest, WithAutoKillOffACompletedTweenStaysAndCanPlayAgain) {
    Transform* t = MakeAt({0, 0, 0});
    int completions = 0;
    // With auto-kill off, completion stops the tween but keeps its handle active, which is what
    // lets Rewind and Play below run it again. The completion runs once for each playthrough.
    TweenHandle h = Tween::MoveX(t, 10, 1).SetAutoKill(false).OnComplete([&] { ++completions; });
    Step(2);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());

    h.Rewind();
    EXPECT_EQ(t->position().x, 0.0f);
    h.Play();
    Step(2);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(t->position().x, 10.0f);
}

TEST_F(TweenTest, TimeScaleZeroHoldsGameTimeTweensButNotUnscaledOnes) {
    Transform* game = MakeAt({0, 0, 0});
    Transform* real = MakeAt({0, 0, 0});
    int completions = 0;
    Tween::MoveX(game, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Tween::MoveX(real, 10, 1).SetEase(Ease::Linear).SetUnscaled();
    Step(0.25);

    Time::SetTimeScale(0);
    Step(0.5);
    EXPECT_NEAR(game->position().x, 2.5f, 1e-4);
    EXPECT_NEAR(real->position().x, 7.5f, 1e-4);
    // A hundred real seconds pass here, but none of them may reach the game-time tween while the
    // scale is zero.
    Steps(10, 10);
    EXPECT_NEAR(game->position().x, 2.5f, 1e-4);
    EXPECT_EQ(completions, 0);

    Time::SetTimeScale(2);
    // At scale 2 this frame is worth 0.75 s of game time, exactly what is left after the first
    // 0.25 s, so the tween completes in this very frame.
    Step(0.375);
    EXPECT_EQ(game->position().x, 10.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameFirstAdvancesInTheNext) {
    Transform* t = MakeAt({0, 0, 0});
    auto* hooks = t->gameObject().AddComponent<Hooks>();
    bool made = false;
    // The update hook runs every frame, so the flag limits it to one tween; a second would restart
    // the move from the current position.
    hooks->onUpdate = [t, &made](Hooks&) {
        if (!std::exchange(made, true)) Tween::MoveX(t, 60, 1).SetEase(Ease::Linear);
    };
    // The tween covers one unit per frame. If it also advanced in the frame that made it, x would
    // be 1 here and 2 after the next frame.
    Step(1.0 / 60);
    EXPECT_EQ(t->position().x, 0.0f);
    Step(1.0 / 60);
    EXPECT_NEAR(t->position().x, 1, 1e-4);
}

// ---------------------------------------------------------------------------------------------
// Targets

TEST_F(TweenTest, MovesWriteTheirSpaceAndAxesOnly) {
    struct Row {
        const char* name;
        // Returns the handle so that the loop below can set a linear ease, which puts each value
        // exactly midway at 0.5 s.
        std::function<TweenHandle(Transform*)> make;
        Vector3 worldAtHalf;
    };
    // Each target starts at world (110, 2, 3) under a parent at world (100, 0, 0).
    const std::vector<Row> rows = {
        {"Move",
         [](Transform* t) {
             return Tween::Move(t, {0, 0, 0}, 1);
         },
         {55, 1, 1.5f}},
        {"MoveX", [](Transform* t) { return Tween::MoveX(t, 150, 1); }, {130, 2, 3}},
        {"MoveY", [](Transform* t) { return Tween::MoveY(t, 12, 1); }, {110, 7, 3}},
        {"MoveZ", [](Transform* t) { return Tween::MoveZ(t, -7, 1); }, {110, 2, -2}},
        {"LocalMove",
         [](Transform* t) {
             // Local (10, 2, 3) halves to (5, 1, 1.5), which is 105 in world x. The world-space
             // Move above halves 110 to 55 instead, so mixing up the two spaces fails the row.
             return Tween::LocalMove(t, {0, 0, 0}, 1);
         },
         {105, 1, 1.5f}},
        {"LocalMoveX", [](Transform* t) { return Tween::LocalMoveX(t, 50, 1); }, {130, 2, 3}},
        {"LocalMoveY", [](Transform* t) { return Tween::LocalMoveY(t, 12, 1); }, {110, 7, 3}},
        {"LocalMoveZ", [](Transform* t) { return Tween::LocalMoveZ(t, -7, 1); }, {110, 2, -2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Transform* parent = MakeAt({100, 0, 0});
        Transform* t = MakeAt({110, 2, 3}, parent);
        row.make(t).SetEase(Ease::Linear);
        Step(0.5);
        EXPECT_NEAR(t->position().x, row.worldAtHalf.x, 1e-3);
        EXPECT_NEAR(t->position().y, row.worldAtHalf.y, 1e-3);
        EXPECT_NEAR(t->position().z, row.worldAtHalf.z, 1e-3);
    }
}

TEST_F(TweenTest, ARelativeMoveStartsFromWhereTheTargetIsWhenItsDelayEnds) {
    Transform* parent = MakeAt({100, 0, 0});
    Transform* t = MakeAt({0, 0, 0}, parent);
    Tween::MoveX(t, -3, 1).SetRelative().SetDelay(2).SetEase(Ease::Linear);
    Step(1);
    EXPECT_EQ(t->position().x, 0.0f);

    t->SetPosition({10, 0, 0});
    // The delay ends 1 s into this frame and the start is read then, as 10 rather than 0. Half of
    // the -3 offset gives 8.5.
    Step(1.5);
    EXPECT_NEAR(t->position().x, 8.5f, 1e-4);
    Step(1);
    EXPECT_NEAR(t->position().x, 7, 1e-4);
    // The offset is applied in world space: world 7 under a parent at 100 is local -93.
    EXPECT_NEAR(t->localPosition().x, -93, 1e-4);
}

TEST_F(TweenTest, AFillStartsFromTheImagesValueWhenItsDelayEnds) {
    auto* image = GameObject::Create("bar")->AddComponent<Image>();
    image->fillAmount = 0.2f;
    Tween::Fill(image, 1, 1).SetDelay(2).SetEase(Ease::InOutSine);
    Step(1);
    image->fillAmount = 0.4f;
    Step(1.5);
    // Halfway from 0.4 to 1 is 0.7. A start captured when the tween was made would give 0.6.
    EXPECT_NEAR(image->fillAmount, 0.7f, 1e-5);
    Step(1);
    EXPECT_EQ(image->fillAmount, 1.0f);
}

// A stand-in for the canvas's rectangle transform.
class Anchored final : public Component {
public:
    // AnchorPos and AnchorPosY reach their target through this getter and the setter below, so
    // both names and the Vector2 type must stay as they are.
    Vector2 anchoredPosition() const { return position_; }
    void SetAnchoredPosition(Vector2 p) { position_ = p; }

private:
    Vector2 position_{};
};

TEST_F(TweenTest, ScaleColourAnchoredAndGenericTweensWriteTheirTargets) {
    GameObject* o = GameObject::Create("o");
    Transform* t = &o->transform();
    auto* image = o->AddComponent<Image>();
    auto* text = o->AddComponent<Text>();
    auto* anchored = o->AddComponent<Anchored>();
    anchored->SetAnchoredPosition({10, 20});
    Transform* uniform = MakeAt({0, 0, 0});
    float value = 1;

    Tween::Scale(t, {3, 1, 0}, 1).SetEase(Ease::Linear);
    Tween::Scale(uniform, 0, 1).SetEase(Ease::Linear);
    Tween::Tint(image, {0, 0, 0, 0}, 1).SetEase(Ease::Linear);
    Tween::Tint(text, {1, 1, 1, 1}, 1).SetEase(Ease::Linear);
    Tween::AnchorPos(anchored, {0, 0}, 1).SetEase(Ease::Linear);
    // The first argument is the object whose lifetime the tween follows; the value itself is
    // reached only through the getter and setter. Both capture a local by reference, and the tween
    // finishes within this test.
    Tween::To(
        o, [&] { return value; }, [&](float v) { value = v; }, 5, 1)
        .SetEase(Ease::Linear);
    Step(0.5);

    // The halves here have exact float forms, so equality is used without a tolerance. For
    // example, x scales from 1 to 3 and stands at 2, and the generic value goes from 1 to 5 and
    // stands at 3.
    EXPECT_EQ(t->localScale(), (Vector3{2, 1, 0.5f}));
    EXPECT_EQ(uniform->localScale(), (Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(image->color, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    // The text starts black and opaque, so tinting it to white gives half grey while alpha stays
    // at 1.
    EXPECT_EQ(text->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(anchored->anchoredPosition(), (Vector2{5, 10}));
    EXPECT_EQ(value, 3.0f);

    // Finishes the first anchor tween at (0, 0) before the next starts, so the two do not write
    // the same position. The y-only tween then goes from 0 to 30 and leaves x alone.
    Step(0.5);
    Tween::AnchorPosY(anchored, 30, 1).SetEase(Ease::Linear);
    Step(0.5);
    EXPECT_EQ(anchored->anchoredPosition(), (Vector2{0, 15}));
}

TEST_F(TweenTest, SnappingWritesWholeUnits) {
    Transform* snapped = MakeAt({0, 0, 0});
    Transform* smooth = MakeAt({0, 0, 0});
    Tween::MoveX(snapped, 10, 1).SetEase(Ease::Linear).SetSnapping();
    Tween::MoveX(smooth, 10, 1).SetEase(Ease::Linear);
    // Linear progress gives 2.6, which tells rounding, 3, from cutting off the fraction, 2.
    Step(0.26);
    EXPECT_EQ(snapped->position().x, 3.0f);
    EXPECT_NEAR(smooth->position().x, 2.6f, 1e-4);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedEndsWithoutItsCompletion) {
    GameObject* mover = GameObject::Create("mover");
    GameObject* holder = GameObject::Create("holder");
    auto* image = holder->AddComponent<Image>();
    GameObject* owner = GameObject::Create("owner");
    int completions = 0, writes = 0;
    auto count = [&] { ++completions; };

    TweenHandle move = Tween::MoveX(&mover->transform(), 10, 1).OnComplete(count);
    TweenHandle fill = Tween::Fill(image, 0, 1).SetDelay(5).OnComplete(count);  // dies while waiting
    TweenHandle value = Tween::To(
                            owner->AddComponent<Hooks>(), [] { return 0.0f; }, [&](float) { ++writes; }, 1, 1)
                            .OnComplete(count);
    Step(0.5);

    // Three ways to lose a target: the object owning the transform, a single component whose
    // object lives on, and the object owning the component given to Tween::To.
    Destroy(mover);
    Destroy(image);
    Destroy(owner);
    Step(0.1);  // the objects go at the end of this frame
    // Read after the destroying frame, since the setter may still run during it. From here on the
    // count must not change.
    const int writesBefore = writes;
    // Long enough for the two one-second tweens to have completed had they survived. The fill
    // would still be in its 5 s delay, so its inactive handle below is the real evidence.
    Steps(3, 1);

    EXPECT_EQ(completions, 0);
    EXPECT_EQ(writes, writesBefore);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fill.IsActive());
    EXPECT_FALSE(value.IsActive());
    EXPECT_EQ(holder->GetComponent<Image>(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Handles

TEST(TweenHandles, AHandleReadsInactiveOnceItsTweenIsGoneAndEveryCallOnItIsHarmless) {
    // Declared outside the block so that it outlives the engine its tween belongs to.
    TweenHandle fromEarlierEngine;
    {
        Engine engine({});
        fromEarlierEngine = Tween::MoveX(&GameObject::Create("a")->transform(), 1, 1);
    }
    Engine engine({});
    Transform* t = &GameObject::Create("b")->transform();
    int completions = 0;
    // Same slot and generation as the handle kept from the earlier engine.
    TweenHandle current = Tween::MoveX(t, 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    EXPECT_FALSE(fromEarlierEngine.IsActive());
    // A match on slot and generation alone would complete the new engine's tween here, and the
    // Pause below would stop it.
    fromEarlierEngine.Kill(true);
    fromEarlierEngine.Pause();
    EXPECT_TRUE(current.IsPlaying());

    TweenHandle none;
    // Setters on an empty handle still return a handle, so chains keep working. This callback
    // shares the counter with the live tween, so the count of 1 below also shows that it was
    // dropped.
    none.SetEase(Ease::InQuad).SetLoops(3).OnComplete([&] { ++completions; }).Play();
    none.Rewind();
    EXPECT_FALSE(none.IsActive());

    engine.RunFrames(60);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(current.IsActive());
    // The tween has completed and is gone, so neither new loops nor a completing kill may revive
    // it, call back again or move the target.
    current.SetLoops(-1).Play();
    current.Kill(true);
    engine.RunFrames(60);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(t->position().x, 10.0f);
}

TEST(TweenHandles, ANullTargetIsLoggedAndGivesAnInactiveHandle) {
    Engine engine({});
    CapturedLog log;
    EXPECT_FALSE(Tween::MoveX(nullptr, 1, 1).IsActive());
    EXPECT_FALSE(Tween::Fill(nullptr, 1, 1).IsActive());
    // The cast gives the null pointer a type, which a bare nullptr lacks, so the target type is
    // known.
    EXPECT_FALSE(Tween::AnchorPos(static_cast<Anchored*>(nullptr), {1, 1}, 1).IsActive());
    // The getter is empty, and calling an empty std::function throws, so the missing owner has to
    // be noticed before the start value is read.
    EXPECT_FALSE(Tween::To(
                     nullptr, std::function<float()>{}, [](float) {}, 1, 1)
                     .IsActive());
    EXPECT_TRUE(Contains(log.Warnings(), "Tween::MoveX: no target"));
    EXPECT_TRUE(Contains(log.Warnings(), "Tween::To"));
}

}  // namespace
}  // namespace engine
