/*
 * Checks the text helpers and the XML reading that prepare feed files for the catalogue. Plain
 * string cases come first: file names, trimming, and HTML turned into text, optionally followed by
 * dealWithContent. The XML tests then write small files into a resource folder and read them back
 * through xmlParser, or parse strings directly with parseXml. The last test joins both halves,
 * since xmlParserWithHtml decodes the XML and then cleans the fields. Throughout, a missing text
 * and an empty text are different results.
 */
#include "records/StringHelpers.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Console.h"

namespace quellon {
namespace {

// A name without a dot comes back whole from both functions: "abc" has nothing to remove, and "ab"
// is returned as its own extension. With several dots, as in the web address, the part after the
// last one counts.
TEST(StringHelpersTest, FileNamesAndTrimming) {
    EXPECT_EQ(removeExtension("ProductSpec.xml"), "ProductSpec");
    EXPECT_EQ(removeExtension("abc"), "abc");
    EXPECT_EQ(removeExtension(".xml"), "");

    struct Case {
        const char* name;
        const char* extension;
    } cases[] = {
        {"http://www.halmora.example/image/icon_products_app/HC-1200.png", "png"},
        {"report.docx", "docx"},
        {"sheet.xlsx", "xlsx"},
        {"ab", "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(getExtension(c.name), c.extension) << c.name;

    // Spaces, tabs, line ends, vertical tabs and form feeds go from both ends, while the tab and
    // spaces between a and b stay.
    EXPECT_EQ(removeSpaceFrontEnd(" \t\r\n\v\f a \t b \f\v\n\r\t "), "a \t b");
    EXPECT_EQ(removeSpaceFrontEnd(" \t\n "), "");
}

TEST(StringHelpersTest, DealWithContentDropsIndentationCarriageReturnsAndBlankLines) {
    EXPECT_EQ(dealWithContent("  \r\n  first line \r\n\r\n\n\t  second\r\n   \r\nthird\r\n  "),
              "first line\nsecond\nthird");
    // Lines holding nothing but white space leave no line break behind, so a text made of them
    // ends up empty.
    EXPECT_EQ(dealWithContent(" \n \n "), "");
}

// HTML_ToText followed by dealWithContent, as data-sheet texts are stored.
std::string specText(const std::string& html) { return dealWithContent(HTML_ToText(html)); }

// Rows with clean set to false show the raw conversion, including line breaks that dealWithContent
// would drop: a closing paragraph tag adds none, but an opening one gives two. With clean set, the
// result is what gets stored, so "<p>One</p>" followed by a division becomes two plain lines.
TEST(StringHelpersTest, HtmlToTextCases) {
    struct Case {
        const char* what;
        const char* html;
        const char* text;
        bool clean;  // also run dealWithContent
    } cases[] = {
        {"list items become bullets", "<ul>\n  <li>PoE</li>\n  <li>WDR</li>\n</ul>", "*  PoE\n*  WDR", true},
        {"list item with attributes is only removed", "<li class=\"x\">PoE</li>", "PoE\n", false},
        {"unknown entity goes alone", "-10&deg;C ~ 50&deg;C", "-10C ~ 50C", false},
        {"one no-break space", "Day&nbsp;Night", "Day Night", false},
        {"two no-break spaces stay two", "Day&nbsp;&nbsp;Night", "Day  Night", false},
        {"named entities", "&bull;A&trade; B&copy; C&reg; 1&frasl;3 &lt;5&gt;", " *  A(tm) B(c) C(r) 1/3 <5>", false},
        {"ampersand without semicolon stays", "R&D lab", "R&D lab", false},
        {"entity needs a character before its semicolon", "a&;b;c", "ac", false},
        {"capital self-closing break", "one<BR />two<br/>three", "one\ntwo\nthree", false},
        {"break without slash is removed", "one<br>two", "onetwo", false},
        {"tags lower-cased, text keeps its case", "<P>MiXeD CaSe</P>", "\n\nMiXeD CaSe", false},
        {"style blocks and the text between them go",
         "A<style type=\"text/css\">td { color: red; }</style>B<STYLE>p{}</ STYLE >C", "AC", false},
        {"head and script blocks go",
         "<html><head><title>T</title></head><body>X<script>var a = 1 < 2;</script>Y</body></html>", "XY", false},
        {"white space runs fold", "a \r\n\n \t b\tc", "a b\tc", false},
        {"character 15 is removed", "a\x0f" "b", "ab", false},
        {"table cells become tabs", "<table><tr><td>Power</td><td class=v>12V</td></tr></table>", "Power\t12V", true},
        {"paragraphs and divisions", "<p>One</p><div id=\"d\">Two</div>", "One\nTwo", true},
        {"nested angle brackets are one tag", "a<b <c> d>e", "ae", false},
        {"lone angle bracket is text", "a < b", "a < b", false},
        {"non-ASCII text is kept", "<b>Température</b> 温度 ℃", "Température 温度 ℃", false},
    };
    for (const auto& c : cases) {
        std::string text = c.clean ? specText(c.html) : HTML_ToText(c.html);
        EXPECT_EQ(text, c.text) << c.what;
    }
}

TEST(StringHelpersTest, HtmlToTextHandlesHugeUnbalancedInput) {
    // Tens of thousands of unmatched brackets and ampersands: each step stays one pass.
    std::string html(100000, '<');
    // The brackets and ampersands form no tag and no entity, so all of them are kept as text:
    // 100000 + 100000 = 200000 characters. A search to the end of the text for each bracket would
    // make the time grow with the square of the length.
    html += std::string(100000, '&');
    std::string text = HTML_ToText(html);
    EXPECT_EQ(text.size(), 200000u);
}

// Files written by write() land in the folder "res", which the FileSystem was given for resources;
// that is why the tests read them with BaseDir::Resource. root comes first because files is built
// from its path.
class XmlParserTest : public ::testing::Test {
protected:
    test::TempDir root;
    FileSystem files{test::testDirectories(root.path(), root.path() / "res")};
    Console console{false};
    void write(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories(root.path() / "res");
        writeFile(root.path() / "res" / name, bytes);
    }
};

TEST_F(XmlParserTest, UnreadableFilesGiveNothingAndNameTheFileAndReason) {
    write("empty.xml", "");
    write("broken.xml", "<rows><row><A>1</A></row>");
    // A folder carrying a file's name can be found but not read as a file, so it needs a reason of
    // its own.
    std::filesystem::create_directories(root.path() / "res" / "folder.xml");
    struct Case {
        const char* file;
        const char* reason;
    } cases[] = {{"missing.xml", "No such file"},
                 {"empty.xml", "empty"},
                 {"broken.xml", "offset"},
                 {"folder.xml", "is a directory"}};
    for (const auto& c : cases) {
        // Emptied for each case, so that exactly one line can be expected and lines[0] belongs to
        // this file.
        console.clear();
        EXPECT_FALSE(xmlParser(files, console, c.file, BaseDir::Resource)) << c.file;
        ASSERT_EQ(console.lines().size(), 1u) << c.file;
        EXPECT_NE(console.lines()[0].find(c.file), std::string::npos) << console.lines()[0];
        EXPECT_NE(console.lines()[0].find(c.reason), std::string::npos) << console.lines()[0];
    }
}

TEST_F(XmlParserTest, RowsKeepTextExactlyAndMarkFieldsWithoutText) {
    // 200000 characters in one field show that a long text is neither cut nor split on the way.
    const std::string longText(200000, 'x');
    write("declared.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Rows>\n <Row>\n  <A>Grüße ℃ 温度</A>\n  <B/>\n  <C>   </C>\n"
          "  <D><![CDATA[<b>raw</b>]]></D>\n  <E>O'Neil &amp; \"quotes\"; DROP TABLE Product;--</E>\n"
          "  <F>one<![CDATA[ two ]]><!-- a comment -->three<G>4</G>four</F>\n  <H><![CDATA[]]></H>\n </Row>\n"
          " <Row><F>" + longText + "</F></Row>\n</Rows>\n");
    // The same kind of non-ASCII text without an XML declaration, which must be read as UTF-8 too.
    write("undeclared.xml", "<Rows><Row><A>Grüße ℃</A></Row></Rows>");

    auto file = xmlParser(files, console, "declared.xml", BaseDir::Resource);
    ASSERT_TRUE(file);
    const XmlElements rows = file->root().child();
    ASSERT_EQ(rows.size(), 2u);
    const XmlElements fields = rows[0].child();
    // Seven, not eight: A to F and H are children of the row, while G sits inside F.
    ASSERT_EQ(fields.size(), 7u);
    EXPECT_EQ(fields[0].name(), "A");
    EXPECT_EQ(fields[0].value(), "Grüße ℃ 温度");
    // B has no content and H an empty CDATA section; both count as having no text. C, with three
    // spaces, does have one, and it is kept untrimmed.
    EXPECT_FALSE(fields[1].value());
    EXPECT_EQ(fields[2].value(), "   ");
    EXPECT_EQ(fields[3].value(), "<b>raw</b>");
    EXPECT_EQ(fields[4].value(), "O'Neil & \"quotes\"; DROP TABLE Product;--");
    // Direct text and CDATA pieces join; the child element's text is its own.
    EXPECT_EQ(fields[5].value(), "one two threefour");
    EXPECT_EQ(fields[5].child().front().value(), "4");
    EXPECT_FALSE(fields[6].value());
    EXPECT_EQ(rows[1].child()[0].value(), longText);

    auto plain = xmlParser(files, console, "undeclared.xml", BaseDir::Resource);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->root().child()[0].child()[0].value(), "Grüße ℃");
}

// A text in pieces is joined when first read; a new text then replaces every piece, and an
// empty one stays an (empty) text.
TEST_F(XmlParserTest, SetValueReplacesEveryPieceOfTheText) {
    struct Case {
        const char* element;
        const char* before;  // null: no text
        const char* written;
        bool ownPart;  // the written text is the text read before without its ends
    } cases[] = {
        {"<F>one<![CDATA[ two ]]><!-- c -->three<G>4</G>four</F>", "one two threefour", "new", false},
        {"<F> a<!-- c --> b </F>", " a b ", "a b", true},
        {"<F><![CDATA[<b>raw</b>]]></F>", "<b>raw</b>", "", false},
        {"<F><![CDATA[]]></F>", nullptr, "", false},
        {"<F><![CDATA[]]><![CDATA[]]>x</F>", "x", "yz", false},
        {"<F/>", nullptr, "set", false},
    };
    for (const Case& c : cases) {
        XmlDocument document = parseXml(std::string("<Rows>") + c.element + "</Rows>");
        ASSERT_TRUE(document.ok()) << c.element;
        const XmlElement field = document.root().child().front();
        const auto before = field.value();
        // ASSERT, because the ownPart case below dereferences before.
        ASSERT_EQ(before.has_value(), c.before != nullptr) << c.element;
        if (c.before) EXPECT_EQ(*before, c.before) << c.element;
        EXPECT_EQ(field.value(), before) << c.element << ": a second read";
        // For ownPart, a slice of the text just read is written back to the same element: " a b "
        // has 5 characters, so substr(1, 3) gives "a b". The write has to give the right result
        // even when its source comes from the text it replaces.
        field.setValue(c.ownPart ? before->substr(1, before->size() - 2) : std::string_view(c.written));
        EXPECT_EQ(field.value(), std::optional<std::string_view>(c.written)) << c.element;
    }
    XmlDocument nested = parseXml("<F>one<G>4</G>four</F>");
    // Writing the outer element's text replaces "one" and "four" but must leave the child G and
    // its 4 in place.
    nested.root().setValue("x");
    EXPECT_EQ(nested.root().value(), "x");
    EXPECT_EQ(nested.root().child().front().value(), "4");
}

TEST_F(XmlParserTest, DeepNestingIsReadWithoutRecursion) {
    // At this depth, code that called itself once per level could exhaust the call stack. That
    // concerns reading the text and also destroying the document at the end of the test.
    const int depth = 200000;
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    text += "x";
    for (int i = 0; i < depth; ++i) text += "</a>";
    XmlDocument document = parseXml(text);
    ASSERT_TRUE(document.ok()) << document.error();
    XmlElement element = document.root();
    // Starts at 1 because root() is already the first level; 199999 steps down reach the element
    // that holds the x.
    for (int i = 1; i < depth; ++i) element = element.child().front();
    EXPECT_EQ(element.value(), "x");
}

TEST_F(XmlParserTest, WithHtmlCleansContentsAndTrimsOtherFields) {
    // Contents is escaped twice. Reading the XML turns "&amp;deg;" into "&deg;" and "&lt;li&gt;"
    // into a tag; the HTML step then makes the tag a bullet and drops the unknown entity, giving
    // "*  -10C ~ 50C".
    write("ProductSpec.xml",
          "<Rows><Row><ModelNO>  HC-1 \n</ModelNO><LabelID> 68 </LabelID><LanguageID/>"
          "<Contents>&lt;ul&gt;&lt;li&gt;-10&amp;deg;C ~ 50&amp;deg;C&lt;/li&gt;&lt;/ul&gt;</Contents>"
          "<Other>   </Other></Row>"
          "<Row><Contents>&lt;p&gt;&lt;/p&gt;</Contents></Row></Rows>");
    auto file = xmlParserWithHtml(files, console, "ProductSpec.xml", BaseDir::Resource);
    ASSERT_TRUE(file);
    const XmlElements fields = file->root().child()[0].child();
    EXPECT_EQ(fields[0].value(), "HC-1");
    EXPECT_EQ(fields[1].value(), "68");
    // LanguageID had no text to begin with, and the cleaning does not turn that into an empty one.
    EXPECT_FALSE(fields[2].value());
    EXPECT_EQ(fields[3].value(), "*  -10C ~ 50C");
    // A text that cleans to nothing is still an (empty) text, not a missing one.
    EXPECT_EQ(fields[4].value(), "");
    EXPECT_EQ(file->root().child()[1].child()[0].value(), "");
}

}  // namespace
}  // namespace quellon
