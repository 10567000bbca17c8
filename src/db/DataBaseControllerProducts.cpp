// Product queries of DBController: the full lists, the filter's search steps and the per-model
// lookups of the specification sheet. Model numbers and filter values are always bound; the
// only statement text that varies is the number of "?" alternatives, built here.

#include <algorithm>
#include <tuple>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "records/ProductFilter.h"
#include "db/DataBaseController.h"
#include "platform/Clock.h"
#include "platform/Console.h"

namespace quellon {

namespace {

using Condition = DataBaseController::SearchCondition;

// A value identifier of the filter as SQLite compares it with the TEXT column `Value`: an
// integer (which the column's affinity turns into its decimal text), never a real such as 75.0.
Value identifier(const Value& value) {
    if (auto number = value.number()) return Value(static_cast<long long>(*number));
    return value;
}

// "(pa.AttributeID = ? AND pa.Value = ?) OR ..." for `count` conditions.
std::string alternatives(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (i) text += " OR ";
        text += "(pa.AttributeID = ? AND pa.Value = ?)";
    }
    return text;
}

void appendConditions(std::vector<Value>& params, const std::vector<Condition>& conditions) {
    for (const Condition& c : conditions) {
        params.emplace_back(c.attributeId);
        params.push_back(c.value);
    }
}

// Adds the condition when the item is set: `attributeId` with the item's value, or with "True"
// for a check item.
void addValueCondition(std::vector<Condition>& out, const Choice& item, int attributeId) {
    if (isFilterValueSet(item.value)) out.emplace_back(attributeId, identifier(item.value));
}
const Value kTrue("True");

void addTrueCondition(std::vector<Condition>& out, const Choice& item, int attributeId) {
    if (isFilterValueSet(item.value)) out.emplace_back(attributeId, kTrue);
}

std::vector<Condition> cameraConditions(const NetworkCameraFilter& nc) {
    std::vector<Condition> c;
    addValueCondition(c, nc.MAX_RESOLUTION, 112);
    addValueCondition(c, nc.DAY_AND_NIGHT, 82);
    if (isFilterValueSet(nc.BUILD_IN_ILLUMINATOR.value))
        c.emplace_back(nc.BUILD_IN_ILLUMINATOR.value.toInteger(), kTrue);
    addValueCondition(c, nc.ENVIRONMENT, 6);
    addValueCondition(c, nc.POWER_OVER_ETHERNET, 7);
    addTrueCondition(c, nc.AUDIO_SUPPORT, 90);
    addTrueCondition(c, nc.SUPREME_NIGHT_VISIBILITY, 93);
    addTrueCondition(c, nc.WDR, 94);
    addTrueCondition(c, nc.PROGRESSIVE_SCAN, 95);
    addTrueCondition(c, nc.CHANGABLE_LENS, 96);
    addTrueCondition(c, nc.VARI_FOCAL, 97);
    addValueCondition(c, nc.VIEW_ANGLE, 8);
    addTrueCondition(c, nc.AUTO_IRIS, 98);
    addTrueCondition(c, nc.REMOTE_FOCUS, 99);
    addTrueCondition(c, nc.EPTZ, 100);
    addValueCondition(c, nc.OPTICAL_ZOOM, 9);
    addTrueCondition(c, nc.DI_DO, 101);
    addTrueCondition(c, nc.LOCAL_STORAGE, 102);
    addTrueCondition(c, nc.PIR_SENSOR, 103);
    addTrueCondition(c, nc.ANALOG_VIDEO_OUTPUT, 104);
    addTrueCondition(c, nc.RS485, 105);
    addTrueCondition(c, nc.VANDAL_RESISTANCE, 106);
    return c;
}

std::vector<Condition> videoServerConditions(const VideoServerFilter& vs) {
    std::vector<Condition> c;
    addValueCondition(c, vs.NO_OF_CHANNELS, 117);
    addValueCondition(c, vs.POWER_OVER_ETHERNET, 7);
    addTrueCondition(c, vs.AUDIO_SUPPORT, 90);
    addTrueCondition(c, vs.PTZ_RS485, 121);
    addTrueCondition(c, vs.DI_DO, 101);
    addTrueCondition(c, vs.LOCAL_STORAGE, 102);
    return c;
}

constexpr int kRow = 100;   // SQLITE_ROW
constexpr int kDone = 101;  // SQLITE_DONE

// Steps the bound statement to its end, or only to its first row; the result code (0 for
// success). The statement is reset at once, so that a kept statement never holds the
// catalogue open for reading.
int collectRows(Statement& statement, const std::vector<Value>& params, Rows& rows, bool firstOnly) {
    int rc = statement.bind(params);
    if (rc == 0) {
        while ((rc = statement.step()) == kRow) {
            rows.push_back(statement.row());
            if (firstOnly) {
                rc = kDone;
                break;
            }
        }
        if (rc == kDone) rc = 0;
    }
    statement.reset();
    return rc;
}

}  // namespace

