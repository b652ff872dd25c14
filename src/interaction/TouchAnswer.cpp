/*
 * Searches for the answerer anew on each call; nothing is cached here.
 */
#include "interaction/TouchAnswer.h"

#include "platform/engine/Engine.h"

ITouchAnswer* FindTouchAnswer() { return engine::FindObjectOfType<ITouchAnswer>(); }
