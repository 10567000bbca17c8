#include "calculators/LensCalculation.h"

#include <cmath>
#include <numbers>

#include "db/DataBaseController.h"

namespace quellon {

namespace {
constexpr double kSensorDiagonalFactor = 16;  // a 1/N-inch sensor is taken to be 16 / N mm across
constexpr double kFootInMetres = 0.3048;
constexpr double kPi = std::numbers::pi;
}  // namespace

std::optional<Choices> getAvailableLenses(DataBaseController& db, const Value& modelNo) {
    Rows lenses = db.getAvailableLensWithModel(modelNo);
    if (lenses.empty()) return std::nullopt;
    Choices list{{"Default", 0}};
    for (const Row& lens : lenses) list.push_back(Choice{lens.text("name"), lens.get("value")});
    return list;
}

Rows getLensInformation(DataBaseController& db, const LensData& data) {
    const Value& key = isZero(data.Lens.value) ? data.Model.value : data.Lens.value;
    Rows rows = db.getLensInformationWithModel(key);
    if (rows.empty()) rows.push_back(Row{{"FocalLengthMin", 0}, {"FocalLengthMax", 0}, {"SensorSize", 0}});
    return rows;
}

void resetFocalLength(DataBaseController& db, LensData& data) {
    double minimum = getLensInformation(db, data).front().get("FocalLengthMin").toReal();
    data.FocalLength = Choice{numberText(minimum), minimum};
}

void checkLensOfModel(DataBaseController& db, LensData& data, const Value& newModelNo) {
    bool fits = false;
    for (const Row& lens : db.getAvailableLensWithModel(newModelNo))
        if (sameValue(lens.get("value"), data.Lens.value)) fits = true;
    if (!fits) data.Lens = Choice{"Default", 0};
    resetFocalLength(db, data);
}

ResultRecord calculateLens(DataBaseController& db, const LensData& data, int* rc) {
    int code = Database::kOk;
    Row camera = db.getDataOfLensCalculationWithModel(data.Model.value, &code);
    std::optional<double> sensorSize = camera.get("SensorSize").number();
    if (code == Database::kOk && !isZero(data.Lens.value)) {
        Rows lens = db.getSensorSizeOfLensWithModel(data.Lens.value, &code);
        if (!lens.empty()) sensorSize = lens.front().get("SensorSize").number();
    }
    if (rc) *rc = code;
    double n = sensorSize.value_or(1);
    double w = camera.get("ResolutionWidth").number().value_or(1);
    double h = camera.get("ResolutionHeight").number().value_or(1);
    double f = data.FocalLength.value.toReal();
    double distance = data.Distance.value.toReal();
    double objectWidth = data.Width.value.toReal();
    double objectHeight = data.Height.value.toReal();

    // The sensor is taken to have the aspect ratio of the largest resolution.
    double diagonal = n != 0 ? kSensorDiagonalFactor / n : 0;
    double sensorHeight = diagonal / std::sqrt(w * w / h / h + 1);
    double sensorWidth = w / h * sensorHeight;

    double angleH = std::atan(sensorWidth / 2 / f) / kPi * 180 * 2;
    double angleV = std::atan(sensorHeight / 2 / f) / kPi * 180 * 2;
    double pixelsWide = objectWidth * w / (distance * std::tan(angleH / 2 / 180 * kPi) * 2);
    double pixelsHigh = objectHeight * h / (distance * std::tan(angleV / 2 / 180 * kPi) * 2);
    pixelsWide = roundHalfUp(pixelsWide, 2);
    pixelsHigh = roundHalfUp(pixelsHigh, 2);
    angleH = roundHalfUp(angleH, 2);
    angleV = roundHalfUp(angleV, 2);
    // Pixels per foot from the rounded horizontal angle.
    double ppf = roundHalfUp(kFootInMetres * w / (distance * std::tan(angleH / 2 / 180 * kPi) * 2), 2);

    ResultRecord result;
    result.set("ModelNO", "ModelNO", data.Model.value, 0);
    result.set("ProductName", "Device", data.Model.name, 1);
    result.set("PNNo", "P/N No", data.Lens.name, 2);
    result.set("Distance", "Object real distance (M)", data.Distance.value, 3);
    result.set("Height", "Object real height (M)", data.Height.value, 4);
    result.set("Width", "Object real width (M)", data.Width.value, 5);
    result.set("FocalLength", "Focal Length", data.FocalLength.value, 6);
    result.set("ViewAngleH", "View angle (horizontal)", angleH, 7);
    result.set("ViewAngleV", "View angle (vertical)", angleV, 8);
    result.set("ObjectWidth", "Object width in video (pixels)", pixelsWide, 9);
    result.set("ObjectHeight", "Object height in video (pixels)", pixelsHigh, 10);
    result.set("PPF", "PPF (Pixels per foot)", ppf, 11);
    return result;
}

double pixelsPerMetre(double pixelsPerFoot) { return roundHalfUp(pixelsPerFoot / kFootInMetres, 2); }

std::string observationLevel(double pixelsPerMetre) { return densityLevelName(DensityStandard::Iec62676_2014, pixelsPerMetre); }

std::optional<FieldOfViewInput> fieldOfViewOfLens(DataBaseController& db, const Value& modelNo, const Value& angleH,
                                                  const Value& distance, const Value& width, int* rc) {
    FieldOfViewInput input;
    input.resolutionWidth =
        db.getDataOfLensCalculationWithModel(modelNo, rc).get("ResolutionWidth").number().value_or(0);
    input.angleH = angleH.number().value_or(0);
    input.distance = distance.number().value_or(0);
    input.targetWidth = width.number().value_or(0);
    if (!isDrawable(input)) return std::nullopt;
    if (rc) *rc = 0;  // the picture needs no more than it got, whatever a later read of the row met
    return input;
}

std::optional<FieldOfViewInput> fieldOfViewOfResult(DataBaseController& db, const ResultRecord& result, int* rc) {
    return fieldOfViewOfLens(db, result.value("ModelNO"), result.value("ViewAngleH"), result.value("Distance"),
                             result.value("Width"), rc);
}

}  // namespace quellon
