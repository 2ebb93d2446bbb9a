// The start of a modal loop. The backend decides who answers it: on a
// screen the user, headless a test's responder; with nobody to answer, the
// loop would wait for ever, so it stops with PlatformStall instead.
#include "platform/window/internal.h"

namespace plat {

void window_modal_begin(Hwnd dialog) {
  if (!win::backend().modal_begin(dialog))
    throw PlatformStall("a modal loop started with nobody to answer it");
}

}  // namespace plat
