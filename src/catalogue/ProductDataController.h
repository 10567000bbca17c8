#pragma once
// ProductDataController: product data: the product list, the filter record and the current product.

namespace quellon {

class App;

class ProductDataController {
public:
    explicit ProductDataController(App& app);

private:
    App& app_;
};

}  // namespace quellon
