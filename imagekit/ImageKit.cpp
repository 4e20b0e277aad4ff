#include "imagekit/ImageKit.h"

#include <QImageReader>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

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

// Opens the picture file for reading and measures it; null, with the reason, when it can't be
// read as a picture.
std::FILE* OpenPictureFile(const char* path, std::size_t& size, std::string& reason) {
    std::error_code error;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file, error)) {
        reason = error || !std::filesystem::exists(file, error) ? "no such file" : "not a file";
        return nullptr;
    }
    const std::uintmax_t measured = std::filesystem::file_size(file, error);
    if (error || measured > kMaxFileBytes) {
        reason = error ? error.message() : "the file is larger than 1 GiB";
        return nullptr;
    }
    std::FILE* stream = std::fopen(path, "rb");
    if (!stream)
        reason = std::strerror(errno);
    size = static_cast<std::size_t>(measured);
    return stream;
}

// Reads the file into memory; false, with the reason, when it can't be.
bool ReadWholeFile(const char* path, FileContents& contents, std::string& reason) {
    std::size_t size = 0;
    std::FILE* stream = OpenPictureFile(path, size, reason);
    if (!stream)
        return false;
    contents.capacity = size;
    contents.bytes = static_cast<std::uint8_t*>(AllocateLargeBuffer(contents.capacity));
    if (!contents.bytes) {
        std::fclose(stream);
        throw std::bad_alloc();
    }
    // A file that shrank since it was measured is read as far as it goes.
    contents.size = std::fread(contents.bytes, 1, contents.capacity, stream);
    const bool failed = std::ferror(stream) != 0;
    if (failed)
        reason = std::strerror(errno);
    std::fclose(stream);
    return !failed;
}

// A PNG file is read a piece at a time rather than whole: a photo's file is tens of megabytes
// that would each be cleared, filled and read once.
constexpr std::size_t kPngPieceBytes = std::size_t{1} << 20;

ReadError ReadPngFile(const char* path, DecodedImage& image, const Limits& limits) {
    std::size_t size = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(
        OpenPictureFile(path, size, image.reason), std::fclose);
    if (!stream)
        return ReadError::CannotOpen;
    std::vector<std::uint8_t> piece(std::min(size, kPngPieceBytes));
    std::size_t left = size; // as measured: a file that grew is read as it was
    bool failed = false;
    const ReadError error = ReadPngPieces(
        [&]() -> FileBytes {
            const std::size_t got =
                std::fread(piece.data(), 1, std::min(left, piece.size()), stream.get());
            left -= got;
            failed = failed || std::ferror(stream.get()) != 0;
            return failed ? FileBytes() : FileBytes(piece.data(), got);
        },
        image, limits);
    if (!failed)
        return error;
    image.reason = std::strerror(errno);
    return ReadError::CannotOpen;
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

// The shown size in the readers' terms; null for none.
std::function<QSize(QSize)> InQt(const ShownSize& shownSize) {
    if (!shownSize)
        return nullptr;
    return [&shownSize](QSize picture) {
        const CSize shown = shownSize(CSize(picture.width(), picture.height()));
        return QSize(shown.cx, shown.cy);
    };
}

} // namespace

namespace {

// Reads with the type's reader the bytes `read` hands it; the readers' own buffers (a GIF
// image's indices, a file's bytes) come from the C++ heap, and running out of it is a failed
// read, not the end of the program.
template <typename Read>
ReadError ReadThrough(int type, DecodedImage& image, const Limits& limits, const Read& read) {
    const Reader reader = ReaderFor(type);
    image.reason.clear();
    if (!reader) {
        image.reason = "no picture type";
        return ReadError::NotThisFormat;
    }
    ReadError error = ReadError::OutOfMemory;
    try {
        error = read(reader);
    } catch (const std::bad_alloc&) {
        error = ReadError::OutOfMemory;
        image.reason = "not enough memory to read it";
    }
    if (error == ReadError::None && limits.cancelled && limits.cancelled->load())
        error = ReadError::Cancelled;
    if (error != ReadError::None)
        image.pixels = QImage();
    else if (image.pictureSize.isEmpty())
        image.pictureSize = image.pixels.size();
    return error;
}

} // namespace

