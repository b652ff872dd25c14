// The entry point every fuzz target defines. Built with libFuzzer (the fuzz preset) the fuzzer
// calls it; in every other build ReplayMain.cpp calls it once for each file of the corpora, so the
// corpora and every crash input found run as ordinary tests.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
