// The layer's file and search dialogs run over the editor's frame.
#pragma once

#include <string>

#include "platform/framework_edit.h"

namespace ed {

// Open (32512) or Save As (32513): the chosen absolute path, or empty.
// `start` is a pattern or a proposed name; `default_ext` is added to a name
// typed without one (save form, which also asks before replacing).
std::string file_dialog_run(int resource, const std::string& start, const std::string& default_ext);
// Find (32528) or Replace (32529) on the record; true on OK.
bool search_dialog_run(int resource, plat::TSearchStruct& record);

}  // namespace ed
