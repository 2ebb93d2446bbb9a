// The small pop-up that names a picture button while the right button is
// used on it: below the button, closed once the cursor leaves it.
#pragma once

#include "platform/framework.h"

class BitmapButton;

constexpr uint32_t kHintStyle = 0x94800000;  // popup, visible, clip siblings, border
constexpr uint16_t kHintTimer = 51;
constexpr uint32_t kHintTimerMs = 200;
constexpr plat::ColorRef kHintText = plat::rgb(0, 150, 250);
constexpr plat::ColorRef kHintBack = plat::rgb(0, 100, 200);

class HintWindow : public plat::TWindow {
 public:
  // Owned by the button, titled with its hint, placed below it.
  explicit HintWindow(BitmapButton* button);
  ~HintWindow() override;

  plat::Hwnd buttonWindow = 0;

  bool Create() override;
  std::string GetClassName() const override { return "HintWindow"; }
  void SetupWindow() override;
  void Paint(uint32_t dc, const plat::PaintStruct& ps) override;
  void WMTimer(plat::TMessage& msg);
  void WMGetMinMaxInfo(plat::TMessage& msg);

  static const plat::ResponseTable kResponses;
  const plat::ResponseTable& Responses() const override { return kResponses; }

 private:
  friend class BitmapButton;
  BitmapButton* button_;
};
