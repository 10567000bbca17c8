/*
 * Turns a project's bill of materials and totals into quote lines, then prices and sums them.
 * quoteLines decides what is on the quote and under which code, and buildQuote looks those codes
 * up in the price book, hands each line to priceLine and the results to sumQuote. Quantities are
 * in thousandths throughout, so pieces, metres and hours share one integer field. A line's key
 * ties it to its own margin in the settings and, for derived and free lines, to the item chosen
 * for its role.
 */
#include "quote/QuoteBuilder.h"

#include <cctype>

#include "projects/ProjectTables.h"

namespace quellon {

namespace {

// Must fold codes the way the keys of PriceBook::items are folded, or lookups miss. The cast to
// unsigned char is needed because tolower does not accept negative values, which bytes above 127
// can be.
std::string lowerAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The part number of an accessory named "Name (P/N)": the text in its last brackets, else the name.
std::string partNumberOf(const std::string& accessory) {
    // For "Lens (X1)" open is 5 and close is 8, which gives "X1". Empty brackets, a missing
    // bracket or a pair in the wrong order return the whole name.
    const size_t open = accessory.rfind('(');
    const size_t close = accessory.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open + 2) return accessory;
    return accessory.substr(open + 1, close - open - 1);
}

QuoteLine roleLine(const std::string& role, QuoteLineKind kind, long long quantityMilli, const std::string& unit,
                   const std::map<std::string, std::string>& roles) {
    QuoteLine line;
    line.key = role;
    line.kind = kind;
    line.description = role;
    line.unit = unit;
    line.quantityMilli = quantityMilli;
    if (auto found = roles.find(role); found != roles.end()) line.code = found->second;
    return line;
}

// Whole metres of cable: cameras x metres each, with the slack, rounded up.
long long cableMetresMilli(long long cameras, const QuoteSettings& s) {
    // Three cameras at 25.5 m with 10 % slack: 3 x 25,500 x 11,000 = 841,500,000, over 10,000,000
    // per metre is 84.15, so 85 m, returned as 85,000. The 128-bit product keeps the three factors
    // from overflowing, and no cameras give 0.
    const __int128 exact = static_cast<__int128>(cameras) * s.cableMetresPerCameraMilli * (10'000 + s.cableSlackHundredths);
    const __int128 perMetre = static_cast<__int128>(1000) * 10'000;
    return static_cast<long long>((exact + perMetre - 1) / perMetre) * 1000;
}

}  // namespace

// The texts of these three functions are the names under which the price list files the chosen
// items, so a change of wording would cut lines off from choices already stored.
std::string diskRole(double diskTB) { return "Disk " + numberText(diskTB) + " TB"; }
std::string switchRole(long long ports) { return "PoE switch " + std::to_string(ports) + " ports"; }
std::string recordingPcRole(int tierMbps) { return "Recording PC " + std::to_string(tierMbps) + " Mbps"; }

std::vector<QuoteLine> quoteLines(const ProjectView& view, const QuoteSettings& s,
                                  const std::map<std::string, std::string>& roles) {
    std::vector<QuoteLine> lines;
    std::map<std::string, size_t> byKey;
    // Lines of the same key become one: a model found in two bill lines with 4 and 2 pieces ends
    // as one line of 6,000. The first one's description, code and place are kept.
    auto add = [&](QuoteLine line) {
        if (auto found = byKey.find(line.key); found != byKey.end()) {
            lines[found->second].quantityMilli += line.quantityMilli;
            return;
        }
        byKey[line.key] = lines.size();
        lines.push_back(std::move(line));
    };
    const std::vector<BomLine> bom = billOfMaterials(view.groups);
    for (const BomLine& item : bom) {
        QuoteLine line;
        // The prefixes keep a model, an accessory and a role of the same text apart. Line margins
        // are looked up by this key, so its form has to stay stable.
        line.key = "model:" + item.modelNo;
        line.kind = QuoteLineKind::Product;
        line.description = item.productName;
        if (!item.inCatalogue) line.description += std::string(" (") + ProjectDataController::kRemovedModelMark + ")";
        line.code = item.modelNo;
        line.quantityMilli = item.quantity * 1000;
        add(std::move(line));
    }
    for (const BomLine& item : bom) {
        if (item.lensAccessory.empty()) continue;
        QuoteLine line;
        line.key = "accessory:" + item.lensAccessory;
        line.kind = QuoteLineKind::Accessory;
        line.description = item.lensAccessory;
        line.code = partNumberOf(item.lensAccessory);
        line.quantityMilli = item.quantity * 1000;
        add(std::move(line));
    }

    // What the totals buy, as they count it: nothing is counted again here.
    const ProjectTotals& t = view.totals;
    const HardwareLines& hardware = t.hardware;
    if (hardware.disks > 0)
        add(roleLine(diskRole(hardware.diskTB), QuoteLineKind::Derived, hardware.disks * 1000, "", roles));
    if (hardware.switches > 0)
        add(roleLine(switchRole(hardware.switchPorts), QuoteLineKind::Derived, hardware.switches * 1000, "", roles));
    for (const auto& [tier, pcs] : hardware.pcsByTier)
        if (pcs > 0) add(roleLine(recordingPcRole(tier), QuoteLineKind::Derived, pcs * 1000, "", roles));

    const long long cameras = t.cameras;
    if (cameras * s.mountsPerCamera > 0)
        add(roleLine(kMountRole, QuoteLineKind::Free, cameras * s.mountsPerCamera * 1000, "", roles));
    if (cameras * s.licencesPerCamera > 0)
        add(roleLine(kLicenceRole, QuoteLineKind::Free, cameras * s.licencesPerCamera * 1000, "", roles));
    if (const long long metres = cableMetresMilli(cameras, s); metres > 0)
        add(roleLine(kCableRole, QuoteLineKind::Free, metres, "m", roles));
    // Labour is one amount for the whole quote, already in thousandths of an hour, so it is
    // neither multiplied by the cameras nor by 1000.
    if (s.labourHoursMilli > 0) add(roleLine(kLabourRole, QuoteLineKind::Free, s.labourHoursMilli, "h", roles));
    return lines;
}

// Lines without a code are left out; a code used by two lines appears twice.
std::vector<std::string> codesOf(const std::vector<QuoteLine>& lines) {
    std::vector<std::string> codes;
    for (const QuoteLine& line : lines)
        if (!line.code.empty()) codes.push_back(line.code);
    return codes;
}

Quote buildQuote(const ProjectView& view, const QuoteSettings& settings, const PriceBook& prices) {
    Quote quote;
    quote.settings = settings;
    quote.lines = quoteLines(view, settings, prices.roles);
    quote.currency = settings.currency;
    for (QuoteLine& line : quote.lines) {
        if (line.code.empty()) continue;
        auto found = prices.items.find(lowerAscii(line.code));
        if (found == prices.items.end()) continue;
        const PriceItem& item = found->second;
        if (line.kind != QuoteLineKind::Product && !item.description.empty()) line.description = item.description;
        line.currency = item.currency;
        // Without a currency in the settings, the first line found in the price book sets it, so
        // the order of the lines matters: a EUR line followed by a USD line makes a EUR quote and
        // refuses the second.
        if (quote.currency.empty()) quote.currency = item.currency;
        if (item.currency != quote.currency) {
            line.problem = "priced in " + item.currency + ", the quote is in " + quote.currency;
            quote.problems.push_back(line.code + " is " + line.problem);
            continue;
        }
        // The list's price is the cost, to which priceLine adds the margin. A refused line never
        // gets here, so it stays without a cost and sumQuote counts it as on request until the
        // loop below takes it off.
        line.unitCost = item.unitPrice;
    }
    std::vector<PricedLine> priced;
    priced.reserve(quote.lines.size());
    for (QuoteLine& line : quote.lines) {
        std::optional<long long> own;
        if (auto margin = settings.lineMargins.find(line.key); margin != settings.lineMargins.end()) own = margin->second;
        line.priced = priceLine({line.quantityMilli, line.unitCost, own}, settings.marginHundredths);
        priced.push_back(line.priced);
    }
    quote.sums = sumQuote(priced, {settings.marginHundredths, settings.discountHundredths, settings.taxHundredths});
    // A line in another currency is no "price on request": it has a price, in the wrong currency.
    for (const QuoteLine& line : quote.lines)
        if (!line.problem.empty()) --quote.sums.onRequest;
    if (quote.sums.tooLarge) quote.problems.push_back("The quote's sums are too large to be added up");
    return quote;
}

}  // namespace quellon
