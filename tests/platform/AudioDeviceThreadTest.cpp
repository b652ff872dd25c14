// The mixer asked for buffers from a sound card's thread while the game creates, plays, stops and
// destroys sources on its own: what the device hears follows the game, and nothing is left
// sounding once the game has stopped everything. Runs under ThreadSanitizer too (scripts/test).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"

namespace engine {
namespace {

constexpr int kRate = 48000;
constexpr std::int16_t kLevel = 1000;

std::shared_ptr<AudioClip> Constant(float seconds) {
    const auto frames = static_cast<std::size_t>(seconds * static_cast<float>(kRate) + 0.5f);
    return AudioClip::FromSamples(std::vector<std::int16_t>(frames, kLevel), 1, kRate);
}

int Loudest(const std::vector<std::int16_t>& buffer) {
    int loudest = 0;
    for (std::int16_t sample : buffer) loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    return loudest;
}

TEST(AudioDeviceThread, MixingOnAnotherThreadFollowsTheGameAndEndsSilentOnceEverythingStops) {
    EngineOptions o;
    o.assetsDir = std::filesystem::temp_directory_path();
    Engine engine(std::move(o));
    AudioMixer& mixer = InstallAudio(engine);
    GameObject::Create("Camera")->AddComponent<AudioListener>();
    auto click = Constant(0.01f);

    std::atomic<bool> done{false};
    std::atomic<long> mixed{0};
    std::atomic<long> lastHeard{-1};  // the number of the last buffer that was not silent
    std::thread device([&] {
        std::vector<std::int16_t> buffer(2 * 256);
        // A sound card asks for a buffer every few milliseconds; spinning instead would only
        // measure how unfair the mutex is.
        while (!done) {
            const long number = mixed;
            mixer.Mix(buffer.data(), 256, kRate);
            if (Loudest(buffer) > 0) lastHeard = number;
            ++mixed;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::vector<AudioSource*> alive;
    for (int frame = 0; frame < 120; ++frame) {
        auto* s = GameObject::Create("Source")->AddComponent<AudioSource>();
        s->clip = Constant(0.02f);
        s->loop = frame % 2 == 0;
        s->Play();
        for (int i = 0; i < 20; ++i) s->PlayOneShot(click, 0.5f);
        engine.RunFrame();
        if (frame % 3 == 0) {
            Destroy(&s->gameObject());
        } else {
            if (frame % 5 == 0) s->Stop();
            alive.push_back(s);
        }
    }
    // Looping sources are still playing: the device keeps hearing them.
    while (mixed < 50) std::this_thread::yield();
    const long before = mixed;
    while (mixed < before + 5) std::this_thread::yield();
    EXPECT_GE(lastHeard.load(), before) << "the device stopped hearing the looping sources";

    for (AudioSource* s : alive) s->Stop();
    engine.RunFrame();
    // Every buffer begun from now on is silence: no voice outlives its stopped or destroyed
    // source. (The buffer being mixed at this moment may have started before the stop.)
    const long stopped = mixed;
    while (mixed < stopped + 5) std::this_thread::yield();
    done = true;
    device.join();
    EXPECT_LE(lastHeard.load(), stopped);
    engine.RunFrame();
}

}  // namespace
}  // namespace engine
