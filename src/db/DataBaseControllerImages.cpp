/*
 * Lists model, thumbnail and name of products with status 'true' and a thumbnail.
 */
#include "db/DataBaseController.h"

namespace quellon {

Rows DataBaseController::getImageURL() {
    return queryDBWithCommand(
        "SELECT ModelNO, Thumbnail, ProductName FROM Product WHERE QuellonStatus = 'true' AND Thumbnail IS NOT NULL");
}

}  // namespace quellon
