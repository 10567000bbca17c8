// quellon-catalogue: writes a synthetic Halmora catalogue (sixteen table files and version.xml).
//
//   quellon-catalogue --out DIR [--scale N] [--seed S] [--base-url URL] [--db-version TEXT]
//                     [--release-date TEXT] [--shipped-pictures DIR] [--server-pictures DIR]
//                     [--drawings DIR]
//
// Scale 1 with the default seed is the catalogue that ships in resources/update_url/.

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "CatalogueGenerator.h"
#include "platform/FlagReader.h"

namespace {

// Turns the command line into generator options, builds the whole catalogue in memory, checks it,
// and only then writes to disk. Tables go out first, then the optional shipped and server
// pictures, which are drawn from the same catalogue object. Problems go to stderr and the row
// summary to stdout. A breach or a failed write ends the run with exit code 1.
constexpr const char* kUsage =
    "usage: quellon-catalogue --out DIR [--scale N] [--seed S] [--base-url URL]\n"
    "       [--db-version TEXT] [--release-date TEXT] [--shipped-pictures DIR]\n"
    "       [--server-pictures DIR] [--drawings DIR]\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace quellon::catalogue;
    GeneratorOptions options;
    std::string out, shippedPictures, serverPictures;
#ifdef QUELLON_CATALOGUE_DRAWINGS
    std::string drawings = QUELLON_CATALOGUE_DRAWINGS;
#else
    // A relative path, so this fallback depends on the directory the tool is started from.
    std::string drawings = "tools/quellon-catalogue/drawings";
#endif
    quellon::FlagReader flags("quellon-catalogue", kUsage, argc, argv);
    // When the reader returns no value the target keeps its default. The parameter hides the outer
    // `out`, so each call writes only to the string it is given.
    auto text = [&](std::string& out) {
        if (auto value = flags.value()) out = *value;
    };
    while (auto flag = flags.next()) {
        if (*flag == "--out") text(out);
        else if (*flag == "--scale") {
            // The upper bound of 100000 fits an int, so the cast loses nothing.
            if (auto n = flags.number(1, 100000)) options.scale = static_cast<int>(*n);
        } else if (*flag == "--seed") {
            // Read as a signed number: seeds stop at 2^63-1 although the field is unsigned, and
            // the lower bound of 0 keeps a negative from wrapping to a huge seed.
            if (auto n = flags.number(0, std::numeric_limits<long long>::max())) options.seed = static_cast<uint64_t>(*n);
        } else if (*flag == "--base-url") text(options.baseUrl);
        else if (*flag == "--db-version") text(options.databaseVersion);
        else if (*flag == "--release-date") text(options.releaseDate);
        else if (*flag == "--shipped-pictures") text(shippedPictures);
        else if (*flag == "--server-pictures") text(serverPictures);
        else if (*flag == "--drawings") text(drawings);
        else flags.unknown();
    }
    // Skipped when parsing has already set a status, so that earlier result stands.
    if (!flags.status() && out.empty()) flags.fail("--out DIR is required");
    if (flags.status()) return *flags.status();

    Catalogue catalogue = generateCatalogue(options);
    // Checked before the first write, so a breach leaves the output folder untouched; every breach
    // is printed before exiting.
    const std::vector<std::string> breaches = checkCatalogue(catalogue);
    for (const std::string& breach : breaches) std::fprintf(stderr, "quellon-catalogue: %s\n", breach.c_str());
    if (!breaches.empty()) return 1;
    std::string reason;
    if (!writeCatalogue(catalogue, out, &reason)) {
        std::fprintf(stderr, "quellon-catalogue: %s\n", reason.c_str());
        return 1;
    }
    size_t rows = 0;
    for (const auto& file : catalogue.files) {
        std::printf("%-24s %8zu rows %10zu bytes\n", file.name.c_str(), file.rows, file.xml.size());
        rows += file.rows;
    }
    std::printf("%-24s %8zu rows\n", "total", rows);
    // An empty folder name means the flag was not given. On failure the tables written above stay
    // in place.
    if (!shippedPictures.empty() && !writePictures(catalogue, drawings, shippedPictures, true, &reason)) {
        std::fprintf(stderr, "quellon-catalogue: %s\n", reason.c_str());
        return 1;
    }
    if (!serverPictures.empty() && !writePictures(catalogue, drawings, serverPictures, false, &reason)) {
        std::fprintf(stderr, "quellon-catalogue: %s\n", reason.c_str());
        return 1;
    }
    return 0;
}
