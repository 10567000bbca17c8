#pragma once
// A project's quote as two documents that the CSV and the PDF writer lay out alike: the
// customer's quote (a cover with the customer and the validity, the lines with quantity, unit
// price and line total, then subtotal, discount, tax and total; nothing of cost or margin) and
// the reseller's internal sheet (cost, margin and profit per line and in total). docs/quote.md.

#include <optional>
#include <string>

#include "export/ExportDocument.h"
#include "quote/QuoteRecords.h"

namespace quellon {

class ProjectDataController;
class QuoteDataController;
struct Project;

enum class QuoteAudience { Customer, Internal };

// The document of a quote, or why there is none (lines in another currency, sums too large).
ExportBuild quoteDocumentOf(const Project& project, const Quote& quote, QuoteAudience audience, const ExportStamp& stamp);
// The quote of the project of that name (blanks around it and ASCII case aside); projects.db
// and prices.db open.
ExportBuild quoteDocument(ProjectDataController& projects, QuoteDataController& quotes, const std::string& projectName,
                          QuoteAudience audience, const ExportStamp& stamp);

// "2027-02-03": the last day the quote holds, its date plus the validity; "-" without a date.
std::string validUntil(const QuoteSettings& settings);

}  // namespace quellon
