// The mixer with its sources and listener: playback that ends and loops with real time, what Mix
// renders (volume, mute, listener, one-shots, resampling). The device thread: AudioDeviceThreadTest.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "EngineFixtures.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/engine/Engine.h"

namespace engine {
namespace {

constexpr int kRate = 48000;  // the null device's rate: a 60 Hz frame is exactly 800 frames

// A clip holding one value throughout, so any mixed sample shows the gain applied to it.
std::shared_ptr<AudioClip> Constant(float seconds, std::int16_t left, std::int16_t right = 0, int channels = 1,
                                    int rate = kRate) {
    // Adding a half rounds to the nearest frame. Without it, 100.0f / 11025 seconds at 11025 Hz
    // could come out just under 100 and be cut to 99.
    const auto frames = static_cast<std::size_t>(seconds * static_cast<float>(rate) + 0.5f);
    std::vector<std::int16_t> s;
    for (std::size_t i = 0; i < frames; ++i) {
        s.push_back(left);
        // Stereo samples are interleaved, left then right. For a mono clip the right value is
        // ignored.
        if (channels == 2) s.push_back(right);
    }
    return AudioClip::FromSamples(std::move(s), channels, rate);
}

// An engine with audio installed and a listener in the scene, stepping 1/60 s frames.
class AudioFixture : public ::testing::Test {
protected:
    AudioFixture() : engine_(Options()), mixer_(InstallAudio(engine_)) {
        listener_ = GameObject::Create("Camera")->AddComponent<AudioListener>();
    }

    // Static because it runs to build engine_, before the fixture's other members are initialised.
    static EngineOptions Options() {
        EngineOptions o;
        o.assetsDir = std::filesystem::temp_directory_path();
        return o;
    }

    // Puts a source on an object of its own without starting it, so the test picks the frame on
    // which playback begins. Sources left in the scene add to later mixes, which is why the tests
    // that loop over cases destroy theirs.
    AudioSource& Source(std::shared_ptr<AudioClip> clip, bool loop = false, float volume = 1) {
        auto* s = GameObject::Create("Source")->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        s->loop = loop;
        s->volume = volume;
        return *s;
    }

    std::vector<std::int16_t> Mix(int frames, int rate = kRate) {
        // Two samples per frame, filled with a value that is not silence, so samples that Mix
        // failed to write would show up in the checks. Mixing also moves playback on: a test has
        // to count the frames it asks for here as time passed.
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2, 12345);
        mixer_.Mix(out.data(), frames, rate);
        return out;
    }

    static bool Silent(const std::vector<std::int16_t>& samples) {
        return std::all_of(samples.begin(), samples.end(), [](std::int16_t s) { return s == 0; });
    }

    // Members are initialised in the order they are declared, so engine_ has to stay above mixer_,
    // whose initialiser installs audio into it.
    Engine engine_;
    AudioMixer& mixer_;
    // A test that destroys the camera object has to put a new listener here before it uses this
    // pointer again.
    AudioListener* listener_ = nullptr;
};

TEST_F(AudioFixture, AClipEndsWhenItsLengthOfRealTimeHasPassedAndALoopGoesOn) {
    // Real time, not game time: a time scale of 0 (the game paused) leaves audio running.
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        engine_.time().timeScale = timeScale;
        AudioSource& once = Source(Constant(0.5f, 1000));
        AudioSource& looping = Source(Constant(0.5f, 1000), /*loop=*/true);
        once.Play();
        looping.Play();

        // Half a second is 30 frames of 1/60 s: the clip still plays after 29 and ends on the next
        // one, when its time goes back to 0.
        engine_.RunFrames(29);
        EXPECT_TRUE(once.isPlaying());
        EXPECT_NEAR(once.time(), 29.0f / 60.0f, 1e-4f);

        engine_.RunFrame();
        EXPECT_FALSE(once.isPlaying());
        EXPECT_EQ(once.time(), 0.0f);
        EXPECT_TRUE(looping.isPlaying());

        // The loop has now run 36 frames, or 0.6 s, which is 0.1 s into its second round.
        engine_.RunFrames(6);
        EXPECT_TRUE(looping.isPlaying());
        EXPECT_NEAR(looping.time(), 0.1f, 1e-4f);
        Destroy(&once.gameObject());
        Destroy(&looping.gameObject());
        engine_.RunFrame();
    }
}

