/*
 * Puts double quotes around a text and leaves the text itself unchanged.
 */
#include "kinds/Raw.h"

namespace kinds {

std::string quoted(const std::string& raw) {
    return "\"" + raw + "\"";
}

}  // namespace kinds
