#pragma once
// The rows of the five profile step screens (name, avatar, child or adult, year of birth, channel filter).
namespace orvio {

class JEXScreenCoordinatorTable;

void registerSubprofileStepScreens(JEXScreenCoordinatorTable& table);

}  // namespace orvio
