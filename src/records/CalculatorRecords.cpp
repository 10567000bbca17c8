/*
 * Holds result rows in a small keyed list and compares and grades the values that calculators work
 * with. Lookup walks the list in order, so a key stands in it once and keeps the place of its
 * first set, even when its row is replaced later. Sorting for display works on a copy and leaves
 * that stored order alone.
 */
#include "records/CalculatorRecords.h"

#include <algorithm>

namespace quellon {

void ResultRecord::set(std::string_view key, std::string label, Value value, int order) {
    for (auto& [existingKey, row] : rows_) {
        if (existingKey == key) {
            row = ResultRow{std::move(label), std::move(value), order};
            return;
        }
    }
    rows_.emplace_back(std::string(key), ResultRow{std::move(label), std::move(value), order});
}

const ResultRow* ResultRecord::find(std::string_view key) const {
    for (const auto& [existingKey, row] : rows_)
        if (existingKey == key) return &row;
    return nullptr;
}

// The reference points into the record, or to one shared null value; a later set may overwrite or
// move the row behind it.
const Value& ResultRecord::value(std::string_view key) const {
    static const Value kNothing;
    const ResultRow* row = find(key);
    return row ? row->value : kNothing;
}

std::vector<ResultRow> ResultRecord::listed() const {
    std::vector<ResultRow> listed;
    for (const auto& [key, row] : rows_)
        if (key != "ModelNO") listed.push_back(row);
    // Where two rows share an order, "Device" leads: it names what the rows below are about.
    auto key = [](const ResultRow& row) { return std::pair(row.order, row.name != "Device"); };
    // False sorts before true, so among rows of order 1 "Device" has the key (1, false) and comes
    // first.
    std::stable_sort(listed.begin(), listed.end(),
                     [&key](const ResultRow& a, const ResultRow& b) { return key(a) < key(b); });
    return listed;
}

// Kinds never mix: the number 1 and the text "1" differ, while two nulls are equal.
bool sameValue(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) return a.toReal() == b.toReal();
    if (a.isText() && b.isText()) return *a.textPtr() == *b.textPtr();
    return a.isNull() && b.isNull();
}

bool containsValue(const Choices& list, const Value& value) {
    return std::any_of(list.begin(), list.end(), [&](const Choice& choice) { return sameValue(choice.value, value); });
}

bool isZero(const Value& value) { return value.isNumber() && value.toReal() == 0; }

double totalBitRate(const SystemSelectorData& data) {
    double channel = data.Channel.value.toReal(), rate = data.CBR.value.toReal();
    if (channel == 0 || rate == 0) return 0;
    return channel * rate;
}

int bitRateTier(double total) {
    constexpr int kTiers[] = {100, 200, 300};  // MaxBitRate of the recording table, Mbps
    // A bound belongs to the tier below it: 100 gives 100, 100.5 gives 200, and 450 still gives
    // 300.
    if (total > kTiers[1]) return kTiers[2];
    if (total > kTiers[0]) return kTiers[1];
    return kTiers[0];
}

}  // namespace quellon
