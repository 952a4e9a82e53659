/*
 * Encodes a surface as PNG in memory, then puts the bytes on disk, and can also recolour an
 * existing PNG. write_png() gives encode() a Buffer whose address travels in the SDL stream, where
 * the callbacks find it. simulate_png_file() loads and alters a picture and ends in the same
 * write_png().
 */
#include "platform/sdl/png_file.h"

#include <SDL_image.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace rt {

namespace {

// An SDL stream that grows a byte buffer: the picture is encoded in memory first, so that
// writing the file is one step whose every failure shows.
struct Buffer {
    std::vector<unsigned char> bytes;
    // The write position, which a seek may put past the end of the bytes.
    std::size_t at = 0;
};

Buffer& buffer_of(SDL_RWops* rw) {
    return *static_cast<Buffer*>(rw->hidden.unknown.data1);
}

Sint64 buffer_size(SDL_RWops* rw) {
    return static_cast<Sint64>(buffer_of(rw).bytes.size());
}

Sint64 buffer_seek(SDL_RWops* rw, Sint64 offset, int whence) {
    Buffer* b = &buffer_of(rw);
    Sint64 base = 0;
    // RW_SEEK_SET leaves the base at 0. With 100 bytes held, an offset of -4 from the end lands on
    // 96.
    if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(b->at);
    if (whence == RW_SEEK_END) base = static_cast<Sint64>(b->bytes.size());
    const Sint64 to = base + offset;
    // SDL_SetError returns -1, which is also how a seek reports failure.
    if (to < 0) return SDL_SetError("seek before the start");
    b->at = static_cast<std::size_t>(to);
    return to;
}

size_t buffer_read(SDL_RWops* /*rw*/, void* /*ptr*/, size_t /*size*/, size_t /*n*/) {
    return 0;
}

size_t buffer_write(SDL_RWops* rw, const void* ptr, size_t size, size_t n) {
    Buffer* b = &buffer_of(rw);
    const std::size_t len = size * n;
    // Grows only when the write passes the end: with 10 bytes held, 4 bytes at position 8 make 12,
    // while 4 at position 2 overwrite in place. A gap left by a seek is filled with zeros.
    if (b->at + len > b->bytes.size()) b->bytes.resize(b->at + len);
    // memcpy must not be given a null pointer, even for zero bytes.
    if (len > 0) std::memcpy(b->bytes.data() + b->at, ptr, len);
    b->at += len;
    return n;
}

int buffer_close(SDL_RWops* /*rw*/) {
    return 0;
}  // freed by its maker

bool encode(SDL_Surface* surface, Buffer& out, std::string& error) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        error = std::string("cannot encode the picture: ") + SDL_GetError();
        return false;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = buffer_size;
    rw->seek = buffer_seek;
    rw->read = buffer_read;
    rw->write = buffer_write;
    rw->close = buffer_close;
    rw->hidden.unknown.data1 = &out;
    // The 0 tells SDL_image not to close the stream, so it is still ours to free below.
    const bool ok = IMG_SavePNG_RW(surface, rw, 0) == 0;
    if (!ok) error = std::string("cannot encode the picture: ") + IMG_GetError();
    SDL_FreeRW(rw);
    return ok;
}

}  // namespace

bool write_png(SDL_Surface* surface, const std::string& path, std::string& error) {
    Buffer png;
    if (!surface || !encode(surface, png, error)) {
        if (error.empty()) error = "no picture to write";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(png.bytes.data(), 1, png.bytes.size(), f) == png.bytes.size();
    int err = written ? 0 : errno;
    // Bytes may still wait in the stdio buffer after fwrite, so a full disk can show only at the
    // flush or the close. The first error is kept, and fclose runs in either case to release the
    // file.
    if (std::fflush(f) != 0 && err == 0) err = errno;
    if (std::fclose(f) != 0 && err == 0) err = errno;
    if (written && err == 0) return true;
    error = "cannot write " + path + ": " + std::strerror(err != 0 ? err : EIO);
    std::error_code ec;
    // Only a regular file is removed; the path may name a device.
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    return false;
}

bool simulate_png_file(const std::string& path, ColourVision vision, std::string& error) {
    if (vision == ColourVision::normal) return true;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = "cannot read " + path + ": " + IMG_GetError();
        return false;
    }
    // simulate_pixels() takes 32-bit pixels, so a picture of any other depth is converted first.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) {
        error = std::string("cannot convert the picture: ") + SDL_GetError();
        return false;
    }
    simulate_pixels(vision, static_cast<std::uint32_t*>(s->pixels), s->w, s->h, s->pitch, s->format->Rshift,
                    s->format->Gshift, s->format->Bshift);
    const bool ok = write_png(s, path, error);
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace rt
