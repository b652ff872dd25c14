# The web backend: the browser's IndexedDB file system for the data directory.
target_link_options(pella_backend_web PUBLIC -lidbfs.js)
# The painter's blending loops have SSE2 forms; emscripten turns them into WebAssembly's SIMD,
# which every current browser runs.
target_compile_options(pella_platform_paint PRIVATE -msimd128 -msse2)
