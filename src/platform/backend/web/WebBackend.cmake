# The web backend: the browser's IndexedDB file system for the data directory.
target_link_options(pella_backend_web PUBLIC -lidbfs.js)
