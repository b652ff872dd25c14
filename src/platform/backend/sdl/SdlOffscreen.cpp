#include "platform/backend/sdl/SdlOffscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <string>

#include "platform/backend/sdl/SdlPainter.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/detail/FileLayer.h"
#include "platform/render/FrameComposer.h"

namespace engine::sdl {

OffscreenTarget::OffscreenTarget() = default;

Result<std::unique_ptr<OffscreenTarget>> OffscreenTarget::Create(int width, int height,
                                                                 std::filesystem::path assetsDir) {
    if (width <= 0 || height <= 0)
        return Error{"an offscreen picture of " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels cannot be made"};
    std::unique_ptr<OffscreenTarget> target(new OffscreenTarget());
    target->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target->surface_) return Error{std::string("cannot make an offscreen picture: ") + SDL_GetError()};
    target->renderer_ = SDL_CreateSoftwareRenderer(target->surface_);
    if (!target->renderer_) return Error{std::string("cannot start the software renderer: ") + SDL_GetError()};
    target->painter_ = std::make_unique<SdlPainter>(target->renderer_, std::move(assetsDir),
                                                    target->surface_->format->format, target->surface_);
    return target;
}

OffscreenTarget::~OffscreenTarget() {
    painter_.reset();  // its textures belong to the renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

int OffscreenTarget::width() const { return surface_->w; }

int OffscreenTarget::height() const { return surface_->h; }

void OffscreenTarget::Draw(DrawList list) {
    const Viewport viewport =
        FitViewport(list.screenSize(), {static_cast<float>(width()), static_cast<float>(height())});
    painter_->Paint(std::move(list), viewport);
    SDL_RenderFlush(renderer_);
}

void OffscreenTarget::ForgetLastFrame() { painter_->Invalidate(); }

const SdlPainter::PaintStats& OffscreenTarget::lastPaint() const { return painter_->lastPaint(); }

namespace {

// An SDL stream that appends what is written to a text: the picture is made whole in memory
// first, since the file stream SDL offers does not report a failing write at its close.
std::string& StreamBytes(SDL_RWops* stream) { return *static_cast<std::string*>(stream->hidden.unknown.data1); }

Sint64 StreamSize(SDL_RWops* stream) { return static_cast<Sint64>(StreamBytes(stream).size()); }

Sint64 StreamSeek(SDL_RWops* stream, Sint64 offset, int whence) {
    // Only asking where the end is: the encoder writes straight through.
    if (offset != 0 || (whence != RW_SEEK_CUR && whence != RW_SEEK_END)) return SDL_SetError("cannot seek");
    return StreamSize(stream);
}

size_t StreamWrite(SDL_RWops* stream, const void* bytes, size_t size, size_t count) {
    StreamBytes(stream).append(static_cast<const char*>(bytes), size * count);
    return count;
}

size_t StreamRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

int StreamClose(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

}  // namespace

Status OffscreenTarget::SavePng(const std::filesystem::path& file) const {
    std::string bytes;
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return Error{file.string() + ": cannot write the screenshot: " + SDL_GetError()};
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = StreamSize;
    stream->seek = StreamSeek;
    stream->read = StreamRead;
    stream->write = StreamWrite;
    stream->close = StreamClose;
    stream->hidden.unknown.data1 = &bytes;
    if (IMG_SavePNG_RW(surface_, stream, 1) != 0)
        return Error{file.string() + ": cannot make the screenshot: " + IMG_GetError()};
    // Whole or not at all: a full disk leaves no broken picture behind, and says why.
    PosixFileLayer files;
    if (Status saved = WriteFileAtomically(files, file, bytes); !saved)
        return Error{file.string() + ": cannot write the screenshot: " + saved.error()};
    return {};
}

Color OffscreenTarget::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return {0, 0, 0, 1};
    const int row = height() - 1 - y;
    Uint32 pixel = 0;
    SDL_LockSurface(surface_);
    const auto* bytes = static_cast<const Uint8*>(surface_->pixels) + row * surface_->pitch;
    std::memcpy(&pixel, bytes + x * 4, sizeof pixel);
    SDL_UnlockSurface(surface_);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(pixel, surface_->format, &r, &g, &b, &a);
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

OffscreenCapture::OffscreenCapture(Engine& engine) : engine_(engine) {}

OffscreenCapture::~OffscreenCapture() {
    target_.reset();  // before the context it needs
}

Status OffscreenCapture::SaveScreenshot(const std::filesystem::path& file) {
    if (!context_) {
        auto started = SdlContext::Start(SdlContext::Video::Offscreen);
        if (!started) return Error{file.string() + ": cannot take the screenshot: " + started.error()};
        context_ = std::move(started.value());
    }
    DrawList list = ComposeFrame(engine_);
    const int width = static_cast<int>(list.screenSize().x), height = static_cast<int>(list.screenSize().y);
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
    return static_cast<OffscreenCapture&>(engine.AddSystem<ScreenCapture>(std::make_unique<OffscreenCapture>(engine)));
}

}  // namespace engine::sdl
