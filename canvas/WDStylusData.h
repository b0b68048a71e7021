#pragma once

// One row of the stylus list: a kind of stylus and, for a pressure pen, the
// pen's name, battery level and connection.

#include <cstdint>
#include <optional>
#include <string>

class WDStylusData {
public:
    [[nodiscard]] bool connected() const { return connected_; }
    void setConnected(bool connected) { connected_ = connected; }
    [[nodiscard]] int32_t type() const { return type_; }
    void setType(int32_t type) { type_ = type; }
    [[nodiscard]] const std::string& productName() const { return productName_; }
    void setProductName(std::string name) { productName_ = std::move(name); }
    [[nodiscard]] std::optional<double> batteryLevel() const { return batteryLevel_; }
    void setBatteryLevel(std::optional<double> level) { batteryLevel_ = level; }

private:
    bool connected_ = false;
    int32_t type_ = 0;
    std::string productName_;
    std::optional<double> batteryLevel_;
};