TEST_F(AudioFixture, PlayRestartsAPlayingClipFromItsStart) {
    AudioSource& s = Source(Constant(0.5f, 1000));
    s.Play();
    engine_.RunFrames(20);
    s.Play();
    EXPECT_EQ(s.time(), 0.0f);
    // 49 frames have passed since the first Play, well over the clip's 30. It can still be playing
    // only if the second Play began again from 0.
    engine_.RunFrames(29);
    EXPECT_TRUE(s.isPlaying());
    engine_.RunFrame();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioFixture, MixScalesByVolumeKeepsStereoSidesAndSaturates) {
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        float volume;
    };
    struct Case {
        const char* name;
        std::vector<Voice> voices;
        std::int16_t left, right;
    };
    // The last row adds up to 60000 on the left and -60000 on the right. Both have to stop at the
    // limits of a 16-bit sample, as wrapping round would flip their signs.
    const Case cases[] = {
        {"mono on both sides", {{Constant(1, 10000), 1}}, 10000, 10000},
        {"half volume", {{Constant(1, 10000), 0.5f}}, 5000, 5000},
        {"zero volume", {{Constant(1, 10000), 0}}, 0, 0},
        {"volume above 1 counts as 1", {{Constant(1, 10000), 3}}, 10000, 10000},
        {"stereo sides", {{Constant(1, 1000, -2000, 2), 1}}, 1000, -2000},
        {"sources add", {{Constant(1, 1000), 1}, {Constant(1, 300, 600, 2), 1}}, 1300, 1600},
        {"sums saturate", {{Constant(1, 30000, -30000, 2), 1}, {Constant(1, 30000, -30000, 2), 1}}, 32767, -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AudioSource*> sources;
        for (const Voice& v : c.voices) {
            sources.push_back(&Source(v.clip, false, v.volume));
            sources.back()->Play();
        }
        engine_.RunFrame();
        const auto out = Mix(64);
        // The output is interleaved: even indices are the left side, odd ones the right.
        for (int i = 0; i < 64; ++i) {
            ASSERT_EQ(out[2 * i], c.left) << "frame " << i;
            ASSERT_EQ(out[2 * i + 1], c.right) << "frame " << i;
        }
        // Sources still playing would add their samples to the next case's sums.
        for (AudioSource* s : sources) Destroy(&s->gameObject());
        engine_.RunFrame();
    }
}

TEST_F(AudioFixture, MutedOrUnheardSourcesAreSilentButStillPlayOn) {
    enum class Silencer { Mute, DisabledListener, InactiveListener, NoListener };
    for (Silencer silencer :
         {Silencer::Mute, Silencer::DisabledListener, Silencer::InactiveListener, Silencer::NoListener}) {
        // The trace shows the silencer as a number, from 0 for Mute to 3 for NoListener.
        SCOPED_TRACE(static_cast<int>(silencer));
        AudioSource& s = Source(Constant(0.5f, 1000));
        GameObject* camera = &listener_->gameObject();
        s.Play();
        engine_.RunFrame();
        EXPECT_FALSE(Silent(Mix(100))) << "heard before it is silenced";

        if (silencer == Silencer::Mute) s.mute = true;
        if (silencer == Silencer::DisabledListener) listener_->SetEnabled(false);
        if (silencer == Silencer::InactiveListener) camera->SetActive(false);
        if (silencer == Silencer::NoListener) {
            DestroyImmediate(camera);
            // From here listener_ points at a destroyed component. The null camera is what makes
            // the end of this pass create a new listener for the next one.
            camera = nullptr;
        }
        engine_.RunFrame();
        EXPECT_TRUE(Silent(Mix(800)));
        EXPECT_TRUE(s.isPlaying());

        // Two frames of 800 and the 900 mixed have passed: 2500 of the clip's 24000 frames.
        engine_.RunFrames(26);
        EXPECT_TRUE(s.isPlaying());
        EXPECT_NEAR(s.time(), (2500.0f + 26 * 800) / kRate, 1e-5f);
        // 2500 + 26 * 800 is 23300 frames. One more frame makes 24100, past the clip's 24000, so
        // it ends just as it would have if heard.
        engine_.RunFrame();
        EXPECT_FALSE(s.isPlaying());

        Destroy(&s.gameObject());
        if (camera) {
            camera->SetActive(true);
            listener_->SetEnabled(true);
        } else {
            listener_ = GameObject::Create("Camera")->AddComponent<AudioListener>();
        }
        engine_.RunFrame();
    }
}

