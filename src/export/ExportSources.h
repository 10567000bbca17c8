#pragma once
// What building and writing an export reads: the catalogue, the calculators' saved results, the
// projects, the picture cache and the user's units, the pictures and fonts of the folders, and
// the system's document viewer. The App hands its own modules; nothing here is changed.

namespace quellon {

class AppSettings;
class CalculatorDataController;
class DataBaseController;
class FallbackFont;
class FileSystem;
class ImageController;
class Images;
class NativeServices;
class ProductDataController;
class ProjectDataController;
class QuoteDataController;

struct ExportSources {
    ProductDataController& products;
    CalculatorDataController& calculators;
    DataBaseController& db;
    ProjectDataController& projects;
    QuoteDataController& quotes;
    ImageController& pictures;
    const AppSettings& settings;
    const FileSystem& files;
    Images& images;
    NativeServices& native;
    // The screens' fallback font, which the browser fetches when a text first needs it.
    FallbackFont& fallbackFont;
};

}  // namespace quellon
