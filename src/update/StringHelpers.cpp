#include "update/StringHelpers.h"

#include <algorithm>

#include "platform/Console.h"

namespace quellon {

std::string removeExtension(std::string_view name) {
    if (name.size() < 4) return std::string(name);
    return std::string(name.substr(0, name.size() - 4));
}

std::string getExtension(std::string_view name) {
    size_t trailingX = 0;
    while (trailingX < name.size() && name[name.size() - 1 - trailingX] == 'x') ++trailingX;
    size_t length = 3 + trailingX;
    if (name.size() <= length) return std::string(name);
    return std::string(name.substr(name.size() - length));
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

namespace {

std::string_view trimmed(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

std::string removeSpaceFrontEnd(std::string_view text) { return std::string(trimmed(text)); }

std::string dealWithContent(std::string_view text) {
    std::string_view whole = trimmed(text);
    std::string out;
    out.reserve(whole.size());
    size_t start = 0;
    while (start <= whole.size()) {
        size_t end = whole.find('\n', start);
        if (end == std::string_view::npos) end = whole.size();
        std::string_view line = trimmed(whole.substr(start, end - start));
        if (!line.empty()) {
            if (!out.empty()) out += '\n';
            out += line;
        }
        start = end + 1;
    }
    return out;
}

// ------------------------------------------------------------------------------------------
// HTML_ToText. A tag is a span from "<" to the ">" that closes it, nested pairs counted, as a
// balanced-bracket match: a "<" without a closing ">" is plain text. Every step is one pass.

namespace {

// For every "<" that opens a tag, the index of its closing ">"; npos elsewhere.
std::vector<size_t> tagEnds(std::string_view text) {
    std::vector<size_t> ends(text.size(), std::string_view::npos);
    std::vector<size_t> open;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            open.push_back(i);
        } else if (text[i] == '>' && !open.empty()) {
            ends[open.back()] = i;
            open.pop_back();
        }
    }
    return ends;
}

// Copies the text, handing every outermost tag to `onTag(tag, out)`, which appends what the
// tag becomes.
template <class OnTag>
std::string mapTags(std::string_view text, OnTag&& onTag) {
    const std::vector<size_t> ends = tagEnds(text);
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<' && ends[i] != std::string_view::npos) {
            onTag(text.substr(i, ends[i] - i + 1), out);
            i = ends[i] + 1;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Reads the inside of a tag (between "<" and ">") piece by piece.
class TagReader {
public:
    explicit TagReader(std::string_view tag) : inner_(tag.substr(1, tag.size() - 2)) {}
    TagReader& blanks() {
        while (pos_ < inner_.size() && isBlank(inner_[pos_])) ++pos_;
        return *this;
    }
    bool word(std::string_view w) {
        if (inner_.substr(pos_, w.size()) != w) return false;
        pos_ += w.size();
        return true;
    }
    void slashes() {
        while (pos_ < inner_.size() && inner_[pos_] == '/') ++pos_;
    }
    bool atEnd() const { return pos_ == inner_.size(); }

private:
    std::string_view inner_;
    size_t pos_ = 0;
};

// "<" spaces name...: an opening tag whose name begins with `name` (attributes allowed).
bool opensWith(std::string_view tag, std::string_view name) { return TagReader(tag).blanks().word(name); }

// "<" spaces name spaces ">".
bool isBareOpening(std::string_view tag, std::string_view name) {
    TagReader r(tag);
    return r.blanks().word(name) && r.blanks().atEnd();
}

// "<" spaces "/" spaces name spaces ">".
bool isBareClosing(std::string_view tag, std::string_view name) {
    TagReader r(tag);
    return r.blanks().word("/") && r.blanks().word(name) && r.blanks().atEnd();
}

// "<" spaces "br" spaces "/" spaces ">".
bool isSelfClosingBreak(std::string_view tag) {
    TagReader r(tag);
    return r.blanks().word("br") && r.blanks().word("/") && r.blanks().atEnd();
}

// "<" spaces any number of "/" spaces "ul" and anything up to ">".
bool isListTag(std::string_view tag) {
    TagReader r(tag);
    r.blanks().slashes();
    return r.blanks().word("ul");
}

// Steps 1 and 2 in one pass: tags lower-cased; line feeds and carriage returns become spaces,
// character 15 goes, and every run of two or more white-space characters becomes one space.
// Folding white space never adds or removes a bracket, so both steps see the same tags.
std::string lowerTagsAndFoldWhiteSpace(std::string_view text) {
    const std::vector<size_t> ends = tagEnds(text);
    std::string out;
    out.reserve(text.size());
    size_t run = 0;            // white-space characters at the end of `out`
    size_t tagEnd = 0;         // inside a tag while i <= tagEnd
    bool inTag = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (!inTag && c == '<' && ends[i] != std::string_view::npos) {
            inTag = true;
            tagEnd = ends[i];
        }
        if (c == '\x0f') continue;  // never a bracket, so never a tag's end
        if (c == '\n' || c == '\r') c = ' ';
        if (inTag && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (isBlank(c)) {
            if (run == 0)
                out += c;
            else
                out.back() = ' ';
            ++run;
        } else {
            out += c;
            run = 0;
        }
        if (inTag && i == tagEnd) inTag = false;
    }
    return out;
}

// Normalises the opening and closing tags of `name` and removes everything from the first
// opening tag to the last closing tag, both included.
std::string removeBlock(std::string_view text, std::string_view name) {
    if (text.find(name) == std::string_view::npos) return std::string(text);  // no such tag at all
    const std::string opening = "<" + std::string(name) + ">";
    const std::string closing = "</" + std::string(name) + ">";
    std::string normal = mapTags(text, [&](std::string_view tag, std::string& out) {
        if (opensWith(tag, name))
            out += opening;
        else if (isBareClosing(tag, name))
            out += closing;
        else
            out += tag;
    });
    size_t first = normal.find(opening);
    if (first == std::string::npos) return normal;
    size_t last = normal.rfind(closing);
    if (last == std::string::npos || last < first + opening.size()) return normal;
    normal.erase(first, last + closing.size() - first);
    return normal;
}

// Table cells, line breaks, list items, divisions, paragraphs, rows and lists become layout
// characters; every other tag is removed. The tests run in the order of precedence, so a tag is
// treated by the first rule that matches it.
std::string layoutTags(std::string_view text) {
    return mapTags(text, [](std::string_view tag, std::string& out) {
        if (opensWith(tag, "td"))
            out += '\t';
        else if (isSelfClosingBreak(tag))
            out += '\n';
        else if (isBareOpening(tag, "li"))
            out += " *  ";
        else if (isBareClosing(tag, "li"))
            out += '\n';
        else if (opensWith(tag, "div") || opensWith(tag, "p"))
            out += "\n\n";
        else if (opensWith(tag, "tr") || isListTag(tag))
            out += "\n\n";
        // any other tag is dropped
    });
}

struct NamedEntity {
    std::string_view entity;
    std::string_view text;
};

constexpr NamedEntity kEntities[] = {
    {"&nbsp;", " "},   {"&bull;", " *  "}, {"&trade;", "(tm)"}, {"&frasl;", "/"},
    {"&copy;", "(c)"}, {"&reg;", "(r)"},   {"&lt;", "<"},       {"&gt;", ">"},
};

std::string replaceNamedEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '&') {
            bool replaced = false;
            for (const auto& e : kEntities) {
                if (text.substr(i, e.entity.size()) == e.entity) {
                    out += e.text;
                    i += e.entity.size();
                    replaced = true;
                    break;
                }
            }
            if (replaced) continue;
        }
        out += text[i++];
    }
    return out;
}

// Every "&" followed by at least one character up to the next ";" goes, ";" included; an "&"
// without a later ";" stays.
std::string removeOtherEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t semicolon = 0;  // the first ";" at or after the last search start (npos: none left)
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '&' && semicolon != std::string_view::npos) {
            if (semicolon < i + 2) semicolon = text.find(';', i + 2);
            if (semicolon != std::string_view::npos) {
                i = semicolon + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

}  // namespace

std::string HTML_ToText(std::string_view html) {
    std::string text = lowerTagsAndFoldWhiteSpace(html);  // 1, 2
    if (text.find('<') != std::string::npos) {
        text = removeBlock(text, "head");    // 3
        text = removeBlock(text, "script");  // 4
        text = removeBlock(text, "style");   // 5
        text = layoutTags(text);             // 6 to 13
    }
    if (text.find('&') == std::string::npos) return text;
    text = replaceNamedEntities(text);   // 14
    return removeOtherEntities(text);    // 15
}

// ------------------------------------------------------------------------------------------

std::optional<XmlDocument> xmlParser(const FileSystem& files, Console& console, std::string_view path, BaseDir dir) {
    std::string reason;
    auto bytes = files.read(path, dir, &reason);
    if (!bytes) {
        console.print("xmlParser: cannot read " + std::string(path) + ": " + reason);
        return std::nullopt;
    }
    if (bytes->empty()) {
        console.print("xmlParser: cannot parse " + std::string(path) + ": the file is empty");
        return std::nullopt;
    }
    XmlDocument document = parseXmlInPlace(std::move(*bytes));
    if (!document.ok()) {
        console.print("xmlParser: cannot parse " + std::string(path) + ": " + document.error());
        return std::nullopt;
    }
    return document;
}

void cleanSpecRows(const XmlElements& rows) {
    for (XmlElement row : rows) {
        for (XmlElement field : row.child()) {
            auto text = field.value();
            if (!text) continue;
            if (field.name() == "Contents") {
                field.setValue(dealWithContent(HTML_ToText(*text)));
            } else if (std::string_view inner = trimmed(*text); inner.size() != text->size()) {
                field.setValue(inner);
            }
        }
    }
}

std::optional<XmlDocument> xmlParserWithHtml(const FileSystem& files, Console& console, std::string_view path,
                                             BaseDir dir) {
    auto document = xmlParser(files, console, path, dir);
    if (document) cleanSpecRows(document->root().child());
    return document;
}

}  // namespace quellon
