#include "export/PdfExport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "catalogue/SpecRowView.h"
#include "export/ExportDocument.h"
#include "export/FieldOfViewPdf.h"
#include "export/SitePlanPdf.h"
#include "platform/Fonts.h"
#include "platform/Images.h"
#include "platform/PdfCanvas.h"
#include "platform/Value.h"
#include "export/ExportSources.h"
#include "platform/Files.h"
#include "ui/TextCommon.h"
#include "update/ImageController.h"

namespace quellon {

namespace {

// Page geometry and type, in points.
constexpr double kMarginX = 42;
constexpr double kBodyWidth = PdfCanvas::kA4Width - 2 * kMarginX;
constexpr double kTitleBaseline = 50;
constexpr double kTitleSize = 14;
constexpr double kStampSize = 8;
constexpr double kStampPitch = 10;
// The body ends 48 points above the foot of the page and the footer's baseline lies 28 above it,
// which leaves 20 points between them.
constexpr double kBodyBottom = PdfCanvas::kA4Height - 48;
constexpr double kFooterBaseline = PdfCanvas::kA4Height - 28;
constexpr double kBodySize = 9.5;
constexpr double kPitch = 12;  // between the lines of a cell
constexpr double kPadX = 5;
constexpr double kPadY = 3;
constexpr double kHeadSize = 9;
constexpr double kHeadPitch = 11;
constexpr double kSectionSize = 12;
constexpr double kSectionPitch = 15;
constexpr double kSectionGap = 14;  // above a section that does not open the page
constexpr double kPictureSize = 64;
constexpr double kMarkSize = 10;
constexpr size_t kMostHeadingLines = 3;  // a longer heading or name above a column ends in an ellipsis
constexpr double kFieldOfViewWidth = 440;
constexpr double kFieldOfViewGap = 12;  // between the table and the picture

constexpr PdfColor kInk{0.1, 0.1, 0.12};
constexpr PdfColor kLabelInk{0.25, 0.27, 0.3};
constexpr PdfColor kGrey{0.45, 0.47, 0.5};
constexpr PdfColor kRule{0.8, 0.82, 0.85};
constexpr PdfColor kHeadFill{0.13, 0.33, 0.58};
constexpr PdfColor kWhite{1, 1, 1};
constexpr PdfColor kGroupFill{0.88, 0.92, 0.97};

// Width of the label column: a little under half the page beside one value, less beside two.
double labelColumnWidth(size_t valueColumns) { return valueColumns <= 1 ? kBodyWidth * 0.45 : kBodyWidth * 0.3; }

// One cell's text, already wrapped to its column. A cell fresh from tableRow has at least one
// line; in a later band of a split row it may have none.
struct Cell {
    std::vector<std::string> lines;
    std::optional<bool> mark;
};

struct TableRow {
    std::vector<Cell> cells;  // the label, then each value
    // The line count of the longest cell, which sets the row's height; shorter cells leave blank
    // space below their text.
    size_t lineCount = 1;
};

class Layout {
public:
    Layout(const ExportSources& from, PdfCanvas& canvas, const ExportDocument& document)
        : from_(from), canvas_(canvas), document_(document) {
        useColumns(document.columns);
        stampLines_ = firstLines(wrap(stampText(), kBodyWidth, kStampSize, false), kMostHeadingLines, kBodyWidth,
                                 kStampSize, false);
        bodyTop_ = kTitleBaseline + 14 + kStampPitch * static_cast<double>(stampLines_.size());
        checkMark_ = from.images.load(specrow::kTrueImage, BaseDir::Resource);
        cross_ = from.images.load(specrow::kFalseImage, BaseDir::Resource);
    }

    void layOut() {
        for (size_t i = 0; i < document_.sections.size(); ++i) layOutSection(document_.sections[i], i);
        // A document without sections still gets one page, with its header and footer.
        if (pages_.empty()) newPage();
    }

    // Draws every page: its header and foot, then what the layout put on it.
    void draw() {
        const int count = static_cast<int>(pages_.size());
        for (int page = 0; page < count; ++page) {
            drawPageFrame(page + 1, count);
            for (const auto& op : pages_[page]) op();
            canvas_.endPage();
        }
    }

