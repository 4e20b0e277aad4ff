// GIF87a and GIF89a through giflib. Of a file with several images the last one is shown, at
// its own size; the transparent colour shows black.

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "imagekit/Pixels.h"
#include "imagekit/Readers.h"

namespace imagekit {
namespace {

struct MemorySource {
    FileBytes file;
    std::size_t position = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
    auto* source = static_cast<MemorySource*>(gif->UserData);
    const std::size_t count =
        std::min<std::size_t>(length > 0 ? length : 0, source->file.size() - source->position);
    std::memcpy(buffer, source->file.data() + source->position, count);
    source->position += count;
    return static_cast<int>(count);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// One image of the file as colour indices, with what it needs to become colours.
struct IndexedImage {
    int width = 0;
    int height = 0;
    bool interlaced = false;
    int rowsRead = 0; // in the order the file stores them
    // Left unset: only the rows read are ever looked at.
    std::unique_ptr<GifByteType[]> indices;
    std::array<QRgb, 256> colors{};
    bool empty() const { return width == 0; }
    GifByteType* Row(int y) const { return indices.get() + static_cast<std::size_t>(y) * width; }
};

// An interlaced image stores every 8th row from 0, every 8th from 4, every 4th from 2, then
// every 2nd from 1; a plain one stores its rows in order, as one pass.
struct Pass {
    int start;
    int step;
};
constexpr Pass kInterlacePasses[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
constexpr Pass kPlainPass[] = {{0, 1}};

std::span<const Pass> PassesOf(bool interlaced) {
    if (interlaced)
        return kInterlacePasses;
    return kPlainPass;
}

int RowsInPass(const Pass& pass, int height) {
    return pass.start < height ? (height - pass.start + pass.step - 1) / pass.step : 0;
}

void SetColors(const ColorMapObject* map, int transparent, IndexedImage& image) {
    image.colors.fill(kBlack);
    const int count = map && map->Colors ? std::clamp(map->ColorCount, 0, 256) : 0;
    for (int i = 0; i < count; ++i)
        image.colors[i] = Rgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
    if (transparent >= 0 && transparent < 256)
        image.colors[transparent] = kBlack;
}

// giflib's own words for its last error.
std::string GifFault(const GifFileType* gif) {
    const char* text = GifErrorString(gif->Error);
    return text ? text : "the data is damaged";
}

// Whether giflib stopped because the image's data ran out: the file ended, or the image's
// codes did before its last pixel.
bool EndedEarly(const GifFileType* gif) {
    return gif->Error == D_GIF_ERR_READ_FAILED || gif->Error == D_GIF_ERR_EOF_TOO_SOON;
}

// Reads the image whose descriptor giflib has just read. Corrupt when not even one row came;
// `complete` says whether every row did.
ReadError ReadImage(GifFileType* gif, int transparent, const Limits& limits, IndexedImage& image,
                    bool& complete, DecodedImage& decoded) {
    const GifImageDesc& desc = gif->Image;
    complete = false;
    if (const ReadError error = CheckSize(desc.Width, desc.Height, limits, decoded);
        error != ReadError::None)
        return error;
    IndexedImage next;
    next.width = desc.Width;
    next.height = desc.Height;
    next.interlaced = desc.Interlace;
    // Every pass starts at row 0: the image's indices are made once its data holds that row.
    std::vector<GifByteType> firstRow(static_cast<std::size_t>(next.width));
    if (DGifGetLine(gif, firstRow.data(), next.width) != GIF_OK)
        return Refuse(decoded, ReadError::Corrupt,
                      EndedEarly(gif) ? kEndsBeforeFirstRow : GifFault(gif));
    next.indices.reset(new GifByteType[static_cast<std::size_t>(desc.Width) * desc.Height]);
    std::copy(firstRow.begin(), firstRow.end(), next.Row(0));
    next.rowsRead = 1;
    bool reading = true;
    for (const Pass& pass : PassesOf(next.interlaced))
        for (int y = pass.start; reading && y < next.height; y += pass.step) {
            if (y == 0)
                continue;
            reading = DGifGetLine(gif, next.Row(y), next.width) == GIF_OK;
            next.rowsRead += reading;
        }
    complete = next.rowsRead == next.height;
    if (!complete)
        decoded.reason = EndsAfterRow(next.rowsRead, next.height);
    SetColors(desc.ColorMap ? desc.ColorMap : gif->SColorMap, transparent, next);
    image = std::move(next);
    return ReadError::None;
}

// The transparent colour index a graphic control extension names, or -1.
int TransparentIndex(const GifByteType* extension) {
    constexpr int kTransparentFlag = 0x01;
    if (!extension || extension[0] < 4 || !(extension[1] & kTransparentFlag))
        return -1;
    return extension[4];
}

// Reads records up to the end or the first fault, keeping the last image that gave rows.
ReadError ReadLastImage(GifFileType* gif, const Limits& limits, IndexedImage& last,
                        DecodedImage& decoded) {
    int transparent = -1;
    ReadError firstError = ReadError::Corrupt;
    // Before any image came, a fault is the file's reason; after one, the file is shown.
    auto fault = [&] {
        if (firstError != ReadError::None)
            decoded.reason = GifFault(gif);
        return firstError;
    };
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) != GIF_OK)
            return fault();
        if (record == TERMINATE_RECORD_TYPE) {
            if (firstError != ReadError::None)
                decoded.reason = "the file holds no image";
            return firstError;
        }
        if (record == IMAGE_DESC_RECORD_TYPE) {
            bool complete = false;
            if (DGifGetImageDesc(gif) != GIF_OK)
                return fault();
            const ReadError error = ReadImage(gif, transparent, limits, last, complete, decoded);
            if (error != ReadError::None) {
                if (last.empty())
                    return error;
                decoded.reason.clear(); // the last whole image is shown
                return ReadError::None;
            }
            firstError = ReadError::None;
            if (!complete)
                return ReadError::None;
            transparent = -1; // a control extension governs only the image that follows it
        } else if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(gif, &code, &extension) != GIF_OK)
                return fault();
            if (code == GRAPHICS_EXT_FUNC_CODE)
                transparent = TransparentIndex(extension);
            while (extension)
                if (DGifGetExtensionNext(gif, &extension) != GIF_OK)
                    return fault();
        }
    }
}

