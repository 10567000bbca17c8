#pragma once
// Text helpers for the table files: file names, trimming, reading a table file into its row
// elements, and turning the HTML of data-sheet texts into plain text.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "platform/Xml.h"

namespace quellon {

class Console;

// The name without its last four characters ("ProductSpec.xml" -> "ProductSpec"); a name of
// fewer than four characters is returned unchanged.
std::string removeExtension(std::string_view name);

// The last three characters, one more for every "x" that ends the text ("a.png" -> "png",
// "a.docx" -> "docx"); the whole text when it is shorter.
std::string getExtension(std::string_view name);

// True for space, tab, line feed, vertical tab, form feed and carriage return.
bool isBlank(char c);

// The text without leading and trailing white space.
std::string removeSpaceFrontEnd(std::string_view text);

// The text trimmed and cut into lines; every line trimmed, empty lines dropped, the rest joined
// by single line feeds.
std::string dealWithContent(std::string_view text);

// HTML to plain text with line breaks, tabs and bullets: tags lower-cased, white space folded,
// head/script/style blocks dropped, table cells, line breaks, list items, divisions, paragraphs,
// rows and lists turned into tabs, bullets and line feeds, other tags removed, the common named
// entities replaced and every other entity removed. Each step is one linear pass over one buffer,
// rewritten in place, with one bit per byte besides it.
std::string HTML_ToText(std::string_view html);

// A table file: the document whose root element's child elements are the rows, in document
// order (`root().child()`). Nothing when the file is missing, is not a file, or is empty or not
// well-formed; the console then gets a line naming the file and the reason.
std::optional<XmlDocument> xmlParser(const FileSystem& files, Console& console, std::string_view path, BaseDir dir);

// xmlParser, then every "Contents" field turned into plain text (HTML_ToText, dealWithContent)
// and every other field trimmed. A field without text keeps no value. Cleaning a field takes one
// copy of it; the cleaned text, never longer, is written over the field's own.
std::optional<XmlDocument> xmlParserWithHtml(const FileSystem& files, Console& console, std::string_view path,
                                             BaseDir dir);

// The cleaning of xmlParserWithHtml, on rows already read.
void cleanSpecRows(const XmlElements& rows);

}  // namespace quellon