Rows DataBaseController::queryPrepared(const std::string& sql, const std::vector<Value>& params) {
    int rc = 0;
    Rows rows;
    if (Statement* statement = product_.prepare(sql, &rc)) rc = collectRows(*statement, params, rows, false);
    if (rc != 0) {
        console_.print("SQL error " + std::to_string(rc) + " (" + product_.errorMessage() + ") in: " + sql);
        rows.clear();
    }
    return rows;
}

Rows DataBaseController::selectAllProduct() {
    Rows cameras = queryPrepared(SQLITE_ALL_PRODUCT, {});
    Rows newProducts = queryPrepared(SQLITE_NEW_PRODUCT, {});
    std::unordered_set<std::string> newModels;
    for (const Row& row : newProducts) newModels.insert(row.text("ModelNO"));

    // Category names are few; each is looked up once.
    std::unordered_map<std::string, std::string> categoryNames;
    Rows list;
    list.reserve(cameras.size() + newProducts.size());
    for (const Row& newProduct : newProducts) list.push_back(newProduct);
    std::reverse(list.begin(), list.end());
    for (Row& row : cameras) {
        if (newModels.count(row.text("ModelNO"))) continue;
        std::string id = row.text("Category");
        auto known = categoryNames.find(id);
        if (known == categoryNames.end())
            known = categoryNames.emplace(id, getAttributeName(row.get("Category"))).first;
        row.set("Category", known->second);
        list.push_back(std::move(row));
    }
    return list;
}

Rows DataBaseController::getAllVideoServers() {
    return queryPrepared(
        "SELECT ModelNO, 'Video Server' AS Category, ProductName FROM Product "
        "WHERE QuellonStatus = 'true' AND ProductClassID IN (13, 14, 29)",
        {});
}

std::optional<std::string> DataBaseController::getProductNameWithModelNO(const std::string& modelNO) {
    Rows rows =
        queryPrepared("SELECT ProductName FROM Product WHERE ModelNO = ? AND QuellonStatus = 'true'", {modelNO});
    if (rows.empty() || rows.front().get("ProductName").isNull()) return std::nullopt;
    return rows.front().text("ProductName");
}

std::set<std::string> DataBaseController::sharedProductNames() {
    std::set<std::string> names;
    for (const Row& row : queryPrepared("SELECT ProductName FROM Product WHERE QuellonStatus = 'true' "
                                        "GROUP BY ProductName HAVING count(DISTINCT ModelNO) > 1",
                                        {}))
        names.insert(row.text("ProductName"));
    return names;
}

