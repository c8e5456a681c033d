/*
 * Converts an angle in degrees and a radius into a point around a centre.
 */
#include "tvOS/Screens/PlaylistDetail/JEXPlaylistDetailUtil.h"

#include <cmath>
#include <numbers>

namespace orvio {

// Centre (274, 274), radius 274 and angle 90 give about (274, 548), straight below the centre.
ui::Point JEXPlaylistDetailUtil::getPointOnCircumfurence(ui::Point centerCoordinates, double radius, double angle) {
    const double radians = angle * std::numbers::pi / 180.0;
    return {centerCoordinates.x + radius * std::cos(radians), centerCoordinates.y + radius * std::sin(radians)};
}

}  // namespace orvio
