// Where the game keeps its save file and finds its assets on a desktop.
#pragma once

#include <string>

namespace rt {

// The save file: "<SDL pref path for quillory/quillory>save.db", or, when SDL has no answer,
// "$XDG_DATA_HOME/quillory/save.db" or "~/.local/share/quillory/save.db". The folder may not exist yet
// (SqlitePrefs::open creates it).
std::string default_save_path();

// The asset folder: $QUILLORY_ASSETS when set and not empty, else the folder given at build time.
std::string asset_dir();

}  // namespace rt