Choices DataBaseController::getAvailableModelWithTypeAndCategory(const Value& type, const Value& category) {
    Rows rows;
    long long kind = type.toInteger();
    if (kind == 1) {
        const std::string all =
            "SELECT p.ModelNO AS ModelNO, p.ProductName AS ProductName FROM Product p "
            "JOIN ProductAttribute pa ON pa.ModelNO = p.ModelNO "
            "WHERE pa.AttributeID = 4 AND p.QuellonStatus = 'true'";
        if (isFilterValueSet(category))
            rows = queryPrepared(all + " AND pa.Value = ?", {identifier(category)});
        else
            rows = queryPrepared(all, {});
    } else if (kind == 2) {
        rows = queryPrepared(
            "SELECT ModelNO, ProductName FROM Product "
            "WHERE QuellonStatus = 'true' AND ProductClassID IN (13, 14, 29)",
            {});
    }
    Choices models;
    models.reserve(rows.size());
    for (const Row& row : rows) models.push_back(Choice{row.text("ProductName"), row.get("ModelNO")});
    return models;
}

Rows DataBaseController::selectNetworkCameraByCompression(const FilterRecord& filter) {
    std::vector<Value> params;
    if (isFilterValueSet(filter.NC.MJPEG.value)) params.emplace_back(24);
    if (isFilterValueSet(filter.NC.MPEG4.value)) params.emplace_back(26);
    if (isFilterValueSet(filter.NC.H_264.value)) params.emplace_back(23);
    if (params.empty()) return {};
    std::string marks;
    for (size_t i = 0; i < params.size(); ++i) marks += i ? ", ?" : "?";
    params.emplace_back(static_cast<long long>(params.size()));
    return queryPrepared("SELECT ModelNO FROM ProductCompression WHERE Compression IN (" + marks +
                             ") GROUP BY ModelNO HAVING count(*) >= ?",
                         params);
}

namespace {

// The model numbers of the rows, viewed in place (a number held as another value is kept in
// `texts`, reserved so that views stay put); rows without one are left out.
std::unordered_set<std::string_view> modelNumbers(const Rows& rows, std::vector<std::string>& texts) {
    std::unordered_set<std::string_view> models;
    models.reserve(rows.size());
    texts.reserve(rows.size());
    for (const Row& row : rows) {
        const Value& model = row.get("ModelNO");
        if (model.isNull()) continue;
        if (const std::string* text = model.textPtr()) models.insert(*text);
        else models.insert(texts.emplace_back(model.text()));
    }
    return models;
}

// Up to this many candidates, a step looks each one up rather than reading all its rows.
constexpr size_t kCandidatesLookedUp = 400;

// Runs the statements of a search step, which the catalogue's indexes answer; the first failing
// statement stops the rest.
class SearchReader {
public:
    explicit SearchReader(Database& db) : db_(db) {}

    int failure() const { return rc_; }
    const std::string& failedStatement() const { return failedSql_; }

    // Calls `onRow` with the statement at each result row.
    template <typename OnRow>
    void run(const std::string& sql, const std::vector<Value>& params, OnRow&& onRow) {
        if (rc_ != 0) return;
        Statement* statement = db_.prepare(sql, &rc_);
        if (statement && (rc_ = statement->bind(params)) == 0) {
            while ((rc_ = statement->step()) == kRow) onRow(*statement);
            if (rc_ == kDone) rc_ = 0;
        }
        if (statement) statement->reset();
        if (rc_ != 0 && failedSql_.empty()) failedSql_ = sql;
    }

