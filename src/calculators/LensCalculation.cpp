/*
 * Works out view angles, object sizes in pixels and pixel density from catalogue figures, treating
 * the camera as a pinhole with a sensor of known diagonal. calculateLens rounds the angles and
 * passes them to addGroundRows, which numbers the rows that groundRows builds from the mounting's
 * footprint. The history list calls groundRows with saved angles, so fresh and saved records share
 * one path. Pictures likewise go through fieldOfViewOfLens, whether the figures come from a new
 * result or a stored row. A lens value of 0 means the camera's own lens throughout.
 */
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

// The empty test comes before "Default" is added, since afterwards the list could no longer show
// that the camera has no accessories.
std::optional<Choices> getAvailableLenses(DataBaseController& db, const Value& modelNo) {
    Rows lenses = db.getAvailableLensWithModel(modelNo);
    if (lenses.empty()) return std::nullopt;
    Choices list{{"Default", 0}};
    for (const Row& lens : lenses) list.push_back(Choice{lens.text("name"), lens.get("value")});
    return list;
}

Rows getLensInformation(DataBaseController& db, const LensData& data) {
    // The same query takes a lens or a camera number; a lens value of 0 switches the key to the
    // model.
    const Value& key = isZero(data.Lens.value) ? data.Model.value : data.Lens.value;
    Rows rows = db.getLensInformationWithModel(key);
    if (rows.empty()) rows.push_back(Row{{"FocalLengthMin", 0}, {"FocalLengthMax", 0}, {"SensorSize", 0}});
    return rows;
}

// front() needs no check because getLensInformation adds a row of zeros when it finds none; the
// focal length is then 0. Name and value are set together so that the text shown matches the
// number used.
void resetFocalLength(DataBaseController& db, LensData& data) {
    double minimum = getLensInformation(db, data).front().get("FocalLengthMin").toReal();
    data.FocalLength = Choice{numberText(minimum), minimum};
}

// `data.Model` must already hold the new model: with the lens back at "Default", resetFocalLength
// reads the range of `data.Model`, not of `newModelNo`. The lens has to be settled first, as it
// decides whose range is read.
void checkLensOfModel(DataBaseController& db, LensData& data, const Value& newModelNo) {
    bool fits = false;
    for (const Row& lens : db.getAvailableLensWithModel(newModelNo))
        if (sameValue(lens.get("value"), data.Lens.value)) fits = true;
    if (!fits) data.Lens = Choice{"Default", 0};
    resetFocalLength(db, data);
}

