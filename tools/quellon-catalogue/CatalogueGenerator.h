#pragma once
// A consistent synthetic catalogue of the maker Halmora: the sixteen table files and
// version.xml, at a chosen scale, always the same for the same options. Scale 1 is the
// catalogue that ships with the app; larger scales add copies of the product families under
// their own model numbers, so every table but the reference tables grows with the scale.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quellon::catalogue {

struct GeneratorOptions {
    int scale = 1;
    std::uint64_t seed = 20261223;
    // The maker's web server, written into the picture addresses.
    std::string baseUrl = "http://www.halmora.example";
    // The three fields of version.xml.
    std::string appVersion = "1.1.0.100";
    std::string databaseVersion = "1.4.0.0";
    std::string releaseDate = "2026-12-14";
};

// What a product's picture looks like: one drawing per kind.
enum class Drawing { FixedBox, Bullet, FixedDome, SpeedDome, Cube, Ptz, VideoServer, Lens };

struct Picture {
    std::string modelNO;
    Drawing drawing;
    bool shipped;  // false: only the server has it (or the product is hidden)
};

struct GeneratedFile {
    std::string name;  // "Attribute.xml", ..., "version.xml"
    std::string xml;
    size_t rows = 0;
};

struct Catalogue {
    std::vector<GeneratedFile> files;  // the sixteen table files in import order, then version.xml
    std::vector<Picture> pictures;     // every product with a picture address
};

Catalogue generateCatalogue(const GeneratorOptions& options);

// The rules the app's searches rely on, checked on the generated files: one line per breach,
// none when the catalogue keeps them. Cameras (classes 7 to 11) carry no video-server codec
// attribute (129 to 131): the video-server codec search tests no product class.
std::vector<std::string> checkCatalogue(const Catalogue& catalogue);

// The file name of a drawing in the drawings folder ("bullet.png", ...).
std::string drawingFile(Drawing drawing);

// Writes the files into `folder` (created when missing). False with `reason` on failure.
bool writeCatalogue(const Catalogue& catalogue, const std::filesystem::path& folder, std::string* reason = nullptr);

// Writes one picture per product: `shippedOnly` limits it to the pictures that ship with the
// app. Pictures are named after the model number with ".png".
bool writePictures(const Catalogue& catalogue, const std::filesystem::path& drawings,
                   const std::filesystem::path& folder, bool shippedOnly, std::string* reason = nullptr);

}  // namespace quellon::catalogue