    // The models among `candidates` that hold a matching row for every condition, in model
    // number order. A model holds one row per attribute, so it meets `conditions.size()` of them
    // only when they are all different and it meets each one; two equal conditions are met by
    // no model.
    std::vector<std::string> modelsMeetingAll(const std::vector<Condition>& conditions,
                                              const std::unordered_set<std::string_view>* candidates) {
        std::vector<std::tuple<bool, long long, std::string>> seen;
        for (const Condition& c : conditions) {
            // As the TEXT column compares them: 135 and "135" are the same value.
            std::tuple<bool, long long, std::string> key{c.compression, c.attributeId, c.value.text()};
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) return {};
            seen.push_back(std::move(key));
        }
        // The rarest condition first: the models left to check shrink fastest. Each count stops
        // at the smallest so far, past which only its order among the others matters.
        std::vector<std::pair<long long, size_t>> order;
        long long fewest = std::numeric_limits<long long>::max();
        for (size_t i = 0; i < conditions.size(); ++i) {
            order.emplace_back(countRows(conditions[i], fewest), i);
            fewest = std::min(fewest, order.back().first);
        }
        std::sort(order.begin(), order.end());
        // The index gives a condition's models in model number order (SQLite's binary order,
        // which std::string's comparison shares), so the models left stay sorted and each
        // further condition read is merged with them.
        std::vector<std::string> models;
        bool first = true;
        for (const auto& [rows, index] : order) {
            const Condition& condition = conditions[index];
            if (first) {
                forEachModel(condition, [&](std::string_view model) {
                    if (!candidates || candidates->count(model)) models.emplace_back(model);
                });
                first = false;
            } else if (static_cast<size_t>(rows) <= kScanRowsPerModel * models.size()) {
                size_t next = 0, kept = 0;
                forEachModel(condition, [&](std::string_view model) {
                    while (next < models.size() && std::string_view(models[next]) < model) ++next;
                    if (next < models.size() && models[next] == model) {
                        if (kept != next) models[kept] = std::move(models[next]);
                        ++kept;
                        ++next;
                    }
                });
                models.resize(kept);
            } else {
                std::erase_if(models, [&](const std::string& model) { return !holds(model, condition); });
            }
            if (rc_ != 0) return {};
            if (models.empty()) break;
        }
        return models;
    }

    // Model number -> {ModelNO, ProductName} of those of `models` that are visible and hold
    // attribute rows (known already of models that met a condition: `holdRows`).
    std::unordered_map<std::string, std::pair<Value, Value>> visibleProducts(const std::vector<std::string>& models,
                                                                            bool holdRows) {
        static const std::string shown = "SELECT p.ModelNO, p.ProductName FROM Product p WHERE p.QuellonStatus = 'true'";
        static const std::string withRows =
            shown + " AND EXISTS (SELECT 1 FROM ProductAttribute pa WHERE pa.ModelNO = p.ModelNO)";
        const std::string& visible = holdRows ? shown : withRows;
        const std::string visibleModel = visible + " AND p.ModelNO = ?";
        std::unordered_map<std::string, std::pair<Value, Value>> found;
        auto keep = [&](Statement& statement) {
            Row row = statement.row();
            found.emplace(row.text("ModelNO"), std::pair{row.get("ModelNO"), row.get("ProductName")});
        };
        // Few models are looked up one by one; many by one pass over the products.
        if (models.size() <= kCandidatesLookedUp) {
            for (const std::string& model : models) run(visibleModel, {Value(model)}, keep);
        } else {
            std::unordered_set<std::string> wanted(models.begin(), models.end());
            run(visible, {}, [&](Statement& statement) {
                if (wanted.count(std::string(statement.textAt(0)))) keep(statement);
            });
        }
        return found;
    }

private:
    // A condition's rows are read through the index while they are at most this many per model
    // still in the running; beyond that each model's own row is looked up.
    static constexpr size_t kScanRowsPerModel = 8;

    // The condition's rows, counted up to `limit` and one more.
    long long countRows(const Condition& c, long long limit) {
        long long count = 0;
        const std::string rows = c.compression ? "SELECT 1 FROM ProductCompression WHERE Compression = ? LIMIT ?"
                                               : "SELECT 1 FROM ProductAttribute WHERE AttributeID = ? AND Value = ? LIMIT ?";
        std::vector<Value> params = parameters(c);
        params.emplace_back(limit == std::numeric_limits<long long>::max() ? -1 : limit + 1);
        run("SELECT count(*) FROM (" + rows + ")", params, [&](Statement& statement) { count = statement.integerAt(0); });
        return count;
    }

