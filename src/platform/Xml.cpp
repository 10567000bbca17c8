#include "platform/Xml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <type_traits>

#include "platform/Files.h"

namespace quellon {

namespace {

// A field made only of blanks keeps them: it is text, not an empty field.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

// pugixml's node handle holds one pointer to its node and nothing else. Handles are made from
// and read as that pointer here, because pugixml's constructor, null test and internal_object()
// are calls into its library, and reading a large table file makes millions of them.
static_assert(sizeof(pugi::xml_node) == sizeof(pugi::xml_node_struct*) && std::is_trivially_copyable_v<pugi::xml_node>);

// (memcpy rather than std::bit_cast, which the web build's C++ library lacks; both compile to a move.)
const pugi::xml_node kNoNode;  // copied, so that making a handle calls no constructor

pugi::xml_node handle(pugi::xml_node_struct* node) {
    pugi::xml_node made = kNoNode;
    std::memcpy(static_cast<void*>(&made), &node, sizeof node);
    return made;
}
pugi::xml_node_struct* pointer(pugi::xml_node node) {
    pugi::xml_node_struct* read = nullptr;
    std::memcpy(&read, static_cast<const void*>(&node), sizeof read);
    return read;
}
bool isNull(pugi::xml_node node) { return pointer(node) == nullptr; }

bool isText(pugi::xml_node node) {
    const pugi::xml_node_type type = node.type();
    return type == pugi::node_pcdata || type == pugi::node_cdata;
}

pugi::xml_node firstText(pugi::xml_node element) {
    for (pugi::xml_node child = element.first_child(); !isNull(child); child = child.next_sibling())
        if (isText(child)) return child;
    return handle(nullptr);
}

pugi::xml_node_struct* elementFrom(pugi::xml_node node) {
    while (!isNull(node) && node.type() != pugi::node_element) node = node.next_sibling();
    return pointer(node);
}

bool hasTextAfter(pugi::xml_node node) {
    for (node = node.next_sibling(); !isNull(node); node = node.next_sibling())
        if (isText(node)) return true;
    return false;
}

// The element's text as one piece, or null when it has none. Most elements hold at most one
// piece and are read as they are; the pieces of an element whose text is split (CDATA sections,
// text around comments or child elements) are joined into the first on its first read, so that
// every read after is in place. An empty CDATA section, or pieces that join to nothing, are no
// text. Reading lazily spares a walk over every node of a large table file at load.
pugi::xml_node textOf(pugi::xml_node element) {
    pugi::xml_node first = firstText(element);
    if (isNull(first)) return handle(nullptr);
    if (!hasTextAfter(first)) return first.type() == pugi::node_cdata && *first.value() == '\0' ? handle(nullptr) : first;
    std::string joined = first.value();
    for (pugi::xml_node child = first.next_sibling(); !isNull(child);) {
        pugi::xml_node next = child.next_sibling();
        if (isText(child)) {
            joined += child.value();
            element.remove_child(child);
        }
        child = next;
    }
    if (joined.empty()) {
        element.remove_child(first);
        return handle(nullptr);
    }
    first.set_value(joined.data(), joined.size());
    return first;
}

// The encoding an XML declaration at the start of `text` names, in lower case; empty without
// one (a text that begins with a byte-order mark or in UTF-16 has none that reads as ASCII).
std::string declaredEncoding(std::string_view text) {
    if (text.substr(0, 5) != "<?xml") return {};
    const std::string_view declaration = text.substr(0, text.find("?>"));
    size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return {};
    at = declaration.find_first_of("\"'", at);
    if (at == std::string_view::npos) return {};
    const size_t end = declaration.find(declaration[at], at + 1);
    if (end == std::string_view::npos) return {};
    std::string name(declaration.substr(at + 1, end - at - 1));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

bool namedIn(const std::string& name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The characters Windows-1252 gives the bytes 0x80..0x9F; the five bytes it leaves undefined
// keep the code point of the byte, as ISO-8859-1 has them.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A text in a single-byte encoding (ISO-8859-1, or Windows-1252) as UTF-8.
std::string singleByteToUtf8(std::string_view text, bool windows1252) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (unsigned char byte : text) {
        const unsigned code = windows1252 && byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

}  // namespace

// --- XmlElement ------------------------------------------------------------------------------

std::string_view XmlElement::name() const { return handle(node_).name(); }

std::optional<std::string_view> XmlElement::value() const {
    pugi::xml_node text = textOf(handle(node_));
    if (isNull(text)) return std::nullopt;
    return std::string_view(text.value());
}

XmlElements XmlElement::child() const { return XmlElements(node_); }

void XmlElement::setValue(std::string_view text) const {
    pugi::xml_node element = handle(node_);
    pugi::xml_node target = textOf(element);
    // A part of the current text (a trimmed value) is copied first: the new text may be written
    // over the old.
    std::string copy;
    const std::string_view current = target ? target.value() : std::string_view();
    const std::less_equal<const char*> notAfter;
    if (target && notAfter(current.data(), text.data()) && notAfter(text.data(), current.data() + current.size())) {
        copy = text;
        text = copy;
    }
    // The text is held as plain text, even when empty (an empty CDATA section reads as none), and
    // as the element's only text piece.
    if (!target || target.type() != pugi::node_pcdata) target = element.append_child(pugi::node_pcdata);
    for (pugi::xml_node child = element.first_child(); child;) {
        pugi::xml_node next = child.next_sibling();
        if (child != target && isText(child)) element.remove_child(child);
        child = next;
    }
    target.set_value(text.data(), text.size());
}

XmlElement XmlElement::appendChild(std::string_view name, std::optional<std::string_view> text) const {
    XmlElement added(handle(node_).append_child(std::string(name).c_str()).internal_object());
    if (text) added.setValue(*text);
    return added;
}

// --- XmlElements -----------------------------------------------------------------------------

XmlElements::iterator& XmlElements::iterator::operator++() {
    node_ = elementFrom(handle(node_).next_sibling());
    return *this;
}

XmlElements::iterator XmlElements::begin() const {
    return iterator(parent_ ? elementFrom(handle(parent_).first_child()) : nullptr);
}

size_t XmlElements::size() const {
    size_t count = 0;
    for (auto it = begin(); it != end(); ++it) ++count;
    return count;
}

XmlElement XmlElements::operator[](size_t index) const {
    auto it = begin();
    while (index-- > 0) ++it;
    return *it;
}

// --- XmlDocument -----------------------------------------------------------------------------

// The text the tree points into, and the tree; on the heap, so that moving a document moves
// neither.
struct XmlDocument::Tree {
    std::string text;
    pugi::xml_document doc;
};

XmlDocument::XmlDocument() = default;
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

XmlElement XmlDocument::root() const {
    return XmlElement(tree_ ? tree_->doc.document_element().internal_object() : nullptr);
}

XmlDocument XmlDocument::create(std::string_view rootName) {
    XmlDocument document;
    document.tree_ = std::make_unique<Tree>();
    document.tree_->doc.append_child(std::string(rootName).c_str());
    document.ok_ = true;
    return document;
}

void XmlDocument::load(std::string&& text) {
    // A table file declared in a single-byte encoding is turned into UTF-8 first, as every text
    // the app stores is UTF-8; an encoding the app cannot read is refused by name rather than
    // read as UTF-8 and stored garbled.
    pugi::xml_encoding encoding = pugi::encoding_auto;
    const std::string declared = declaredEncoding(text);
    const bool latin1 = namedIn(declared, {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "latin-1", "l1"});
    const bool windows1252 = namedIn(declared, {"windows-1252", "cp1252", "x-cp1252"});
    if (latin1 || windows1252) {
        text = singleByteToUtf8(text, windows1252);
        encoding = pugi::encoding_utf8;
    } else if (!declared.empty() && !namedIn(declared, {"utf-8", "utf8", "us-ascii", "ascii"})) {
        error_ = "the file declares the encoding \"" + declared +
                 "\", which cannot be read (UTF-8, UTF-16, ISO-8859-1 or Windows-1252)";
        return;
    }
    tree_ = std::make_unique<Tree>();
    tree_->text = std::move(text);
    pugi::xml_parse_result result =
        tree_->doc.load_buffer_inplace(tree_->text.data(), tree_->text.size(), kParseOptions, encoding);
    if (!result) {
        error_ = std::string(result.description()) + " at offset " + std::to_string(result.offset);
    } else if (!tree_->doc.document_element()) {
        error_ = "no root element";
    } else {
        ok_ = true;
        return;
    }
    tree_.reset();
}

XmlDocument parseXml(std::string_view text) { return parseXmlInPlace(std::string(text)); }

XmlDocument parseXmlInPlace(std::string&& text) {
    XmlDocument document;
    document.load(std::move(text));
    return document;
}

XmlDocument loadXmlFile(const std::filesystem::path& path) {
    std::string reason;
    auto bytes = readFile(path, &reason);
    XmlDocument document;
    if (!bytes)
        document.error_ = reason;
    else if (bytes->empty())
        document.error_ = "empty file";
    else
        document = parseXmlInPlace(std::move(*bytes));
    return document;
}

}  // namespace quellon
