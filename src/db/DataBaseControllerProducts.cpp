// Product queries of DBController: the full lists, the filter's search steps and the per-model
// lookups of the specification sheet. Model numbers and filter values are always bound; the
// only statement text that varies is the number of "?" alternatives, built here.

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "catalogue/ProductFilter.h"
#include "db/DataBaseController.h"
#include "shell/App.h"

namespace quellon {

namespace {

// One attribute-row condition of a search step: the attribute and the value it must hold.
struct Condition {
    Condition(long long attribute, const Value& required) : attributeId(attribute), value(required) {}
    long long attributeId;
    Value value;
};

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
        app_.console.print("SQL error " + std::to_string(rc) + " (" + product_.errorMessage() + ") in: " + sql);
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

Rows DataBaseController::selectNetworkCameraByTypeAndCategory(const FilterRecord& filter, const Rows* candidates) {
    std::string sql =
        "SELECT pa.ModelNO AS ModelNO, pa.XMLValue AS Category, p.ProductName AS ProductName "
        "FROM ProductAttribute pa LEFT JOIN Product p ON p.ModelNO = pa.ModelNO "
        "WHERE pa.AttributeID = 4 AND p.QuellonStatus = 'true'";
    // With candidates, the model number is the first parameter.
    std::vector<Value> params;
    if (candidates) {
        sql += " AND pa.ModelNO = ?";
        params.emplace_back();
    }
    if (isFilterValueSet(filter.NC.Category.value)) {
        sql += " AND pa.Value = ?";
        params.push_back(identifier(filter.NC.Category.value));
    }
    if (!candidates) return queryPrepared(sql, params);
    return queryPerCandidate(sql, std::move(params), *candidates);
}

namespace {
// One row per model that meets every condition; the model number is the first parameter.
std::string otherConditionsStatement(const char* categoryColumn, size_t conditionCount) {
    std::string sql = std::string("SELECT pa.ModelNO AS ModelNO, ") + categoryColumn +
                      " AS Category, p.ProductName AS ProductName "
                      "FROM ProductAttribute pa LEFT JOIN Product p ON p.ModelNO = pa.ModelNO "
                      "WHERE p.QuellonStatus = 'true' AND pa.ModelNO = ?";
    if (conditionCount) sql += " AND (" + alternatives(conditionCount) + ")";
    return sql + " GROUP BY pa.ModelNO HAVING count(*) >= ?";
}

std::vector<Value> otherConditionsParams(const std::vector<Condition>& conditions) {
    std::vector<Value> params(1);
    appendConditions(params, conditions);
    params.emplace_back(static_cast<long long>(conditions.size()));
    return params;
}
}  // namespace

Rows DataBaseController::queryPerCandidate(const std::string& sql, std::vector<Value> params, const Rows& candidates,
                                           bool candidateCategory) {
    Rows list;
    if (candidates.empty()) return list;
    // One read transaction for the whole run: the file is locked and checked once, not once per
    // candidate. Inside a caller's transaction the statements simply join it.
    std::optional<Transaction> reading;
    if (!product_.inTransaction()) reading.emplace(product_);
    int rc = 0;
    Statement* statement = product_.prepare(sql, &rc);
    list.reserve(candidates.size());
    for (const Row& candidate : candidates) {
        if (!statement) break;
        params.front() = candidate.get("ModelNO");
        size_t before = list.size();
        rc = collectRows(*statement, params, list, true);
        if (rc != 0) break;
        if (candidateCategory && list.size() > before) list.back().set("Category", candidate.get("Category"));
    }
    if (rc != 0) {
        app_.console.print("SQL error " + std::to_string(rc) + " (" + product_.errorMessage() + ") in: " + sql);
        list.clear();
    }
    if (reading) reading->commit();
    return list;
}

Rows DataBaseController::selectNetworkCameraByOtherCondition(const FilterRecord& filter, const Rows& candidates) {
    std::vector<Condition> conditions = cameraConditions(filter.NC);
    // A kept camera stays in the group its candidate was listed under.
    return queryPerCandidate(otherConditionsStatement("pa.XMLValue", conditions.size()),
                             otherConditionsParams(conditions), candidates, true);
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
    std::vector<Condition> conditions = videoServerConditions(filter.VS);
    return queryPerCandidate(otherConditionsStatement("'Video Server'", conditions.size()),
                             otherConditionsParams(conditions), candidates);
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