    // Calls `onModel` with each model that meets the condition, in model number order.
    template <typename OnModel>
    void forEachModel(const Condition& c, OnModel&& onModel) {
        run(c.compression ? "SELECT ModelNO FROM ProductCompression WHERE Compression = ? ORDER BY ModelNO"
                          : "SELECT ModelNO FROM ProductAttribute WHERE AttributeID = ? AND Value = ? ORDER BY ModelNO",
            parameters(c), [&](Statement& statement) { onModel(statement.textAt(0)); });
    }

    bool holds(const std::string& model, const Condition& c) {
        bool found = false;
        std::vector<Value> params = parameters(c);
        params.insert(params.begin(), Value(model));
        run(c.compression ? "SELECT 1 FROM ProductCompression WHERE ModelNO = ? AND Compression = ?"
                          : "SELECT 1 FROM ProductAttribute WHERE ModelNO = ? AND AttributeID = ? AND Value = ?",
            params, [&](Statement&) { found = true; });
        return found;
    }

    static std::vector<Value> parameters(const Condition& c) {
        if (c.compression) return {c.attributeId};
        return {c.attributeId, c.value};
    }

    Database& db_;
    int rc_ = 0;
    std::string failedSql_;
};

}  // namespace

Rows DataBaseController::selectNetworkCameraByTypeAndCategory(const FilterRecord& filter, const Rows* candidates) {
    std::string sql =
        "SELECT pa.ModelNO AS ModelNO, pa.XMLValue AS Category, p.ProductName AS ProductName "
        "FROM ProductAttribute pa LEFT JOIN Product p ON p.ModelNO = pa.ModelNO "
        "WHERE pa.AttributeID = 4 AND p.QuellonStatus = 'true'";
    std::vector<Value> params;
    if (isFilterValueSet(filter.NC.Category.value)) {
        sql += " AND pa.Value = ?";
        params.push_back(identifier(filter.NC.Category.value));
    }
    if (!candidates) return queryPrepared(sql + " ORDER BY pa.rowid", params);
    // A few candidates are looked up one by one; many by one pass over the cameras.
    if (candidates->size() <= kCandidatesLookedUp) {
        sql += " AND pa.ModelNO = ?";
        params.emplace_back();
        Rows list;
        std::optional<Transaction> reading;  // one read transaction, as below
        if (!product_.inTransaction()) reading.emplace(product_);
        SearchReader reader(product_);
        for (const Row& candidate : *candidates) {
            params.back() = candidate.get("ModelNO");
            reader.run(sql, params, [&](Statement& statement) { list.push_back(statement.row()); });
        }
        if (reading) reading->commit();
        if (reader.failure() == 0) return list;
        reportSqlError(reader.failure(), reader.failedStatement());
        return {};
    }

    // A model has one category row at most: each candidate keeps its camera's row, in the
    // candidates' order, and only the candidates' rows are built.
    std::unordered_map<std::string, Row> rowOf;
    for (const Row& candidate : *candidates)
        if (const Value& model = candidate.get("ModelNO"); !model.isNull()) rowOf.emplace(model.text(), Row{});
    Rows list;
    if (rowOf.empty()) return list;
    SearchReader reader(product_);
    reader.run(sql, params, [&](Statement& statement) {
        auto found = rowOf.find(std::string(statement.textAt(0)));
        if (found != rowOf.end()) found->second = statement.row();
    });
    if (reader.failure() != 0) {
        reportSqlError(reader.failure(), reader.failedStatement());
        return list;
    }
    for (const Row& candidate : *candidates) {
        const Value& model = candidate.get("ModelNO");
        if (model.isNull()) continue;
        auto found = rowOf.find(model.text());
        if (found != rowOf.end() && !found->second.empty()) list.push_back(found->second);
    }
    return list;
}

