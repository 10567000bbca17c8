/*
 * Shows one project as a sectioned list and lets its fields be edited, its groups opened and its
 * documents exported. The project's stored view is turned into plain records by listRows, drawn by
 * drawRow, and a released row is routed by the keys its record carries. An edit changes a copy of
 * the project, which goes through store to the data controller, and the list is then built again
 * from what was stored. Wheel choices come back another way, as scene parameters read in build.
 * Exports either share bytes, possibly waiting for a fallback font, or write a file and tell where
 * it went.
 */
#include "projects/ProjectViewController.h"

#include "platform/FallbackFont.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/FallbackFont.h"
#include "platform/NativeOverlay.h"
#include "projects/ProjectGroupViewController.h"
#include "projects/ProjectFile.h"
#include "projects/ReportFolder.h"
#include "projects/ProjectTables.h"
#include "shell/ScreenContext.h"
#include "projects/ProjectDataController.h"
#include "shell/ScreenList.h"
#include "shell/SeceneController.h"
#include "ui/NormalTableView.h"
#include "ui/TextFieldViewController.h"
#include "ui/Toast.h"

namespace quellon {

namespace {

// These texts are the headings shown and also the category values that tie a row to its section,
// so listRows and buildList must use the same constants.
constexpr const char* kProjectSection = "Project";
constexpr const char* kTotalsSection = "Totals";
constexpr const char* kGroupsSection = "Groups";
constexpr const char* kBomSection = "Bill of materials";
constexpr const char* kPlansSection = "Site plan";
constexpr const char* kReportSection = "Report";
constexpr const char* kManageSection = "Manage";
constexpr const char* kRenameLabel = "Rename project";
constexpr const char* kDuplicateLabel = "Duplicate project";
constexpr const char* kDeleteLabel = "Delete project";
constexpr const char* kSitePlansLabel = "Site plans";
// The plan screen (siteplan/), reached by its scene path.
constexpr const char* kSitePlanScene = "SitePlanViewController";

constexpr float kLabelSize = 22;
constexpr float kValueSize = 20;
constexpr float kDetailSize = 17;
constexpr size_t kOneLineCharacters = 34;  // a total's label and value side by side
constexpr size_t kShownCharacters = 22;  // of a field's value; a longer one ends in "…"
constexpr Color kValueColor{190, 206, 228, 255};
// Marks a group whose product has left the catalogue, and also the "recording not set" mark on a
// group row.
constexpr Color kRemovedColor{240, 170, 120, 255};

// How each field of the project is edited.
enum class FieldKind { Text, Whole, Decimal, Raid, PoeStandard };
// The field key travels in the row record and comes back on a tap. The bound is read for Whole and
// Decimal fields, so the text and wheel kinds leave it empty.
struct FieldEdit {
    const char* field;
    FieldKind kind;
    NumberBound bound;
};
// In the order of projectFieldRows.
const FieldEdit kFields[] = {
    {"name", FieldKind::Text, {}},          {"customer", FieldKind::Text, {}},
    {"site", FieldKind::Text, {}},          {"preparedBy", FieldKind::Text, {}},
    {"notes", FieldKind::Text, {}},         {"retention", FieldKind::Whole, {1, 3650}},
    {"raid", FieldKind::Raid, {}},          {"disk", FieldKind::Decimal, {0.01, 1000}},
    {"fill", FieldKind::Decimal, {10, 100}}, {"spares", FieldKind::Whole, {0, 99}},
    {"ports", FieldKind::Whole, {1, 96}},   {"uplinks", FieldKind::Whole, {0, 95}},
    {"budget", FieldKind::Decimal, {1, 100000}}, {"poe", FieldKind::PoeStandard, {}},
};

// Returns null for a key outside the table. editField tests for that, while editNumber
// dereferences the result and so must be called with a key from kFields.
const FieldEdit* fieldEdit(const std::string& field) {
    for (const FieldEdit& edit : kFields)
        if (field == edit.field) return &edit;
    return nullptr;
}

// The pointer leads into the project passed in, so writing through it changes that very copy.
// Callers dereference it untested: a field given FieldKind::Text in kFields also needs a branch
// here.
std::string* textField(Project& p, const std::string& field) {
    if (field == "name") return &p.name;
    if (field == "customer") return &p.customer;
    if (field == "site") return &p.site;
    if (field == "preparedBy") return &p.preparedBy;
    if (field == "notes") return &p.notes;
    return nullptr;
}

// The first characters of a text (UTF-8), with "…" when it had more.
std::string shortened(const std::string& text, size_t characters) {
    // Counts characters by their first bytes, skipping UTF-8 continuation bytes (10xxxxxx), so the
    // cut falls between two characters and not inside one. With a limit of 3, "abcd" becomes
    // "abc…" because count is 3 when the fourth character starts, while "abc" comes back whole.
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (count++ == characters) return text.substr(0, i) + "…";
    }
    return text;
}

}  // namespace

