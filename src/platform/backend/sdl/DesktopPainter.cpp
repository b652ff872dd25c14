/*
 * Builds a SoftPainter from the assets folder, two fonts and a loader that turns an SVG path into
 * pixels.
 */
#include "platform/backend/sdl/DesktopPainter.h"

#include "platform/backend/sdl/PicturePrefetch.h"
#include "platform/backend/sdl/VectorPicture.h"

namespace engine::sdl {

std::unique_ptr<SoftPainter> MakeDesktopPainter(std::filesystem::path assetsDir, double pictureScale,
                                                PicturePrefetch* prefetch) {
    return std::make_unique<SoftPainter>(std::move(assetsDir), SoftPainter::Fonts{PELLA_FONT_REGULAR, PELLA_FONT_BOLD},
                                         [pictureScale, prefetch](const std::filesystem::path& svg) {
                                             // The prefetch is held as a bare pointer, so it must
                                             // outlive the painter. When present, its own scale
                                             // applies and pictureScale is not used.
                                             return prefetch ? prefetch->Take(svg) : RasteriseSvg(svg, pictureScale);
                                         });
}

}  // namespace engine::sdl
