#include "platform/Xml.h"

#include <pugixml.hpp>

#include "platform/Files.h"

namespace quellon {

namespace {

// An element's text is the concatenation of its direct text and CDATA children.
XmlElement convert(const pugi::xml_node& node) {
    XmlElement element;
    element.name = node.name();
    std::string text;
    bool hasText = false;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        switch (child.type()) {
            case pugi::node_element: element.child.push_back(convert(child)); break;
            case pugi::node_pcdata:
            case pugi::node_cdata:
                text += child.value();
                hasText = true;
                break;
            default: break;
        }
    }
    if (hasText && !text.empty()) element.value = std::move(text);
    return element;
}

}  // namespace

XmlDocument parseXml(std::string_view text) {
    XmlDocument document;
    pugi::xml_document doc;
    // A field made only of blanks keeps them: it is text, not an empty field.
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(),
                                                    pugi::parse_default | pugi::parse_ws_pcdata_single,
                                                    pugi::encoding_auto);
    if (!result) {
        document.error = std::string(result.description()) + " at offset " + std::to_string(result.offset);
        return document;
    }
    pugi::xml_node root = doc.document_element();
    if (!root) {
        document.error = "no root element";
        return document;
    }
    document.root = convert(root);
    document.ok = true;
    return document;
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
    return parseXml(*bytes);
}

}  // namespace quellon