ResultRecord calculateLens(DataBaseController& db, const LensData& data, int* rc, DensityStandard standard) {
    int code = Database::kOk;
    Row camera = db.getDataOfLensCalculationWithModel(data.Model.value, &code);
    std::optional<double> sensorSize = camera.get("SensorSize").number();
    // An accessory replaces only the sensor size; the resolution still comes from the camera. An
    // accessory with no row leaves the camera's size in place.
    if (code == Database::kOk && !isZero(data.Lens.value)) {
        Rows lens = db.getSensorSizeOfLensWithModel(data.Lens.value, &code);
        if (!lens.empty()) sensorSize = lens.front().get("SensorSize").number();
    }
    if (rc) *rc = code;
    // Missing figures become 1 so that the divisions below have a value to work with; after a
    // failed read the caller must go by `rc`, not by these results.
    double n = sensorSize.value_or(1);
    double w = camera.get("ResolutionWidth").number().value_or(1);
    double h = camera.get("ResolutionHeight").number().value_or(1);
    double f = data.FocalLength.value.toReal();
    double distance = data.Distance.value.toReal();
    double objectWidth = data.Width.value.toReal();
    double objectHeight = data.Height.value.toReal();

    // The sensor is taken to have the aspect ratio of the largest resolution.
    double diagonal = n != 0 ? kSensorDiagonalFactor / n : 0;
    // With height as the unit, the diagonal is sqrt((w/h)² + 1). For N = 2 and 1920 x 1080 the
    // diagonal is 8 mm, the height about 3.92 mm and the width about 6.97 mm.
    double sensorHeight = diagonal / std::sqrt(w * w / h / h + 1);
    double sensorWidth = w / h * sensorHeight;

    // Half the sensor over the focal length is the tangent of half the angle. That 6.97 mm width
    // at 4 mm gives atan(0.872), about 41.1°, so about 82.2° in full.
    double angleH = std::atan(sensorWidth / 2 / f) / kPi * 180 * 2;
    double angleV = std::atan(sensorHeight / 2 / f) / kPi * 180 * 2;
    // The scene is 2 · distance · tan(angle / 2) wide, and the object takes its share of the
    // pixels. At 10 m this is about 17.4 m, so a 0.5 m object covers about 55 of 1920 pixels. The
    // angles must still be unrounded here.
    double pixelsWide = objectWidth * w / (distance * std::tan(angleH / 2 / 180 * kPi) * 2);
    double pixelsHigh = objectHeight * h / (distance * std::tan(angleV / 2 / 180 * kPi) * 2);
    pixelsWide = roundHalfUp(pixelsWide, 2);
    pixelsHigh = roundHalfUp(pixelsHigh, 2);
    angleH = roundHalfUp(angleH, 2);
    angleV = roundHalfUp(angleV, 2);
    // Pixels per foot from the rounded horizontal angle.
    double ppf = roundHalfUp(kFootInMetres * w / (distance * std::tan(angleH / 2 / 180 * kPi) * 2), 2);

    // Each row has a key, a label, a value and a position. fieldOfViewOfResult looks values up by
    // these keys, so a renamed key must change there too. Positions run from 0 to 14 and the
    // ground rows follow from 15.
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
    result.set("MountingHeight", "Mounting height (M)", data.MountingHeight.value, 12);
    result.set("TargetHeight", "Target height (M)", data.TargetHeight.value, 13);
    result.set("Tilt", "Tilt (degrees)", data.Tilt.value, 14);
    // The ground rows use the angles as shown and saved, so a saved record's rows read the same.
    addGroundRows(result, camera.get("ResolutionWidth").number().value_or(0), angleH, angleV, mountingOf(data),
                  standard, 15);
    return result;
}

CameraMounting mountingOf(const LensData& data) {
    return CameraMounting{data.MountingHeight.value.toReal(), data.TargetHeight.value.toReal(), data.Tilt.value.toReal()};
}

// A missing height of either kind discards the tilt as well, and a known target height is still
// kept: no mounting height, target 1.7 and tilt 20 read as unmounted at 1.7. A missing tilt alone
// counts as 0.
CameraMounting savedMounting(const Value& mountingHeight, const Value& targetHeight, const Value& tilt) {
    const std::optional<double> target = targetHeight.number();
    const std::optional<double> height = mountingHeight.number();
    if (!height || !target) return unmountedAt(target.value_or(kDefaultTargetHeight));
    return CameraMounting{*height, *target, tilt.number().value_or(0)};
}

std::optional<double> aimDistanceOf(const LensData& data) {
    const CameraMounting mount = mountingOf(data);
    // A level or upward line of sight never comes down to the target plane, and tan(0) would
    // divide by zero.
    if (mount.heightAboveTarget() <= 0 || mount.tiltDeg <= 0) return std::nullopt;
    // Straight down is answered directly, because tan of 90° in floating point is a huge finite
    // number rather than infinity. Below that, heights 3 and 1.6 with tilt 30 give 1.4 / 0.577, so
    // 2.42 m.
    if (mount.tiltDeg >= 90) return 0.0;
    return roundHalfUp(mount.heightAboveTarget() / std::tan(mount.tiltDeg * kPi / 180), 2);
}

std::optional<double> tiltToAimAt(const LensData& data, double aimDistance) {
    const std::optional<double> tilt =
        tiltForAimDistance(data.MountingHeight.value.toReal(), data.TargetHeight.value.toReal(), aimDistance);
    if (!tilt) return std::nullopt;
    // Four decimals keep the way back stable: an aim of 2.42 m gives a tilt of about 30.05°, which
    // aimDistanceOf turns into 2.42 again.
    return roundHalfUp(*tilt, 4);
}

