// The native object behind each Zub window: a framework window that turns
// the messages reaching it into the Zub messages of its Window (keys, clicks,
// drags, painting, activation, sizing, moves and the close box).
#pragma once

#include <cstdint>
#include <string>

#include "core/value.h"
#include "platform/framework.h"

inline constexpr uint16_t kAbortCommand = 24352;  // the menus' Arreter, Ctrl+G
inline constexpr int kVelmoraIcon = 2202;

class VelmoraWindow : public plat::TWindow {
 public:
  VelmoraWindow(plat::TWindowsObject* parent, const std::string& caption);
  // Lets go of its entry in the native object table, and so of its Window.
  ~VelmoraWindow() override;

  std::string GetClassName() const override { return "VelmoraWindow"; }
  void GetWindowClass(plat::WndClass& wc) override;

  plat::TMessage lastMessage;  // the last WM_CHAR
  uint16_t modifiers = 0;      // event_modifiers as of the last WM_CHAR
  uint8_t lastChar = 0;        // its character
  uint32_t zubObject = 0;      // its entry in the native object table: the Window

  // The Window it serves, nil once the entry is gone or the Window no longer holds it.
  Value zub() const;

  void WMChar(plat::TMessage& msg);
  void WMKeyUp(plat::TMessage& msg);
  void CMAbort(plat::TMessage& msg);
  void WMClose(plat::TMessage& msg) override;
  void WMMove(plat::TMessage& msg) override;
  void WMSize(plat::TMessage& msg) override;
  void WMPaint(plat::TMessage& msg) override;
  void WMActivate(plat::TMessage& msg) override;
  void WMLButtonDown(plat::TMessage& msg) override;
  void WMMouseMove(plat::TMessage& msg);
  void WMLButtonUp(plat::TMessage& msg);

  static const plat::ResponseTable kResponses;
  const plat::ResponseTable& Responses() const override { return kResponses; }
};

// A new native object, its creation attributes set so that the client area
// starts at (x, y) and measures width - 1 by height - 1; nullptr when there
// is no memory for it. The window itself is made by MakeWindow.
VelmoraWindow* velmorawin_create(plat::TWindowsObject* parent, const std::string& caption, uint32_t style,
                                 int x, int y, int width, int height);

// Fills the client area with the white stock brush.
void velmorawin_erase(VelmoraWindow* n);
