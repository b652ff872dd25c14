/*
 * Registers the newest intro on waking, replacing any earlier one, and tolerates a missing splash
 * image.
 */
#include "core/Intro.h"

#include "core/UserPrefs.h"

using namespace engine;

PELLA_REFLECT(Intro) { t.Field(PELLA_FIELD(Intro, splashImage)); }

void Intro::Awake() {
    instance = Ref<Intro>(this);
    if (UserPrefs::Instance().isFirstLaunch) {
        if (Image* image = splashImage.Get()) image->color = {0, 0, 0, 1};
    }
}
