/*
 * Copies emscripten's in-memory files to IndexedDB after each successful folder sync or direct
 * request, with `busy` and `again` in Module.pellaStorage keeping the writes from overlapping.
 */
#include "platform/backend/web/WebStorage.h"

#include <emscripten.h>

namespace engine::web {

namespace {

EM_JS(void, SyncToIndexedDb, (), {
    const state = Module.pellaStorage;
    if (!state || !state.persistent) return;
    if (state.busy) {
        // Requests during a write merge: three of them cause one follow-up, which picks up all
        // their changes.
        state.again = true;
        return;
    }
    state.busy = true;
    FS.syncfs(
        false, function(error) {
            // Cleared before the follow-up below, which would otherwise just set `again` and
            // return.
            state.busy = false;
            if (error)
                console.warn('pella: the saved files could not be written to the browser storage: ' + error);
            else
                state.persisted = (state.persisted || 0) + 1;
            if (state.again) {
                state.again = false;
                _pella_persist_data();
            }
        });
});

EM_JS(int, StorageIsPersistent, (), { return Module.pellaStorage && Module.pellaStorage.persistent ? 1 : 0; });

}  // namespace

Status PersistentFileLayer::SyncDirectory(const std::filesystem::path& folder) {
    Status synced = files_.SyncDirectory(folder);
    // Only starts the write: the returned status covers the in-memory sync, and a later IndexedDB
    // failure shows up just in the console.
    if (synced) PersistDataDirectory();
    return synced;
}

void PersistDataDirectory() { SyncToIndexedDb(); }

bool DataDirectoryIsPersistent() { return StorageIsPersistent() != 0; }

}  // namespace engine::web

// For the storage's own follow-up writes.
extern "C" EMSCRIPTEN_KEEPALIVE void pella_persist_data() { engine::web::PersistDataDirectory(); }
