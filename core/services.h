// The host system's services seen from Zub: the clock, the current
// directory, the beep, resource libraries, the help viewer and the media
// system.
#pragma once

#include <ctime>
#include <string>

#include "core/value.h"

inline constexpr int kMaxLoadedLibraries = 10;

// The builtins of the global table: beep, directory, time, date, loadlibrary.
Value services_beep();
Value services_directory();
Value services_time();
Value services_date();
Value services_loadlibrary(Value name);

// Help (file keyword) and mciSend (command).
Value services_help(Value file, Value keyword);
Value services_mci_send(Value command);

// The clock's texts, " 9:05:03.07" and " 5.03.1996", from a broken-down
// local time (and the hundredths of its second).
std::string services_format_time(const std::tm& t, int hundredths);
std::string services_format_date(const std::tm& t);

// The drive, colon and backslash, then the directory: "C:\" for the root.
std::string services_dos_directory(const std::string& cwd);

// The files of the libraries loaded so far, in load order: where pictures
// look for their resources after the program's own.
int services_loaded_library_count();
const std::string& services_loaded_library(int i);

// Registers Help and then mciSend. The help file's name goes through
// interp.hooks.help_path_convert (the search paths') when it is set.
void help_init();
