#include "records/StringHelpers.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

// ------------------------------------------------------------------------------------------
// HTML_ToText. A tag is a span from "<" to the ">" that closes it, nested pairs counted, as a
// balanced-bracket match: a "<" without a closing ">" is plain text. The text is cleaned in one
// buffer: every step reads ahead of where it writes and never writes more than it has read (a
// tag, white-space run or entity becomes at most as many bytes), so the buffer is rewritten in
// place. Besides the buffer, a step needs one bit per byte. Every step is one pass.

namespace {

// Which "<" of a text close, as in a balanced-bracket match. Matched and unmatched brackets
// never interleave (no unmatched bracket lies inside a matched pair), so the "<" that stay open
// are found from the end: scanning backwards, a "<" meeting no pending ">" is open for good. A
// tag then ends where the depth counted from its "<" first falls back to zero.
class Tags {
public:
    explicit Tags(std::string_view text) : text_(text), unclosed_(text.size(), false) {
        size_t pending = 0;  // ">" seen (from the end) and not yet matched
        for (size_t i = text.size(); i-- > 0;) {
            if (text[i] == '>') {
                ++pending;
            } else if (text[i] == '<') {
                if (pending > 0)
                    --pending;
                else
                    unclosed_[i] = true;
            }
        }
    }
    // True when the "<" at `i` opens a tag.
    bool opensAt(size_t i) const { return text_[i] == '<' && !unclosed_[i]; }
    // The index of the ">" closing the tag that opens at `i`.
    size_t endOf(size_t i) const {
        size_t depth = 0;
        for (;; ++i) {
            if (text_[i] == '<') ++depth;
            else if (text_[i] == '>' && --depth == 0) return i;
        }
    }

private:
    std::string_view text_;
    std::vector<bool> unclosed_;
};

// Rewrites the text in place, handing every outermost tag to `onTag(tag)`, which returns what
// the tag becomes: the tag itself or a text no longer than it.
template <class OnTag>
void mapTags(std::string& text, OnTag&& onTag) {
    const Tags tags(text);
    size_t out = 0, i = 0;
    while (i < text.size()) {
        if (tags.opensAt(i)) {
            const size_t end = tags.endOf(i);
            const std::string_view becomes = onTag(std::string_view(text).substr(i, end - i + 1));
            // The tag itself may be written back over itself: memmove, not memcpy.
            if (!becomes.empty()) std::memmove(text.data() + out, becomes.data(), becomes.size());
            out += becomes.size();
            i = end + 1;
        } else {
            text[out++] = text[i++];
        }
    }
    text.resize(out);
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
void lowerTagsAndFoldWhiteSpace(std::string& text) {
    const Tags tags(text);
    size_t out = 0;
    size_t run = 0;     // white-space characters at the end of the output
    size_t tagEnd = 0;  // inside a tag while i <= tagEnd
    bool inTag = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (!inTag && tags.opensAt(i)) {
            inTag = true;
            tagEnd = tags.endOf(i);
        }
        if (inTag && i == tagEnd) inTag = false;  // the ">" itself is neither blank nor a letter
        if (c == '\x0f') continue;                // never a bracket, so never a tag's end
        if (c == '\n' || c == '\r') c = ' ';
        if (inTag && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (isBlank(c)) {
            if (run == 0)
                text[out++] = c;
            else
                text[out - 1] = ' ';
            ++run;
        } else {
            text[out++] = c;
            run = 0;
        }
    }
    text.resize(out);
}

// Normalises the opening and closing tags of `name` and removes everything from the first
// opening tag to the last closing tag, both included.
void removeBlock(std::string& text, std::string_view name) {
    if (text.find(name) == std::string::npos) return;  // no such tag at all
    const std::string opening = "<" + std::string(name) + ">";
    const std::string closing = "</" + std::string(name) + ">";
    mapTags(text, [&](std::string_view tag) -> std::string_view {
        if (opensWith(tag, name)) return opening;
        if (isBareClosing(tag, name)) return closing;
        return tag;
    });
    size_t first = text.find(opening);
    if (first == std::string::npos) return;
    size_t last = text.rfind(closing);
    if (last == std::string::npos || last < first + opening.size()) return;
    text.erase(first, last + closing.size() - first);
}

// Table cells, line breaks, list items, divisions, paragraphs, rows and lists become layout
// characters; every other tag is removed. The tests run in the order of precedence, so a tag is
// treated by the first rule that matches it.
void layoutTags(std::string& text) {
    mapTags(text, [](std::string_view tag) -> std::string_view {
        if (opensWith(tag, "td")) return "\t";
        if (isSelfClosingBreak(tag)) return "\n";
        if (isBareOpening(tag, "li")) return " *  ";
        if (isBareClosing(tag, "li")) return "\n";
        if (opensWith(tag, "div") || opensWith(tag, "p")) return "\n\n";
        if (opensWith(tag, "tr") || isListTag(tag)) return "\n\n";
        return {};  // any other tag is dropped
    });
}

struct NamedEntity {
    std::string_view entity;
    std::string_view text;  // never longer than the entity
};

constexpr NamedEntity kEntities[] = {
    {"&nbsp;", " "},   {"&bull;", " *  "}, {"&trade;", "(tm)"}, {"&frasl;", "/"},
    {"&copy;", "(c)"}, {"&reg;", "(r)"},   {"&lt;", "<"},       {"&gt;", ">"},
};

void replaceNamedEntities(std::string& text) {
    size_t out = 0, i = 0;
    while (i < text.size()) {
        if (text[i] == '&') {
            const NamedEntity* found = nullptr;
            for (const auto& e : kEntities) {
                if (std::string_view(text).substr(i, e.entity.size()) == e.entity) {
                    found = &e;
                    break;
                }
            }
            if (found) {
                std::memcpy(text.data() + out, found->text.data(), found->text.size());
                out += found->text.size();
                i += found->entity.size();
                continue;
            }
        }
        text[out++] = text[i++];
    }
    text.resize(out);
}

// Every "&" followed by at least one character up to the next ";" goes, ";" included; an "&"
// without a later ";" stays.
void removeOtherEntities(std::string& text) {
    size_t semicolon = 0;  // the first ";" at or after the last search start (npos: none left)
    size_t out = 0, i = 0;
    while (i < text.size()) {
        if (text[i] == '&' && semicolon != std::string::npos) {
            if (semicolon < i + 2) semicolon = text.find(';', i + 2);
            if (semicolon != std::string::npos) {
                i = semicolon + 1;
                continue;
            }
        }
        text[out++] = text[i++];
    }
    text.resize(out);
}

// dealWithContent in place: the lines trimmed, empty ones dropped, the rest joined by "\n".
void keepContentLines(std::string& text) {
    size_t out = 0, start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line = trimmed(std::string_view(text).substr(start, end - start));
        if (!line.empty()) {
            if (out > 0) text[out++] = '\n';
            std::memmove(text.data() + out, line.data(), line.size());
            out += line.size();
        }
        start = end + 1;
    }
    text.resize(out);
}

void htmlToTextInPlace(std::string& text) {
    lowerTagsAndFoldWhiteSpace(text);  // 1, 2
    if (text.find('<') != std::string::npos) {
        removeBlock(text, "head");    // 3
        removeBlock(text, "script");  // 4
        removeBlock(text, "style");   // 5
        layoutTags(text);             // 6 to 13
    }
    if (text.find('&') == std::string::npos) return;
    replaceNamedEntities(text);  // 14
    removeOtherEntities(text);   // 15
}

}  // namespace

std::string HTML_ToText(std::string_view html) {
    std::string text(html);
    htmlToTextInPlace(text);
    return text;
}

std::string dealWithContent(std::string_view text) {
    std::string lines(text);
    keepContentLines(lines);
    return lines;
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
                // One copy of the field, cleaned in place; the shorter text is then written over
                // the field's own in the document.
                std::string clean(*text);
                htmlToTextInPlace(clean);
                keepContentLines(clean);
                field.setValue(clean);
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