Rows DataBaseController::candidatesMeeting(const std::vector<Condition>& conditions, const Rows& candidates,
                                           const Value* fixedCategory) {
    Rows list;
    if (candidates.empty()) return list;
    // One read transaction for the whole step, so its statements see one catalogue. Inside a
    // caller's transaction they simply join it.
    std::optional<Transaction> reading;
    if (!product_.inTransaction()) reading.emplace(product_);
    SearchReader search(product_);

    std::vector<std::string> texts;  // model numbers that are not stored as text
    std::unordered_set<std::string_view> candidateModels = modelNumbers(candidates, texts);
    std::vector<std::string> meeting =
        conditions.empty() ? std::vector<std::string>(candidateModels.begin(), candidateModels.end())
                           : search.modelsMeetingAll(conditions, &candidateModels);
    auto products = search.visibleProducts(meeting, !conditions.empty());

    if (search.failure() == 0) {
        list.reserve(products.size());
        for (const Row& candidate : candidates) {
            const Value& model = candidate.get("ModelNO");
            if (model.isNull()) continue;
            auto found = products.find(model.text());
            if (found == products.end()) continue;
            list.push_back(Row{{"ModelNO", found->second.first},
                               {"Category", fixedCategory ? *fixedCategory : candidate.get("Category")},
                               {"ProductName", found->second.second}});
        }
    } else {
        reportSqlError(search.failure(), search.failedStatement());
    }
    if (reading) reading->commit();
    return list;
}

void DataBaseController::reportSqlError(int rc, const std::string& sql) {
    console_.print("SQL error " + std::to_string(rc) + " (" + product_.errorMessage() + ") in: " + sql);
}

namespace {
std::vector<Condition> otherConditions(const FilterRecord& filter, long long type) {
    return type == 1 ? cameraConditions(filter.NC) : videoServerConditions(filter.VS);
}
}  // namespace

Rows DataBaseController::selectNetworkCameraCandidates(const FilterRecord& filter) {
    std::vector<Condition> conditions;
    for (auto [item, code] : {std::pair{&filter.NC.MJPEG, 24}, {&filter.NC.MPEG4, 26}, {&filter.NC.H_264, 23}})
        if (isFilterValueSet(item->value)) conditions.push_back(Condition::ofCompression(code));
    const std::vector<Condition> others = cameraConditions(filter.NC);
    conditions.insert(conditions.end(), others.begin(), others.end());
    Rows rows;
    if (conditions.empty()) return rows;
    std::optional<Transaction> reading;
    if (!product_.inTransaction()) reading.emplace(product_);
    SearchReader search(product_);
    std::vector<std::string> models = search.modelsMeetingAll(conditions, nullptr);
    if (reading) reading->commit();
    if (search.failure() != 0) {
        reportSqlError(search.failure(), search.failedStatement());
        return rows;
    }
    rows.reserve(models.size());
    for (std::string& model : models) rows.push_back(Row{{"ModelNO", Value(std::move(model))}});
    return rows;
}

size_t DataBaseController::otherConditionCount(const FilterRecord& filter, long long type) {
    return otherConditions(filter, type).size();
}

Rows DataBaseController::keepMeetingOtherConditions(const FilterRecord& filter, long long type, Rows rows) {
    const std::vector<Condition> conditions = otherConditions(filter, type);
    if (conditions.empty() || rows.empty()) return rows;
    std::optional<Transaction> reading;
    if (!product_.inTransaction()) reading.emplace(product_);
    std::vector<std::string> texts;
    const std::unordered_set<std::string_view> models = modelNumbers(rows, texts);
    SearchReader search(product_);
    std::vector<std::string> meeting = search.modelsMeetingAll(conditions, &models);
    if (reading) reading->commit();
    if (search.failure() != 0) {
        reportSqlError(search.failure(), search.failedStatement());
        return {};
    }
    const std::unordered_set<std::string> kept(meeting.begin(), meeting.end());
    std::erase_if(rows, [&](const Row& row) { return !kept.count(row.text("ModelNO")); });
    return rows;
}

