#pragma once
// The pictures the build tools draw where no artwork exists: rules and a 4 × 4 pattern of cells in one colour, the
// pattern and the colour both taken from a hash of the picture's name, so every name gets a picture of its own and
// every run writes the same bytes.
#include <filesystem>
#include <string_view>

namespace design::tools {

/// The size of a pattern picture and its rules: a band across the top, and one across the bottom too when asked.
struct PatternPicture {
    double width = 0;
    double height = 0;
    double ruleThickness = 1;
    bool bottomRule = false;
};

/// Draws the picture of `name` and writes it as PNG to `file`, creating its folder; false when it cannot.
bool writePatternPng(const std::filesystem::path& file, std::string_view name, const PatternPicture& picture);

}  // namespace design::tools