TEST_F(AudioFixture, OneShotsOverlapEachOtherAndLeaveTheMainClipAlone) {
    AudioSource& s = Source(Constant(1, 1000), /*loop=*/true, /*volume=*/0.5f);
    s.Play();
    engine_.RunFrames(3);
    // The main clip's position is noted before the one-shots start, to show that they neither
    // restart it nor hold it up.
    const float mainTime = s.time();
    s.PlayOneShot(Constant(0.1f, 4000), 0.5f);
    s.PlayOneShot(Constant(0.1f, 4000), 0.5f);
    engine_.RunFrame();
    EXPECT_NEAR(s.time(), mainTime + 1.0f / 60.0f, 1e-4f);
    EXPECT_TRUE(s.isPlaying());
    // Main 1000 and two one-shots of 4000 * 0.5, all at the source's volume of 0.5.
    EXPECT_EQ(Mix(1)[0], 500 + 1000 + 1000);

    // With the frame run before the first Mix, seven frames of 800 have passed: 5600 against the
    // one-shots' 4800.
    engine_.RunFrames(6);  // the one-shots' 0.1 s are over
    EXPECT_EQ(Mix(1)[0], 500);

    s.Stop();
    s.PlayOneShot(Constant(0.1f, 4000));
    engine_.RunFrame();
    EXPECT_FALSE(s.isPlaying()) << "a one-shot is not the main clip";
    // 4000 at the default one-shot scale of 1, times the source's volume of 0.5.
    EXPECT_EQ(Mix(1)[0], 2000);
    s.Stop();
    // No frame runs between Stop and this Mix, so Stop has to silence the voices itself and not
    // leave it to the next frame.
    EXPECT_TRUE(Silent(Mix(16))) << "Stop ends the one-shots too";
}

TEST_F(AudioFixture, ClipsAreResampledToTheOutputRate) {
    // 100 frames at 11025 Hz last 200 frames at 22050 Hz, and a stereo 48 kHz clip mixed at
    // 24 kHz ends after half its frames.
    AudioSource& slow = Source(Constant(100.0f / 11025, 3000, 0, 1, 11025));
    slow.Play();
    engine_.RunFrame();
    // The clip lasts about 9 ms, less than one frame of 1/60 s, so the frame above has used it up.
    // Starting it again makes the Mix below read from its first sample.
    slow.Stop();
    slow.Play();
    // Each clip frame fills 22050 / 11025 = 2 output frames, so 100 become 200. The ten extra
    // frames show that silence follows the end.
    const auto out = Mix(210, 22050);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(out[2 * i], 3000) << "frame " << i;
    for (int i = 200; i < 210; ++i) ASSERT_EQ(out[2 * i], 0) << "frame " << i;
    engine_.RunFrame();
    EXPECT_FALSE(slow.isPlaying());
}

TEST_F(AudioFixture, SourcesFollowTheirObjectAndTheirSettings) {
    auto clip = Constant(1, 1000);
    AudioSource& s = Source(clip, /*loop=*/true);
    s.Play();
    engine_.RunFrame();

    // No frame runs before the check, so the source has to stop within the SetActive call.
    s.gameObject().SetActive(false);
    EXPECT_FALSE(s.isPlaying()) << "deactivating stops the source";
    s.Play();
    EXPECT_FALSE(s.isPlaying()) << "an inactive source cannot play";

    // Set while the object is inactive, so that the activation on the next line is the one that
    // acts on it.
    s.playOnAwake = true;
    s.gameObject().SetActive(true);
    EXPECT_TRUE(s.isPlaying()) << "playOnAwake plays on activation";

    // The clip is a plain member, so the assignment itself stops nothing. The change takes effect
    // in the frame that follows, and the new clip then needs its own Play.
    s.clip = Constant(1, 2000);
    engine_.RunFrame();
    EXPECT_FALSE(s.isPlaying()) << "a new clip stops the old one";
    s.Play();
    engine_.RunFrame();
    EXPECT_EQ(Mix(1)[0], 2000);

    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    engine_.RunFrame();
    const float pausedAt = s.time();
    engine_.RunFrames(5);
    EXPECT_EQ(s.time(), pausedAt);
    // Mixing must not move a paused source either: after UnPause and one frame the time is exactly
    // one frame past pausedAt.
    EXPECT_TRUE(Silent(Mix(8)));
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    engine_.RunFrame();
    EXPECT_NEAR(s.time(), pausedAt + 1.0f / 60.0f, 1e-4f);
}

// A plain TEST, because the fixture would install audio. The log is declared before the engine, so
// it is already capturing when the engine starts and is destroyed after it.
TEST(AudioNotInstalled, SourcesLogAndStaySilent) {
    testing::CapturedLog log;
    EngineOptions o;
    o.assetsDir = std::filesystem::temp_directory_path();
    Engine engine(std::move(o));
    auto* s = GameObject::Create("Music")->AddComponent<AudioSource>();
    s->clip = Constant(1, 1000);
    s->Play();
    engine.RunFrame();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(testing::Contains(log.Warnings(), "AudioSource.Play on 'Music': audio is not installed"));
}

}  // namespace
}  // namespace engine
