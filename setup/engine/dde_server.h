// The DDE servers of this program. Each has a hidden top-level window of
// class "DdeServer" that answers an initiation for its application and
// topic, runs each command it is sent and acknowledges it, and answers a
// terminate in kind. They stand for other programs (the desktop's program
// manager): a client talks to them only through dde_post.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

class DdeServer {
 public:
  // Creates the window (the window system must be running) and joins the
  // registry.
  DdeServer(std::string application, std::string topic);
  virtual ~DdeServer();
  DdeServer(const DdeServer&) = delete;
  DdeServer& operator=(const DdeServer&) = delete;

  // Carries out one command block's text; answers whether it was done.
  virtual bool Execute(std::string_view command) = 0;

  plat::Hwnd window() const { return window_; }
  const std::string& application() const { return application_; }
  const std::string& topic() const { return topic_; }

  // The window procedure's work, by message.
  plat::LResult handle(uint32_t msg, plat::WParam wp, plat::LParam lp);

 private:
  bool partner(plat::Hwnd client) const;
  std::string application_, topic_;
  plat::Hwnd window_ = 0;
  std::vector<plat::Hwnd> clients_;
};

// The registry's server of that window, or nullptr.
DdeServer* dde_server_of(plat::Hwnd window);
// What a client does to reach a server: a registry server is served at
// once, as another program would be while the client goes on (queued, the
// message would wait behind the client's own closing loop); any other
// window gets the message posted. Answers whether it was delivered.
bool dde_post(plat::Hwnd to, uint32_t msg, plat::WParam wp, plat::LParam lp);
