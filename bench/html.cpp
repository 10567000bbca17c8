// Cleaning the HTML of a data-sheet text, as the import does it (cleanSpecRows on a parsed
// ProductSpec row): time and peak memory for one field at 1x and 4x its size, for two kinds of
// field: "sheet" (tables, lists, paragraphs, entities, white space, as data sheets hold them) and
// "brackets" (unclosed "<" and "&" without ";" throughout, the worst case for tag matching).
//
// Time is the median of several runs; it should grow with the field (4x the input, about 4x the
// time), since every step is one pass. Memory is the peak resident set size the cleaning adds to
// the parsed document, per byte of the field, measured in a fresh process of this program
// (`--peak kind bytes`): a small constant, the same at both sizes.
//
// Run: build/bench_html [--mib N] [--runs N]   (N MiB at 1x, default 8)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/Xml.h"
#include "records/StringHelpers.h"

using namespace quellon;

namespace {

const char* const kKinds[] = {"sheet", "brackets"};

std::string pieceOf(const std::string& kind) {
    if (kind == "sheet")
        return "<TABLE class=\"sheet\"><TR><TD class=k>Power</TD><TD>DC12V&nbsp;&plusmn;10%, PoE</TD></TR>\r\n"
               "  <tr><td>Temperature</td><td>-10&deg;C ~ 50&deg;C</td></tr></TABLE>\r\n<ul>\n  <li>WDR</li>\n"
               "  <li>IR &bull; 30 m</li>\n</ul><p>Day&amp;Night&trade;   with\t\tspaces</p><br/><div id=x>end</div>\n";
    return "a < b << c> & d <e & f ; g < h &i <<j>> k < ";
}

// A field of `bytes` bytes (whole pieces), escaped into a one-row ProductSpec document.
std::string documentText(const std::string& kind, size_t bytes) {
    const std::string piece = pieceOf(kind);
    std::string escaped;
    for (char c : piece) {
        if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else if (c == '&')
            escaped += "&amp;";
        else
            escaped += c;
    }
    std::string text = "<Rows><Row><ModelNO>HC-1</ModelNO><Contents>";
    text.reserve(text.size() + bytes / piece.size() * escaped.size() + 64);
    for (size_t field = 0; field + piece.size() <= bytes; field += piece.size()) text += escaped;
    text += "</Contents></Row></Rows>";
    return text;
}

XmlDocument parsedDocument(const std::string& kind, size_t bytes) {
    XmlDocument document = parseXmlInPlace(documentText(kind, bytes));
    if (!document.ok()) std::abort();
    return document;
}

size_t fieldBytes(const XmlDocument& document) {
    return document.root().child().front().child()[1].value()->size();
}

// Cleans one field in this process and prints the peak memory the cleaning added, in KiB.
[[noreturn]] void runPeakChild(const std::string& kind, size_t bytes) {
    XmlDocument document = parsedDocument(kind, bytes);
    std::FILE* reset = std::fopen("/proc/self/clear_refs", "w");  // "5" resets the peak to now
    if (!reset || std::fputs("5", reset) < 0 || std::fclose(reset) != 0) std::exit(1);
    const long before = bench::statusKib("VmRSS");
    cleanSpecRows(document.root().child());
    std::printf("%ld\n", bench::ownPeakKib() - before);
    std::exit(0);
}

struct Figures {
    size_t bytes = 0;
    double ms = 0;
    double bytesPerByte = 0;
};

Figures measure(const char* self, const std::string& kind, size_t bytes, int runs) {
    Figures figures;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        XmlDocument document = parsedDocument(kind, bytes);
        figures.bytes = fieldBytes(document);
        const double start = bench::nowMs();
        cleanSpecRows(document.root().child());
        times.push_back(bench::nowMs() - start);
    }
    figures.ms = bench::median(times);
    const long kib = bench::numberFromChild(self, {"--peak", kind, std::to_string(bytes)});
    figures.bytesPerByte = kib < 0 ? -1 : kib * 1024.0 / static_cast<double>(figures.bytes);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--peak") runPeakChild(argv[2], std::strtoull(argv[3], nullptr, 10));
    size_t mib = 8;
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--mib") {
            mib = std::strtoull(argv[i + 1], nullptr, 10);
        } else if (arg == "--runs") {
            runs = std::atoi(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: bench_html [--mib N] [--runs N]\n");
            return 2;
        }
    }
    if (mib == 0 || runs <= 0 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: bench_html [--mib N] [--runs N]\n");
        return 2;
    }

    std::printf("%-9s %5s %10s %10s %9s %14s\n", "field", "size", "MiB", "ms", "MiB/s", "peak B/byte");
    for (const char* kind : kKinds) {
        const Figures one = measure(argv[0], kind, mib << 20, runs);
        const Figures four = measure(argv[0], kind, (mib * 4) << 20, runs);
        for (const auto& [label, f] : {std::pair{"1x", one}, std::pair{"4x", four}})
            std::printf("%-9s %5s %10.1f %10.1f %9.1f %14.2f\n", kind, label, f.bytes / 1048576.0, f.ms,
                        f.bytes / 1048576.0 / (f.ms / 1000), f.bytesPerByte);
        std::printf("%-9s time 4x / 1x: %.2f (input %.2f)\n", kind, four.ms / one.ms,
                    static_cast<double>(four.bytes) / one.bytes);
    }
    return 0;
}
