// The installer's application: its resources, its title window as main
// window, and the run from a backend the caller made.
#pragma once

#include <cstdint>

#include "platform/framework.h"
#include "setup/engine/install_flow.h"

// Dialog 100 and the pictures into the module.
bool setup_resources_register(uint32_t module);

class SetupApp : public plat::TApplication {
 public:
  explicit SetupApp(uint32_t module, InstallConfig config = install_default_config());
  void InitMainWindow() override;

 private:
  InstallConfig config_;
};
