#pragma once
// The XML reader: a file becomes a tree of elements, each with its tag (`name`), its text
// (`value`, absent when the element has no text) and its child elements (`child`).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellon {

struct XmlElement {
    std::string name;
    std::optional<std::string> value;
    std::vector<XmlElement> child;
};

struct XmlDocument {
    bool ok = false;
    std::string error;  // the parser's reason when !ok
    XmlElement root;
};

XmlDocument parseXml(std::string_view text);
// The same, reading `text` in place (faster for large files); `text` is changed.
XmlDocument parseXmlInPlace(std::string& text);
XmlDocument loadXmlFile(const std::filesystem::path& path);

}  // namespace quellon