// Building the list is left to build, since the weak pointers it hands out come from
// shared_from_this, which needs the shared owner to exist already.
ProjectViewController::ProjectViewController(const ScreenContext& ctx, ProjectDataController& projects,
                                             ProjectSectionMaker quote, std::shared_ptr<const ProjectDocuments> documents)
    : Group(ctx.display),
      ctx_(ctx),
      projects_(projects),
      makeQuote_(std::move(quote)),
      documents_(std::move(documents)) {}
// The font callback registered in shareMade captures this, so it must be taken off before the
// screen goes.
ProjectViewController::~ProjectViewController() { stopWaitingForFont(); }

// Works in two steps: make_shared first, then build, which calls shared_from_this. A screen made
// without this function has no rows and no quote section.
std::shared_ptr<ProjectViewController> ProjectViewController::create(const ScreenContext& ctx,
                                                                     ProjectDataController& projects,
                                                                     ProjectSectionMaker quote,
                                                                     std::shared_ptr<const ProjectDocuments> documents,
                                                                     const SceneParams& params) {
    auto screen = std::make_shared<ProjectViewController>(ctx, projects, std::move(quote), std::move(documents));
    screen->name = kScenePath;
    screen->build(params);
    return screen;
}

// Runs once per screen, from create. Without a project to show it leaves view_ empty and builds no
// list, the state the tap and export methods test for.
void ProjectViewController::build(const SceneParams& params) {
    ProjectDataController& projects = projects_;
    projects.ensureOpen();
    std::weak_ptr<ProjectViewController> weak = std::static_pointer_cast<ProjectViewController>(shared_from_this());
    // The quote section reports its changes through this callback. It holds the screen weakly, so
    // a late call after the screen is gone does nothing, and the section it is stored in does not
    // keep its own owner alive.
    quote_ = makeQuote_(ctx_, [weak] {
        if (auto screen = weak.lock()) screen->rebuild();
    });
    view_ = projects.view(projects.shownProject());
    if (!view_) {
        ctx_.console.print(std::string(kScenePath) + ": no project to show");
        return;
    }
    // Back from the picker of storage layouts or PoE standards.
    const Row* picked = params.find<Row>("settingData");
    const long long pickedItem = picked ? picked->get("itemType").toInteger() : 0;
    if (pickedItem == kRaidItem || pickedItem == kPoeItem) {
        // The choice is put into a copy and stored before the list is first built, so the totals
        // shown already reckon with the new layout or standard.
        Project project = view_->project;
        const long long value = picked->get("value").toInteger();
        // A number that names no known layout or standard falls back to the value the project has,
        // so an odd choice changes nothing.
        if (pickedItem == kRaidItem) project.raid = raidLevelOf(value).value_or(project.raid);
        else project.switchStandard = poeStandardOf(value).value_or(project.switchStandard);
        if (StoreOutcome outcome = projects.updateProject(project); !outcome.ok())
            ctx_.toast.makeToast(Value(outcome.problem), "mid");
        // Read again whether or not the update succeeded: after a refusal the screen shows the
        // stored values beside the toast.
        view_ = projects.view(projects.shownProject());
    }
    // The position was kept when the user left for another screen, so coming back lands at the
    // same place in the list.
    buildList(projects.projectListPosition);
}