    int pageCount() const { return static_cast<int>(pages_.size()); }

private:
    using Op = std::function<void()>;

    // The columns of the table being laid out: a wide label column beside one or two values; in a
    // table of many, a narrow first column and the first value column (a name) twice as wide as
    // the others.
    void useColumns(const std::vector<std::string>& heads) {
        heads_ = heads;
        columnX_.clear();
        columnWidth_.clear();
        // With no heads, or just one, there is still one value column, so columnX_ has at least
        // two entries and column 0 is the label's.
        const size_t values = std::max<size_t>(1, heads.size() > 0 ? heads.size() - 1 : 0);
        const bool many = values > 2;
        const double label = many ? kBodyWidth * 0.14 : labelColumnWidth(values);
        // Two heads split the body 45% and 55%; three split it 30%, 35% and 35%. Seven heads mean
        // six value columns: the label takes 14% and the other 86% is cut into seven shares of
        // about 12.3%, two of which go to the first value column.
        const double share = (kBodyWidth - label) / static_cast<double>(many ? values + 1 : values);
        double x = kMarginX;
        for (size_t i = 0; i <= values; ++i) {
            const double width = i == 0 ? label : (many && i == 1 ? 2 * share : share);
            columnX_.push_back(x);
            columnWidth_.push_back(width);
            x += width;
        }
    }

    std::string stampText() const {
        std::string text;
        for (const ExportLine& line : stampLines(document_.stamp))
            text += (text.empty() ? "" : " \u00B7 ") + line.label + " " + cellText(line.values.front().text);
        return text;
    }

    void drawPageFrame(int page, int count) {
        canvas_.drawText("Quellon \u00B7 " + document_.title, kMarginX, kTitleBaseline, kTitleSize, true, kHeadFill);
        for (size_t i = 0; i < stampLines_.size(); ++i)
            canvas_.drawText(stampLines_[i], kMarginX, kTitleBaseline + 14 + kStampPitch * static_cast<double>(i),
                             kStampSize, false, kGrey);
        // The line sits 8 points above the body, so it moves down with a stamp that wraps onto
        // more lines.
        const double rule = bodyTop_ - 8;
        canvas_.strokeLine(kMarginX, rule, kMarginX + kBodyWidth, rule, 0.8, kHeadFill);
        const std::string number = "Page " + std::to_string(page) + " of " + std::to_string(count);
        canvas_.drawText(number, kMarginX + kBodyWidth - canvas_.textWidth(number, kStampSize, false), kFooterBaseline,
                         kStampSize, false, kGrey);
    }

    // --- Text ---------------------------------------------------------------------------------

    // The advance of one character (a UTF-8 sequence), measured once per size and weight: the
    // canvas draws without kerning, so a line is as wide as the sum of its characters, and a long
    // text is wrapped in time proportional to its length.
    double characterWidth(const std::string& character, double size, bool bold) {
        auto& widths = characterWidths_[{size, bold}];
        auto known = widths.find(character);
        if (known != widths.end()) return known->second;
        const double width = canvas_.textWidth(character, size, bold);
        widths.emplace(character, width);
        return width;
    }

    // Lines no wider than `width` of the text as a cell holds it (cut at kMostCellCharacters),
    // broken between words, and inside a word only when the word alone is wider; a line feed
    // starts a new line.
    std::vector<std::string> wrap(std::string_view text, double width, double size, bool bold) {
        const double space = characterWidth(" ", size, bold);
        std::vector<std::string> lines;
        for (std::string paragraph : TextCommon::split(cellText(text), "\n")) {
            std::replace(paragraph.begin(), paragraph.end(), '\t', ' ');
            std::erase(paragraph, '\r');
            std::string line;
            double lineWidth = 0;
            for (const std::string& word : TextCommon::split(paragraph, " ")) {
                if (word.empty()) continue;
                const std::vector<std::string> characters = TextCommon::ustring(word);
                double wordWidth = 0;
                for (const std::string& character : characters) wordWidth += characterWidth(character, size, bold);
                const double joinedWidth = line.empty() ? wordWidth : lineWidth + space + wordWidth;
                if (joinedWidth <= width) {
                    if (!line.empty()) line += ' ';
                    line += word;
                    lineWidth = joinedWidth;
                    continue;
                }
                if (!line.empty()) lines.push_back(std::move(line));
                line.clear();
                lineWidth = 0;
                for (const std::string& character : characters) {
                    const double advance = characterWidth(character, size, bold);
                    if (!line.empty() && lineWidth + advance > width) {
                        lines.push_back(std::move(line));
                        line.clear();
                        lineWidth = 0;
                    }
                    line += character;
                    lineWidth += advance;
                }
            }
            lines.push_back(std::move(line));
        }
        if (lines.empty()) lines.emplace_back();
        return lines;
    }

