/*
 * Decodes a texture's PNG bytes to RGB and moves such pictures to and from JPEG files. All three
 * methods share one layout: rows without padding, three bytes a pixel. libpng reports errors by
 * return value, whereas a fatal libjpeg error jumps through OnJpegError back to the setjmp of the
 * running method, which frees the codec and reports failure.
 */
#include "platform/SharePicture.h"

#include <png.h>
#include <cstdio>
// jpeglib needs the standard types before it.
#include <jpeglib.h>

#include <csetjmp>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

struct JpegError {
    // Must stay the first member: libjpeg knows only the address of mgr, and OnJpegError casts it
    // back to the whole struct.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg does not allow this handler to return, and its default one ends the process, hence the
// jump.
void OnJpegError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

}  // namespace

std::optional<RgbImage> SharePicture::Decode(const engine::Texture* texture) {
    if (!texture || texture->data.empty()) return std::nullopt;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, texture->data.data(), texture->data.size())) return std::nullopt;
    // Chosen between the two read calls: the header has given the size, and the format sets the
    // buffer's, so 4 x 2 pixels need 24 bytes.
    png.format = PNG_FORMAT_RGB;
    RgbImage out;
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.pixels.resize(PNG_IMAGE_SIZE(png));
    // Stride 0 means rows without gaps. With no background given, transparent parts blend onto the
    // zeroed buffer, that is, onto black.
    if (!png_image_finish_read(&png, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    return out;
}

// The caller must supply width * height * 3 bytes of pixels.
bool SharePicture::WriteJpeg(const RgbImage& image, const std::filesystem::path& path, int quality) {
    if (image.width <= 0 || image.height <= 0) return false;
    // Written beside it and renamed: a half-written picture is never taken for the finished one.
    std::filesystem::path part = path;
    part += ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct cinfo{};
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    // Set after jpeg_std_error, which fills in all handlers and would overwrite it.
    err.mgr.error_exit = OnJpegError;
    std::error_code ec;
    // Has to come before the first libjpeg call that can fail. The zeroed cinfo lets the destroy
    // call work even if creation itself failed.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::fclose(f);
        std::filesystem::remove(part, ec);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Follows jpeg_set_defaults, which would reset the quality.
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Row 2 of a picture 100 wide starts at byte 600. The cast comes first so that the product
        // is computed in size_t and not in int.
        JSAMPROW row = const_cast<JSAMPROW>(&image.pixels[static_cast<size_t>(cinfo.next_scanline) * image.width * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The last bytes may still be in the stdio buffer; flushing shows a full disk before the
    // rename.
    const bool ok = std::fflush(f) == 0 && !std::ferror(f);
    std::fclose(f);
    if (ok) std::filesystem::rename(part, path, ec);
    if (!ok || ec) std::filesystem::remove(part, ec);
    return ok && !ec;
}

std::optional<RgbImage> SharePicture::ReadJpeg(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    // A file that cannot be opened yields no bytes and so ends like an empty one. The buffer must
    // outlive the decoding, as jpeg_mem_src does not copy it.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return std::nullopt;
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    RgbImage out;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return std::nullopt;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Reading the header picks a default colour space, so the choice comes after it and before the
    // start. It makes grey pictures come out with three bytes a pixel too, as the buffer size
    // below expects.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &out.pixels[static_cast<size_t>(cinfo.output_scanline) * out.width * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}
