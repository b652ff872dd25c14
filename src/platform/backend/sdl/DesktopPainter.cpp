#include "platform/backend/sdl/DesktopPainter.h"

#include "platform/backend/sdl/VectorPicture.h"

namespace engine::sdl {

std::unique_ptr<SoftPainter> MakeDesktopPainter(std::filesystem::path assetsDir) {
    return std::make_unique<SoftPainter>(std::move(assetsDir), SoftPainter::Fonts{PELLA_FONT_REGULAR, PELLA_FONT_BOLD},
                                         RasteriseSvg);
}

}  // namespace engine::sdl
