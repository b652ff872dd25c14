// How the ads manager turns kit callbacks, which may come on a thread of the kit, into work on the
// main thread. Included by the ads manager's sources only.
#pragma once

#include <utility>

#include "ads/AdsManager.h"
#include "platform/engine/Engine.h"

template <class Fn>
void AdsManager::OnMainThread(Fn work) {
    engine::ads::AdNetwork* network = Network();
    if (!network) return;
    // The handle is made here, on the main thread, and only read where the work runs.
    network->executor().Enqueue([self = engine::Ref<AdsManager>(this), work = std::move(work)]() mutable {
        if (AdsManager* manager = self.Get()) work(*manager);
    });
}

template <class... Params>
std::function<void(Params...)> AdsManager::Queued(void (AdsManager::*step)(Params...)) {
    engine::ads::AdNetwork* network = Network();
    if (!network) return {};
    engine::ads::MainThreadExecutor* executor = &network->executor();
    engine::Ref<AdsManager> self(this);
    return [executor, self, step](Params... args) {
        // The values are copied into the work: nothing the kit owns is read later.
        executor->Enqueue([self, step, ... values = std::decay_t<Params>(args)]() {
            if (AdsManager* manager = self.Get()) (manager->*step)(values...);
        });
    };
}