ReadError ReadPicture(const char* path, int type, DecodedImage& image, const Limits& limits) {
    return ReadThrough(type, image, limits, [&](Reader reader) {
        if (type == IMAGETYPE_PNG)
            return ReadPngFile(path, image, limits);
        FileContents contents;
        return ReadWholeFile(path, contents, image.reason) ? reader(contents.View(), image, limits)
                                                           : ReadError::CannotOpen;
    });
}

ReadError ReadPictureBytes(FileBytes bytes, int type, DecodedImage& image, const Limits& limits) {
    return ReadThrough(type, image, limits,
                       [&](Reader reader) { return reader(bytes, image, limits); });
}

std::size_t ReadingCost(const CString& path, int type, const ShownSize& shownSize) {
    if (type != IMAGETYPE_JPEG)
        return 0;
    Limits limits;
    limits.shownSize = InQt(shownSize);
    return JpegReadingCost(path.GetString(), limits);
}

namespace {

// Reads a picture to fit a square of `side` pixels: a JPEG at the smallest reduced scale that
// still fills it.
template <typename Read> std::unique_ptr<CBitmap> CoverThrough(int side, const Read& read) {
    if (side <= 0)
        return nullptr;
    Limits limits;
    limits.shownSize = [side](QSize picture) {
        return picture.scaled(side, side, Qt::KeepAspectRatio);
    };
    DecodedImage image;
    if (read(image, limits) != ReadError::None || image.pixels.isNull())
        return nullptr;
    QImage cover = image.pixels;
    if (cover.width() > side || cover.height() > side)
        cover = cover.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->SetImage(cover.convertToFormat(QImage::Format_RGB32));
    return bitmap->HasObject() ? std::move(bitmap) : nullptr;
}

} // namespace

std::unique_ptr<CBitmap> ReadCover(const CString& path, int type, int side) {
    return CoverThrough(side, [&](DecodedImage& image, const Limits& limits) {
        return ReadPicture(path.GetString(), type, image, limits);
    });
}

