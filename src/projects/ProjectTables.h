#pragma once
// The texts of a project that the project screen, the PDF and the CSV show alike: the totals
// with their units, the groups table with units in its headings, and the bill of materials.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "calculators/FieldOfView.h"
#include "catalogue/ProductNames.h"
#include "projects/ProjectCalculation.h"
#include "projects/ProjectDataController.h"

namespace quellon {

// A figure to two decimals in its number text; "-" for an unknown one.
std::string figureText(std::optional<double> value);

struct LabelledValue {
    std::string label;
    std::string value;
};

inline constexpr const char* kDecimalUnitsNote = "Storage in decimal GB and TB (10⁹, 10¹² bytes), as disks are sold";

inline constexpr const char* kRecordingNotSet = "recording not set";

// A figure to one decimal with thousands separated by commas: 1875.43 -> "1,875.4", 360 -> "360".
std::string groupedFigure(double value);
// A group row's line of figures: "18 cameras · 360 Mbps · 1,875.4 GB/day · 153.9 W".
std::string groupSummary(const ProjectGroup& group);
// Bytes in a decimal unit (kBytesPerGigabyte, kBytesPerTerabyte) to two decimals.
std::string decimalText(double bytes, double unit);

// The project's own fields: name, customer, site, prepared by, notes, retention, storage
// layout, disk size and fill limit, hot spares, the switch's ports, uplinks, budget and PoE.
std::vector<LabelledValue> projectFieldRows(const Project& project);
// "Cameras", "Total bit rate (Mbps)", "Storage for 30 days (TB)", ...
std::vector<LabelledValue> totalsRows(const Project& project, const ProjectTotals& totals);

// The groups table: headings with units, and one row per group (the removed mark after the
// product name).
// The lens column gives distance x width x height in the chosen units (the groups keep metres).
std::vector<std::string> groupHeadings(Units units = Units::Metric);
std::vector<std::string> groupCells(const ProjectGroup& group, Units units = Units::Metric);
// The name a group shows: the product name, marked when the catalogue no longer has it.
std::string groupProductText(const ProjectGroup& group);

// The lens accessory of a line: "Name (model number)", "-" for the model's own lens.
std::string accessoryText(const BomLine& line);

// The bill of materials' lines the totals compute, each kind under its own heading: disks
// (count and size), PoE switches (count, ports, budget, standard), recording PCs (count per
// tier). A kind the project needs none of has no section.
struct HardwareLine {
    std::string item;    // "Disk, 4 TB"
    std::string detail;  // "RAID 5: one array per recording PC, 1 hot spare each"
    long long quantity = 0;
};
struct HardwareSection {
    std::string heading;
    std::vector<HardwareLine> lines;
};
inline constexpr const char* kClassTotalsHeading = "Items per product class";
std::vector<HardwareSection> hardwareSections(const Project& project, const ProjectTotals& totals);
std::vector<std::string> hardwareHeadings();

std::vector<std::string> bomHeadings();
std::vector<std::string> bomCells(const BomLine& line);

}  // namespace quellon
