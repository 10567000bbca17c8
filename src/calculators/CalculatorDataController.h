#pragma once
// CalculatorDataController: the calculators' settings records, consistency rules and calculations.

namespace quellon {

class App;

class CalculatorDataController {
public:
    explicit CalculatorDataController(App& app);

private:
    App& app_;
};

}  // namespace quellon
