#pragma once
// The point on a circle at an angle in degrees (0 to the right of the centre, growing clockwise on screen), used to
// place the playlist header's ring images.
#include "ui/graphics/Geometry.h"

namespace orvio {

class JEXPlaylistDetailUtil {
public:
    /// (centre x + radius × cos(angle × π / 180), centre y + radius × sin(angle × π / 180)); the angle is not
    /// normalised and the radius is used as given.
    static ui::Point getPointOnCircumfurence(ui::Point centerCoordinates, double radius, double angle);
};

}  // namespace orvio
