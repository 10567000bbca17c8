#pragma once
// ImageController: the product picture cache in the documents folder.

namespace quellon {

class App;

class ImageController {
public:
    explicit ImageController(App& app);

private:
    App& app_;
};

}  // namespace quellon
