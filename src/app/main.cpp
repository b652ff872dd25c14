// The pella executable.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/Program.h"

int main(int argc, char** argv) {
    // Leaves out the program name, as RunProgram expects.
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return app::RunProgram(args, std::cout, std::cerr);
    } catch (const std::exception& e) {
        // An escaped exception is reported here and ends with the cannot-start status, even if the
        // game was already running.
        std::cerr << "pella: stopped by an unexpected error: " << e.what() << "\n";
        return app::kExitCannotStart;
    }
}