Rows DataBaseController::selectNetworkCameraByOtherCondition(const FilterRecord& filter, const Rows& candidates) {
    // A kept camera stays in the group its candidate was listed under.
    return candidatesMeeting(cameraConditions(filter.NC), candidates, nullptr);
}

Rows DataBaseController::selectVideoServerByCompression(const FilterRecord& filter) {
    std::vector<Condition> conditions;
    addTrueCondition(conditions, filter.VS.MJPEG, 129);
    addTrueCondition(conditions, filter.VS.MPEG4, 130);
    addTrueCondition(conditions, filter.VS.H_264, 131);
    if (conditions.empty()) return {};
    std::vector<Value> params;
    appendConditions(params, conditions);
    params.emplace_back(static_cast<long long>(conditions.size()));
    return queryPrepared(
        "SELECT pa.ModelNO AS ModelNO, 'Video Server' AS Category, p.ProductName AS ProductName "
        "FROM ProductAttribute pa LEFT JOIN Product p ON p.ModelNO = pa.ModelNO "
        "WHERE p.QuellonStatus = 'true' AND (" +
            alternatives(conditions.size()) + ") GROUP BY pa.ModelNO HAVING count(*) >= ?",
        params);
}

Rows DataBaseController::selectVideoServerByOtherConditions(const FilterRecord& filter, const Rows& candidates) {
    static const Value videoServer("Video Server");
    return candidatesMeeting(videoServerConditions(filter.VS), candidates, &videoServer);
}

Rows DataBaseController::getDetailInformationOfModel(const std::string& modelNO) {
    return queryPrepared(
        "SELECT a.AttributeID AS AttributeID, a.AttributeName AS AttributeName, pa.Value AS Value "
        "FROM ProductAttribute pa LEFT JOIN Attribute a ON a.AttributeID = pa.AttributeID WHERE pa.ModelNO = ?",
        {modelNO});
}

Rows DataBaseController::getNoOfChannelsOfModel(const std::string& modelNO) {
    return queryPrepared(
        "SELECT a.AttributeName AS AttributeName FROM ProductAttribute pa "
        "JOIN Attribute a ON a.AttributeID = pa.Value WHERE pa.ModelNO = ? AND pa.AttributeID = 117",
        {modelNO});
}

Row DataBaseController::getMaxFpsOfModel(const std::string& modelNO) {
    Rows rows = queryPrepared(
        "SELECT m.value AS value, a.AttributeName AS name "
        "FROM (SELECT max(FPS) AS value FROM ProductFPS WHERE ModelNO = ?) m "
        "LEFT JOIN Attribute a ON a.AttributeID = m.value",
        {modelNO});
    if (rows.empty()) return Row{{"value", Value()}, {"name", Value()}};
    return rows.front();
}

Row DataBaseController::getMaxResolutionOfModel(const std::string& modelNO) {
    // SQLite takes the bare columns of an aggregate query with max() from the row of the maximum.
    Rows rows = queryPrepared(
        "SELECT a.AttributeName AS name, a.AttributeID AS value, "
        "max(a.ResolutionWidth * a.ResolutionHeight) AS pixels "
        "FROM ProductResolution r JOIN Attribute a ON a.AttributeID = r.Resolution WHERE r.ModelNO = ?",
        {modelNO});
    if (rows.empty()) return Row{{"name", Value()}, {"value", Value()}};
    return Row{{"name", rows.front().get("name")}, {"value", rows.front().get("value")}};
}

Rows DataBaseController::getProductSpecInformationOfModel(const std::string& modelNO) {
    return queryPrepared(
        "SELECT s.LabelID AS LabelID, s.Contents AS Contents "
        "FROM ProductSpec s LEFT JOIN Label l ON l.LabelID = s.LabelID "
        "WHERE s.ModelNO = ? AND (l.LabelName IN ('ShutterTime', 'MinimumIllumination', 'Weight', 'Imagesensor') "
        "OR (l.LabelName = 'OperatingEnvironments' AND l.LabelID = 68))",
        {modelNO});
}

}  // namespace quellon
