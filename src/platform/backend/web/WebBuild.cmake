# The web build's set-up, before any target: emscripten's toolchain looks for packages only in its
# own sysroot, so the header-only libraries the sources use (the JSON library, stb's decoders and
# font rasteriser) come from the system's include folder through links in the build folder, which
# keep the rest of the system's headers out of the cross build.
set(PELLA_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(PELLA_BUILD_BENCH OFF CACHE BOOL "" FORCE)

set(_web_headers ${CMAKE_BINARY_DIR}/system-headers)
foreach(_folder nlohmann stb)
  if(NOT EXISTS /usr/include/${_folder})
    message(FATAL_ERROR "/usr/include/${_folder} is missing: scripts/setup installs it")
  endif()
  file(MAKE_DIRECTORY ${_web_headers})
  file(CREATE_LINK /usr/include/${_folder} ${_web_headers}/${_folder} SYMBOLIC)
endforeach()
add_library(nlohmann_json INTERFACE)
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${_web_headers})

# libc++ 13 gets what it lacks of C++20 ahead of every source; C++ exceptions are caught (the
# JSON library reports broken files by throwing).
# Its compiler finds the coroutine traits only in std::experimental, and says so at every routine.
add_compile_options(-include ${PROJECT_SOURCE_DIR}/src/platform/engine/LibcxxCompat.h -fexceptions
                    -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Component types register themselves from their own files, so the libraries link whole, as on
# the desktop; CMake knows no such feature for emscripten, whose linker has it.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
