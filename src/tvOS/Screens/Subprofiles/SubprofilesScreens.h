#pragma once
// The profile screens' rows of the screen-coordinator table.
namespace orvio {

class JEXScreenCoordinatorTable;

/// Sets the rows of `subprofiles` (the who's-watching picker) and `editSubprofile` (the edit-profile screen).
void registerSubprofilesScreens(JEXScreenCoordinatorTable& table);

}  // namespace orvio
