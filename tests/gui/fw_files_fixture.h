// Tests of the edit classes and the standard dialogs: a scratch directory
// with a few files, and a responder that answers each modal loop (dialog or
// message box) with the next step of a script, noting the boxes it saw.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fw_fixture.h"
#include "platform/edit.h"
#include "platform/framework_edit.h"

namespace wintest {

class FilesTest : public FwTest {
 protected:
  using Step = std::function<void(Hwnd)>;

  void SetUp() override {
    FwTest::SetUp();
    std::string tmpl = ::testing::TempDir() + "zubfilesXXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = std::filesystem::canonical(tmpl).native();
    headless_set_modal_responder([this](Hwnd d) { answer(d); });
  }

  void TearDown() override {
    headless_set_modal_responder(nullptr);
    std::error_code ec;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir, ec);
    FwTest::TearDown();
  }

  void answer(Hwnd d) {
    headless_pump();
    if (auto info = message_box_info(d)) boxes.push_back(info->text);
    if (steps.empty()) {
      ADD_FAILURE() << "no step left for a modal loop";
      msg_post(d, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    Step s = steps.front();
    steps.pop_front();
    s(d);
  }

  // A step that presses the button `id` of the dialog or box.
  static Step press(int id) {
    return [id](Hwnd d) { msg_post(d, WM_COMMAND, static_cast<WParam>(id), 0); };
  }
  // A step that types `name` into a file dialog's name field and presses OK.
  static Step choose(const std::string& name) {
    return [name](Hwnd d) {
      dialog_set_item_text(d, TFileDialog::ID_FNAME, name);
      msg_post(d, WM_COMMAND, IDOK, 0);
    };
  }

  // Runs a dialog as a program's module does.
  int exec(TDialog* d) {
    TModule program("PROGRAM", module);
    return program.ExecDialog(d);
  }

  std::string path(const std::string& name) const { return dir + "/" + name; }

  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }

  std::string get(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The rows of a dialog's list box.
  static std::vector<std::string> rows(Hwnd dlg, int id) {
    std::vector<std::string> out;
    int n = static_cast<int>(dialog_send_item_message(dlg, id, LB_GETCOUNT));
    for (int i = 0; i < n; ++i) {
      std::string s(static_cast<size_t>(dialog_send_item_message(dlg, id, LB_GETTEXTLEN, i)) + 1, '\0');
      dialog_send_item_message(dlg, id, LB_GETTEXT, i, reinterpret_cast<LParam>(s.data()));
      s.resize(s.size() - 1);
      out.push_back(s);
    }
    return out;
  }

  std::string dir;
  std::deque<Step> steps;
  std::vector<std::string> boxes;
};

}  // namespace wintest