    // At most `most` of the lines, the last of them ended by an ellipsis (and `after` it) when
    // some are left out: a heading stays a heading however long the name in it.
    std::vector<std::string> firstLines(std::vector<std::string> lines, size_t most, double width, double size,
                                        bool bold, const std::string& after = "") {
        // Lists short enough pass through untouched, with neither ellipsis nor `after`.
        if (lines.size() <= most) return lines;
        lines.resize(most);
        std::vector<std::string> characters = TextCommon::ustring(lines.back());
        const std::string ending = "\u2026" + after;
        double ellipsis = 0;
        for (const std::string& character : TextCommon::ustring(ending)) ellipsis += characterWidth(character, size, bold);
        double lineWidth = 0;
        for (const std::string& character : characters) lineWidth += characterWidth(character, size, bold);
        // Characters go from the end until the ending fits: with a width of 100, an ending of 9
        // and a line of 96, the line must shrink to 91 or less. If they all go, the ending stands
        // alone even when it is too wide itself.
        while (!characters.empty() && lineWidth + ellipsis > width) {
            lineWidth -= characterWidth(characters.back(), size, bold);
            characters.pop_back();
        }
        std::string last;
        for (const std::string& character : characters) last += character;
        lines.back() = last + ending;
        return lines;
    }

    double baselineOffset(double size, bool bold) { return canvas_.ascent(size, bold); }

    // --- Pages --------------------------------------------------------------------------------

    void newPage() {
        pages_.emplace_back();
        y_ = bodyTop_;
    }
    // Files the drawing under the newest page, so a page must already exist, and a page break has
    // to be made before the part that belongs after it is added.
    void add(Op op) { pages_.back().push_back(std::move(op)); }
    // The exact comparison of doubles holds because newPage copies bodyTop_ into y_, and each part
    // placed afterwards adds a height above zero.
    bool atPageTop() const { return y_ == bodyTop_; }
    double room() const { return kBodyBottom - y_; }

    // --- Parts of a table ------------------------------------------------------------------------

    std::vector<std::string> headingLines(const std::string& heading, bool continued = false) {
        const std::string suffix = continued ? " (continued)" : "";
        const std::string shown = cellText(heading);
        auto lines = wrap(shown + suffix, kBodyWidth, kSectionSize, true);
        if (lines.size() <= kMostHeadingLines) return lines;
        return firstLines(wrap(shown, kBodyWidth, kSectionSize, true), kMostHeadingLines, kBodyWidth, kSectionSize,
                          true, suffix);
    }
    static double headingHeight(const std::vector<std::string>& lines) {
        return kSectionPitch * static_cast<double>(lines.size()) + 7;
    }
    void placeHeading(const std::vector<std::string>& lines) {
        const double top = y_;
        const double ascent = baselineOffset(kSectionSize, true);
        add([this, lines, top, ascent] {
            for (size_t i = 0; i < lines.size(); ++i)
                canvas_.drawText(lines[i], kMarginX, top + ascent + kSectionPitch * static_cast<double>(i), kSectionSize,
                                 true, kInk);
        });
        y_ += headingHeight(lines);
    }

