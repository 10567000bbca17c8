#pragma once
// Saved calculator results: saving a calculator's latest result in the history database and
// turning stored rows into the labelled rows the history screens list.

#include <optional>
#include <vector>

#include "calculators/DensityLevels.h"
#include "records/CalculatorRecords.h"
#include "calculators/FieldOfView.h"

namespace quellon {

class DataBaseController;

// Display rows of saved results.
struct HistoryData {
    // Bandwidth, power and lens: one list of labelled rows per saved record, newest first; the
    // first row of each is "Model" with the product name. A lens record's rows end with
    // "Mounting height", "Target height", "Tilt", then the ground rows (see groundRows).
    std::vector<Choices> records;
    // Lens: the field of view of each record at the same index (nothing when its camera is no
    // longer in the catalogue, a value is missing or the catalogue could not be read).
    std::vector<std::optional<FieldOfViewInput>> fieldsOfView;
    // Empty when the catalogue was read for every picture; otherwise what to tell the user
    // (another program holds product.db past the wait): the records are listed without them.
    std::string picturesProblem;
    // System selector: one Choice per saved result ("ProductName" / product name), newest
    // first, with its result_id at the same index of `resultIds`; or the rows of one part of a
    // saved result.
    Choices rows;
    std::vector<long long> resultIds;
    // The model number of each record, or of each system-selector result, at the same index
    // (stored, not shown by the history screens; the export names it).
    std::vector<std::string> modelNos;
    // Empty when the saved results were read; otherwise what to tell the user (another program
    // holds history.db past the wait, ...), with nothing listed and nothing changed.
    std::string problem;
};

// Saves a result of a HISTORY_* calculator kind: the SQLite result code (0 when saved), or
// nothing when the kind is not a calculator or the result is not of that calculator.
std::optional<int> saveCalculatedResult(DataBaseController& db, int kind, const CalculatedResult& result);

// The display rows of a history kind; the system-selector parts take the parent's result_id.
// Nothing for any other kind. A lens record's rows end with its mounting and the ground it sees,
// graded by the levels of `standard` (its pictures too): a record keeps its figures, only the
// levels' names and bands follow the setting.
std::optional<HistoryData> historyDisplayData(DataBaseController& db, int kind, long long resultId,
                                              DensityStandard standard = kDefaultDensityStandard);

}  // namespace quellon