std::unique_ptr<CBitmap> ReadCoverFromMemory(const std::string& bytes, int type, int side) {
    const FileBytes file(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return CoverThrough(side, [&](DecodedImage& image, const Limits& limits) {
        return ReadPictureBytes(file, type, image, limits);
    });
}

std::unique_ptr<CBitmap> ReadPictureFromMemory(const std::string& bytes, int type) {
    const FileBytes file(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    DecodedImage image;
    Limits limits;
    limits.keepAlpha = true;
    if (ReadPictureBytes(file, type, image, limits) != ReadError::None || image.pixels.isNull())
        return nullptr;
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->SetImage(std::move(image.pixels));
    return bitmap->HasObject() ? std::move(bitmap) : nullptr;
}

namespace {

PictureFacts FactsOf(ReadError error, const DecodedImage& image) {
    switch (error) {
    case ReadError::None:
        return {PictureProblem::None, image.pixels.width(), image.pixels.height(),
                CString(image.reason)};
    case ReadError::Peeked:
        return {PictureProblem::None, image.pictureSize.width(), image.pictureSize.height(), {}};
    case ReadError::TooLarge:
        return {PictureProblem::TooLarge, 0, 0, CString(image.reason)};
    default:
        return {PictureProblem::Unreadable, 0, 0, CString(image.reason)};
    }
}

} // namespace

PictureFacts InspectPicture(const CString& path, int type) {
    DecodedImage image;
    const ReadError error = ReadPicture(path.GetString(), type, image);
    return FactsOf(error, image);
}

PictureFacts PeekPicture(const CString& path, int type) {
    Limits limits;
    limits.peek = true;
    // A JPEG at its smallest scale: an eighth of its rows make its first one.
    limits.shownSize = [](QSize) { return QSize(1, 1); };
    DecodedImage image;
    const ReadError error = ReadPicture(path.GetString(), type, image, limits);
    return FactsOf(error, image);
}

CSize HeaderSize(const CString& path, int type) {
    const char* format = type == IMAGETYPE_BMP    ? "bmp"
                         : type == IMAGETYPE_JPEG ? "jpeg"
                         : type == IMAGETYPE_GIF  ? "gif"
                         : type == IMAGETYPE_PNG  ? "png"
                                                  : nullptr;
    if (!format)
        return CSize(0, 0);
    QImageReader reader(QString::fromLocal8Bit(path.GetString()), format);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return CSize(0, 0);
    return CSize(size.width(), size.height());
}

long long MaxPixels() {
    return kMaxPixels;
}

} // namespace imagekit

namespace {
// The colour a page frames its pictures in.
constexpr QRgb kEdgeColour = 0xFF000000;
} // namespace

CImageDededu::CImageDededu() = default;
CImageDededu::~CImageDededu() = default;

int CImageDededu::LoadFile(const CString& path, int type) {
    return LoadFile(path, type, nullptr, nullptr);
}

int CImageDededu::LoadFile(const CString& path, int type, const imagekit::ShownSize& shownSize,
                           const std::atomic<bool>* cancelled) {
    auto image = std::make_unique<imagekit::DecodedImage>();
    m_image.reset();
    imagekit::Limits limits;
    limits.cancelled = cancelled;
    limits.shownSize = imagekit::InQt(shownSize);
    const bool read =
        imagekit::ReadPicture(path.GetString(), type, *image, limits) == imagekit::ReadError::None;
    m_reason = CString(image->reason);
    if (!read)
        return 0;
    m_image = std::move(image);
    return 1;
}

CSize CImageDededu::PictureSize() const {
    return m_image ? CSize(m_image->pictureSize.width(), m_image->pictureSize.height())
                   : CSize(0, 0);
}

CBitmap* CImageDededu::CreateBitmap(CSize size) {
    if (!m_image || m_image->pixels.isNull() || size.cx <= 0 || size.cy <= 0)
        return nullptr;
    auto bitmap = std::make_unique<CBitmap>();
    // The same smoothing as StretchBlt in HALFTONE mode, which averages the pixels each
    // destination pixel covers.
    bitmap->SetImage(
        m_image->pixels.scaled(size.cx, size.cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32));
    return bitmap->HasObject() ? bitmap.release() : nullptr;
}

CBitmap* CImageDededu::CreateEdgedBitmap(CSize size) {
    if (!m_image || m_image->pixels.isNull() || size.cx <= 0 || size.cy <= 0)
        return nullptr;
    // Painted on the image's own pixels: a copy of a whole photo would take as much again.
    QImage& edged = m_image->pixels;
    if (edged.format() != QImage::Format_RGB32)
        edged = edged.convertToFormat(QImage::Format_RGB32);
    const int right = edged.width() - 1;
    const int bottom = edged.height() - 1;
    for (int x = 0; x <= right; ++x) {
        edged.setPixel(x, 0, kEdgeColour);
        edged.setPixel(x, bottom, kEdgeColour);
    }
    for (int y = 0; y <= bottom; ++y) {
        edged.setPixel(0, y, kEdgeColour);
        edged.setPixel(right, y, kEdgeColour);
    }
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->SetImage(edged.scaled(size.cx, size.cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB32));
    return bitmap->HasObject() ? bitmap.release() : nullptr;
}

CBitmap* CImageDededu::CreateBitmap() {
    if (!m_image || m_image->pixels.isNull())
        return nullptr;
    auto bitmap = std::make_unique<CBitmap>();
    // The bitmap shares the decoded pixels; they outlive this image object.
    bitmap->SetImage(m_image->pixels);
    return bitmap->HasObject() ? bitmap.release() : nullptr;
}
