#pragma once
// UpdateController: checks the maker's server for a newer catalogue and replaces it.

namespace quellon {

class App;

class UpdateDataController {
public:
    explicit UpdateDataController(App& app);

    // Checks the server's version file; `quiet` shows nothing unless something is newer.
    void startCheckUpdate(bool quiet);

private:
    App& app_;
};

}  // namespace quellon
