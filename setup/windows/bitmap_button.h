// Picture buttons: owner-drawn buttons whose faces are frames cut from one
// horizontal strip bitmap, the strip's resource id being the command id.
// The plain kind sends its click while enabled; the toggle kind switches
// first; the radio kind checks itself once and stays checked.
#pragma once

#include <cstdint>
#include <string>

#include "platform/framework.h"
#include "platform/gdi.h"

// Frames of a strip, left to right.
enum : int {
  FRAME_NORMAL = 0,
  FRAME_PRESSED = 1,
  FRAME_FOCUS = 2,
  FRAME_DISABLED = 3,
  FRAME_CHECKED = 4,
  FRAME_CHECKED_FOCUS = 5,
  FRAME_COUNT = 6,
};

constexpr uint32_t kBitmapButtonStyle = 0x5403000B;  // child, visible, clip siblings, group, tab stop, owner-drawn

class HintWindow;

class BitmapButton : public plat::TButton {
 public:
  BitmapButton(plat::TWindowsObject* parent, int id, int width, int height, const std::string& hint,
               int slot);
  ~BitmapButton() override;

  uint32_t faceBitmap = 0;
  uint16_t commandId;
  uint16_t slotIndex;
  uint16_t buttonHeight;
  uint16_t buttonWidth;
  uint16_t enableState = 1;

  // dc 0: the button's own context. A disabled button always shows frame 3.
  virtual void DrawFrame(uint32_t dc, int frame);
  virtual bool IsEnabled() const { return enableState != 0; }
  virtual void Enable();
  virtual void Disable();
  virtual plat::Extent GetSize() const { return {buttonWidth, buttonHeight}; }

  void SetupWindow() override;
  void DefNotificationProc(plat::TMessage& msg) override;
  void ODADrawEntire(plat::DrawItemStruct& item) override;
  void ODAFocus(plat::DrawItemStruct& item) override;
  void ODASelect(plat::DrawItemStruct& item) override;
  void WMDestroy(plat::TMessage& msg) override;
  void WMRButtonDown(plat::TMessage& msg);

  // The frame the current state shows (focus from the item state).
  virtual int StateFrame(bool focus) const { return focus ? FRAME_FOCUS : FRAME_NORMAL; }
  HintWindow* hint() const { return hint_; }
  bool HasFocus() const;

  static const plat::ResponseTable kResponses;
  const plat::ResponseTable& Responses() const override { return kResponses; }

 private:
  friend class HintWindow;
  uint32_t fw_module() const;
  HintWindow* hint_ = nullptr;  // the one hint shown for this button
};

class ToggleBitmapButton : public BitmapButton {
 public:
  using BitmapButton::BitmapButton;

  uint16_t checkState = 0;

  virtual void Toggle();
  virtual bool IsChecked() const { return checkState != 0; }
  virtual void Check();
  virtual void Uncheck();

  void DefNotificationProc(plat::TMessage& msg) override;
  int StateFrame(bool focus) const override;
};

class RadioBitmapButton : public ToggleBitmapButton {
 public:
  using ToggleBitmapButton::ToggleBitmapButton;
  void DefNotificationProc(plat::TMessage& msg) override;
};
