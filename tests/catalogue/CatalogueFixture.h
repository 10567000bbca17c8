/*
 * Gives each test its own App and product database in a temporary directory and fills in the
 * attribute names, resolutions and labels that products refer to. A test then adds products with
 * the insert helpers, which all end in sql(), and reads back through rows() or the data
 * controller. models() and categories() reduce a result to one column for comparison. A product's
 * attributes, compressions and sheet texts are tied to it only by its model number, so a test must
 * spell that the same in each call.
 */
#pragma once
// A small catalogue built row by row in the test, over an App whose shipped table files have no
// rows. Creation dates are relative to today, so the three-month boundary of "New
// Product" is exact whatever day the tests run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/ProductDataController.h"
#include "db/DataBaseController.h"
#include "TestSupport.h"

namespace quellon::test {

class CatalogueFixture : public ::testing::Test {
protected:
    // The order of these members matters: the app is built on the directory, and the two
    // references point into the app. Destruction runs in reverse, so the app is gone before its
    // directory. Replacing the app would leave both references dangling.
    TempDir root;
    std::unique_ptr<App> app = makeApp(root, emptyCatalogueResources(root / "resources"));
    DataBaseController& db = *app->DBController;
    ProductDataController& data = *app->DataController;

    void SetUp() override {
        // Must come first, since the inserts below need the opened database. On failure only this
        // SetUp returns, so a derived SetUp has to check HasFatalFailure() before it goes on.
        ASSERT_TRUE(db.initDB());
        // Names of the values and attributes the rules read.
        const std::vector<std::pair<int, const char*>> names = {
            {4, "Category"},          {6, "Environment"},       {7, "Power over Ethernet"},
            {8, "View angle (horizontal)"}, {9, "Optical zoom"}, {74, "Fixed box"},
            {75, "Bullet type"},      {76, "Fixed domes"},      {77, "Speed domes"},
            {78, "Cube type"},        {79, "PTZ type"},         {80, "Infrared LED"},
            {81, "White light LED"},  {82, "Day & Night"},      {83, "Indoor"},
            {84, "Outdoor"},          {85, "Class 1"},          {88, "61-120"},
            {91, "2x-17x"},           {90, "Audio support"},    {93, "Supreme night visibility"},
            {94, "WDR"},              {95, "Progressive scan"}, {96, "Changable lens"},
            {97, "Vari focal"},       {98, "Auto iris"},        {99, "Remote focus"},
            {100, "ePTZ"},            {101, "DI/DO"},           {102, "Local storage"},
            {103, "PIR sensor"},      {104, "Anglog video output"}, {105, "RS485"},
            {106, "Vandal resistance"}, {112, "Resolution class"}, {113, "HDTV"},
            {114, "Megapixel"},       {117, "No. of channels"}, {118, "1"},
            {119, "4"},               {120, "8"},               {121, "PTZ support/RS485"},
            {129, "MJPEG"},           {130, "MPEG4"},           {131, "H.264"},
            {135, "Day and Night"},   {136, "Day Only"},        {143, "Wireless"},
            {200, "15"},              {201, "30"},
        };
        for (const auto& [id, name] : names) attributeName(id, name);
        // Resolutions with their sizes.
        sql("INSERT INTO Attribute VALUES (300, '1280x720', 'Resolution', 0, 0, 0, NULL, 1280, 720)");
        // The statement names no columns, so the values depend on the table's column order; the
        // last two are width and height.
        sql("INSERT INTO Attribute VALUES (301, '640x480', 'Resolution', 0, 0, 0, NULL, 640, 480)");
        sql("INSERT INTO Attribute VALUES (302, '1920x1080', 'Resolution', 0, 0, 0, NULL, 1920, 1080)");
        // The specification labels; 69 is a second "OperatingEnvironments" that is not read.
        const std::vector<std::pair<int, const char*>> labels = {
            {60, "ShutterTime"}, {61, "MinimumIllumination"}, {68, "OperatingEnvironments"},
            {69, "OperatingEnvironments"}, {62, "Weight"},   {63, "Imagesensor"}, {64, "Dimension"},
        };
        for (const auto& [id, name] : labels)
            sql("INSERT INTO Label VALUES (?, ?, 0, 'Text', NULL, 0, NULL, 0, 0)", {id, name});
    }

    // The assertion leaves only this function. The caller carries on after a failed insert, though
    // the test is marked as failed and the message shows the statement with the database's error.
    void sql(const std::string& statement, const std::vector<Value>& params = {}) {
        ASSERT_EQ(db.productDB().exec(statement, params), 0) << statement << ": " << db.productDB().errorMessage();
    }
    Rows rows(const std::string& statement) { return db.productDB().query(statement); }

    void attributeName(int id, const char* name) {
        sql("INSERT INTO Attribute VALUES (?, ?, 'Value', 0, 0, 0, NULL, NULL, NULL)", {id, name});
    }
    // A product created `age` before today, an SQLite date modifier ("-3 months"), moved by `shift`.
    void product(const std::string& model, int classId, const std::string& age = "-2 years",
                 const std::string& shift = "+0 days", const Value& status = "true") {
        // SQLite applies the modifiers from left to right, so `shift` moves the date already
        // reached by `age`: "-3 months" with "-1 days" lands one day beyond three months. 'now' is
        // in UTC for both dates. `status` goes into QuellonStatus; the Status column is fixed at
        // 1.
        sql("INSERT INTO Product (ModelNO, CreateDate, ModifyDate, ProductClassID, ProductName, Status, Sort, "
            "SpecType, RowNumber, QuellonStatus) VALUES (?, date('now', ?, ?), date('now'), ?, ?, 1, 0, 0, 0, ?)",
            {model, age, shift, classId, "Name of " + model, status});
    }
    void attribute(const std::string& model, int attributeId, const Value& value, const Value& xmlValue = Value()) {
        sql("INSERT INTO ProductAttribute VALUES (?, ?, ?, ?, 1)", {model, attributeId, value, xmlValue});
    }
    // A camera with its category row (attribute 4, XMLValue as the feed gives it).
    void camera(const std::string& model, int category, const std::string& age = "-2 years",
                const std::string& shift = "+0 days", const Value& status = "true") {
        // Each camera gets product class 7. For category 74 the row holds "74" as its value and
        // "xml-74" as its XMLValue, so a test can see which of the two columns a result was taken
        // from.
        product(model, 7, age, shift, status);
        attribute(model, 4, std::to_string(category), "xml-" + std::to_string(category));
    }
    void compression(const std::string& model, int code) {
        sql("INSERT INTO ProductCompression VALUES (?, ?)", {model, code});
    }
    void sheetText(const std::string& model, int labelId, const std::string& language, const Value& contents) {
        sql("INSERT INTO ProductSpec VALUES (?, ?, ?, ?)", {model, labelId, language, contents});
    }

    // Keeps the order and any repeats of the list, so a test can check sorting and catch a product
    // that a join returned twice.
    static std::vector<std::string> models(const Rows& list) {
        std::vector<std::string> out;
        for (const Row& row : list) out.push_back(row.text("ModelNO"));
        return out;
    }
    static std::vector<std::string> categories(const Rows& list) {
        std::vector<std::string> out;
        for (const Row& row : list) out.push_back(row.text("Category"));
        return out;
    }
};

}  // namespace quellon::test
