#pragma once
// The XML reader. A document keeps the text it was read from and the parser's tree over it, and
// nothing else: its elements are handles into that tree, each with its tag (`name`), its text
// (`value`, absent when the element has no text) and its child elements (`child`). A table file
// of hundreds of thousands of rows is so held once, not parsed into a second copy.

#include <cstddef>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pugi {
struct xml_node_struct;
}

namespace quellon {

class XmlElements;

// One element of an XmlDocument; valid while its document lives.
class XmlElement {
public:
    XmlElement() = default;
    std::string_view name() const;
    // The element's direct text and CDATA, joined; absent when it has none.
    std::optional<std::string_view> value() const;
    // The child elements, in document order.
    XmlElements child() const;

    // Replaces the element's text (the document stores it; a shorter text is written in place).
    void setValue(std::string_view text) const;
    // Adds a child element with this tag, and text when given (documents built in code).
    XmlElement appendChild(std::string_view name, std::optional<std::string_view> text = std::nullopt) const;

    explicit operator bool() const { return node_ != nullptr; }

private:
    friend class XmlElements;
    friend class XmlDocument;
    explicit XmlElement(pugi::xml_node_struct* node) : node_(node) {}
    pugi::xml_node_struct* node_ = nullptr;
};

// The child elements of one element, in document order: a forward range. size() and
// operator[] walk the list.
class XmlElements {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = XmlElement;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = XmlElement;
        iterator() = default;
        XmlElement operator*() const { return XmlElement(node_); }
        iterator& operator++();
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& other) const { return node_ == other.node_; }

    private:
        friend class XmlElements;
        explicit iterator(pugi::xml_node_struct* node) : node_(node) {}
        pugi::xml_node_struct* node_ = nullptr;
    };

    XmlElements() = default;
    iterator begin() const;
    iterator end() const { return iterator(); }
    bool empty() const { return begin() == end(); }
    size_t size() const;
    XmlElement front() const { return *begin(); }
    XmlElement operator[](size_t index) const;

private:
    friend class XmlElement;
    explicit XmlElements(pugi::xml_node_struct* parent) : parent_(parent) {}
    pugi::xml_node_struct* parent_ = nullptr;
};

// A parsed document, or the parser's reason why there is none. Move-only.
class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    XmlElement root() const;

    // A document built in code: only a root element with this tag, for appendChild.
    static XmlDocument create(std::string_view rootName);

private:
    friend XmlDocument parseXmlInPlace(std::string&& text);
    friend XmlDocument loadXmlFile(const std::filesystem::path& path);
    struct Tree;
    void load(std::string&& text);

    std::unique_ptr<Tree> tree_;
    bool ok_ = false;
    std::string error_;
};

XmlDocument parseXml(std::string_view text);
// The same, parsing `text` in place: the document keeps it, no copy is made.
XmlDocument parseXmlInPlace(std::string&& text);
XmlDocument loadXmlFile(const std::filesystem::path& path);

}  // namespace quellon