void ShowRows(const IndexedImage& source, const Pass& pass, int rows, QImage& image) {
    for (int i = 0, y = pass.start; i < rows; ++i, y += pass.step) {
        const GifByteType* indices = source.Row(y);
        QRgb* row = Row(image, y);
        for (int x = 0; x < source.width; ++x)
            row[x] = source.colors[indices[x]];
    }
}

// The rows read in their colours; the rows the file never reached black.
void ShowImage(const IndexedImage& source, QImage& image) {
    if (source.rowsRead < source.height)
        FillRowsBlack(image, 0, source.height);
    int unshown = source.rowsRead;
    for (const Pass& pass : PassesOf(source.interlaced)) {
        const int rows = std::min(unshown, RowsInPass(pass, source.height));
        ShowRows(source, pass, rows, image);
        unshown -= rows;
    }
}

} // namespace

ReadError ReadGif(FileBytes file, DecodedImage& image, const Limits& limits) {
    if (file.size() < 4 || std::memcmp(file.data(), "GIF8", 4) != 0)
        return Refuse(image, ReadError::NotThisFormat, "no GIF signature");
    MemorySource source{file};
    int openError = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, ReadFromMemory, &openError));
    if (!gif) {
        const char* text = GifErrorString(openError);
        return Refuse(image, ReadError::Corrupt, text ? text : "the header is damaged");
    }
    IndexedImage last;
    const ReadError error = ReadLastImage(gif.get(), limits, last, image);
    if (last.empty())
        return error == ReadError::None ? ReadError::Corrupt : error;
    if (const ReadError allocated = AllocateImage(last.width, last.height, limits, image);
        allocated != ReadError::None)
        return allocated;
    ShowImage(last, image.pixels);
    return ReadError::None;
}

} // namespace imagekit
