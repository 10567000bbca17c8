#include "platform/Xml.h"

#include <pugixml.hpp>

#include "platform/Files.h"

namespace quellon {

namespace {

// An element's text is the concatenation of its direct text and CDATA children. Elements are
// filled in place, children reserved up front: table files hold hundreds of thousands of them.
void fill(XmlElement& element, const pugi::xml_node& node) {
    element.name = node.name();
    size_t elements = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) ++elements;
    element.child.reserve(elements);
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        switch (child.type()) {
            case pugi::node_element: fill(element.child.emplace_back(), child); break;
            case pugi::node_pcdata:
            case pugi::node_cdata:
                if (element.value)
                    *element.value += child.value();
                else
                    element.value.emplace(child.value());
                break;
            default: break;
        }
    }
    if (element.value && element.value->empty()) element.value.reset();
}

}  // namespace

namespace {

// A field made only of blanks keeps them: it is text, not an empty field.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

XmlDocument toDocument(const pugi::xml_document& doc, const pugi::xml_parse_result& result) {
    XmlDocument document;
    if (!result) {
        document.error = std::string(result.description()) + " at offset " + std::to_string(result.offset);
        return document;
    }
    pugi::xml_node root = doc.document_element();
    if (!root) {
        document.error = "no root element";
        return document;
    }
    fill(document.root, root);
    document.ok = true;
    return document;
}

}  // namespace

XmlDocument parseXml(std::string_view text) {
    pugi::xml_document doc;
    return toDocument(doc, doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_auto));
}

XmlDocument parseXmlInPlace(std::string& text) {
    pugi::xml_document doc;
    return toDocument(doc, doc.load_buffer_inplace(text.data(), text.size(), kParseOptions, pugi::encoding_auto));
}

XmlDocument loadXmlFile(const std::filesystem::path& path) {
    std::string reason;
    auto bytes = readFile(path, &reason);
    if (!bytes) {
        XmlDocument document;
        document.error = reason;
        return document;
    }
    if (bytes->empty()) {
        XmlDocument document;
        document.error = "empty file";
        return document;
    }
    return parseXmlInPlace(*bytes);
}

}  // namespace quellon
