#pragma once
// The price list as a CSV file, read and written. A file read is checked whole before anything
// is stored: the first row that cannot be taken refuses the file, with its line and the reason.
//
// The header names the columns, in any order and case: the item's code ("code", "item code",
// "model number", "model no", "model" or "item"), "description" (or "name"; may be left out),
// the price ("unit price" or "price") and "currency". Other columns are ignored. Fields are
// separated by commas or, where the header uses them, semicolons; a file separated by
// semicolons may write its prices with a decimal comma ("12,50"). UTF-8, with or without a
// byte-order mark; quoted fields as RFC 4180 has them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quote/Money.h"

namespace quellon {

struct PriceItem {
    std::string code;         // a catalogue model number, or the reseller's own item code
    std::string description;
    MinorUnits unitPrice = 0;  // what the item costs the reseller
    std::string currency;     // "EUR"
    bool operator==(const PriceItem& other) const = default;
};

inline constexpr size_t kMaxPriceRows = 100'000;
inline constexpr size_t kMaxPriceFileBytes = 20 * 1024 * 1024;

// A file read: its items, or the line (from 1; 0 for the file as a whole) and the reason it is
// refused.
struct PriceListRead {
    std::vector<PriceItem> items;
    size_t problemLine = 0;
    std::string problem;
    bool ok() const { return problem.empty(); }
    // "line 7: the price is negative", or the reason alone for the file as a whole.
    std::string message() const;
};

PriceListRead readPriceList(std::string_view bytes);
// Reads the file at `path`, refusing one over kMaxPriceFileBytes before reading it.
PriceListRead readPriceListFile(const std::string& path);

// The list as CSV (comma separated, a point for decimals, CRLF line ends), its cells made safe
// for spreadsheets as the other exported files are; readPriceList reads it back as it was.
std::string priceListCsv(const std::vector<PriceItem>& items);

// Two codes name one item when they differ only in ASCII case.
bool sameCode(std::string_view a, std::string_view b);

}  // namespace quellon
