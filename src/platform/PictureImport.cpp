/*
 * Takes picture bytes through a fixed chain: the signature picks a header parser, the declared
 * size is held against the limits, SDL_image decodes, and the pixels are converted to RGBA,
 * averaged down if too large, encoded into a string and handed to replaceFile. Each step runs only
 * if the one before it succeeded; a failure puts its reason in `problem` and ends the chain.
 * Surfaces are owned by unique_ptr, while SDL streams are closed by the load and save calls they
 * are passed to.
 */
#include "platform/PictureImport.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/Files.h"

namespace quellon {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A PNG's last chunk: IEND, no data, its CRC.
constexpr unsigned char kPngEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

// The cast keeps bytes from 0x80 up positive; where char is signed, 0xFF would otherwise widen to
// -1 and spoil the shifts and comparisons.
unsigned byteAt(std::string_view bytes, size_t i) { return static_cast<unsigned char>(bytes[i]); }
unsigned bigEndian16(std::string_view b, size_t i) { return byteAt(b, i) << 8 | byteAt(b, i + 1); }
// The bytes 00 00 10 00 give 4096. The caller must have checked that i + 3 lies inside the view.
unsigned long bigEndian32(std::string_view b, size_t i) {
    return static_cast<unsigned long>(bigEndian16(b, i)) << 16 | bigEndian16(b, i + 2);
}

// Lets a parser set the reason and return nothing in one statement; `problem` may be null when the
// caller does not want the text.
std::optional<DeclaredPicture> refuse(std::string* problem, const char* why) {
    if (problem) *problem = why;
    return std::nullopt;
}

std::optional<DeclaredPicture> declaredPng(std::string_view b, std::string* problem) {
    // After the 8-byte signature come the chunk's length (4 bytes) and its type at 12, then width
    // at 16 and height at 20. The smallest size accepted, 24 + 12 = 36 bytes, covers these reads
    // and the end chunk compared below.
    if (b.size() < 24 + sizeof kPngEnd || b.substr(12, 4) != "IHDR") return refuse(problem, "The PNG picture is damaged.");
    const unsigned long width = bigEndian32(b, 16), height = bigEndian32(b, 20);
    // The upper bound makes the casts to int exact and keeps width times height within a long
    // long.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return refuse(problem, "The PNG picture is damaged.");
    if (std::memcmp(b.data() + b.size() - sizeof kPngEnd, kPngEnd, sizeof kPngEnd) != 0)
        return refuse(problem, "The PNG picture is cut short: the file is not whole.");
    return DeclaredPicture{PictureFormat::Png, static_cast<int>(width), static_cast<int>(height)};
}

// C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic coding),
// which would yield a false size.
bool isStartOfFrame(unsigned marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<DeclaredPicture> declaredJpeg(std::string_view b, std::string* problem) {
    // The file must end with the end-of-image marker (trailing zero bytes some cameras add
    // aside).
    size_t end = b.size();
    while (end > 2 && byteAt(b, end - 1) == 0) --end;
    if (end < 4 || byteAt(b, end - 2) != 0xFF || byteAt(b, end - 1) != 0xD9)
        return refuse(problem, "The JPEG picture is cut short: the file is not whole.");
    // Walk the segments to the frame header, which holds the size.
    size_t i = 2;
    // Four bytes must remain, since a marker and its length field are read before anything else is
    // known about the segment.
    while (i + 4 <= end) {
        if (byteAt(b, i) != 0xFF) return refuse(problem, "The JPEG picture is damaged.");
        const unsigned marker = byteAt(b, i + 1);
        // Any number of FF bytes may pad the space before a marker, so the walk moves by one and
        // looks again.
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
            i += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) break;  // end of image or start of scan before any frame
        const size_t length = bigEndian16(b, i + 2);
        // The length counts its own two bytes, so less than 2 is impossible; a segment reaching
        // past the end is refused before its content is read.
        if (length < 2 || i + 2 + length > end) break;
        if (isStartOfFrame(marker)) {
            // Seven bytes are the length (2), the precision (1), the height (2) and the width (2).
            // With the marker at 20, height is read at 25 and width at 27.
            if (length < 7) break;
            const int height = static_cast<int>(bigEndian16(b, i + 5)), width = static_cast<int>(bigEndian16(b, i + 7));
            if (width == 0 || height == 0) break;
            return DeclaredPicture{PictureFormat::Jpeg, width, height};
        }
        // Skips the marker and the segment: from 20 with length 17 the next marker is expected at
        // 39.
        i += 2 + length;
    }
    return refuse(problem, "The JPEG picture is damaged.");
}

// An SDL stream that writes into a string, so a picture is encoded in memory and then written
// whole through the hidden name.
struct StringSink {
    // Not owned; the string must outlive the stream.
    std::string* out;
    size_t position = 0;
};

StringSink* sinkOf(SDL_RWops* rw) { return static_cast<StringSink*>(rw->hidden.unknown.data1); }

// SDL calls plain function pointers, so the lambdas capture nothing and reach their state through
// the stream's hidden pointer. The sink is allocated here and freed in the close callback, so
// every stream made must be closed once.
SDL_RWops* stringWriter(std::string* out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->hidden.unknown.data1 = new StringSink{out};
    rw->size = [](SDL_RWops* self) -> Sint64 { return static_cast<Sint64>(sinkOf(self)->out->size()); };
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        StringSink* sink = sinkOf(self);
        const Sint64 base = whence == RW_SEEK_SET   ? 0
                            : whence == RW_SEEK_CUR ? static_cast<Sint64>(sink->position)
                                                    : static_cast<Sint64>(sink->out->size());
        // A position before the start is refused and leaves the old one in place. One past the end
        // is allowed: the next write grows the string and fills the gap with zeros.
        if (base + offset < 0) return -1;
        sink->position = static_cast<size_t>(base + offset);
        return base + offset;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        StringSink* sink = sinkOf(self);
        const size_t bytes = size * count;
        // The string only grows, so writing after a seek back overwrites bytes in place and keeps
        // the tail.
        if (sink->position + bytes > sink->out->size()) sink->out->resize(sink->position + bytes);
        std::memcpy(sink->out->data() + sink->position, data, bytes);
        sink->position += bytes;
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        delete sinkOf(self);
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The picture scaled down by averaging the pixels under each new one (a box filter), so that
// thin lines of a drawing stay visible instead of vanishing between the samples.
Surface scaledDown(SDL_Surface* source, int width, int height) {
    Surface out(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!out) return nullptr;
    const int sw = source->w, sh = source->h;
    // One row of running totals, four channels for each new pixel, reused for every output row.
    std::vector<double> sums(static_cast<size_t>(width) * 4);
    std::vector<int> x0(width + 1);
    // Column x covers the source from x0[x] up to x0[x + 1]. Going from 5 to 2 pixels gives 0, 2,
    // 5: boxes of 2 and 3 pixels, with no gap or overlap. The product is taken in long long
    // because x * sw can exceed an int.
    for (int x = 0; x <= width; ++x) x0[x] = static_cast<int>(static_cast<long long>(x) * sw / width);
    for (int y = 0; y < height; ++y) {
        const int top = static_cast<int>(static_cast<long long>(y) * sh / height);
        // At least one source row is read, so the count divided by below is never zero.
        const int bottom = std::max(top + 1, static_cast<int>(static_cast<long long>(y + 1) * sh / height));
        std::fill(sums.begin(), sums.end(), 0.0);
        for (int sy = top; sy < bottom; ++sy) {
            const auto* row = static_cast<const unsigned char*>(source->pixels) + static_cast<size_t>(sy) * source->pitch;
            for (int x = 0; x < width; ++x) {
                const int right = std::max(x0[x] + 1, x0[x + 1]);
                for (int sx = x0[x]; sx < right; ++sx)
                    for (int c = 0; c < 4; ++c) sums[x * 4 + c] += row[sx * 4 + c];
            }
        }
        auto* target = static_cast<unsigned char*>(out->pixels) + static_cast<size_t>(y) * out->pitch;
        for (int x = 0; x < width; ++x) {
            const double count = static_cast<double>(bottom - top) * std::max(1, x0[x + 1] - x0[x]);
            // Adding 0.5 rounds to the nearest value; the largest average, 255, becomes 255.5 and
            // still truncates to 255.
            for (int c = 0; c < 4; ++c) target[x * 4 + c] = static_cast<unsigned char>(sums[x * 4 + c] / count + 0.5);
        }
    }
    return out;
}

// The 1 passed to the save calls makes them close the stream, which also frees its sink. An
// encoder that reports success but wrote nothing counts as failed.
bool encode(SDL_Surface* surface, PictureFormat format, std::string* bytes) {
    SDL_RWops* rw = stringWriter(bytes);
    if (!rw) return false;
    const int rc = format == PictureFormat::Jpeg ? IMG_SaveJPG_RW(surface, rw, 1, 90) : IMG_SavePNG_RW(surface, rw, 1);
    return rc == 0 && !bytes->empty();
}

}  // namespace

const char* pictureExtension(PictureFormat format) { return format == PictureFormat::Jpeg ? ".jpg" : ".png"; }

std::optional<DeclaredPicture> declaredPicture(std::string_view bytes, std::string* problem) {
    if (bytes.size() > kMaxPictureFileBytes) return refuse(problem, "The picture is larger than 50 MB.");
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) {
        std::optional<DeclaredPicture> png = declaredPng(bytes, problem);
        // Multiplied as long long, since two valid int sides can overflow an int.
        if (png && static_cast<long long>(png->width) * png->height > kMaxPicturePixels)
            return refuse(problem, "The picture has more than 100 megapixels.");
        return png;
    }
    if (bytes.size() >= 3 && byteAt(bytes, 0) == 0xFF && byteAt(bytes, 1) == 0xD8 && byteAt(bytes, 2) == 0xFF) {
        std::optional<DeclaredPicture> jpeg = declaredJpeg(bytes, problem);
        if (jpeg && static_cast<long long>(jpeg->width) * jpeg->height > kMaxPicturePixels)
            return refuse(problem, "The picture has more than 100 megapixels.");
        return jpeg;
    }
    return refuse(problem, "The file is not a PNG or JPEG picture.");
}

