#include "ios/Screens/ShowIndexAZ/JEXShowIndexAZType.h"

namespace orvio {

restkit::ShowsFilterType showType(JEXShowIndexAZType type) {
    switch (type) {
        case JEXShowIndexAZType::allPrograms:
            return restkit::ShowsFilterType::Default;
        case JEXShowIndexAZType::closedCaptions:
            return restkit::ShowsFilterType::ClosedCaptions;
        case JEXShowIndexAZType::audioDescriptions:
            return restkit::ShowsFilterType::AudioDescriptions;
    }
    return restkit::ShowsFilterType::Default;
}

}  // namespace orvio
