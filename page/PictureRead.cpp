#include "page/PictureRead.h"

#include "imagekit/ImageKit.h"

namespace {
imagekit::ShownSize ShownIn(const std::optional<PictureRoom>& room) {
    if (!room)
        return nullptr;
    return [room = *room](CSize picture) {
        return FitPicture(picture, room.width, room.fit, room.large);
    };
}

CSize BitmapSize(const CBitmap& bitmap) {
    BITMAP record{};
    bitmap.GetObject(sizeof record, &record);
    return CSize(record.bmWidth, record.bmHeight);
}
} // namespace

PictureRead ReadPictureFile(const CString& path, int type, const std::optional<PictureRoom>& room,
                            const std::atomic<bool>* cancelled) {
    PictureRead read;
    if (type != IMAGETYPE_NONE) {
        CImageDededu image;
        // CreateBitmap gives no bitmap when the read failed, so its result alone decides.
        image.LoadFile(path, type, ShownIn(room), cancelled);
        read.bitmap.reset(image.CreateBitmap());
        if (read.bitmap) {
            read.pictureSize = image.PictureSize();
            const CSize shown =
                room ? FitPicture(read.pictureSize, room->width, room->fit, room->large)
                     : read.pictureSize;
            // A room that holds no picture gets a fitted copy without pixels.
            if (shown != BitmapSize(*read.bitmap)) {
                read.fitted.reset(image.CreateBitmap(shown));
                if (!read.fitted)
                    read.fitted = std::make_unique<CBitmap>();
            }
        }
    }
    // Without a usable picture the page keeps a bitmap without pixels: it draws as a 0 x 0
    // picture, and the file is not tried again while the page lives.
    if (!read.bitmap)
        read.bitmap = std::make_unique<CBitmap>();
    return read;
}

std::size_t PictureReadingCost(const CString& path, int type,
                               const std::optional<PictureRoom>& room) {
    return imagekit::ReadingCost(path, type, ShownIn(room));
}
