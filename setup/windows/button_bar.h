// A bar of up to 50 picture buttons in numbered slots, laid out left to
// right in rows, radio buttons of one group kept exclusive, and every
// button's command sent on to one notify window.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/framework.h"
#include "setup/windows/bitmap_button.h"

enum : int16_t { SLOT_FREE = -1, SLOT_PLAIN = 0, SLOT_TOGGLE = 1, SLOT_RADIO = 2 };

struct ButtonSlot {
  int16_t id = 0;
  int16_t kind = SLOT_FREE;
  int16_t group = -1;
  BitmapButton* button = nullptr;
};

constexpr int kBarSlots = 50;
constexpr uint32_t kButtonBarStyle = 0x54800000;  // child, visible, clip siblings, border

class ButtonBar : public plat::TWindow {
 public:
  ButtonBar(plat::TWindowsObject* parent, int x, int y, int w, int h);

  std::array<ButtonSlot, kBarSlots> slots{};
  int16_t count = 0;
  plat::Hwnd notifyWindow = 0;

  // Each answers the slot used, -1 when the bar is full (or the window
  // could not be made). The Add kinds make the window and lay out at once;
  // the Init kinds leave that to the bar's own creation.
  virtual int AddButton(int id, int width, int height, const std::string& hint);
  virtual int AddToggle(int id, int width, int height, const std::string& hint);
  virtual int AddRadio(int id, int width, int height, int group, const std::string& hint);
  virtual int InitButton(int id, int width, int height, const std::string& hint);
  virtual int InitToggle(int id, int width, int height, const std::string& hint);
  virtual int InitRadio(int id, int width, int height, int group, const std::string& hint);
  // Ranges are clamped to the slots; by id, an id no slot holds answers
  // -1 (mutators) or 0 (queries).
  virtual int Remove(int id);
  virtual void RemoveRange(int first, int last);
  virtual int IndexOf(int id) const;
  virtual int IdAt(int slot) const;
  virtual int IsEnabledAt(int slot) const;
  virtual void EnableRange(int first, int last);
  virtual void DisableRange(int first, int last);
  virtual int IsEnabled(int id) const;
  virtual int Enable(int id);
  virtual int Disable(int id);
  virtual int IsCheckedAt(int slot) const;
  virtual void ToggleRange(int first, int last);
  virtual void CheckRange(int first, int last);
  virtual void UncheckRange(int first, int last);
  virtual int IsChecked(int id) const;
  virtual int Toggle(int id);
  virtual int Check(int id);
  virtual int Uncheck(int id);
  virtual void Layout();
  virtual void SetNotifyWindow(plat::Hwnd window) { notifyWindow = window; }

  std::string GetClassName() const override { return "ButtonBar"; }
  void SetupWindow() override;
  void DefChildProc(plat::TMessage& msg) override;
  void WMSize(plat::TMessage& msg) override;

 private:
  int Fill(int kind, int id, int width, int height, int group, const std::string& hint);
  int Add(int slot);
  int OnSlotOf(int id, void (ButtonBar::*range)(int, int));
  ToggleBitmapButton* Checkable(int slot) const;
  void CheckRadio(int slot);
  void UncheckGroup(int slot);
  bool Used(int slot) const;
};
