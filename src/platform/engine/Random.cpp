#include "platform/engine/Random.h"

#include <optional>
#include <random>

#include "platform/engine/Engine.h"
#include "platform/engine/Statics.h"

namespace engine {

namespace {

// Empty until the first draw of a run, so each engine starts from its own seed.
Static<std::optional<std::mt19937_64>> generator{"Random.state", std::nullopt};

std::mt19937_64& Generator() {
    if (!generator.get()) {
        Engine* engine = Engine::TryCurrent();
        generator = std::optional<std::mt19937_64>(std::in_place, engine ? engine->seed() : 0);
    }
    return *generator.get();
}

// 24 bits of the generator as a float in [0, 1), exact on every platform.
float Unit() { return static_cast<float>(Generator()() >> 40) / static_cast<float>(1 << 24); }

}  // namespace

void Random::InitState(std::uint64_t seed) { generator = std::optional<std::mt19937_64>(std::in_place, seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(Generator()() % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Unit();
}

Vector3 Random::insideUnitSphere() {
    // Rejection from the enclosing cube: uniform inside the ball, about two draws on average.
    for (;;) {
        Vector3 p{Unit() * 2 - 1, Unit() * 2 - 1, Unit() * 2 - 1};
        if (Vector3::Dot(p, p) <= 1) return p;
    }
}

}  // namespace engine
