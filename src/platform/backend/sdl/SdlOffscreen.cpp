/*
 * Draws frames into a pixel buffer in memory and saves them as PNG files. OffscreenCapture
 * composes the engine's current frame, paints it into an OffscreenTarget of the same size and has
 * the target save itself. The PNG is encoded through a small SDL stream into a string first, and
 * only a complete encoding is written to disk.
 */
#include "platform/backend/sdl/SdlOffscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "platform/backend/sdl/DesktopPainter.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/detail/FileLayer.h"
#include "platform/paint/PictureSize.h"
#include "platform/render/FrameComposer.h"

namespace engine::sdl {

// The buffer starts as opaque black: alpha is the top byte of a pixel and red the lowest, the
// layout PixelAt reads. Widening width before the multiplication keeps the count from overflowing
// an int.
OffscreenTarget::OffscreenTarget(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, 0xFF000000u) {}

OffscreenTarget::~OffscreenTarget() = default;

Result<std::unique_ptr<OffscreenTarget>> OffscreenTarget::Create(int width, int height, std::filesystem::path assetsDir,
                                                                 double pictureScale) {
    // The largest picture the painter draws from is as large as a target may be.
    if (width <= 0 || height <= 0 || !CheckPictureSize({static_cast<double>(width), static_cast<double>(height)}))
        return Error{"an offscreen picture of " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels cannot be made"};
    std::unique_ptr<OffscreenTarget> target(new OffscreenTarget(width, height));
    target->painter_ = MakeDesktopPainter(std::move(assetsDir), pictureScale);
    return target;
}

// Paints the list scaled to fit the target and records what the painter reports as painted.
// stats_.whole is true only when a single region covers the entire target; several regions that
// together cover it do not count.
void OffscreenTarget::Draw(const DrawList& list) {
    const Viewport viewport = FitViewport(list.screenSize(), {static_cast<float>(width_), static_cast<float>(height_)});
    stats_.regions = painter_->Paint(list, pixels(), viewport);
    stats_.pixels = 0;
    for (const PixelRect& r : stats_.regions) stats_.pixels += static_cast<long long>(r.width) * r.height;
    stats_.whole = stats_.regions.size() == 1 && stats_.regions[0] == PixelRect{0, 0, width_, height_};
}

namespace {

// An SDL stream that appends what is written to a text: the picture is made whole in memory
// first, since the file stream SDL offers does not report a failing write at its close.
std::string& StreamBytes(SDL_RWops* stream) { return *static_cast<std::string*>(stream->hidden.unknown.data1); }

Sint64 StreamSize(SDL_RWops* stream) { return static_cast<Sint64>(StreamBytes(stream).size()); }

// The stream has no position of its own: writes go to the end, so the current position and the end
// are both the size so far. Any other seek fails with SDL's error value, -1.
Sint64 StreamSeek(SDL_RWops* stream, Sint64 offset, int whence) {
    // Only asking where the end is: the encoder writes straight through.
    if (offset != 0 || (whence != RW_SEEK_CUR && whence != RW_SEEK_END)) return SDL_SetError("cannot seek");
    return StreamSize(stream);
}

// Reports every item as written, since appending to the string either takes them all or throws.
size_t StreamWrite(SDL_RWops* stream, const void* bytes, size_t size, size_t count) {
    StreamBytes(stream).append(static_cast<const char*>(bytes), size * count);
    return count;
}

size_t StreamRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

// Frees only the stream object; the string belongs to SavePng, which still needs it after the
// close.
int StreamClose(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

}  // namespace

// Encodes into `bytes`, then writes the file in one go. The surface borrows pixels_ without
// copying, which is why the const has to be cast away.
Status OffscreenTarget::SavePng(const std::filesystem::path& file) const {
    // The pixels as they are, without their alpha: what a screen shows has no transparency.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels_.data()), width_,
                                                              height_, 32, width_ * 4, SDL_PIXELFORMAT_XBGR8888);
    if (!surface) return Error{file.string() + ": cannot make the screenshot: " + SDL_GetError()};
    std::string bytes;
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) {
        SDL_FreeSurface(surface);
        return Error{file.string() + ": cannot write the screenshot: " + SDL_GetError()};
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = StreamSize;
    stream->seek = StreamSeek;
    stream->read = StreamRead;
    stream->write = StreamWrite;
    stream->close = StreamClose;
    stream->hidden.unknown.data1 = &bytes;
    // The final 1 hands the stream over to SDL_image, which closes it on success and on failure
    // alike, so it must not be closed again here.
    const int saved = IMG_SavePNG_RW(surface, stream, 1);
    SDL_FreeSurface(surface);
    if (saved != 0) return Error{file.string() + ": cannot make the screenshot: " + IMG_GetError()};
    // Whole or not at all: a full disk leaves no broken picture behind, and says why.
    PosixFileLayer files;
    if (Status written = WriteFileAtomically(files, file, bytes); !written)
        return Error{file.string() + ": cannot write the screenshot: " + written.error()};
    return {};
}

// Counts y from the bottom, while the rows are stored from the top: in a picture 720 high, y = 0
// reads row 719. A point outside the picture gives opaque black.
Color OffscreenTarget::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 1};
    const std::uint32_t p = pixels_[static_cast<std::size_t>(height_ - 1 - y) * width_ + x];
    auto channel = [p](int shift) { return static_cast<float>((p >> shift) & 0xFFu) / 255.0f; };
    return {channel(0), channel(8), channel(16), channel(24)};
}

OffscreenCapture::OffscreenCapture(Engine& engine) : engine_(engine) {}

OffscreenCapture::~OffscreenCapture() = default;

Status OffscreenCapture::SaveScreenshot(const std::filesystem::path& file) {
    const DrawList list = ComposeFrame(engine_);
    const int width = static_cast<int>(list.screenSize().x), height = static_cast<int>(list.screenSize().y);
    // The target is kept between screenshots and remade only when the screen's size changes. The
    // old one is released first, so two buffers are not held at once, and a failed Create leaves
    // target_ null for the next call to try again.
    if (!target_ || target_->width() != width || target_->height() != height) {
        target_.reset();
        auto made = OffscreenTarget::Create(width, height, engine_.resources().assetsDir());
        if (!made) return Error{file.string() + ": cannot take the screenshot: " + made.error()};
        target_ = std::move(made.value());
    }
    target_->ForgetLastFrame();
    target_->Draw(list);
    return target_->SavePng(file);
}

OffscreenCapture& InstallOffscreenCapture(Engine& engine) {
    // Registered under the ScreenCapture type rather than its own. The cast back holds because the
    // system added is the OffscreenCapture made on this line.
    return static_cast<OffscreenCapture&>(engine.AddSystem<ScreenCapture>(std::make_unique<OffscreenCapture>(engine)));
}

}  // namespace engine::sdl
