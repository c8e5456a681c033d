#pragma once
// Views parked outside their window on purpose (LayoutCheck.h reports every other view that lies wholly outside).
// A header of its own so that a view that parks itself needs nothing of the checker.

namespace ui {

class Object;

/// Marks `view` (and what it holds) as lying outside its window on purpose, e.g. parked beyond an edge for an
/// animation that brings it in: the layout check does not report it as off screen. Main thread only. It takes the
/// view as the object it is, so that this mark needs nothing of the view classes.
void setIntentionallyOffScreen(Object& view, bool offScreen);
bool isIntentionallyOffScreen(const Object& view);

}  // namespace ui