    std::vector<std::vector<std::string>> columnHeadLines() {
        std::vector<std::vector<std::string>> heads;
        for (size_t i = 0; i < columnX_.size(); ++i) {
            // A column without a head gets an empty one, so the result has one entry per column
            // and matches columnX_ by index.
            std::string text = i < heads_.size() ? heads_[i] : "";
            const double width = columnWidth_[i] - 2 * kPadX;
            heads.push_back(firstLines(wrap(text, width, kHeadSize, true), kMostHeadingLines, width, kHeadSize, true));
        }
        return heads;
    }
    double columnHeadsHeight() {
        size_t most = 1;
        for (const auto& lines : columnHeadLines()) most = std::max(most, lines.size());
        // The bar is as tall as its longest head needs: 17 points for one line, 28 for two, and at
        // most 39 because heads stop at three lines.
        return kHeadPitch * static_cast<double>(most) + 2 * kPadY;
    }
    void placeColumnHeads() {
        const auto heads = columnHeadLines();
        const double top = y_, height = columnHeadsHeight();
        const double ascent = baselineOffset(kHeadSize, true);
        // The column positions are copied into the closure. A later section may set other columns
        // before anything is drawn, and reading columnX_ at that point would put this table's text
        // in the wrong places.
        add([this, heads, top, height, ascent, xs = columnX_] {
            canvas_.fillRect(kMarginX, top, kBodyWidth, height, kHeadFill);
            for (size_t c = 0; c < heads.size(); ++c)
                for (size_t i = 0; i < heads[c].size(); ++i)
                    canvas_.drawText(heads[c][i], xs[c] + kPadX,
                                     top + kPadY + ascent + kHeadPitch * static_cast<double>(i), kHeadSize, true,
                                     kWhite);
        });
        y_ += height;
    }

    double groupHeadingHeight() const { return kPitch + 2 * kPadY; }
    void placeGroupHeading(const std::string& heading) {
        const double top = y_, height = groupHeadingHeight();
        const double ascent = baselineOffset(kBodySize, true);
        // The band has a fixed height of one line, so just the first wrapped line is drawn and a
        // longer heading loses the rest. front() is valid because wrap returns at least one line.
        std::string text = wrap(heading, kBodyWidth - 2 * kPadX, kBodySize, true).front();
        add([this, text, top, height, ascent] {
            canvas_.fillRect(kMarginX, top, kBodyWidth, height, kGroupFill);
            canvas_.drawText(text, kMarginX + kPadX, top + kPadY + ascent, kBodySize, true, kHeadFill);
        });
        y_ += height;
    }

    // The pictures and names of the section's products, above their value columns.
    std::vector<std::vector<std::string>> productNameLines(const ExportSection& section) {
        std::vector<std::vector<std::string>> names;
        for (size_t i = 0; i < section.products.size() && i + 1 < columnX_.size(); ++i) {
            const double width = columnWidth_[i + 1] - 2 * kPadX;
            names.push_back(firstLines(wrap(section.products[i].name, width, kHeadSize, true), kMostHeadingLines, width,
                                       kHeadSize, true));
        }
        return names;
    }
    double productsHeight(const ExportSection& section) {
        if (section.products.empty()) return 0;
        size_t most = 1;
        for (const auto& lines : productNameLines(section)) most = std::max(most, lines.size());
        return kPictureSize + 6 + kHeadPitch * static_cast<double>(most) + 8;
    }
    std::shared_ptr<ImageData> productPicture(const std::string& modelNo) {
        const std::string cached = ImageController::cachedName(modelNo);
        if (from_.pictures.fileIsUsable(cached, BaseDir::Documents))
            if (auto picture = from_.images.load(cached, BaseDir::Documents)) return picture;
        const std::string shipped = ImageController::shippedName(modelNo);
        if (from_.pictures.fileIsUsable(shipped, BaseDir::Resource))
            return from_.images.load(shipped, BaseDir::Resource);
        return nullptr;
    }
    void placeProducts(const ExportSection& section) {
        if (section.products.empty()) return;
        const auto names = productNameLines(section);
        const double top = y_;
        const double ascent = baselineOffset(kHeadSize, true);
        for (size_t i = 0; i < names.size(); ++i) {
            const double x = columnX_[i + 1] + kPadX;
            auto picture = productPicture(section.products[i].modelNo);
            add([this, picture, names, i, x, top, ascent] {
                if (picture) canvas_.drawPicture(*picture, x, top, kPictureSize, kPictureSize);
                for (size_t k = 0; k < names[i].size(); ++k)
                    canvas_.drawText(names[i][k], x, top + kPictureSize + 6 + ascent + kHeadPitch * static_cast<double>(k),
                                     kHeadSize, true, kInk);
            });
        }
        y_ += productsHeight(section);
    }

