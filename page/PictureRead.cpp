#include "page/PictureRead.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "imagekit/ImageKit.h"
#include "page/PageScale.h"

namespace {
imagekit::ShownSize ShownIn(const std::optional<PictureRoom>& room) {
    if (!room)
        return nullptr;
    return [room = *room](CSize picture) { return ShownSize(picture, room); };
}

CSize BitmapSize(const CBitmap& bitmap) {
    BITMAP record{};
    bitmap.GetObject(sizeof record, &record);
    return CSize(record.bmWidth, record.bmHeight);
}
} // namespace

CSize ShownSize(CSize picture, const PictureRoom& room) {
    const CSize scaled(ScaledLength(picture.cx, room.scale), ScaledLength(picture.cy, room.scale));
    return FitPicture(scaled, room.width, room.fit, room.large);
}

namespace {
constexpr const char* kNotAPictureType = "not a BMP, GIF, JPEG or PNG file";
} // namespace

PictureRead ReadPictureFile(const CString& path, int type, const std::optional<PictureRoom>& room,
                            const std::atomic<bool>* cancelled) {
    PictureRead read;
    if (type != IMAGETYPE_NONE) {
        CImageDededu image;
        if (image.LoadFile(path, type, ShownIn(room), cancelled))
            read.bitmap.reset(image.CreateBitmap());
        if (!read.bitmap)
            read.reason = image.Reason();
        if (read.bitmap) {
            read.pictureSize = image.PictureSize();
            const CSize shown = room ? ShownSize(read.pictureSize, *room) : read.pictureSize;
            // A room that holds no picture gets a fitted copy without pixels. A page scaled
            // with the screen scales its picture framed, so its copy is made so too.
            if (shown != BitmapSize(*read.bitmap)) {
                if (room && room->scale != 1.0) {
                    // The bitmap lets go of the pixels while they are framed, so that they are
                    // framed where they lie, not copied; the page frames them when drawn anyway.
                    read.bitmap.reset();
                    read.fitted.reset(image.CreateEdgedBitmap(shown));
                    read.bitmap.reset(image.CreateBitmap());
                } else {
                    read.fitted.reset(image.CreateBitmap(shown));
                }
                if (!read.fitted)
                    read.fitted = std::make_unique<CBitmap>();
            }
        }
    }
    // Without a usable picture the page keeps a bitmap without pixels: it draws as a 0 x 0
    // picture, and the file is not tried again while the page lives.
    if (!read.bitmap)
        read.bitmap = std::make_unique<CBitmap>();
    if (type == IMAGETYPE_NONE && !path.IsEmpty())
        read.reason = kNotAPictureType;
    return read;
}

std::size_t PictureReadingCost(const CString& path, int type,
                               const std::optional<PictureRoom>& room) {
    const std::size_t kit = imagekit::ReadingCost(path, type, ShownIn(room));
    const CSize size = type == IMAGETYPE_JPEG ? CSize(0, 0) : PictureHeaderSize(path, type);
    if (!ReadBesideWindow(size))
        return kit;
    // A big picture kept only as shown still takes the whole of it, and its copy, while it is
    // read: the budget can't learn that from the pictures its pages hold.
    const CSize shown = room ? ShownSize(size, *room) : CSize(0, 0);
    const auto bytes = [](CSize pixels) {
        return std::size_t{4} * static_cast<std::size_t>(pixels.cx) *
               static_cast<std::size_t>(pixels.cy);
    };
    return std::max(kit, bytes(size) + bytes(shown));
}

bool ReadBesideWindow(CSize size) {
    return std::int64_t{size.cx} * size.cy > kPixelsReadAtOnce;
}

PictureRead ReadPictureBeside(const CString& path, int type, const std::optional<PictureRoom>& room,
                              const std::atomic<bool>* cancelled) {
    PictureRead read = ReadPictureFile(path, type, room, cancelled);
    if (room && read.fitted && read.fitted->HasObject() && ReadBesideWindow(read.pictureSize)) {
        read.bitmap = std::move(read.fitted);
        read.shownOnlyAt = room->scale;
    }
    return read;
}

CSize PictureHeaderSize(const CString& path, int type) {
    return imagekit::HeaderSize(path, type);
}
