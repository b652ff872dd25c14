// ConsentPopupEventistener: the splash scene's consent popup: accepting starts the services and the
// game; the terms and privacy buttons open their links.
#pragma once

#include "platform/engine/Behaviour.h"

class PluginsManager;
class SplashManager;

class ConsentPopupEventistener : public engine::Behaviour {
    PELLA_COMPONENT(ConsentPopupEventistener, engine::Behaviour)

public:
    engine::Ref<PluginsManager> PluginsObj;
    engine::Ref<SplashManager> Splash;

    void OnClickTermsOfServiceButton();
    void OnClickPrivacyPolicyButton();
    void OnClickAcceptTermsButton();
};