// Turns the view into records whose keys steer the rest: "field", "groupId" and "action" decide
// what a tap does, while "action", "note" and "detail" decide how the row is drawn. Both view_ and
// quote_ must be set before it is called.
Rows ProjectViewController::listRows() const {
    Rows rows;
    // Labels and keys are paired by index, so projectFieldRows must return the 14 fields in the
    // order of kFields. A field put into one list alone would shift the pairing, and a tap would
    // then edit the wrong field; a row beyond the table would read past its end.
    const std::vector<LabelledValue> fields = projectFieldRows(view_->project);
    for (size_t i = 0; i < fields.size(); ++i)
        rows.push_back(Row{{"name", fields[i].label},
                           {"value", fields[i].value},
                           {"field", kFields[i].field},
                           {"category", kProjectSection}});
    // Three forms: an empty value means the label is a whole sentence, drawn as a note; a long
    // pair becomes a two-line row; the rest stay on one line. A label of 21 bytes with a value of
    // 13 makes 34 and stays on one line, and a value of 14 goes underneath.
    for (const LabelledValue& total : totalsRows(view_->project, view_->totals)) {
        if (total.value.empty()) rows.push_back(Row{{"note", total.label}, {"category", kTotalsSection}});
        // A label and value too long for one line: the value goes under the label.
        else if (total.label.size() + total.value.size() > kOneLineCharacters)
            rows.push_back(Row{{"name", total.label}, {"detail", total.value}, {"category", kTotalsSection}});
        else rows.push_back(Row{{"name", total.label}, {"value", total.value}, {"category", kTotalsSection}});
    }
    for (const ProjectGroup& group : view_->groups) {
        // The model number is filled in just where several groups could be mistaken for each
        // other, that is when the product name is in sharedNames; otherwise it stays empty and the
        // name gets the full room.
        rows.push_back(Row{{"name", groupProductText(group)},
                           {"model", view_->sharedNames.count(group.productName) ? group.modelNo : std::string()},
                           {"detail", groupSummary(group)},
                           {"groupId", group.id},
                           {"removed", group.inCatalogue ? 0 : 1},
                           {"recordingNotSet", group.recordingSet ? 0 : 1},
                           {"category", kGroupsSection}});
    }
    const std::vector<BomLine> bom = billOfMaterials(view_->groups);
    for (const BomLine& line : bom) {
        std::string name = std::to_string(line.quantity) + " × " + line.productName;
        rows.push_back(Row{{"name", name},
                           {"detail", line.lensAccessoryModel.empty() ? line.modelNo
                                                                      : line.modelNo + " with " + accessoryText(line)},
                           {"category", kBomSection}});
    }
    // The heading is the category here, so these rows find their section because buildList calls
    // hardwareSections with the same project and totals.
    for (const HardwareSection& section : hardwareSections(view_->project, view_->totals))
        for (const HardwareLine& line : section.lines) {
            Row row{{"name", std::to_string(line.quantity) + " × " + line.item}, {"category", section.heading}};
            if (!line.detail.empty()) row.set("detail", line.detail);
            rows.push_back(std::move(row));
        }
    // Counted from the same bill of materials as the lines above, so the class totals agree with
    // the quantities listed there.
    for (const auto& [productClass, count] : classTotals(bom))
        rows.push_back(Row{{"name", productClass}, {"value", std::to_string(count)}, {"category", kClassTotalsHeading}});
    rows.push_back(Row{{"name", kSitePlansLabel}, {"action", "plans"}, {"category", kPlansSection}});
    // The quote section supplies its own rows and also answers their taps through onTap, so their
    // keys need not be known here.
    for (Row& row : quote_->rows(view_->project.id)) rows.push_back(std::move(row));
    // The quote's documents, under its rows.
    rows.push_back(Row{{"name", kExportQuoteLabel}, {"action", "export-quote"}, {"category", quote_->heading()}});
    rows.push_back(Row{{"name", kExportInternalLabel}, {"action", "export-internal"}, {"category", quote_->heading()}});
    rows.push_back(Row{{"name", kExportLabel}, {"action", "export"}, {"category", kReportSection}});
    rows.push_back(Row{{"name", kExportCsvLabel}, {"action", "export-csv"}, {"category", kReportSection}});
    rows.push_back(Row{{"name", kSaveFileLabel}, {"action", "projectFile"}, {"category", kReportSection}});
    rows.push_back(Row{{"name", kRenameLabel}, {"action", "rename"}, {"category", kManageSection}});
    rows.push_back(Row{{"name", kDuplicateLabel}, {"action", "duplicate"}, {"category", kManageSection}});
    rows.push_back(Row{{"name", kDeleteLabel}, {"action", "delete"}, {"category", kManageSection}});
    return rows;
}

