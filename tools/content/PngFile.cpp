/*
 * Converts between PNG files and RgbaImage through libpng, and reads the dimensions alone by
 * parsing the first bytes directly. File handles sit in FilePtr, so they close on every exit, and
 * errors become exceptions that start with the path. Inside libpng an error goes to onPngError,
 * which saves the message in the caller's string and jumps back to the active setjmp. For writing
 * that point is in writeRgba, while read sets its own. The libpng structs have no owner object and
 * must be destroyed by hand before an exception is thrown.
 */
#include "content/PngFile.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace tools {

namespace {

// The result of fclose is dropped here, which is why PngFile::write flushes explicitly before the
// file goes out of scope.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw std::runtime_error(path + ": " + what);
}

// libpng does not allow an error handler to return, hence the jump. The message is copied first,
// into the string given when the png struct was created.
void onPngError(png_structp png, png_const_charp message) {
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    *text = message;
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

} // namespace

namespace {

// libpng reports errors by longjmp, which must not cross a frame that owns
// C++ objects: everything between setjmp and the return is plain C.
bool writeRgba(png_structp png, png_infop info, std::FILE* file, png_bytepp rows, png_uint_32 width,
               png_uint_32 height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    png_write_rows(png, rows, height);
    png_write_end(png, info);
    return true;
}

} // namespace

void PngFile::write(const std::string& path, const RgbaImage& image) {
    // Tested before fopen, so an empty image leaves an existing file untouched.
    if (image.width <= 0 || image.height <= 0) fail(path, "cannot write an empty image");
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) fail(path, "cannot open for writing");
    std::string error;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        fail(path, "out of memory");
    }
    // The row pointers lead straight into image.pixels, so no pixel is copied here. The const_cast
    // is needed because libpng's row type is not const.
    std::vector<png_const_bytep> rows(std::size_t(image.height));
    for (int y = 0; y < image.height; ++y) rows[std::size_t(y)] = image.at(0, y);
    const bool written = writeRgba(png, info, file.get(), const_cast<png_bytepp>(rows.data()),
                                   png_uint_32(image.width), png_uint_32(image.height));
    png_destroy_write_struct(&png, &info);
    if (!written) fail(path, "PNG write error: " + error);
    if (std::fflush(file.get()) != 0) fail(path, "write failed");
}

RgbaImage PngFile::read(const std::string& path) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) fail(path, "cannot open");
    std::string error;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        fail(path, "out of memory");
    }
    RgbaImage image;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        fail(path, "not a readable PNG: " + error);
    }
    png_init_io(png, file.get());
    png_read_info(png, info);
    // Expands palette images to RGB, grey below 8 bits to 8 bits, and a transparency chunk to an
    // alpha channel. With the next three calls each pixel ends up as the 4 bytes RgbaImage
    // expects: 8-bit grey 80 becomes 80, 80, 80, 255.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Has to come after the transformations and before the rows are read, since it makes them take
    // effect on the row layout.
    png_read_update_info(png, info);
    image = RgbaImage(int(png_get_image_width(png, info)), int(png_get_image_height(png, info)));
    rows.resize(std::size_t(image.height));
    // The pointers are taken once the image has its final size; reallocating pixels afterwards
    // would leave them dangling.
    for (int y = 0; y < image.height; ++y) rows[std::size_t(y)] = image.at(0, y);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

std::pair<int, int> PngFile::size(const std::string& path) {
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) fail(path, "cannot open");
    // Covers the 8-byte signature, the 4-byte length and 4-byte type of the first chunk, then
    // width at offset 16 and height at offset 20.
    unsigned char head[24];
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::fread(head, 1, sizeof head, file.get()) != sizeof head || std::memcmp(head, signature, 8) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0)
        fail(path, "not a PNG file");
    // PNG stores integers with the high byte first: 00 00 01 00 gives 256. The bytes are widened
    // to unsigned so that shifting by 24 does not overflow an int.
    auto be32 = [&](int at) {
        return int((unsigned(head[at]) << 24) | (unsigned(head[at + 1]) << 16) | (unsigned(head[at + 2]) << 8) |
                   unsigned(head[at + 3]));
    };
    return {be32(16), be32(20)};
}

} // namespace tools
