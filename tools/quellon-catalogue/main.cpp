// quellon-catalogue: writes a synthetic Halmora catalogue (sixteen table files and version.xml).
//
//   quellon-catalogue --out DIR [--scale N] [--seed S] [--base-url URL] [--db-version TEXT]
//                     [--release-date TEXT] [--shipped-pictures DIR] [--server-pictures DIR]
//                     [--drawings DIR]
//
// Scale 1 with the default seed is the catalogue that ships in resources/update_url/.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "CatalogueGenerator.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: quellon-catalogue --out DIR [--scale N] [--seed S] [--base-url URL]\n"
                 "       [--db-version TEXT] [--release-date TEXT] [--shipped-pictures DIR]\n"
                 "       [--server-pictures DIR] [--drawings DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace quellon::catalogue;
    GeneratorOptions options;
    std::string out, shippedPictures, serverPictures;
#ifdef QUELLON_CATALOGUE_DRAWINGS
    std::string drawings = QUELLON_CATALOGUE_DRAWINGS;
#else
    std::string drawings = "tools/quellon-catalogue/drawings";
#endif
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        std::string value = argv[++i];
        if (arg == "--out") out = value;
        else if (arg == "--scale") options.scale = std::atoi(value.c_str());
        else if (arg == "--seed") options.seed = std::strtoull(value.c_str(), nullptr, 10);
        else if (arg == "--base-url") options.baseUrl = value;
        else if (arg == "--db-version") options.databaseVersion = value;
        else if (arg == "--release-date") options.releaseDate = value;
        else if (arg == "--shipped-pictures") shippedPictures = value;
        else if (arg == "--server-pictures") serverPictures = value;
        else if (arg == "--drawings") drawings = value;
        else return usage();
    }
    if (out.empty() || options.scale < 1) return usage();

    Catalogue catalogue = generateCatalogue(options);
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
