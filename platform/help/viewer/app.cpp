// The viewer's start: the file is found and parsed before any window, and
// the command line picks the first topic (or the search).
#include <fstream>
#include <sstream>

#include "platform/help/viewer/viewer.h"

namespace plat {
namespace {

// Loads the help file before any window exists, then opens the main window and picks what it shows
// from the command line's mode. Load fills file_ or leaves a message in Failure; InitInstance
// shows that message and stops, or lets TApplication start up and then goes to a context's topic,
// a key's only topic, or the search. The viewer's own help is the text below, run through the same
// parser.
const char kUsingText[] =
    "ZUBHELP 1\n"
    "@topic using Using Help\n"
    "This viewer shows one topic of a help file at a time.\n"
    "\n"
    "Contents   shows the file's first topic, which lists the others.\n"
    "Search...  opens the keyword index: type the start of a word to\n"
    "           select the first keyword beginning with it, choose one\n"
    "           of its topics and press Show.\n"
    "Back       returns to the topic shown before.\n"
    "\n"
    "The text of a topic can be selected and copied.\n"
    "\n"
    "A file that is not where its program says is looked for by its\n"
    "name in the velmora folder of your data directories\n"
    "($XDG_DATA_HOME, then each of $XDG_DATA_DIRS).\n";

constexpr int kShownFailure = 1;  // Run stops; the program still ends with 0

bool helpviewer_read(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *bytes = s.str();
  return !in.bad();
}

}  // namespace

// Parsed at the first call and kept until the program ends, so the reference stays valid.
// kUsingText must keep to the help file format, first line included.
const HelpFile& helpviewer_using_file() {
  static const HelpFile file = [] {
    HelpFile f;
    std::string error;
    helpfile_parse(kUsingText, &f, &error);
    return f;
  }();
  return file;
}

HelpViewerApp::HelpViewerApp(uint32_t module, HelpViewerArgs args)
    : TApplication("zubhelp", module, 0, "", SW_SHOWNORMAL), args_(std::move(args)) {}

// An empty Failure means success. The steps run in order, so the message tells of the first that
// failed.
bool HelpViewerApp::Load() {
  if (args_.mode == HelpViewerArgs::kUsing) return file_ = helpviewer_using_file(), true;
  std::string path = helpviewer_locate(args_.file);
  std::string bytes, error;
  if (path.empty()) {
    Failure = "The help file " + args_.file + " cannot be found.";
  } else if (!helpviewer_read(path, &bytes)) {
    Failure = "The help file " + path + " cannot be read.";
  } else if (!helpfile_parse(bytes, &file_, &error)) {
    Failure = "The help file " + path + " is not valid:\n" + error + ".";
  }
  return Failure.empty();
}

void HelpViewerApp::InitMainWindow() { MainWindow = new HelpWindow(file_, args_.file); }

void HelpViewerApp::InitInstance() {
  if (!Load()) {
    message_box(0, Failure, "Help", MB_OK | MB_ICONSTOP);
    Status = kShownFailure;
    return;
  }
  TApplication::InitInstance();
  HelpWindow* w = Window();
  if (Status != 0 || !w) return;
  // Topic 0 exists, since helpfile_parse refuses a file without topics. Shown first in each mode,
  // it stays up when a context number is unknown.
  w->ShowTopic(0);
  if (args_.mode == HelpViewerArgs::kContext) {
    auto it = file_.contexts.find(args_.context);
    if (it != file_.contexts.end()) w->ShowTopic(it->second);
  } else if (args_.mode == HelpViewerArgs::kKey) {
    std::vector<int> topics = helpfile_topics_of(file_, helpfile_keywords_from(file_, args_.key));
    // Several keywords leading to the same topic still count as one; no topic, or more than one,
    // opens the search.
    if (topics.size() == 1) {
      w->ShowTopic(topics[0]);
    } else {
      w->PendingKey = args_.key;
      // Posted after PendingKey is set, so the key is in place when the message is handled, once
      // InitInstance has returned to the message loop.
      msg_post(w->HWindow, HelpWindow::WM_OPEN_SEARCH, 0, 0);
    }
  }
}

}  // namespace plat
