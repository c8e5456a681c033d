/*
 * Looks up text in the main bundle and fills its placeholders from a list of strings. The format
 * is scanned once from left to right, and inserted arguments are not scanned again, so a percent
 * sign inside one stays as it is.
 */
#include "shared/LocalizableStrings/LocalizedString.h"

#include <cctype>

#include "foundation/Bundle.h"

namespace orvio {

std::string localizedString(const std::string& key, const std::string& table) {
    return foundation::Bundle::main()->localizedString(key, table);
}

std::string localizedFormattedString(const std::string& key, const std::vector<std::string>& arguments,
                                     const std::string& table) {
    const std::string format = localizedString(key, table);
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // "%@" or "%<n>$@"
        std::size_t j = i + 1;
        std::size_t position = 0;
        bool numbered = false;
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) {
            position = position * 10 + static_cast<std::size_t>(format[j] - '0');
            ++j;
        }
        // The dollar sign counts only after at least one digit; "%2$@" gives position 2.
        if (j < format.size() && format[j] == '$' && j > i + 1) {
            numbered = true;
            ++j;
        }
        if (j < format.size() && format[j] == '@' && (numbered || j == i + 1)) {
            // Numbered placeholders leave `next` alone: "%2$@ %@" with "a" and "b" gives "b a".
            const std::size_t index = numbered ? position - 1 : next++;
            if (numbered && position == 0) {
                // Positions count from 1, so "%0$@" names no argument and is copied unchanged.
                out.append(format, i, j - i + 1);
            } else if (index < arguments.size()) {
                out += arguments[index];
            }
            i = j;
            continue;
        }
        // Any other sequence keeps its percent sign, and the loop copies the rest as plain text,
        // so "%d" stays "%d".
        out += format[i];
    }
    return out;
}

}  // namespace orvio
