#pragma once
// The layout pass and the constraint solver.
//
// Per axis, a view's position and size come from its required equalities against resolved anchors (constants and
// multipliers); an undetermined size falls back to the intrinsic size (clamped by size inequalities against
// constants), then to the frame set by code. Inequalities and lower priorities are checked afterwards: a violated
// required one is a diagnostic line; they never move frames. Between two conflicting required equalities the first
// wins and the second is logged. A view without constraints keeps its frame (adjusted by its autoresizing mask).
//
// The pass runs top-down from the end-of-turn hook for windows with pending layout: solve the children, then
// `layoutSubviews`, then the children that need it. A custom guide constrained to views deeper inside its owner than
// the owner's children (a focus guide from a button inside a column) is solved at the end of each pass that covers
// it, once those views are placed.
#include <string>
#include <vector>

namespace ui {

class View;
class Constraint;

/// Lays out `view` and the parts of its subtree that need it.
void layoutView(View& view);

/// Whether `constraint` holds (within half a point) with the frames as they are, measured in `space`'s coordinates.
bool constraintHolds(const Constraint& constraint, View& space);

/// Diagnostic lines of the solver (violated required constraints, conflicts), oldest first; tests clear it.
std::vector<std::string>& constraintDiagnostics();

}  // namespace ui
