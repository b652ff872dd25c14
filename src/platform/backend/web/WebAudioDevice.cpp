#include "platform/backend/web/WebAudioDevice.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMixer.h"

namespace engine::web {

namespace {

// Queued ahead of the speakers: enough to ride over a late frame, little enough that a sound
// starts without a lag one notices.
constexpr double kQueuedSeconds = 0.1;

// Makes the page's audio context (suspended until the first touch, which resumes it) and returns
// its rate; 0 when the browser has no WebAudio.
EM_JS(int, StartAudioContext, (), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    const audio = {context : new Context(), nextTime : 0, touched : false};
    Module.pellaAudio = audio;
    const resume = function() {
        audio.touched = true;
        if (!document.hidden && audio.context.state != 'running') audio.context.resume();
    };
    for (const type of['pointerdown', 'touchend', 'mousedown', 'keydown'])
        window.addEventListener(type, resume, {capture : true});
    document.addEventListener(
        'visibilitychange', function() {
            if (document.hidden)
                audio.context.suspend();
            else if (audio.touched)
                audio.context.resume();
        });
    return audio.context.sampleRate;
});

// Seconds queued ahead of what plays; -1 while the context is not playing.
EM_JS(double, QueuedAudioSeconds, (), {
    const audio = Module.pellaAudio;
    if (!audio || audio.context.state != 'running') return -1;
    return Math.max(0, audio.nextTime - audio.context.currentTime);
});

// Queues interleaved 16-bit stereo frames after what is queued.
EM_JS(void, QueueAudio, (const std::int16_t* samples, int frames, int rate), {
    const audio = Module.pellaAudio;
    const buffer = audio.context.createBuffer(2, frames, rate);
    const left = buffer.getChannelData(0), right = buffer.getChannelData(1);
    const source = HEAP16.subarray(samples >> 1, (samples >> 1) + frames * 2);
    for (let i = 0; i < frames; ++i) {
        left[i] = source[2 * i] / 32768;
        right[i] = source[2 * i + 1] / 32768;
    }
    const node = audio.context.createBufferSource();
    node.buffer = buffer;
    node.connect(audio.context.destination);
    const now = audio.context.currentTime;
    if (audio.nextTime < now) audio.nextTime = now;
    node.start(audio.nextTime);
    audio.nextTime += frames / rate;
});

EM_JS(void, StopAudioContext, (), {
    if (Module.pellaAudio) Module.pellaAudio.context.close();
    Module.pellaAudio = null;
});

}  // namespace

WebAudioDevice::WebAudioDevice() : rate_(std::max(8000, StartAudioContext())), silent_(rate_) {}

WebAudioDevice::~WebAudioDevice() { StopAudioContext(); }

void WebAudioDevice::Open(AudioMixer& mixer) {
    mixer_ = &mixer;
    silent_.Open(mixer);
}

void WebAudioDevice::Pump(double realSeconds) {
    if (!mixer_) return;
    const double queued = QueuedAudioSeconds();
    if (queued < 0) {
        silent_.Pump(realSeconds);
        return;
    }
    // Playing: the speakers consume what is queued.
    const int frames = static_cast<int>(std::lround((kQueuedSeconds - queued) * rate_));
    if (frames <= 0) return;
    samples_.resize(static_cast<std::size_t>(frames) * 2);
    mixer_->Mix(samples_.data(), frames, rate_);
    QueueAudio(samples_.data(), frames, rate_);
}

}  // namespace engine::web