// Gives the list its section order and its rows. A category used in listRows must have its heading
// here, with the hardware sections between the bill of materials and the class totals, and just
// those the project needs.
void ProjectViewController::buildList(std::optional<double> position) {
    std::vector<std::string> sections = {kProjectSection, kTotalsSection, kGroupsSection, kBomSection};
    for (const HardwareSection& section : hardwareSections(view_->project, view_->totals))
        sections.push_back(section.heading);
    sections.insert(sections.end(), {kClassTotalsHeading, kPlansSection, quote_->heading(), kReportSection, kManageSection});
    list_.show(ctx_, *this, listRows(), std::move(sections),
               {.onRelease = [this](const TouchEvent& event) { return onRowReleased(event); },
                .drawRow = [this](const Row& record) { return drawRow(record); }},
               position);
}

// After an edit: the list built again from the stored project, where it was.
void ProjectViewController::rebuild() {
    // The position is taken before the view is read again, since the new list is to open there. If
    // the project can no longer be read, view_ becomes empty and no new list is built.
    const double position = list_.take();
    ProjectDataController& projects = projects_;
    view_ = projects.view(projects.shownProject());
    if (view_) buildList(position);
}

// The keys are tested in order and the first match decides: "action" gives an arrow row, "note"
// wrapped text, "detail" two lines, and what remains is a name with its value at the row's end. A
// record with both "detail" and "value" would therefore not show its value.
ObjectPtr ProjectViewController::drawRow(const Row& record) {
    const float height = darkRowHeight(ctx_);
    if (record.has("action")) {
        auto row = forwardRow(ctx_, record.text("name"), kLabelSize);
        return row;
    }
    if (record.has("note")) return noteRow(record.text("note"));
    if (record.has("detail")) {
        auto row = ctx_.display.newGroup();
        const bool marked = record.get("recordingNotSet").toInteger() != 0;
        // A shared name keeps the model number beside it, the name shortened to leave it room.
        const std::string model = record.text("model");
        // Characters left for the name: 34, or 17 when the mark shares the line, less the model
        // number and 3 for its space and parentheses. A marked row with a model of 5 characters
        // leaves 17 - 8 = 9. The deduction stops at 14, so at least 3 remain and the unsigned
        // subtraction cannot wrap round.
        const size_t room = (marked ? 17 : 34) - std::min<size_t>(model.empty() ? 0 : model.size() + 3, 14);
        std::string shownName = shortened(record.text("name"), room);
        if (!model.empty()) shownName += " (" + model + ")";
        auto name = ctx_.display.newText(shownName, ctx_.screen.APPFont, kLabelSize);
        name->setReferencePoint(ReferencePoint::CenterLeft);
        name->setFillColor(record.get("removed").toInteger() ? kRemovedColor : Color{255, 255, 255, 255});
        name->x = kDarkRowInset;
        name->y = height * 0.33f;
        row->insert(name);
        auto detail = ctx_.display.newText(record.text("detail"), ctx_.screen.APPFont, kDetailSize);
        detail->setReferencePoint(ReferencePoint::CenterLeft);
        detail->setFillColor(kValueColor);
        detail->x = kDarkRowInset;
        detail->y = height * 0.7f;
        row->insert(detail);
        // Group rows carry this key; bill of materials lines and long totals use the same two-line
        // drawing but open nothing, so they get no arrow.
        if (record.has("groupId")) {
            auto arrow = ctx_.display.newImage(kForwardArrowImage);
            placeAtRowEnd(ctx_, *arrow);
            row->insert(arrow);
            if (marked) {
                auto mark = ctx_.display.newText(kRecordingNotSet, ctx_.screen.APPFont, kDetailSize);
                mark->setReferencePoint(ReferencePoint::CenterRight);
                mark->setFillColor(kRemovedColor);
                mark->x = arrow->x - arrow->width() - 6;  // clear of the arrow, whichever its anchor
                mark->y = height * 0.33f;
                row->insert(mark);
            }
        }
        return row;
    }
    auto row = darkRowWithText(ctx_, record.text("name"), kLabelSize);
    // Just the drawn text is cut. Editing starts from the project's own value, so a long note is
    // not lost by being shown short.
    auto value = ctx_.display.newText(shortened(record.text("value"), kShownCharacters), ctx_.screen.APPFont,
                                      kValueSize);
    value->setFillColor(kValueColor);
    placeAtRowEnd(ctx_, *value);
    row->insert(value);
    return row;
}

