// zubhelp, the help viewer: a window showing one topic of a help file at a
// time, its contents, a search over the keyword index and a way back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/framework.h"
#include "platform/help/helpfile.h"

namespace plat {

// What the command line asks for.
struct HelpViewerArgs {
  enum Mode { kContents, kKey, kContext, kUsing } mode = kContents;
  std::string key;       // -k
  uint32_t context = 0;  // -c
  std::string file;
};

// "-k KEY -- FILE", "-i -- FILE", "-c NUMBER -- FILE" or "-u"; false with
// `error` set for anything else.
bool helpviewer_parse_args(const std::vector<std::string>& args, HelpViewerArgs* out, std::string* error);

// The file as given when it exists, else its base name under
// $XDG_DATA_HOME/velmora/ (default ~/.local/share), then under each
// $XDG_DATA_DIRS entry's velmora/ (default /usr/local/share:/usr/share);
// relative directories are skipped. Empty when none exists.
std::string helpviewer_locate(const std::string& file);

// The viewer's own topic, shown for -u.
const HelpFile& helpviewer_using_file();

// Puts the search dialog's template in the module.
void helpviewer_add_resources(uint32_t module);

class HelpSearchDialog;

class HelpWindow : public TWindow {
 public:
  HelpWindow(const HelpFile& file, std::string file_name);
  enum : int { ID_CONTENTS = 101, ID_SEARCH = 102, ID_BACK = 103, ID_TEXT = 104 };

  // Shows a topic, remembering the one shown before for Back.
  void ShowTopic(int topic);
  // The search dialog on a key; shows what it chose.
  void Search(const std::string& key);
  int Topic() const { return topic_; }
  std::string TopicText() const;

  void SetupWindow() override;
  void WMSize(TMessage& msg) override;
  void WMSetFocus(TMessage& msg);
  void WMOpenSearch(TMessage& msg);
  void Contents(TMessage& msg);
  void SearchClicked(TMessage& msg);
  void Back(TMessage& msg);

  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }

  // Posted to open the search once the window shows; wp 0.
  static constexpr uint32_t WM_OPEN_SEARCH = WM_USER + 100;
  std::string PendingKey;

 private:
  void Layout();
  void UpdateBack();
  const HelpFile& file_;
  std::string file_name_;
  TEdit* text_;
  std::vector<int> history_;
  int topic_ = -1;
};

class HelpSearchDialog : public TDialog {
 public:
  enum : int { IDD_SEARCH = 1, ID_KEY = 201, ID_KEYWORDS = 202, ID_TOPICS = 203 };
  // *chosen gets the topic shown on IDOK.
  HelpSearchDialog(TWindowsObject* parent, const HelpFile& file, std::string key, int* chosen);

  void SetupWindow() override;
  void Ok(TMessage& msg) override;
  void KeyChanged(TMessage& msg);
  void KeywordChanged(TMessage& msg);
  void TopicClicked(TMessage& msg);

  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }

 private:
  void FillTopics();
  const HelpFile& file_;
  std::string key_;
  int* chosen_;
  std::vector<int> topics_;  // what the topic list shows
};

class HelpViewerApp : public TApplication {
 public:
  HelpViewerApp(uint32_t module, HelpViewerArgs args);
  // Loads the file (a box on failure, which ends the run with status 0),
  // then the window on the topic the command line asks for.
  void InitMainWindow() override;
  void InitInstance() override;
  HelpWindow* Window() const { return static_cast<HelpWindow*>(MainWindow); }
  // The box's text when the file could not be shown, else empty.
  std::string Failure;

 private:
  bool Load();
  HelpViewerArgs args_;
  HelpFile file_;
};

}  // namespace plat