PictureImport importPicture(std::string_view bytes, const std::filesystem::path& target, int longestSide,
                            std::filesystem::path* written) {
    PictureImport result;
    const std::optional<DeclaredPicture> declared = declaredPicture(bytes, &result.problem);
    if (!declared) return result;

    // The stream reads the caller's bytes in place, and the size limit checked before keeps the
    // cast to int exact. The 1 in the load call closes the stream whether or not decoding works.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Surface decoded(source ? IMG_LoadTyped_RW(source, 1, declared->format == PictureFormat::Jpeg ? "JPG" : "PNG") : nullptr);
    // The decoder must agree with the header: a file whose data says otherwise is not trusted.
    if (!decoded || decoded->w != declared->width || decoded->h != declared->height) {
        result.problem = "The picture could not be read: the file is damaged.";
        return result;
    }
    Surface rgba(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    // Released before scaling to lower the peak: at the limit of 100 million pixels the RGBA copy
    // alone takes 400 MB.
    decoded.reset();
    if (!rgba) {
        result.problem = "The picture could not be read.";
        return result;
    }
    const int longer = std::max(rgba->w, rgba->h);
    if (longer > longestSide) {
        // For 6000 x 4000 and a longest side of 4096 the factor is about 0.683, giving 4096 x
        // 2731. A very thin picture, such as 10000 x 1, would round to height 0, so each side is
        // kept at 1 or more.
        const double factor = static_cast<double>(longestSide) / longer;
        const int width = std::max(1, static_cast<int>(rgba->w * factor + 0.5));
        const int height = std::max(1, static_cast<int>(rgba->h * factor + 0.5));
        rgba = scaledDown(rgba.get(), width, height);
        if (!rgba) {
            result.problem = "The picture could not be scaled down.";
            return result;
        }
        result.scaled = true;
    }
    std::string encoded;
    result.format = declared->format;
    if (!encode(rgba.get(), result.format, &encoded)) {
        // A failed attempt may have left bytes behind, and the writer never shortens the string,
        // so they would trail the PNG.
        encoded.clear();
        result.format = PictureFormat::Png;  // where the platform cannot write a JPEG
        if (!encode(rgba.get(), result.format, &encoded)) {
            result.problem = "The picture could not be stored.";
            return result;
        }
    }
    std::filesystem::path path = target;
    // Done after encoding, because the fallback may have changed the format.
    path.replace_extension(pictureExtension(result.format));
    const ReplaceOutcome stored = replaceFile(path, encoded, true, true);
    if (!stored.ok) {
        result.problem = "The picture could not be stored: " + stored.reason;
        return result;
    }
    // Size and path are filled in only once the file is stored, so after a failure `written` is
    // left untouched.
    result.width = rgba->w;
    result.height = rgba->h;
    if (written) *written = path;
    return result;
}

}  // namespace quellon
