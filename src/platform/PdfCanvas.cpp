/*
 * Draws an A4 PDF in memory with cairo, whose stream callback appends the output to bytes_. The
 * constructor loads the fonts and opens the surface; text is then cut into runs by font, and
 * measuring and drawing share those runs so that widths agree. The first failure is kept in
 * problem_, after which drawing calls do nothing, measuring calls give fixed values and finish()
 * returns nothing. Pages are closed with endPage(), and finish() comes last, since it completes
 * the bytes.
 */
#include "platform/PdfCanvas.h"

#include <SDL.h>
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/FallbackFont.h"
#include "platform/Images.h"
#include "platform/Value.h"

namespace quellon {

namespace {

// A cairo font face owns its FreeType face, and every face shares the FreeType library, which
// so lives until the last face that cairo still caches is released.
struct FaceOwner {
    std::shared_ptr<FT_LibraryRec_> library;
    FT_Face face = nullptr;
};
const cairo_user_data_key_t kFaceOwnerKey{};

// Called by cairo when the font face dies. The FreeType face must go first, because deleting the
// owner may drop the last hold on the library it belongs to.
void releaseFace(void* data) {
    auto* owner = static_cast<FaceOwner*>(data);
    FT_Done_Face(owner->face);
    delete owner;
}

// Null on failure, with the reason in `problem`. `loaded` receives a borrowed face: it belongs to
// the cairo face and must not be freed or used after it.
cairo_font_face_t* loadFace(const std::shared_ptr<FT_LibraryRec_>& library, const std::filesystem::path& file,
                            std::string& problem, FT_Face* loaded = nullptr) {
    FT_Face face = nullptr;
    if (FT_New_Face(library.get(), file.c_str(), 0, &face) != 0) {
        problem = "cannot read the font " + file.string();
        return nullptr;
    }
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    auto* owner = new FaceOwner{library, face};
    // If cairo does not take the owner, its callback will never run, so both faces are released
    // here by hand.
    if (cairo_font_face_set_user_data(cairoFace, &kFaceOwnerKey, owner, releaseFace) != CAIRO_STATUS_SUCCESS) {
        releaseFace(owner);
        cairo_font_face_destroy(cairoFace);
        problem = "cannot use the font " + file.string();
        return nullptr;
    }
    if (loaded) *loaded = face;
    return cairoFace;
}

#ifdef __EMSCRIPTEN__
// The browser has no fontconfig: its fallback font is the screens' (fallbackFile below).
std::optional<std::filesystem::path> chineseFallbackFile() { return std::nullopt; }
#else
// The font the system's fontconfig names for Chinese text, as a file; nothing when it knows
// none that has Chinese characters.
std::optional<std::filesystem::path> chineseFallbackFile() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return std::nullopt;
    std::optional<std::filesystem::path> file;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, 0x4E2D);  // 中
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* path = nullptr;
        FcCharSet* has = nullptr;
        // Fontconfig answers with the nearest font even if that lacks the character, so the match
        // is checked for it. `path` and `has` point into the match, so the path is copied before
        // the match is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
            FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, 0x4E2D))
            file = std::filesystem::path(reinterpret_cast<const char*>(path));
        FcPatternDestroy(match);
    }
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}
#endif

// The screens' fallback font where it is fetched on first need (the browser), once it is in;
// else the system's font for Chinese.
std::optional<std::filesystem::path> fallbackFile(const FallbackFont* fallback) {
    if (!fallback || !fallback->fetchedOnNeed()) return chineseFallbackFile();
    std::error_code error;
    if (std::filesystem::is_regular_file(fallback->file(), error)) return fallback->file();
    return std::nullopt;
}

