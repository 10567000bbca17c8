#pragma once
// A project's quote built from its bill of materials, its totals and its quote settings, priced
// from the price list: the catalogue's models by model number, lens accessories by part number,
// and every derived or free line by the item chosen for its role. No price is ever guessed: a
// line without one is "price on request", a line priced in another currency than the quote's is
// refused with a message.

#include <map>
#include <string>
#include <vector>

#include "projects/ProjectDataController.h"
#include "quote/PriceListCsv.h"
#include "quote/QuoteRecords.h"

namespace quellon {

// The part of the price list a quote needs: its items by lower-case code, and the roles' items.
struct PriceBook {
    std::map<std::string, PriceItem> items;
    std::map<std::string, std::string> roles;  // role -> item code
};

// The lines before pricing: what they are, how many, and the code each is priced by.
std::vector<QuoteLine> quoteLines(const ProjectView& view, const QuoteSettings& settings,
                                  const std::map<std::string, std::string>& roles);
// Every code those lines are priced by.
std::vector<std::string> codesOf(const std::vector<QuoteLine>& lines);
// The whole quote: lines priced and summed.
Quote buildQuote(const ProjectView& view, const QuoteSettings& settings, const PriceBook& prices);

// The roles of the derived lines, as the totals name their items.
std::string diskRole(double diskTB);
std::string switchRole(long long ports);
std::string recordingPcRole(int tierMbps);

}  // namespace quellon
