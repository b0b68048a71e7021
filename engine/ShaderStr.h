#pragma once

// The two source texts of one registry program, as compiled (with every
// "__" deleted), so that a view drawing on a GL context of its own can
// build the same program again.

#include <string>

class ShaderStr {
public:
    ShaderStr(std::string vertexStr, std::string fragmentStr)
        : vertexStr_(std::move(vertexStr)), fragmentStr_(std::move(fragmentStr)) {}

    [[nodiscard]] const std::string& vertexStr() const { return vertexStr_; }
    void setVertexStr(std::string text) { vertexStr_ = std::move(text); }
    [[nodiscard]] const std::string& fragmentStr() const { return fragmentStr_; }
    void setFragmentStr(std::string text) { fragmentStr_ = std::move(text); }

private:
    std::string vertexStr_;
    std::string fragmentStr_;
};