// The code point of the UTF-8 sequence at `text[i]` (well-formed), and moves `i` past it.
char32_t nextCodePoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The lead byte gives the length, and the mask below keeps its payload bits. For 中, E4 B8 AD:
    // length 3, mask 0x0F, then 0x4, 0x138 and 0x4E2D as each following byte adds six bits.
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A sequence cut off by the end of the text is read as one byte, so nothing is read past the
    // end and `i` still advances.
    if (i + length > text.size()) length = 1;
    char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k) code = code << 6 | (byte(i + k) & 0x3F);
    i += length;
    return code;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The picture's RGBA pixels as cairo's premultiplied ARGB.
cairo_surface_t* toCairoSurface(const ImageData& picture) {
    SDL_Surface* source = picture.surface;
    if (!source || picture.width <= 0 || picture.height <= 0) return nullptr;
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height);
    if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(target);
        return nullptr;
    }
    cairo_surface_flush(target);
    unsigned char* out = cairo_image_surface_get_data(target);
    const int outStride = cairo_image_surface_get_stride(target);
    SDL_LockSurface(source);
    for (int y = 0; y < picture.height; ++y) {
        // Rows are found by pitch and stride, since either side may pad them. Each pixel is read
        // as four bytes in the order R, G, B, A.
        const auto* in = static_cast<const std::uint8_t*>(source->pixels) + y * source->pitch;
        auto* row = reinterpret_cast<std::uint32_t*>(out + y * outStride);
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t r = in[4 * x], g = in[4 * x + 1], b = in[4 * x + 2], a = in[4 * x + 3];
            // Premultiplying scales each colour by alpha: 200 at alpha 128 is stored as 200 * 128
            // / 255 = 100.
            row[x] = a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255);
        }
    }
    SDL_UnlockSurface(source);
    cairo_surface_mark_dirty(target);
    return target;
}

}  // namespace

// Holds the cairo objects of one canvas and gives up its references to them in the destructor. A
// null member was not created, as when the constructor stops early.
struct PdfCanvas::Cairo {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    cairo_font_face_t* regular = nullptr;
    cairo_font_face_t* bold = nullptr;
    // Borrowed from the cairo faces above, for asking which characters a font has.
    FT_Face regularFace = nullptr, boldFace = nullptr;
    // For the characters the app's font lacks (Chinese product names); null when the system
    // has no such font.
    cairo_font_face_t* fallback = nullptr;
    FT_Face fallbackFace = nullptr;
    // Each picture converted once, so the document holds it once however often it is drawn.
    std::map<std::string, cairo_surface_t*> pictures;
    bool finished = false;

    ~Cairo() {
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
        for (auto& [key, picture] : pictures)
            if (picture) cairo_surface_destroy(picture);
        if (regular) cairo_font_face_destroy(regular);
        if (bold) cairo_font_face_destroy(bold);
        if (fallback) cairo_font_face_destroy(fallback);
    }
};

// The app's two fonts are required and the fallback is optional. An early return leaves cr null
// and problem_ set, which the drawing and measuring methods test before touching cairo.
PdfCanvas::PdfCanvas(const std::filesystem::path& regularFont, const std::filesystem::path& boldFont,
                     FallbackFont* fallback)
    : cairo_(std::make_unique<Cairo>()), fetchedFallback_(fallback && fallback->fetchable() ? fallback : nullptr) {
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0) {
        problem_ = "cannot start the font engine";
        return;
    }
    std::shared_ptr<FT_LibraryRec_> library(raw, FT_Done_FreeType);
    cairo_->regular = loadFace(library, regularFont, problem_, &cairo_->regularFace);
    if (cairo_->regular) cairo_->bold = loadFace(library, boldFont, problem_, &cairo_->boldFace);
    if (!cairo_->bold) return;
    if (std::optional<std::filesystem::path> file = fallbackFile(fallback)) {
        std::string ignored;  // without it those characters show as the app's font's boxes
        cairo_->fallback = loadFace(library, *file, ignored, &cairo_->fallbackFace);
    }
    // Cairo keeps the address of bytes_ and writes to it until the surface is finished, so the
    // string must stay where it is.
    cairo_->surface = cairo_pdf_surface_create_for_stream(appendBytes, &bytes_, kA4Width, kA4Height);
    cairo_->cr = cairo_create(cairo_->surface);
    checkStatus();
}