    // --- Rows ---------------------------------------------------------------------------------

    TableRow tableRow(const ExportLine& line) {
        TableRow row;
        row.cells.push_back(Cell{wrap(line.label, columnWidth_[0] - 2 * kPadX, kBodySize, false), std::nullopt});
        for (size_t i = 1; i < columnX_.size(); ++i) {
            // A line with fewer values than the table has columns gets empty cells for the rest;
            // surplus values are ignored.
            const ExportValue* value = i - 1 < line.values.size() ? &line.values[i - 1] : nullptr;
            Cell cell;
            cell.mark = value ? value->mark : std::nullopt;
            // A mark takes 10 points plus a gap of 4, so its text must wrap 14 points narrower.
            // placeRowPart shifts the text by the same amount, and the two have to stay equal.
            double width = columnWidth_[i] - 2 * kPadX - (cell.mark ? kMarkSize + 4 : 0);
            cell.lines = wrap(value ? value->text : "", width, kBodySize, false);
            row.cells.push_back(std::move(cell));
        }
        for (const Cell& cell : row.cells) row.lineCount = std::max(row.lineCount, cell.lines.size());
        return row;
    }
    static double rowHeight(size_t lines) { return kPitch * static_cast<double>(lines) + 2 * kPadY; }

    // Lines [first, first + count) of every cell of the row, as one band of the table. The band
    // keeps only its own lines, so a row of many pages is held once, not once a page.
    void placeRowPart(const TableRow& row, size_t first, size_t count) {
        const double top = y_, height = rowHeight(count);
        const double ascent = baselineOffset(kBodySize, false);
        TableRow part;
        for (const Cell& cell : row.cells) {
            Cell piece{{}, cell.mark};
            for (size_t k = first; k < first + count && k < cell.lines.size(); ++k) piece.lines.push_back(cell.lines[k]);
            part.cells.push_back(std::move(piece));
        }
        add([this, part = std::move(part), first, top, height, ascent, xs = columnX_] {
            for (size_t c = 0; c < part.cells.size(); ++c) {
                const Cell& cell = part.cells[c];
                double x = xs[c] + kPadX;
                // The mark belongs to the row's first band and is not repeated on later pages. The
                // indent below applies to each band, so the text keeps its left edge across the
                // break.
                if (cell.mark && first == 0) {
                    const auto& picture = *cell.mark ? checkMark_ : cross_;
                    if (picture) canvas_.drawPicture(*picture, x, top + kPadY + 1, kMarkSize, kMarkSize);
                }
                if (cell.mark) x += kMarkSize + 4;
                for (size_t k = 0; k < cell.lines.size(); ++k)
                    canvas_.drawText(cell.lines[k], x, top + kPadY + ascent + kPitch * static_cast<double>(k),
                                     kBodySize, false, c == 0 ? kLabelInk : kInk);
            }
            canvas_.strokeLine(kMarginX, top + height, kMarginX + kBodyWidth, top + height, 0.5, kRule);
        });
        y_ += height;
    }

    // A new page that goes on with the section: its heading and the column heads again, and the
    // group's heading when the break falls inside a group.
    void continueOnNewPage(const ExportSection& section, const ExportGroup* group) {
        // Product pictures are not repeated here. What this method places must add up to the
        // `continuation` height in placeRow, or that method misjudges how much of a row a fresh
        // page can take.
        newPage();
        placeHeading(headingLines(section.heading, true));
        placeColumnHeads();
        if (group && !group->heading.empty()) placeGroupHeading(group->heading + " (continued)");
    }