// A sentence of the totals: up to three lines in the row, the last shortened when it needs more.
ObjectPtr ProjectViewController::noteRow(const std::string& text) {
    const float height = darkRowHeight(ctx_);
    constexpr size_t kLines = 3;
    std::vector<std::string> lines =
        wrapText(ctx_.fonts, text, ctx_.screen.APPFont, kDetailSize,
                 static_cast<float>(ctx_.screen._W) - 2 * kDarkRowInset);
    // The wrapped lines beyond the third are dropped and the third gets " …" added to its end,
    // which shows that the sentence goes on.
    if (lines.size() > kLines) {
        lines.resize(kLines);
        lines.back() += " …";
    }
    auto row = ctx_.display.newGroup();
    const float lineHeight = kDetailSize * 1.25f;
    // Centres the block of lines on the row. Lines lie 17 × 1.25 = 21.25 apart, so with three the
    // first is 21.25 above the middle and the second on it; with two they lie 10.625 above and
    // below.
    const float firstY = height / 2 - lineHeight * static_cast<float>(lines.size() - 1) / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto line = ctx_.display.newText(lines[i], ctx_.screen.APPFont, kDetailSize);
        line->setReferencePoint(ReferencePoint::CenterLeft);
        line->setFillColor(kValueColor);
        line->x = kDarkRowInset;
        line->y = firstY + lineHeight * static_cast<float>(i);
        row->insert(line);
    }
    return row;
}

// Routes a tap by the record's keys and returns true on each path, also when no row was hit or no
// project is shown.
bool ProjectViewController::onRowReleased(const TouchEvent& event) {
    ListRow* row = ListRow::from(event);
    if (!row || !view_) return true;
    projects_.projectListPosition = list_.list()->y;  // for the Prices screen and the pop-ups
    // The quote section is asked first, because its rows may carry keys of their own; once it
    // takes the tap, the tests below are skipped. The two quote exports are added by this screen
    // and are handled further down.
    if (quote_->onTap(view_->project.id, row->data)) return true;
    if (row->data.has("field")) {
        editField(row->data);
    } else if (row->data.has("groupId")) {
        // When the group cannot be opened for editing, the screen stays as it is, since the group
        // screen would have nothing to work on.
        if (!projects_.editGroup(row->data.get("groupId").toInteger())) return true;
        projects_.projectListPosition = list_.list()->y;
        ctx_.navigation.setTableViewPosition(std::nullopt);
        ctx_.navigation.changeScene({ProjectGroupViewController::kScenePath, row->data.text("name")}, {});
    } else if (const std::string action = row->data.text("action"); action == "plans") {
        projects_.projectListPosition = list_.list()->y;
        ctx_.navigation.changeScene({kSitePlanScene, kSitePlansLabel}, {});
    } else if (action == "export") {
        exportReport(false);
    } else if (action == "export-csv") {
        exportReport(true);
    } else if (action == "export-quote") {
        exportQuote(false);
    } else if (action == "export-internal") {
        exportQuote(true);
    } else if (action == "rename") {
        // Takes the same path as a tap on the name field, so the name check and the new screen
        // title apply here too.
        editText("name", kRenameLabel, view_->project.name);
    } else if (action == "duplicate") {
        askDuplicateName();
    } else if (action == "delete") {
        confirmDelete();
    } else if (action == "projectFile") {
        saveFile();
    }
    return true;
}

// The callbacks hold the screen context, the data controller and the project's id, but not this
// screen, so the answer can still be carried out after the screen has gone.
void ProjectViewController::askDuplicateName() {
    const ScreenContext& ctx = ctx_;
    ProjectDataController& projects = projects_;
    const long long sourceId = view_->project.id;
    TextInputRequest request;
    request.title = "Name of the copy";
    request.text = projects.copyName(view_->project.name);
    // No project id is passed, unlike in editText, because the copy is a new project without an id
    // as yet.
    request.check = [&projects](const std::string& name) { return projects.newNameProblem(name); };
    request.onText = [ctx = ctx_, &projects, sourceId](std::optional<std::string> name) {
        // No text means the input was given up, and nothing is copied.
        if (!name) return;
        StoreOutcome copied = projects.duplicateProject(sourceId, *name);
        if (!copied.ok()) {
            ctx.toast.makeToast(Value(copied.problem), "mid");
            return;
        }
        // The copy is listed on the project list; this screen stays on the original.
        ctx.toast.makeToast(Value("Copied to " + trimmedName(*name)), "mid");
    };
    ctx.navigation.popTextInput(std::move(request));
}

