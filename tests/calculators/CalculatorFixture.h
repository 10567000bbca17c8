#pragma once
// A small catalogue built in the test: the attributes, products and reference rows the
// calculators read, inserted with plain SQL into a fresh product.db.

#include <gtest/gtest.h>

#include <string>

#include "calculators/CalculatorDataController.h"
#include "db/DataBaseController.h"
#include "TestSupport.h"

namespace quellon::test {

// A list of Choices as "name/value, ...", or "none" for no list; numbers by the number-text rule.
inline std::string listText(const std::optional<Choices>& list) {
    if (!list) return "none";
    std::string text;
    for (const Choice& choice : *list) text += (text.empty() ? "" : ", ") + choice.name + "/" + choice.value.text();
    return text;
}
inline std::string choiceText(const std::optional<Choice>& choice) {
    return choice ? choice->name + "/" + choice->value.text() : "none";
}

class CalculatorFixture : public ::testing::Test {
protected:
    TempDir root;
    // A shipped catalogue without rows: only what the test inserts.
    std::unique_ptr<App> app = makeApp(root, emptyCatalogueResources(root / "resources"));
    DataBaseController& db = *app->DBController;
    CalculatorDataController& calc = *app->CalculatorDataController;

    void SetUp() override { ASSERT_TRUE(db.initDB()); }

    void sql(const std::string& statements) { ASSERT_EQ(db.productDB().exec(statements), 0) << statements; }

    void attribute(int id, const std::string& name, const std::string& type, Value width = {}, Value height = {}) {
        ASSERT_EQ(db.productDB().exec("INSERT INTO Attribute (AttributeID, AttributeName, AttributeType, UpLevel, Sort, "
                                      "ProductClassID, ResolutionWidth, ResolutionHeight) VALUES (?, ?, ?, 0, 0, 0, ?, ?)",
                                      {id, name, type, width, height}),
                  0);
    }
    // A visible product of a class (7 network camera, 13 video server, 21 lens accessory).
    void product(const std::string& model, const std::string& name, int classId, const std::string& status = "true") {
        ASSERT_EQ(db.productDB().exec("INSERT INTO Product (ModelNO, CreateDate, ModifyDate, ProductClassID, ProductName, "
                                      "Status, Sort, SpecType, RowNumber, QuellonStatus) "
                                      "VALUES (?, '2010-01-01', '2010-01-01', ?, ?, 1, 0, 0, 0, ?)",
                                      {model, classId, name, status}),
                  0);
    }
    // A network camera of a category (attribute 4).
    void camera(const std::string& model, const std::string& name, int category) {
        product(model, name, 7);
        ASSERT_EQ(db.productDB().exec("INSERT INTO ProductAttribute (ModelNO, AttributeID, Value, XMLValue, Status) "
                                      "VALUES (?, 4, ?, ?, 1)",
                                      {model, std::to_string(category), std::to_string(category)}),
                  0);
    }
    // One codec / resolution / frame-rate combination a model offers.
    void video(const std::string& model, int codec, int resolution, int fps) {
        ASSERT_EQ(db.productDB().exec("INSERT OR IGNORE INTO ProductCompression (ModelNO, Compression) VALUES (?, ?);"
                                      "INSERT OR IGNORE INTO ProductResolution (ModelNO, Compression, Resolution) VALUES (?, ?, ?);"
                                      "INSERT INTO ProductFPS (ModelNO, Compression, Resolution, FPS) VALUES (?, ?, ?, ?)",
                                      {model, codec, model, codec, resolution, model, codec, resolution, fps}),
                  0);
    }
    void lens(const std::string& model, double minimum, double maximum, double sensorSize) {
        ASSERT_EQ(db.productDB().exec("INSERT INTO ProductLens (ModelNO, FocalLengthMin, FocalLengthMax, SensorSize) "
                                      "VALUES (?, ?, ?, ?)",
                                      {model, minimum, maximum, sensorSize}),
                  0);
    }

    // Codecs, the category values, resolutions and frame rates shared by the tests.
    void commonAttributes() {
        attribute(23, "H.264", "choice");
        attribute(24, "MJPEG", "choice");
        attribute(26, "MPEG4", "choice");
        attribute(74, "Fixed box", "choice");
        attribute(75, "Bullet type", "choice");
        attribute(200, "800x600", "resolution", 800, 600);
        attribute(201, "704x480", "resolution", 704, 480);
        attribute(202, "640x480", "resolution", 640, 480);
        attribute(203, "352x240", "resolution", 352, 240);
        attribute(204, "1280x1024", "resolution", 1280, 1024);
        attribute(300, "30", "fps");
        attribute(301, "15", "fps");
        attribute(302, "5", "fps");
        attribute(303, "full", "fps");  // a frame-rate name that is not a number
    }
};

}  // namespace quellon::test
