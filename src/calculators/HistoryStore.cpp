/*
 * Maps stored history rows to labelled choices for display, and passes a calculated result to the
 * save call of its kind. A display read runs through readHistory, which picks the query and the
 * shaping helper by kind; the helpers pair a column table with each row. Lens records need a
 * second pass over the same rows, because their ground rows and pictures also depend on the
 * product catalogue. Two result codes are therefore kept apart: the history read's ends up in
 * `problem`, the catalogue's in `picturesProblem`.
 */
#include "calculators/HistoryStore.h"

#include "calculators/LensCalculation.h"
#include "db/DataBaseController.h"
#include "records/AppConstant.h"

namespace quellon {

namespace {

// `label` is the text shown, `column` the name looked up in the stored row; the two may differ, as
// with "MAX(W)" and "MAX". The order of an array is the order on screen.
struct Column {
    const char* label;
    const char* column;
};

// The rows each history screen lists for one saved record, in order.
const Column kBandwidthColumns[] = {{"Model", "ProductName"}, {"Quantity", "Quantity"},
                                    {"Codec", "Codec"},       {"Resolution", "Resolution"},
                                    {"FPS", "FPS"},           {"Video quality", "VideoQuality"},
                                    {"Hours", "Hours"},       {"Bandwidth", "Bandwidth"},
                                    {"Storage", "Storage"}};
const Column kPowerColumns[] = {{"Model", "ProductName"}, {"DC", "DC"},         {"AC", "AC"},
                                {"PoE", "PoE"},           {"MAX(W)", "MAX"},    {"Quantity", "Quantity"},
                                {"Sum", "Sum"}};
const Column kLensColumns[] = {{"Model", "ProductName"},
                               {"P/N No", "PNNo"},
                               {"Object real Distance", "ObjectRealDistance"},
                               {"Object real Height", "ObjectRealHeight"},
                               {"Object real Width", "ObjectRealWidth"},
                               {"Focal length", "FocalLength"},
                               {"View angle (horizontal)", "ViewAngleH"},
                               {"View angle (vertical)", "ViewAngleV"},
                               {"Object width in video (pixels)", "ObjectWidthInVideo"},
                               {"Object height in video (pixels)", "ObjectHeightInVideo"},
                               {"PPF", "PPF"}};
// Serves both the live-view and the matrix part, so a change here shows on both screens.
const Column kViewColumns[] = {{"Operating", "Operating"}, {"Processor", "Processor"}, {"RAM", "RAM"},
                               {"Graphic card", "GraphicCard"}, {"NIC", "NIC"},     {"Quantity", "Quantity"}};
const Column kRecordingColumns[] = {{"Operating", "Operating"}, {"Processor", "Processor"}, {"RAM", "RAM"},
                                    {"Hard Drive", "HardDrive"}, {"Storage", "Storage"},   {"NIC", "NIC"},
                                    {"Quantity", "Quantity"}};

// Taking the array by reference lets N be deduced, so the loop covers exactly the entries of the
// table and a new entry needs no count to be updated.
template <size_t N>
Choices labelled(const Row& row, const Column (&columns)[N]) {
    Choices rows;
    for (const Column& column : columns) rows.push_back(Choice{column.label, row.get(column.column)});
    return rows;
}

// `modelColumn`: where the table keeps the model number.
template <size_t N>
HistoryData records(const Rows& stored, const Column (&columns)[N], const char* modelColumn) {
    // Both lists grow by one per stored row, so index i means the same row in `records`,
    // `modelNos` and `stored`; lensRecords relies on this when it extends data.records[i].
    HistoryData data;
    for (const Row& row : stored) {
        data.records.push_back(labelled(row, columns));
        data.modelNos.push_back(row.text(modelColumn));
    }
    return data;
}

// The rows of the first stored part; none when the result has no such part.
template <size_t N>
HistoryData part(const Rows& stored, const Column (&columns)[N]) {
    HistoryData data;
    // The check must come first, as front() on an empty list is undefined. Further rows, if the
    // read gives more than one, are ignored.
    if (!stored.empty()) data.rows = labelled(stored.front(), columns);
    return data;
}

// The mounting rows of a saved lens record (as it reads: see savedMounting) and the rows of the
// ground it sees, the levels those of `standard`; the level rows need the camera's resolution,
// so without a picture they are left out.
void addMountingRows(Choices& record, const CameraMounting& mounting, const Row& row,
                     const std::optional<FieldOfViewInput>& picture, DensityStandard standard) {
    // The figures come from `mounting`, not from the row, so a record without stored heights still
    // lists the mounting it is read as.
    record.push_back(Choice{"Mounting height", mounting.mountingHeight});
    record.push_back(Choice{"Target height", mounting.targetHeight});
    record.push_back(Choice{"Tilt", mounting.tiltDeg});
    // A missing angle counts as 0, which groundFootprint turns down; the limits then read "no
    // ground in view".
    const double angleH = row.get("ViewAngleH").number().value_or(0);
    const double angleV = row.get("ViewAngleV").number().value_or(0);
    // Width 0 makes groundRows stop after its first four rows. Its list is a temporary owned by
    // this loop, so label and value can be moved out.
    for (GroundRow& ground : groundRows(picture ? picture->resolutionWidth : 0, angleH, angleV, mounting, standard))
        record.push_back(Choice{std::move(ground.label), std::move(ground.value)});
}

// Reads the history once and uses the rows twice: for the plain labelled rows, then for the
// mounting, picture and ground rows appended to the same records.
HistoryData lensRecords(DataBaseController& db, int* rc, DensityStandard standard) {
    const Rows stored = db.getHistoryDataOfLens(rc);
    HistoryData data = records(stored, kLensColumns, "Model");
    int catalogueRc = 0;
    for (size_t i = 0; i < stored.size(); ++i) {
        const Row& row = stored[i];
        const CameraMounting mounting =
            savedMounting(row.get("MountingHeight"), row.get("TargetHeight"), row.get("Tilt"));
        std::optional<FieldOfViewInput> picture;
        // A catalogue that could not be read for one picture would make each of the others wait
        // as long again: they are left out.
        if (catalogueRc == 0)
            picture = fieldOfViewOfLens(db,
                                        LensPictureFigures{row.get("Model"), row.get("ViewAngleH"), row.get("ViewAngleV"),
                                                           row.get("ObjectRealDistance"), row.get("ObjectRealWidth"),
                                                           mounting},
                                        &catalogueRc);
        // fieldOfViewOfLens leaves the edition at its default, so it is set here to the one that
        // also grades the ground rows.
        if (picture) picture->standard = standard;
        addMountingRows(data.records[i], mounting, row, picture, standard);
        // Added even when there is no picture, otherwise later pictures would slip to the wrong
        // record.
        data.fieldsOfView.push_back(picture);
    }
    if (catalogueRc != 0) data.picturesProblem = db.catalogueReadProblem(catalogueRc);
    return data;
}

// The three lists are filled together, one entry per saved result. The id at an index is what the
// caller passes back as `resultId` to read that result's parts.
HistoryData selectorRecords(DataBaseController& db, int* rc) {
    HistoryData data;
    for (const Row& row : db.getHistoryDataOfSystemSelector(rc)) {
        data.rows.push_back(Choice{"ProductName", row.get("ProductName")});
        data.resultIds.push_back(row.get("result_id").toInteger());
        data.modelNos.push_back(row.text("ModelNO"));
    }
    return data;
}

// The display rows of a calculator kind; `rc` takes the read's result code.
std::optional<HistoryData> readHistory(DataBaseController& db, int kind, long long resultId, int* rc,
                                       DensityStandard standard) {
    // The model column is a parameter because the power table keeps it as "ModelNO" and the others
    // as "Model". An unknown kind gives nothing, which differs from a known kind whose list is
    // empty.
    switch (kind) {
        case HISTORY_BANDWIDTH_AND_STORAGE:
            return records(db.getHistoryDataOfBandwidthAndStorage(rc), kBandwidthColumns, "Model");
        case HISTORY_POWER: return records(db.getHistoryDataOfPower(rc), kPowerColumns, "ModelNO");
        case HISTORY_LENS: return lensRecords(db, rc, standard);
        case HISTORY_SYSTEM_SELECTOR: return selectorRecords(db, rc);
        case HISTORY_SYSTEM_SELECTOR_LIVEVIEW: return part(db.getHistoryDataOfLiveView(resultId, rc), kViewColumns);
        case HISTORY_SYSTEM_SELECTOR_MATRIX: return part(db.getHistoryDataOfMatrixView(resultId, rc), kViewColumns);
        case HISTORY_SYSTEM_SELECTOR_RECORDING:
            return part(db.getHistoryDataOfRecording(resultId, rc), kRecordingColumns);
        default: return std::nullopt;
    }
}

}  // namespace

// get_if gives a null pointer when the variant holds the other type, and then nothing is saved.
// Bandwidth, power and lens results share ResultRecord, so for these `kind` alone picks the table
// and must match the calculator that made the record.
std::optional<int> saveCalculatedResult(DataBaseController& db, int kind, const CalculatedResult& result) {
    if (kind == HISTORY_SYSTEM_SELECTOR) {
        const auto* selector = std::get_if<SystemSelectorResult>(&result);
        if (!selector) return std::nullopt;
        return db.saveRecordOfSystemSelector(*selector);
    }
    const auto* record = std::get_if<ResultRecord>(&result);
    if (!record) return std::nullopt;
    switch (kind) {
        case HISTORY_BANDWIDTH_AND_STORAGE: return db.saveRecordOfBandwidthAndStorage(*record);
        case HISTORY_POWER: return db.saveRecordOfPower(*record);
        case HISTORY_LENS: return db.saveRecordOfLens(*record);
        default: return std::nullopt;
    }
}

std::optional<HistoryData> historyDisplayData(DataBaseController& db, int kind, long long resultId,
                                              DensityStandard standard) {
    // Starts at 0 because an unknown kind runs no query and leaves it untouched.
    int rc = 0;
    std::optional<HistoryData> data = readHistory(db, kind, resultId, &rc, standard);
    if (data && rc != 0) data->problem = db.historyReadProblem(rc);
    return data;
}

}  // namespace quellon
