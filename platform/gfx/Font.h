#pragma once

// A font: an installed family at a size in points, with a weight and slant.
// Names that are not installed map to a close installed family; anything
// unknown falls back to the system font.

#include <string>
#include <vector>

namespace gfx {

class Font {
public:
    // The family every unknown name falls back to.
    static constexpr const char* kSystemFamily = "DejaVu Sans";
    // The sizes a label and a plain control use unless told otherwise.
    static constexpr double kLabelFontSize = 17;
    static constexpr double kSystemFontSize = 14;

    static Font systemFont(double size);
    static Font boldSystemFont(double size);
    // A font by its platform name, such as "HelveticaNeue-Light" or
    // "Courier-Bold", or by an installed family name.
    static Font named(const std::string& name, double size);
    // The installed font families, sorted.
    static std::vector<std::string> familyNames();

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const std::string& family() const { return family_; }
    [[nodiscard]] double pointSize() const { return size_; }
    [[nodiscard]] bool isBold() const { return weight_ >= 600; }
    [[nodiscard]] bool isItalic() const { return italic_; }
    // 100 (thin) to 900 (black); 400 is regular.
    [[nodiscard]] int weight() const { return weight_; }
    [[nodiscard]] Font withSize(double size) const;

    friend bool operator==(const Font&, const Font&) = default;

private:
    Font(std::string name, std::string family, double size, int weight, bool italic);

    std::string name_;
    std::string family_;
    double size_ = 12;
    int weight_ = 400;
    bool italic_ = false;
};

} // namespace gfx
