// PluginsStarter: what the splash needs from the service bootstrap, which sits above the boot and
// implements it (the plugins manager on the splash scene's plugins object).
#pragma once

class PluginsStarter {
public:
    // Starts the outside services once the player has answered the consent question.
    virtual void InitiliazePluginsAfterConsent() = 0;
    // Starts Firebase unless it has started or a start is under way (the revenue report asks
    // when it finds Firebase not started).
    virtual void InitFirebase() = 0;

protected:
    ~PluginsStarter() = default;
};
