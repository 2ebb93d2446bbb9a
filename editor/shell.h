// The editor's place in the desktop: the source type and the editor
// registered with the shell under the user's data directory, so a file
// manager opens *.zub files in zubedit.
#pragma once

#include <string>

namespace ed {

// $XDG_DATA_HOME when absolute, else $HOME/.local/share when HOME is; empty
// when neither.
std::string shell_data_home();

// The files' bytes: the type's description, and the editor's entry
// starting `program` on the file.
std::string shell_mime_xml();
std::string shell_desktop_entry(const std::string& program);

// Writes both files (each atomically, and only when its bytes differ) and
// refreshes the desktop's databases with their tools when on PATH. Nothing
// is written when ZUB_NO_DESKTOP_FILES is set, no data directory is known,
// or the program's path is not UTF-8 or holds a control character. A file
// that cannot be written: one line on standard error. Answers whether both
// files are in place.
bool shell_register_file_types(const std::string& program);

}  // namespace ed