    // How many lines of a row fit in `height`.
    static size_t linesIn(double height) {
        // The inverse of rowHeight: 42 points leave 36 after padding, which is 3 lines, and
        // rowHeight(3) is 42 again. Less than one line, or a negative spare, gives 0 before the
        // cast to an unsigned type.
        const double spare = height - 2 * kPadY;
        return spare < kPitch ? 0 : static_cast<size_t>(std::floor(spare / kPitch));
    }

    // A row, moved whole to the next page when it does not fit here but would there, and split
    // between lines when it is taller than a page (starting where it stands, so no page is left
    // nearly empty before it).
    void placeRow(const TableRow& row, const ExportSection& section, const ExportGroup& group) {
        const double continuation = headingHeight(headingLines(section.heading, true)) + columnHeadsHeight() +
                                    (group.heading.empty() ? 0 : groupHeadingHeight());
        // The lines a continued page can hold below its repeated headings. It decides whether
        // moving the row there would keep it in one piece.
        const size_t linesOnAPage = linesIn(kBodyBottom - bodyTop_ - continuation);
        size_t done = 0;
        bool freshPage = false;
        while (done < row.lineCount) {
            const size_t remaining = row.lineCount - done;
            const size_t fitting = linesIn(room());
            // If 4 lines fit here, a row of 10 moves on whole when a continued page holds 50. A
            // row of 120 with room for 20 starts here instead, then goes on with 50 and 50.
            // freshPage stops a second break in a row, which would otherwise loop forever if the
            // repeated headings left no room for a line.
            if (fitting < remaining && !freshPage && (fitting == 0 || remaining <= linesOnAPage)) {
                continueOnNewPage(section, &group);
                freshPage = true;
                continue;
            }
            // At least one line is placed, even on a fresh page where none fits, so `done` grows
            // and the loop ends.
            const size_t take = std::max<size_t>(1, std::min(fitting, remaining));
            placeRowPart(row, done, take);
            done += take;
            freshPage = false;
        }
    }

    // --- Sections -----------------------------------------------------------------------------

    // The height of the whole section, and of its start up to its first line.
    struct SectionExtent {
        double whole = 0;
        double opening = 0;
    };
    // Every line of the section wrapped into its row, once, group by group.
    using SectionRows = std::vector<std::vector<TableRow>>;
    SectionRows sectionRows(const ExportSection& section) {
        SectionRows rows;
        for (const ExportGroup& group : section.groups) {
            rows.emplace_back();
            for (const ExportLine& line : group.lines) rows.back().push_back(tableRow(line));
        }
        return rows;
    }

    SectionExtent extent(const ExportSection& section, const SectionRows& rows, const std::vector<std::string>& heading) {
        SectionExtent extent;
        extent.opening = headingHeight(heading) + productsHeight(section) + columnHeadsHeight();
        extent.whole = extent.opening;
        bool first = true;
        for (const ExportGroup& group : section.groups) {
            const double groupHeading = group.heading.empty() ? 0 : groupHeadingHeight();
            extent.whole += groupHeading;
            if (first) extent.opening += groupHeading + (group.lines.empty() ? 0 : rowHeight(1));
            first = false;
            for (const TableRow& row : rows[static_cast<size_t>(&group - section.groups.data())])
                extent.whole += rowHeight(row.lineCount);
        }
        if (section.fieldOfView) extent.whole += fieldOfViewHeight();
        if (section.sitePlan) extent.whole += sitePlanHeight(*section.sitePlan);
        return extent;
    }

