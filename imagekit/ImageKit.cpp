#include "imagekit/ImageKit.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include "imagekit/LargeBuffer.h"
#include "imagekit/Readers.h"

namespace imagekit {
namespace {

// A picture file larger than this cannot be a picture the kit would accept: even an
// uncompressed 32-bit BMP at the pixel limit needs only a quarter of it.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1} << 30;

struct FileContents {
    FileContents() = default;
    ~FileContents() { FreeLargeBuffer(bytes, capacity); }
    FileContents(const FileContents&) = delete;
    FileContents& operator=(const FileContents&) = delete;

    std::uint8_t* bytes = nullptr;
    std::size_t capacity = 0;
    std::size_t size = 0;
    FileBytes View() const { return {bytes, size}; }
};

bool ReadWholeFile(const char* path, FileContents& contents) {
    std::error_code error;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > kMaxFileBytes)
        return false;
    std::FILE* stream = std::fopen(path, "rb");
    if (!stream)
        return false;
    contents.capacity = static_cast<std::size_t>(size);
    contents.bytes = static_cast<std::uint8_t*>(AllocateLargeBuffer(contents.capacity));
    if (!contents.bytes) {
        std::fclose(stream);
        throw std::bad_alloc();
    }
    // A file that shrank since it was measured is read as far as it goes.
    contents.size = std::fread(contents.bytes, 1, contents.capacity, stream);
    const bool failed = std::ferror(stream) != 0;
    std::fclose(stream);
    return !failed;
}

using Reader = ReadError (*)(FileBytes, DecodedImage&, const Limits&);

Reader ReaderFor(int type) {
    switch (type) {
    case IMAGETYPE_BMP:
        return ReadBmp;
    case IMAGETYPE_JPEG:
        return ReadJpeg;
    case IMAGETYPE_GIF:
        return ReadGif;
    case IMAGETYPE_PNG:
        return ReadPng;
    default:
        return nullptr;
    }
}

} // namespace

ReadError ReadPicture(const char* path, int type, DecodedImage& image, const Limits& limits) {
    const Reader reader = ReaderFor(type);
    if (!reader)
        return ReadError::NotThisFormat;
    ReadError error = ReadError::OutOfMemory;
    // The readers' own buffers (a GIF image's indices, a file's bytes) come from the C++
    // heap; running out of it is a failed read, not the end of the program.
    try {
        FileContents contents;
        error = ReadWholeFile(path, contents) ? reader(contents.View(), image, limits)
                                              : ReadError::CannotOpen;
    } catch (const std::bad_alloc&) {
        error = ReadError::OutOfMemory;
    }
    if (error != ReadError::None)
        image.pixels = QImage();
    return error;
}

std::unique_ptr<CBitmap> ReadCover(const CString& path, int type, int side) {
    DecodedImage image;
    ReadError error = ReadError::CannotOpen;
    try {
        FileContents contents;
        if (ReadWholeFile(path.GetString(), contents)) {
            error = type == IMAGETYPE_JPEG ? ReadJpegForCover(contents.View(), side, image)
                                           : ReadError::Unsupported;
            const Reader reader = ReaderFor(type);
            if (error == ReadError::Unsupported && reader)
                error = reader(contents.View(), image, Limits{});
        }
    } catch (const std::bad_alloc&) {
        error = ReadError::OutOfMemory;
    }
    if (error != ReadError::None || image.pixels.isNull() || side <= 0)
        return nullptr;
    QImage cover = image.pixels;
    if (cover.width() > side || cover.height() > side)
        cover = cover.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->SetImage(cover.convertToFormat(QImage::Format_RGB32));
    return bitmap->HasObject() ? std::move(bitmap) : nullptr;
}

PictureFacts InspectPicture(const CString& path, int type) {
    DecodedImage image;
    switch (ReadPicture(path.GetString(), type, image)) {
    case ReadError::None:
        return {PictureProblem::None, image.pixels.width(), image.pixels.height()};
    case ReadError::TooLarge:
        return {PictureProblem::TooLarge};
    default:
        return {PictureProblem::Unreadable};
    }
}

long long MaxPixels() {
    return kMaxPixels;
}

} // namespace imagekit

CImageDededu::CImageDededu() = default;
CImageDededu::~CImageDededu() = default;

int CImageDededu::LoadFile(const CString& path, int type) {
    auto image = std::make_unique<imagekit::DecodedImage>();
    m_image.reset();
    if (imagekit::ReadPicture(path.GetString(), type, *image) != imagekit::ReadError::None)
        return 0;
    m_image = std::move(image);
    return 1;
}

CBitmap* CImageDededu::CreateBitmap() {
    if (!m_image || m_image->pixels.isNull())
        return nullptr;
    auto bitmap = std::make_unique<CBitmap>();
    // The bitmap shares the decoded pixels; they outlive this image object.
    bitmap->SetImage(m_image->pixels);
    return bitmap->HasObject() ? bitmap.release() : nullptr;
}