// Deleting loses the project's groups: it asks first, and the project list comes back after.
void ProjectViewController::confirmDelete() {
    const ScreenContext& ctx = ctx_;
    const Project& project = view_->project;
    const long long projectId = project.id;
    const size_t groups = view_->groups.size();
    // With no groups the question reads "Delete Depot? This cannot be undone."; with one it says
    // "and its 1 group", with three "and its 3 groups".
    const std::string message = "Delete " + project.name + (groups == 0 ? std::string() :
                                " and its " + std::to_string(groups) + (groups == 1 ? " group" : " groups")) +
                                "? This cannot be undone.";
    ctx.native.showAlert("System", message, {"NO", "YES"}, [ctx = ctx_, &projects = projects_, projectId](int button) {
        // Buttons are numbered from 1 in the order given, so 2 is YES. NO, or any other number,
        // leaves the project alone.
        if (button != 2) return;
        StoreOutcome outcome = projects.deleteProject(projectId);
        if (!outcome.ok()) {
            ctx.toast.makeToast(Value(outcome.problem), "mid");
            return;
        }
        SeceneController& scenes = ctx.navigation;
        // Leaves the screen of a project that no longer exists, and just after the deletion has
        // succeeded: on a failure the user stays here with the toast. What follows uses the
        // captured context and no member of this screen.
        scenes.toUpperScene(scenes.takeBackParams().value_or(SceneParams{}));
        ctx.toast.makeToast(Value("Project deleted"), "mid");
    });
}

// Chooses the editor by the field's kind. Text and numbers are answered by a callback to this
// screen, whereas layouts and PoE standards leave for the wheel and return through build.
void ProjectViewController::editField(const Row& record) {
    const std::string field = record.text("field");
    const FieldEdit* edit = fieldEdit(field);
    if (!edit) return;
    const std::string label = record.text("name");
    switch (edit->kind) {
        case FieldKind::Text: editText(field, label, *textField(view_->project, field)); break;
        case FieldKind::Whole:
        case FieldKind::Decimal: editNumber(field, label); break;
        case FieldKind::Raid:
            pick(label, kRaidItem, raidChoices(), static_cast<int>(view_->project.raid));
            break;
        case FieldKind::PoeStandard:
            pick(label, kPoeItem, poeStandardChoices(), static_cast<int>(view_->project.switchStandard));
            break;
    }
}

// Opens the picker on `items` at the current value; its choice comes back to build().
void ProjectViewController::pick(const std::string& label, int itemType, Choices items, int current) {
    // The wheel counts from 1, so a match at index 2 gives position 3. When no item has the
    // current value, the first one is selected.
    int position = 1;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].value.toInteger() == current) position = static_cast<int>(i) + 1;
    projects_.projectListPosition = list_.list()->y;
    SceneParams params{{"itemType", itemType}, {"itemPosition", position}};
    // The choices are moved away here, so this must stay after the loop that reads them.
    params.set("items", std::move(items));
    ctx_.navigation.changeScene({"PickWheelViewController", label}, params);
}

void ProjectViewController::editText(const std::string& field, const std::string& label, const std::string& text) {
    TextInputRequest request;
    request.title = label;
    request.text = text;
    ProjectDataController& projects = projects_;
    const long long projectId = view_->project.id;
    // Just the name has a check. The project's id goes with it to say which project is being
    // renamed.
    if (field == "name")
        request.check = [&projects, projectId](const std::string& name) { return projects.newNameProblem(name, projectId); };
    std::weak_ptr<ProjectViewController> weak = std::static_pointer_cast<ProjectViewController>(shared_from_this());
    // Starts from the view as it is when the answer arrives, not when the input opened, so a
    // change stored in between is not overwritten. No text, a vanished screen or an empty view
    // leaves the project as it was.
    request.onText = [weak, field](std::optional<std::string> typed) {
        auto screen = weak.lock();
        if (!typed || !screen || !screen->view_) return;
        Project project = screen->view_->project;
        *textField(project, field) = *typed;
        screen->store(project);
    };
    ctx_.navigation.popTextInput(std::move(request));
}