    void layOutSection(const ExportSection& section, size_t index) {
        useColumns(section.columns.empty() ? document_.columns : section.columns);
        const auto heading = headingLines(section.heading);
        if (pages_.empty() || (document_.sectionPerPage && index > 0) || (section.startsPage && !atPageTop())) newPage();
        else if (!atPageTop()) y_ += kSectionGap;
        // A section that fits on one page is kept whole; so is its table when only the table
        // fits one (its picture then follows on the next page); a longer one starts where at
        // least its heading and first line fit.
        const SectionRows rows = sectionRows(section);
        const SectionExtent size = extent(section, rows, heading);
        const double page = kBodyBottom - bodyTop_;
        const double table = size.whole - (section.fieldOfView ? fieldOfViewHeight() : 0);
        const double kept = size.whole <= page ? size.whole : table <= page ? table : size.opening;
        if (!atPageTop() && kept > room()) newPage();

        placeHeading(heading);
        placeProducts(section);
        placeColumnHeads();
        for (const ExportGroup& group : section.groups) {
            if (!group.heading.empty()) {
                if (groupHeadingHeight() + rowHeight(1) > room()) continueOnNewPage(section, nullptr);
                placeGroupHeading(group.heading);
            }
            for (const TableRow& row : rows[static_cast<size_t>(&group - section.groups.data())])
                placeRow(row, section, group);
        }
        if (section.fieldOfView) placeFieldOfView(*section.fieldOfView);
        if (section.sitePlan) placeSitePlan(section.sitePlan);
    }

    // --- A project's site plan ----------------------------------------------------------------

    double sitePlanHeight(const PlanDrawing& drawing) { return kFieldOfViewGap + sitePlanPdfHeight(drawing, kBodyWidth); }

    // Under its table, on the next page when the rest of this one is too short; its picture read
    // from the plans' folder (a missing one leaves the plan on white).
    void placeSitePlan(const std::shared_ptr<const PlanDrawing>& drawing) {
        if (sitePlanHeight(*drawing) > room()) newPage();
        const double top = y_ + kFieldOfViewGap;
        const Units units = document_.units;
        std::shared_ptr<ImageData> picture;
        if (!drawing->picture.empty()) picture = from_.images.load(drawing->picture, BaseDir::Documents);
        add([this, drawing, picture, units, top] {
            drawSitePlanPdf(canvas_, picture.get(), *drawing, units, kMarginX, top, kBodyWidth);
        });
        y_ += sitePlanHeight(*drawing);
    }

    // --- The field of view of a lens result ---------------------------------------------------

    double fieldOfViewHeight() { return kFieldOfViewGap + fieldOfViewPdfHeight(canvas_, kFieldOfViewWidth); }

    // Under the table, centred, on the next page when the rest of this one is too short.
    void placeFieldOfView(const FieldOfViewInput& input) {
        // Just the picture goes over; the section's heading and column heads are not repeated
        // above it.
        if (fieldOfViewHeight() > room()) newPage();
        const double top = y_ + kFieldOfViewGap;
        const Units units = document_.units;
        add([this, input, units, top] {
            drawFieldOfViewPdf(canvas_, input, units, kMarginX + (kBodyWidth - kFieldOfViewWidth) / 2, top,
                               kFieldOfViewWidth);
        });
        y_ += fieldOfViewHeight();
    }

    const ExportSources& from_;
    PdfCanvas& canvas_;
    const ExportDocument& document_;
    std::vector<std::string> heads_;
    std::vector<double> columnX_, columnWidth_;
    std::vector<std::string> stampLines_;
    double bodyTop_ = 0;
    double y_ = 0;
    std::shared_ptr<ImageData> checkMark_, cross_;
    // One list of closures per page, run in the order they were added, so a filled band lies
    // beneath the text written on it.
    std::vector<std::vector<Op>> pages_;
    std::map<std::pair<double, bool>, std::unordered_map<std::string, double>> characterWidths_;
};

}  // namespace

std::optional<PdfFile> documentPdf(const ExportSources& from, const ExportDocument& document, std::string* problem) {
    PdfCanvas canvas(Fonts::mainFacePath(from.files, false), Fonts::mainFacePath(from.files, true), &from.fallbackFont);
    if (canvas.problem().empty()) {
        canvas.setMetadata("Quellon \u00B7 " + document.title, "Quellon " + document.stamp.appVersion);
        Layout layout(from, canvas, document);
        layout.layOut();
        layout.draw();
        if (auto bytes = canvas.finish()) return PdfFile{std::move(*bytes), layout.pageCount()};
    }
    if (problem) *problem = canvas.problem();
    return std::nullopt;
}

}  // namespace quellon
