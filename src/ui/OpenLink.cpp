/*
 * Tries to open a link and turns either failure, an empty link or a refused one, into the same
 * toast.
 */
#include "ui/OpenLink.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/Toast.h"
#include "platform/ui/Localization.h"

using namespace engine;

const ProgramText kLinkNotOpenedToast{"toast.linkNotOpened", "This page could not be opened."};

bool OpenLinkOrSay(std::string_view link) {
    if (link.empty())
        LogWarning("this build has no link for that button");
    else if (Application::OpenURL(link))
        return true;
    // Both failures arrive here; without a toast service the false result is all the caller gets.
    if (auto* toast = Engine::Current().GetSystem<ToastService>())
        toast->Show(kLinkNotOpenedToast(), kLinkNotOpenedToastSeconds);
    return false;
}
