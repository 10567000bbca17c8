// The catalogue lookups of the four calculators.

#include "records/CalculatorRecords.h"
#include "db/DataBaseController.h"

namespace quellon {

// Answers the catalogue questions the calculators ask: what a model offers, and which reference
// systems suit a chosen load. The choices narrow step by step, from codec to resolution to frame
// rate, each query taking the earlier picks as bound values. Lookups with an rc parameter read
// product_ through queryReporting, so that a failed read can be told from an empty answer; the
// others go through queryDBWithCommand and hand back no code. The system selector lookups match
// resolutions by width and height, because the reference table holds sizes rather than attribute
// identifiers.
std::optional<Choices> DataBaseController::getAvailableCompressionWithModel(const Value& modelNo) {
    return toAttributeChoices(
        queryDBWithCommand("SELECT Compression FROM ProductCompression WHERE ModelNO = ?", {modelNo}));
}

// Both conditions must hold on one row, so a resolution the model offers only under another codec
// is left out.
std::optional<Choices> DataBaseController::getAvailableResolutionWithModel(const Value& modelNo, const Value& codec) {
    return toAttributeChoices(queryDBWithCommand(
        "SELECT Resolution FROM ProductResolution WHERE ModelNO = ? AND Compression = ?", {modelNo, codec}));
}

std::optional<Choices> DataBaseController::getAvailableFrameRateWithModel(const Value& modelNo, const Value& codec,
                                                                          const Value& resolution) {
    return toAttributeChoices(queryDBWithCommand(
        "SELECT FPS FROM ProductFPS WHERE ModelNO = ? AND Compression = ? AND Resolution = ?",
        {modelNo, codec, resolution}));
}

// An identifier without an attribute gives an empty Row, not an error, so callers need rc to tell
// it from a failed read.
Row DataBaseController::getDataOfResolution(const Value& resolutionId, int* rc) {
    Rows rows = queryReporting(product_, "SELECT ResolutionWidth, ResolutionHeight FROM Attribute WHERE AttributeID = ?",
                               {resolutionId}, rc);
    return rows.empty() ? Row{} : rows.front();
}

Rows DataBaseController::getProductPowerDataWithModel(const Value& modelNo, int* rc) {
    return queryReporting(product_, "SELECT DC, AC, PoE, MaxW FROM ProductPower WHERE ModelNO = ?", {modelNo}, rc);
}

// The inner join fetches each accessory's name from Product, so an accessory without a Product row
// drops out. QuellonStatus is compared with the text 'true', not with a number.
Rows DataBaseController::getAvailableLensWithModel(const Value& modelNo) {
    return queryDBWithCommand(
        "SELECT p.ModelNO AS value, p.ProductName AS name FROM ProductAndAccessory a "
        "JOIN Product p ON p.ModelNO = a.AccessoryModelNO "
        "WHERE a.ProductModelNO = ? AND p.ProductClassID = 21 AND p.QuellonStatus = 'true'",
        {modelNo});
}

Rows DataBaseController::getLensInformationWithModel(const Value& modelNo) {
    return queryDBWithCommand("SELECT FocalLengthMin, FocalLengthMax, SensorSize FROM ProductLens WHERE ModelNO = ?",
                              {modelNo});
}

Rows DataBaseController::getSensorSizeOfLensWithModel(const Value& modelNo, int* rc) {
    return queryReporting(product_, "SELECT SensorSize FROM ProductLens WHERE ModelNO = ?", {modelNo}, rc);
}

// Joins two reads in one Row: the model's largest resolution and its sensor size. A part without a
// catalogue row stays unset in the Row and is not reported as a failure.
Row DataBaseController::getDataOfLensCalculationWithModel(const Value& modelNo, int* rc) {
    Row data;
    int code = Database::kOk;
    // Ranks by pixel count, not width: 2592 x 1944 (5,038,848) comes before the wider 2688 x 1520
    // (4,085,760).
    Rows largest = queryReporting(product_,
                                  "SELECT a.ResolutionWidth, a.ResolutionHeight FROM ProductResolution r "
                                  "JOIN Attribute a ON a.AttributeID = r.Resolution WHERE r.ModelNO = ? "
                                  "ORDER BY a.ResolutionWidth * a.ResolutionHeight DESC LIMIT 1",
                                  {modelNo}, &code);
    // Set before the early return, so that the caller learns of the failure even though the second
    // read is skipped.
    if (rc) *rc = code;
    // A catalogue that could not be read now would only make the next read wait as long again.
    if (code != Database::kOk) return data;
    if (!largest.empty()) {
        data.set("ResolutionWidth", largest.front().get("ResolutionWidth"));
        data.set("ResolutionHeight", largest.front().get("ResolutionHeight"));
    }
    // Takes the caller's rc, so a failure here is reported too, while the resolution already in
    // data is still returned.
    Rows lens = getSensorSizeOfLensWithModel(modelNo, rc);
    if (!lens.empty()) data.set("SensorSize", lens.front().get("SensorSize"));
    return data;
}

namespace {
// The reference table keeps codecs as their identifiers written as text.
Value codecText(const Value& codec) { return Value(codec.text()); }
}  // namespace

// EXISTS lists a matching attribute once, however many reference rows share its size; a plain join
// would repeat it for each of them.
std::optional<Choices> DataBaseController::getAvailableResolutionOfSystemSelector(const Value& channel,
                                                                                  const Value& codec) {
    return toAttributeChoices(queryDBWithCommand(
        "SELECT a.AttributeID FROM Attribute a WHERE EXISTS (SELECT 1 FROM SystemSelector s "
        "WHERE s.Channel = ? AND s.Codec = ? AND s.ResolutionW = a.ResolutionWidth "
        "AND s.ResolutionH = a.ResolutionHeight) ORDER BY a.AttributeID",
        {channel, codecText(codec)}));
}

namespace {
// The distinct values of one column ("FrameRate" or "BitRate") of the reference rows of a channel
// count, a codec and a resolution attribute's size, ascending.
std::vector<Value> referenceValues(DataBaseController& db, const std::string& column, const Value& channel,
                                   const Value& codec, const Value& resolution) {
    // The column name is concatenated because a placeholder can only stand for a value; pass fixed
    // names only, as both callers do. The resolution is bound first, since its placeholder sits in
    // the JOIN, ahead of the WHERE.
    Rows rows = db.queryDBWithCommand(
        "SELECT DISTINCT s." + column + " AS v FROM SystemSelector s JOIN Attribute a ON a.AttributeID = ? "
        "AND s.ResolutionW = a.ResolutionWidth AND s.ResolutionH = a.ResolutionHeight "
        "WHERE s.Channel = ? AND s.Codec = ? ORDER BY s." + column,
        {resolution, channel, codecText(codec)});
    std::vector<Value> values;
    for (const Row& row : rows) values.push_back(row.get("v"));
    return values;
}
}  // namespace

std::vector<Value> DataBaseController::getAvailableFrameRateOfSystemSelector(const Value& channel, const Value& codec,
                                                                             const Value& resolution) {
    return referenceValues(*this, "FrameRate", channel, codec, resolution);
}

std::vector<Value> DataBaseController::getAvailableBitRateOfSystemSelector(const Value& channel, const Value& codec,
                                                                           const Value& resolution) {
    return referenceValues(*this, "BitRate", channel, codec, resolution);
}

// The pixel count of a resolution attribute: 1920 by 1080 gives 2,073,600. An unknown identifier
// gives nullopt.
std::optional<double> DataBaseController::getResolutionOfAttributeID(const Value& attributeId) {
    Rows rows = queryDBWithCommand(
        "SELECT ResolutionWidth * ResolutionHeight AS Pixels FROM Attribute WHERE AttributeID = ?", {attributeId});
    if (rows.empty()) return std::nullopt;
    return rows.front().get("Pixels").number();
}

// Works in two reads: the resolution's identifier is turned into a width and height first, then
// the reference row is sought by them.
Rows DataBaseController::getResultOfSystemSelector(const SystemSelectorData& record, int* rc) {
    int code = Database::kOk;
    Row size = getDataOfResolution(record.Resolution.value, &code);
    if (rc) *rc = code;
    if (code != Database::kOk) return {};  // the next read would only wait as long again
    // A resolution that is not in the catalogue becomes 0 by 0, so the search still runs with that
    // size.
    double width = size.get("ResolutionWidth").number().value_or(0);
    double height = size.get("ResolutionHeight").number().value_or(0);
    // A choice whose value is zero searches for frame rate 0. Otherwise the number is taken from
    // the choice's name, not its value: the name "30" is bound as the number 30, and a name that
    // is no decimal number is bound as text.
    Value frameRate = 0;
    if (!isZero(record.FrameRate.value)) {
        auto parsed = parseDecimal(record.FrameRate.name);
        frameRate = parsed ? Value(parsed->real) : Value(record.FrameRate.name);
    }
    // The values follow the order of the placeholders, with the height before the width.
    return queryReporting(
        product_,
        "SELECT SystemMode, Operating, Processor, RAM, GraphicsCard, NIC, Quantity FROM SystemSelector "
        "WHERE Codec = ? AND FrameRate = ? AND BitRate = ? AND Channel = ? AND ResolutionH = ? AND ResolutionW = ?",
        {codecText(record.Codec.value), frameRate, record.CBR.value, record.Channel.value, height, width}, rc);
}

// MaxBitRate is compared for equality, so the total bit rate must pass through bitRateTier first;
// a total that is not itself a stored MaxBitRate would find no row.
Rows DataBaseController::getResultOfRecordingMode(const SystemSelectorData& record, int* rc) {
    return queryReporting(product_,
                          "SELECT Operating, Processor, RAM, HardDrive, NIC FROM RecordingMode WHERE MaxBitRate = ?",
                          {bitRateTier(totalBitRate(record))}, rc);
}

}  // namespace quellon