// The limits and the input type come from kFields: retention, for example, asks for a "number"
// from 1 to 3650, the disk size for a "decimal" from 0.01 to 1000.
void ProjectViewController::editNumber(const std::string& field, const std::string& label) {
    InputRequest request;
    request.displayObject = ctx_.display.newGroup();  // the list is built again with the value
    request.bound = fieldEdit(field)->bound;
    request.title = label;
    request.inputType = fieldEdit(field)->kind == FieldKind::Whole ? "number" : "decimal";
    std::weak_ptr<ProjectViewController> weak = std::static_pointer_cast<ProjectViewController>(shared_from_this());
    request.setValueFunction = [weak, field](DisplayObject*, std::optional<double> value) {
        if (auto screen = weak.lock(); screen && value) screen->applyNumber(field, *value);
    };
    ctx_.navigation.popInputScene(request);
}

// Sets one member of a copy by the field's key and stores it. A numeric field added to kFields
// needs a branch here too, or its input would be stored nowhere.
void ProjectViewController::applyNumber(const std::string& field, double value) {
    if (!view_) return;
    Project project = view_->project;
    // Whole fields take the value rounded down, so 30.9 days become 30; disk size, fill limit and
    // budget keep their fraction.
    const long long whole = static_cast<long long>(std::floor(value));
    if (field == "retention") project.retentionDays = whole;
    else if (field == "disk") project.diskTB = value;
    else if (field == "fill") project.fillPercent = value;
    else if (field == "uplinks") project.uplinkPorts = whole;
    else if (field == "spares") project.hotSpares = whole;
    else if (field == "ports") project.switchPorts = whole;
    else if (field == "budget") project.switchBudgetW = value;
    store(project);
}

// The one way from an edit on this screen to the stored project, apart from the wheel's choice in
// build. When the update is refused, view_ and the list keep the old values and the toast gives
// the reason.
void ProjectViewController::store(const Project& project) {
    StoreOutcome outcome = projects_.updateProject(project);
    if (!outcome.ok()) {
        ctx_.toast.makeToast(Value(outcome.problem), "mid");
        return;
    }
    // A new name is the screen's title too.
    if (project.name != view_->project.name) ctx_.navigation.retitleScene(trimmedName(project.name));
    // Comes last because it replaces view_, whose old name is needed above to see whether the
    // title has changed.
    rebuild();
}

namespace {
// A folder as its owner reads it: under the home folder as "~/...".
std::string shownFolder(const std::filesystem::path& folder) {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return folder.string();
    // Compares the paths as text, without looking at the disk. With a home of /home/user,
    // /home/user/Reports becomes "~/Reports", while /srv/reports gives "../../srv/reports", whose
    // leading ".." marks it as outside, and is shown in full.
    const std::filesystem::path relative = folder.lexically_relative(home);
    if (relative.empty() || *relative.begin() == "..") return folder.string();
    return "~/" + relative.string();
}
}  // namespace

// The report goes out as bytes where the platform shares files, and is otherwise written to disk.
// The byte maker holds the project's id and not its data, so a second making after a font wait
// reads the project afresh.
void ProjectViewController::exportReport(bool asCsv) {
    if (!view_) return;
    std::string problem;
    const ProjectDocument document = asCsv ? ProjectDocument::ReportCsv : ProjectDocument::ReportPdf;
    if (ctx_.native.sharesFiles()) {
        // The browser: the share sheet, else a download.
        const long long id = view_->project.id;
        shareMade("report", documents_->shareName(view_->project.name, document), asCsv ? "text/csv" : "application/pdf",
                  [this, id, document](std::string* why) { return documents_->bytes(id, document, why); });
        return;
    }
    // The problem text is passed by reference, so tellWritten reads what write has put there,
    // whichever argument is evaluated first.
    tellWritten("report", documents_->write(view_->project.id, document, &problem), problem);
}

