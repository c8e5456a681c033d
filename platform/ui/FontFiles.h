#pragma once
// The file a font is drawn with: a registered face's own bytes, or for the system face (and any name nobody
// registered) DejaVu Sans in the weight nearest the font's. Text is measured by the text model (TextModel.h); the
// renderer draws each run in this face, fitted into the room the model gives it.
#include <memory>

#include "foundation/Data.h"
#include "ui/Font.h"

namespace ui {

/// Null when no file can be read (the DejaVu fonts are missing). Safe from any thread.
std::shared_ptr<const foundation::Data> fontFileFor(const Font& font);

}  // namespace ui
