#pragma once
// The rows of the who's-watching picker and the edit-profile screen.
namespace orvio {

class JEXScreenCoordinatorTable;

/// Sets the rows of `subprofiles` (the who's-watching picker) and `editSubprofile` (the edit-profile screen).
void registerSubprofilePickerScreens(JEXScreenCoordinatorTable& table);

}  // namespace orvio