PdfCanvas::~PdfCanvas() = default;

// Cairo errors stay on the context once set, so one check after several calls catches them; shapes
// that do not check leave it to a later call. The first problem is kept and not overwritten.
void PdfCanvas::checkStatus() {
    if (!problem_.empty() || !cairo_->cr) return;
    cairo_status_t status = cairo_status(cairo_->cr);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(cairo_->surface);
    if (status != CAIRO_STATUS_SUCCESS) problem_ = std::string("PDF drawing failed: ") + cairo_status_to_string(status);
}

void PdfCanvas::setMetadata(const std::string& title, const std::string& creator) {
    if (!problem_.empty()) return;
    cairo_pdf_surface_set_metadata(cairo_->surface, CAIRO_PDF_METADATA_TITLE, wellFormedUtf8(title).c_str());
    cairo_pdf_surface_set_metadata(cairo_->surface, CAIRO_PDF_METADATA_CREATOR, wellFormedUtf8(creator).c_str());
}

void PdfCanvas::selectFont(double size, bool bold) {
    cairo_set_font_face(cairo_->cr, bold ? cairo_->bold : cairo_->regular);
    cairo_set_font_size(cairo_->cr, size);
}

// Cuts the text into stretches of one font that together give the whole text. Where only the
// fallback has the Chinese characters, "Tea 中文 A" becomes "Tea ", "中文 " and "A", the middle one
// from the fallback.
std::vector<PdfCanvas::Run> PdfCanvas::runs(std::string_view text, bool bold) const {
    // nextCodePoint() counts on well-formed text, and cairo goes into an error state on invalid
    // UTF-8.
    const std::string whole = wellFormedUtf8(text);
    std::vector<Run> runs;
    FT_Face own = bold ? cairo_->boldFace : cairo_->regularFace;
    for (size_t i = 0; i < whole.size();) {
        const size_t start = i;
        const char32_t code = nextCodePoint(whole, i);
        // Blanks go with the run they stand in; a character the app's font lacks is drawn from
        // the fallback.
        const bool lacking = code > 0x20 && own && FT_Get_Char_Index(own, code) == 0;
        // The request does not change this canvas, which loads its fallback only in the
        // constructor.
        if (lacking && !cairo_->fallback && fetchedFallback_) fetchedFallback_->request();
        // A character that neither font has stays with the app's font.
        const bool fromFallback = lacking && cairo_->fallback && FT_Get_Char_Index(cairo_->fallbackFace, code) != 0;
        if (runs.empty() || (code > 0x20 && runs.back().fallback != fromFallback))
            runs.push_back(Run{"", fromFallback});
        runs.back().text.append(whole, start, i - start);
    }
    return runs;
}

void PdfCanvas::selectRunFont(const Run& run, double size, bool bold) {
    if (run.fallback) {
        cairo_set_font_face(cairo_->cr, cairo_->fallback);
        cairo_set_font_size(cairo_->cr, size);
    } else {
        selectFont(size, bold);
    }
}

// Sums advances, not inked widths, so trailing blanks count and the result is how far drawText()
// moves along the line. A failed canvas gives 0.
double PdfCanvas::textWidth(std::string_view text, double size, bool bold) {
    if (!problem_.empty()) return 0;
    double width = 0;
    for (const Run& run : runs(text, bold)) {
        selectRunFont(run, size, bold);
        cairo_text_extents_t extents;
        cairo_text_extents(cairo_->cr, run.text.c_str(), &extents);
        width += extents.x_advance;
    }
    return width;
}

double PdfCanvas::ascent(double size, bool bold) {
    if (!problem_.empty()) return size;
    selectFont(size, bold);
    cairo_font_extents_t extents;
    cairo_font_extents(cairo_->cr, &extents);
    return extents.ascent;
}

