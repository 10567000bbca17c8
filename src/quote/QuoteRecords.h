#pragma once
// A project's quote: what the project decides about it (QuoteSettings, kept in projects.db) and
// the lines it is made of, each priced from the price list (docs/quote.md).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "quote/QuoteCalculation.h"

namespace quellon {

struct QuoteSettings {
    long long projectId = 0;
    int year = 0;          // the number's year; 0: the quote has no number yet
    long long number = 0;  // running per year in the documents folder
    std::string date;      // "2027-01-04"
    long long validityDays = 30;
    std::string currency;  // empty: the currency of the first priced line
    long long marginHundredths = 0;
    long long discountHundredths = 0;
    long long taxHundredths = 0;
    long long mountsPerCamera = 0;
    long long licencesPerCamera = 0;
    long long cableMetresPerCameraMilli = 0;
    long long cableSlackHundredths = 1000;  // 10 %
    long long labourHoursMilli = 0;
    std::map<std::string, long long> lineMargins;  // by line key
};

// "Q-2027-0042"; "-" for a quote without a number.
std::string quoteNumberText(const QuoteSettings& settings);

enum class QuoteLineKind {
    Product,    // a line of the bill of materials, priced by its model number
    Accessory,  // a lens accessory of the bill of materials, priced by its part number
    Derived,    // an item the totals count: disks, PoE switches, recording PCs
    Free,       // mounts, licences, cable, labour: from the quote's own settings
};

// The names of the items a quote derives; each is mapped once, in prices.db, to a price list item.
inline constexpr const char* kMountRole = "Mount";
inline constexpr const char* kLicenceRole = "Licence";
inline constexpr const char* kCableRole = "Cable (m)";
inline constexpr const char* kLabourRole = "Labour (h)";

struct QuoteLine {
    std::string key;          // the line's own name for a margin of its own: "D-100", "Disk 4 TB"
    QuoteLineKind kind = QuoteLineKind::Product;
    std::string description;  // what the customer reads
    std::string code;         // the price list item; empty where no item is chosen for the role
    std::string unit;         // "m", "h"; empty for pieces
    long long quantityMilli = 0;
    std::optional<MinorUnits> unitCost;  // nothing: price on request
    std::string currency;     // the item's
    std::string problem;      // why a listed price is not used: another currency
    PricedLine priced;
};

struct Quote {
    QuoteSettings settings;
    std::string currency;  // the quote's: chosen, else the first priced line's
    std::vector<QuoteLine> lines;
    QuoteSums sums;
    // Why the quote cannot be handed over as it is (lines in another currency, a sum too large).
    std::vector<std::string> problems;
    bool ok() const { return problems.empty(); }
};

// "3 items have no price", "1 item has no price"; empty when every line has one.
std::string withoutPriceText(long long count);

}  // namespace quellon
