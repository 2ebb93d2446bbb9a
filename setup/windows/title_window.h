// The installer's full-screen title: a gradient, the logo with its
// blinking eyes, the title lines with their shadows, and a bar of three
// picture buttons to read the notes, install or quit.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/framework.h"
#include "platform/gdi.h"
#include "setup/engine/install_flow.h"
#include "setup/windows/button_bar.h"

enum : int { CMD_INSTALL = 201, CMD_QUIT = 202, CMD_NOTES = 203 };
constexpr uint32_t kTitleStyle = 0x90000000;  // popup, visible
constexpr uint16_t kEyesTimer = 60;
constexpr uint32_t kEyesTimerMs = 100;
constexpr int kEyesTicks = 50;   // one movement every five seconds
constexpr int kEyesLastTick = 14;
constexpr plat::Point kEyesOffset{82, 67};  // in the logo
constexpr const char* kNotesFile = "lisezmoi.txt";

// The picture of each tick of a movement (0: nothing is drawn).
int title_eyes_picture(int tick);

class TitleWindow : public plat::TWindow {
 public:
  TitleWindow(plat::TWindowsObject* parent, const std::string& title);

  plat::LogFont titleFont;
  ButtonBar* bar;
  uint32_t logoBitmap = 0, maskBitmap = 0;
  std::array<uint32_t, 4> eyesBitmaps{};
  uint16_t tick = 0;
  // Where the dialog finds the tool and the archives, and 203 the notes.
  InstallConfig config = install_default_config();

  bool CanClose() override;
  void DefWndProc(plat::TMessage& msg) override;
  void SetupWindow() override;
  void Paint(uint32_t dc, const plat::PaintStruct& ps) override;
  void WMTimer(plat::TMessage& msg);
  std::string GetClassName() const override { return "TitleWindow"; }

  const std::vector<pid_t>& viewers() const { return viewers_; }

  static const plat::ResponseTable kResponses;
  const plat::ResponseTable& Responses() const override { return kResponses; }

 private:
  void Command(int id);
  void Install();
  void OpenNotes();
  void PaintBands(uint32_t dc);
  void PaintLogo(uint32_t dc);
  void PaintTexts(uint32_t dc);
  void DrawEyes();
  int width_, height_;
  std::vector<pid_t> viewers_;  // notes viewers started, reaped at the eyes' ticks
};
