#include "db/DataBaseController.h"

#include "platform/Xml.h"
#include "shell/App.h"

namespace quellon {

// Placeholders until the table import is written.
int DataBaseController::insertDataFromXML(const std::vector<XmlElement>&, const std::string&) { return 1; }
int DataBaseController::insertAppInformationDataFromXML(const std::vector<XmlElement>&, const std::string&) {
    return 1;
}
Rows DataBaseController::selectAppVersion() { return queryDBWithCommand("SELECT appVersion FROM AppInformation"); }
Rows DataBaseController::selectAppDBVersion() {
    return queryDBWithCommand("SELECT databaseVersion FROM AppInformation");
}
Rows DataBaseController::selectAppReleaseDate() {
    return queryDBWithCommand("SELECT releaseDate FROM AppInformation");
}
void DataBaseController::loadShippedTables() { callLoadingHook("pause"); }

}  // namespace quellon
