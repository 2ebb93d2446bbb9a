// The installer's own texts, in the Windows ANSI code page, in one table.
#pragma once

#include <string>

enum SetupText : int {
  TXT_DDE_NO_SERVER,    // no server answered the initiation
  TXT_ERROR,            // the caption of failure boxes
  TXT_DDE_FAILED,       // the program group could not be made
  TXT_INSTALL_DONE,     // text 300 at the end
  TXT_REPLACE_FILES,    // the overwrite question
  TXT_QUESTION,         // its caption
  TXT_INIT_MISSING,
  TXT_PATH_EMPTY,
  TXT_PATH_RELATIVE,
  TXT_PATH_ROOT,
  TXT_PATH_BAD_CHAR,
  TXT_MKDIR_FAILED,     // + the directory and why
  TXT_ARCHIVE_MISSING,  // + the archive
  TXT_ARCHIVE_REFUSED,  // + the archive and why
  TXT_TOOL_FAILED,      // + the archive and the status
  TXT_TOOL_NOT_STARTED, // + the tool and why
  TXT_INIT_WRITE_FAILED,  // + the file and why
  TXT_TOOL_SIGNAL,      // + the signal's number
  TXT_TOOL_EXIT,        // + the exit status, then its meaning
  TXT_TOOL_USAGE,       // the meanings of the tool's statuses
  TXT_TOOL_REFUSED,
  TXT_TOOL_WRITE,
  TXT_TOOL_TERMINATED,
  TXT_APP_NAME,         // the application object's name
  TXT_MAIN_TITLE,       // the title window's
  TXT_TITLE,            // the title window's lines, top to bottom
  TXT_SUBTITLE,
  TXT_BY,
  TXT_AUTHOR,
  TXT_PROGRAMME,
  TXT_VERSION,
  TXT_HINT_NOTES,       // the bar's hints
  TXT_HINT_INSTALL,
  TXT_HINT_QUIT,
  TXT_NOTES_FAILED,     // the notes viewer could not start
  TXT_NO_DISPLAY,       // no screen to show the title on (standard error)
  TXT_COUNT
};

const char* setup_text(SetupText id);

// Why a system call failed, in French.
std::string setup_errno_text(int err);
