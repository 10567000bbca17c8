#pragma once
// The project screen: the project's fields (each opens the text pop-up, the number pop-up or the
// picker of storage layouts), its totals, its groups (model, quantity, Mbps, GB per day, W; a tap
// opens the group screen), its bill of materials, its quote (the quote's ProjectSection), "Export PDF" and
// "Export CSV", which write the report into the documents folder (the PDF opened in its viewer),
// the toast naming the folder and offering to show it, "Export quote" and "Export internal
// sheet", which write the quote's two documents as PDFs alike, "Save as project file", which
// writes the project whole as a .quellon file beside them, and rename, duplicate and delete
// (which asks first). It shows the project ProjectDataController shows.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "shell/ScreenContext.h"
#include "shell/ScreenList.h"
#include "platform/SceneParams.h"
#include "projects/ProjectDataController.h"
#include "projects/ProjectDocuments.h"
#include "projects/ProjectSection.h"

namespace quellon {


class ProjectDataController;
class ListView;

class ProjectViewController : public Group {
public:
    static constexpr const char* kScenePath = "ProjectViewController";
    static constexpr const char* kExportLabel = "Export PDF";
    static constexpr const char* kExportCsvLabel = "Export CSV";
    static constexpr const char* kShowFolderLabel = "Show in folder";
    static constexpr const char* kExportQuoteLabel = "Export quote";  // the customer's
    static constexpr const char* kExportInternalLabel = "Export internal sheet";
    static constexpr const char* kSaveFileLabel = "Save as project file";
    // The picker's item type for the storage layout.
    static constexpr int kRaidItem = 901;
    static constexpr int kPoeItem = 902;  // and for the switch's PoE standard

    // `quote` makes the quote's section (the quote's maker: QuoteSection::maker); `documents`
    // builds and writes the report and the quote's documents (the export's ProjectDocumentWriter).
    static std::shared_ptr<ProjectViewController> create(const ScreenContext& ctx, ProjectDataController& projects,
                                                         ProjectSectionMaker quote,
                                                         std::shared_ptr<const ProjectDocuments> documents,
                                                         const SceneParams& params);
    ProjectViewController(const ScreenContext& ctx, ProjectDataController& projects, ProjectSectionMaker quote,
                          std::shared_ptr<const ProjectDocuments> documents);
    ~ProjectViewController() override;

    const std::shared_ptr<ListView>& list() const { return list_.list(); }

private:
    void build(const SceneParams& params);
    void buildList(std::optional<double> position);
    void rebuild();
    Rows listRows() const;
    ObjectPtr drawRow(const Row& record);
    ObjectPtr noteRow(const std::string& text);
    bool onRowReleased(const TouchEvent& event);
    void editField(const Row& record);
    void pick(const std::string& label, int itemType, Choices items, int current);
    void editText(const std::string& field, const std::string& label, const std::string& text);
    void editNumber(const std::string& field, const std::string& label);
    void applyNumber(const std::string& field, double value);
    void store(const Project& project);
    void exportReport(bool asCsv);
    void askDuplicateName();
    void confirmDelete();
    void saveFile();
    void exportQuote(bool internal);  // the customer's quote, or the internal sheet
    // The toast that names the file written, or the alert that says why none was.
    void tellWritten(const std::string& what, const std::optional<std::filesystem::path>& written,
                     const std::string& problem);
    void tellNotWritten(const std::string& what, const std::string& problem);
    // Where the platform shares files (the browser): the file `make` makes, offered under
    // `name`. A PDF whose text needs the fallback font while the page still fetches it is made
    // again once the font is in (or its fetch failed), so its Chinese text is no boxes.
    using MakeBytes = std::function<std::optional<std::string>(std::string* problem)>;
    void shareMade(const std::string& what, const std::string& name, const std::string& mime, MakeBytes make);
    void stopWaitingForFont();

    ScreenContext ctx_;
    ProjectDataController& projects_;
    ProjectSectionMaker makeQuote_;
    std::shared_ptr<const ProjectDocuments> documents_;  // the report's and the quote's Export
    std::optional<ProjectView> view_;
    EditedScreenList list_;
    std::unique_ptr<ProjectSection> quote_;
    int fontWait_ = 0;  // the fallback font's listener while a shared file waits for it
};

}  // namespace quellon
