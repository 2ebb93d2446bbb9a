// The texts of the text panes' search boxes, as the framework's own
// dialogs word them.
#pragma once

namespace textpane_msg {
inline constexpr int kNotFoundShown = 60;  // characters of the search text the box shows
inline constexpr const char* kNotFoundCaption = "Find error";
inline constexpr const char* kReplaceQuestion = "Replace this occurrence?";
inline constexpr const char* kReplaceCaption = "Search/Replace";
inline constexpr unsigned kNotFoundStyle = 0x0030;  // MB_OK | MB_ICONEXCLAMATION
inline constexpr unsigned kReplaceStyle = 0x0023;   // MB_YESNOCANCEL | MB_ICONQUESTION
inline constexpr unsigned kNoMatchBeep = 0x0040;    // MB_ICONASTERISK
}  // namespace textpane_msg
