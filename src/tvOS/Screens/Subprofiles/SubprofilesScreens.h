#pragma once
// The profile screens' rows of the screen-coordinator table: the who's-watching picker and profile editing, and
// the creation and edit steps.
namespace orvio {

class JEXScreenCoordinatorTable;

/// Sets the rows of every profile screen this family builds.
void registerSubprofilesScreens(JEXScreenCoordinatorTable& table);

}  // namespace orvio