std::vector<GroundRow> groundRows(double resolutionWidth, double angleH, double angleV, const CameraMounting& mounting,
                                  DensityStandard standard) {
    const std::optional<GroundFootprint> footprint = groundFootprint(mounting, angleV);
    auto metres = [](double value) { return Value(roundHalfUp(value, 2)); };
    const Value noGround("no ground in view");
    // The last member marks the row as a length even when its value is a text such as "to the
    // horizon", so its label in a result record stays the same whatever the view.
    std::vector<GroundRow> rows{
        {"NearLimit", "Near limit", footprint ? metres(footprint->nearLimit) : noGround, true},
        {"FarLimit", "Far limit",
         !footprint ? noGround : footprint->farLimit ? metres(*footprint->farLimit) : Value("to the horizon"), true},
        {"DeadZone", "Dead zone", footprint ? metres(footprint->deadZone) : noGround, true},
        {"DensityStandard", "Density levels", Value(std::string(densityStandardName(standard))), false},
    };
    if (resolutionWidth <= 0) return rows;
    for (const DensityLevel& level : densityLevels(standard)) {
        std::optional<double> reach;
        // The level's distance is cut to the seen ground. For 1920 pixels over 82.15°, 125 px/m
        // holds to a slant of about 8.81 m, or 8.70 m on the ground with the camera 1.4 m above
        // the target; a far limit of 7.94 m makes the row say 7.94.
        if (footprint)
            reach = reachInFootprint(*footprint,
                                     levelGroundDistance(resolutionWidth, angleH, mounting, level.pixelsPerMetre));
        rows.push_back({"Level" + std::string(level.name),
                        std::string(level.name) + " " + numberText(level.pixelsPerMetre) + " px/m to",
                        reach ? metres(*reach) : Value("not reached"), true});
    }
    return rows;
}

void addGroundRows(ResultRecord& result, double resolutionWidth, double angleH, double angleV,
                   const CameraMounting& mounting, DensityStandard standard, int firstOrder) {
    // Positions are counted, not fixed, since the number of rows depends on the edition's levels
    // and on whether the resolution is known.
    int order = firstOrder;
    for (GroundRow& row : groundRows(resolutionWidth, angleH, angleV, mounting, standard))
        result.set(row.key, row.length ? row.label + " (M)" : row.label, std::move(row.value), order++);
}

// A metre is longer than a foot, so the figure grows: 33.57 pixels per foot become 110.14 per
// metre.
double pixelsPerMetre(double pixelsPerFoot) { return roundHalfUp(pixelsPerFoot / kFootInMetres, 2); }

std::string observationLevel(double pixelsPerMetre, DensityStandard standard) {
    return densityLevelName(standard, pixelsPerMetre);
}

std::optional<FieldOfViewInput> fieldOfViewOfLens(DataBaseController& db, const LensPictureFigures& figures,
                                                  int* rc) {
    FieldOfViewInput input;
    // Missing figures are set to 0 here and below, leaving isDrawable as the single test that
    // decides whether there is a picture.
    input.resolutionWidth =
        db.getDataOfLensCalculationWithModel(figures.modelNo, rc).get("ResolutionWidth").number().value_or(0);
    input.angleH = figures.angleH.number().value_or(0);
    input.angleV = figures.angleV.number().value_or(0);
    input.distance = figures.distance.number().value_or(0);
    input.targetWidth = figures.width.number().value_or(0);
    input.mounting = figures.mounting;
    // `rc` keeps the read's code on this way out, which lets the caller tell a failed catalogue
    // read from a record that simply has no picture.
    if (!isDrawable(input)) return std::nullopt;
    if (rc) *rc = 0;  // the picture needs no more than it got, whatever a later read of the row met
    return input;
}

// Uses the keys that calculateLens sets, which differ from the history table's column names, such
// as "Distance" against "ObjectRealDistance".
std::optional<FieldOfViewInput> fieldOfViewOfResult(DataBaseController& db, const ResultRecord& result, int* rc) {
    return fieldOfViewOfLens(db,
                             LensPictureFigures{result.value("ModelNO"), result.value("ViewAngleH"),
                                                result.value("ViewAngleV"), result.value("Distance"),
                                                result.value("Width"),
                                                savedMounting(result.value("MountingHeight"),
                                                              result.value("TargetHeight"), result.value("Tilt"))},
                             rc);
}

}  // namespace quellon