double PdfCanvas::descent(double size, bool bold) {
    if (!problem_.empty()) return 0;
    selectFont(size, bold);
    cairo_font_extents_t extents;
    cairo_font_extents(cairo_->cr, &extents);
    return extents.descent;
}

void PdfCanvas::drawText(std::string_view text, double x, double baseline, double size, bool bold, PdfColor color) {
    if (!problem_.empty() || text.empty()) return;
    cairo_set_source_rgb(cairo_->cr, color.r, color.g, color.b);
    // `baseline` is where the letters stand, not the top of the line; ascent() gives the distance
    // between the two.
    cairo_move_to(cairo_->cr, x, baseline);
    for (const Run& run : runs(text, bold)) {
        selectRunFont(run, size, bold);
        cairo_show_text(cairo_->cr, run.text.c_str());  // the current point moves on with it
    }
    checkStatus();
}

void PdfCanvas::fillRect(double x, double y, double width, double height, PdfColor color) {
    if (!problem_.empty()) return;
    cairo_set_source_rgb(cairo_->cr, color.r, color.g, color.b);
    cairo_rectangle(cairo_->cr, x, y, width, height);
    cairo_fill(cairo_->cr);
}

void PdfCanvas::strokeLine(double x1, double y1, double x2, double y2, double lineWidth, PdfColor color) {
    if (!problem_.empty()) return;
    cairo_set_source_rgb(cairo_->cr, color.r, color.g, color.b);
    cairo_set_line_width(cairo_->cr, lineWidth);
    cairo_move_to(cairo_->cr, x1, y1);
    cairo_line_to(cairo_->cr, x2, y2);
    cairo_stroke(cairo_->cr);
}

void PdfCanvas::fillPolygon(const std::vector<std::pair<double, double>>& points, PdfColor color) {
    if (!problem_.empty() || points.size() < 3) return;
    // Alpha is used here, unlike in fillRect(), strokeLine() and drawText(), which draw opaque.
    cairo_set_source_rgba(cairo_->cr, color.r, color.g, color.b, color.a);
    cairo_move_to(cairo_->cr, points.front().first, points.front().second);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cairo_->cr, points[i].first, points[i].second);
    cairo_close_path(cairo_->cr);
    cairo_fill(cairo_->cr);
}

void PdfCanvas::drawPicture(const ImageData& picture, double x, double y, double width, double height) {
    if (!problem_.empty()) return;
    // Cached by key, so two pictures with one key draw the same pixels. A failed conversion is
    // cached as null and not tried again.
    auto [entry, added] = cairo_->pictures.try_emplace(picture.key, nullptr);
    if (added) entry->second = toCairoSurface(picture);
    cairo_surface_t* pixels = entry->second;
    if (!pixels) return;
    // The smaller ratio fits the whole picture into the box undistorted: 200 x 100 in a box of 100
    // x 100 gets min(0.5, 1) = 0.5, so it becomes 100 x 50 and starts 25 below the top.
    const double scale = std::min(width / picture.width, height / picture.height);
    cairo_t* cr = cairo_->cr;
    cairo_save(cr);
    cairo_translate(cr, x + (width - picture.width * scale) / 2, y + (height - picture.height * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, pixels, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    checkStatus();
}

void PdfCanvas::endPage() {
    if (!problem_.empty()) return;
    cairo_show_page(cairo_->cr);
    checkStatus();
}

std::optional<std::string> PdfCanvas::finish() {
    if (problem_.empty() && !cairo_->finished) {
        cairo_->finished = true;
        // Finishing writes the rest of the document through appendBytes(), so it must come before
        // bytes_ is returned. The flag lets a repeated call return the same bytes; drawing after
        // this is an error to cairo.
        cairo_surface_finish(cairo_->surface);
        checkStatus();
    }
    if (!problem_.empty()) return std::nullopt;
    return bytes_;
}

}  // namespace quellon