// Follows exportReport step by step, but both kinds are PDFs and the wording of the messages
// differs.
void ProjectViewController::exportQuote(bool internal) {
    if (!view_) return;
    std::string problem;
    const ProjectDocument document = internal ? ProjectDocument::InternalSheet : ProjectDocument::Quote;
    const std::string what = internal ? "internal sheet" : "quote";
    if (ctx_.native.sharesFiles()) {
        // The browser: the share sheet, else a download, as the report.
        const long long id = view_->project.id;
        shareMade(what, documents_->shareName(view_->project.name, document), "application/pdf",
                  [this, id, document](std::string* why) { return documents_->bytes(id, document, why); });
        return;
    }
    tellWritten(what, documents_->write(view_->project.id, document, &problem), problem);
}

// Makes the file once to find out whether it needs characters from the fallback font. If it does
// and the font is on its way, that first result is dropped and the file is made again on arrival;
// so make must be callable twice.
void ProjectViewController::shareMade(const std::string& what, const std::string& name, const std::string& mime,
                                      MakeBytes make) {
    if (fontWait_) return;  // one file waits for the font already: this press is the same wish
    FallbackFont& fallback = ctx_.fonts.fallbackFont();
    // Must be read before make runs, as the difference afterwards tells whether this file missed a
    // character.
    const uint64_t missedBefore = fallback.missedRequests();
    std::string problem;
    std::optional<std::string> bytes = make(&problem);
    if (!bytes) return tellNotWritten(what, problem);
    // With a count of 4 before and after, the file is complete and is shared at once. With 6
    // after, it waits if the font is coming; if not, it is shared as it is, since waiting would
    // never end.
    if (fallback.missedRequests() == missedBefore || !fallback.coming()) {
        ctx_.native.shareFile(name, mime, *bytes);
        return;
    }
    ctx_.console.print("the " + what + " waits for the fallback font");
    ctx_.native.setActivityIndicator(true);
    fontWait_ = fallback.whenArrived([this, what, name, mime, make = std::move(make)] {
        // Ends the wait first, so that a failure below also leaves the indicator off and lets the
        // next press start a new export.
        stopWaitingForFont();
        std::string why;
        std::optional<std::string> again = make(&why);
        if (!again) return tellNotWritten(what, why);
        ctx_.native.shareFile(name, mime, *again);
    });
}

// A fontWait_ of 0 means that no file is waiting, and the call then does nothing. This lets the
// destructor call it in either case.
void ProjectViewController::stopWaitingForFont() {
    if (!fontWait_) return;
    ctx_.fonts.fallbackFont().stopListening(fontWait_);
    fontWait_ = 0;
    ctx_.native.setActivityIndicator(false);
}

void ProjectViewController::tellNotWritten(const std::string& what, const std::string& problem) {
    ctx_.console.print("the " + what + " could not be written: " + problem);
    ctx_.native.showAlert("System", "The " + what + " could not be written: " + problem, {"OK"});
}

// An empty path means the writing failed, and the problem is then shown in an alert. Otherwise a
// toast names the file and its folder and offers to open that folder.
void ProjectViewController::tellWritten(const std::string& what, const std::optional<std::filesystem::path>& written,
                                        const std::string& problem) {
    if (!written) return tellNotWritten(what, problem);
    ctx_.console.print("the " + what + " was written to " + written->string());
    const std::filesystem::path folder = written->parent_path();
    // The toast may outlast this screen: its action holds only the App's services.
    NativeServices& native = ctx_.native;
    ctx_.toast.makeToast(Value("Saved as " + written->filename().string() + " in " + shownFolder(folder)), "long",
                         ToastAction{kShowFolderLabel, [&native, folder] { native.openDocument(folder.string()); }});
}

// Saves the project in the program's own file format, by sharing or by writing into the report
// folder, as the exports do.
void ProjectViewController::saveFile() {
    if (!view_) return;
    std::string problem;
    if (ctx_.native.sharesFiles()) {
        std::optional<ProjectFileContent> content = projects_.fileContent(view_->project.id);
        std::optional<std::string> bytes = content ? projectFileBytes(*content, &problem) : std::nullopt;
        // Set after the bytes are tried, as without content projectFileBytes is not called and
        // would leave the problem empty. Both failures then end in the same alert.
        if (!content) problem = "The project no longer exists";
        if (!bytes) return tellNotWritten("project file", problem);
        ctx_.native.shareFile(shareName(view_->project.name, kProjectFileExtension), kProjectFileMimeType, *bytes);
        return;
    }
    tellWritten("project file", saveProjectFile(projects_, view_->project.id, reportFolder(), &problem), problem);
}

}  // namespace quellon
