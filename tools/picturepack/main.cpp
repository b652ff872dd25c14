// pella_picturepack ASSETS OUT: the game's data for the web build, its vector pictures rasterised
// to PNG by the desktop build's rasteriser (see PicturePack.h).
#include <iostream>

#include "platform/backend/sdl/PicturePack.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pella_picturepack ASSETS OUT\n";
        return 2;
    }
    auto packed = engine::sdl::PackAssets(argv[1], argv[2]);
    if (!packed) {
        std::cerr << "pella_picturepack: " << packed.error() << "\n";
        return 1;
    }
    std::cout << "pella_picturepack: " << packed.value() << " pictures rasterised into " << argv[2] << "\n";
    return 0;
}
