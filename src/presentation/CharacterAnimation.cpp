/*
 * Start sets the speed and then plays the state whose hash is made from animationToPlay. Both
 * fields are read only there, so later changes don't reach the animator.
 */
#include "presentation/CharacterAnimation.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Reflection.h"
#include "platform/timeline/Animator.h"

using namespace engine;

PELLA_REFLECT(CharacterAnimation) {
    t.Field(PELLA_FIELD(CharacterAnimation, animationToPlay));
    t.Field(PELLA_FIELD(CharacterAnimation, animationSpeed));
}

void CharacterAnimation::Start() {
    Animator* animator = GetComponent<Animator>();
    if (!animator) return;
    animator->speed = animationSpeed;
    animator->Play(Animator::StringToHash(animationToPlay));
}
