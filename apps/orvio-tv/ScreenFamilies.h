#pragma once
// The screen families the app is made of. Each family (a library under src/tvOS/Screens/<Family>/) exposes
// `void register<Family>Screens(orvio::JEXScreenCoordinatorTable&)` in Screens/<Family>/<Family>Screens.h, which
// sets the table rows of the screen types it builds; the app calls every family's function once at start-up.

namespace orvio {

class JEXScreenCoordinatorTable;

/// Registers every screen family's rows in `table`.
void registerScreenFamilies(JEXScreenCoordinatorTable& table);

}  // namespace orvio
