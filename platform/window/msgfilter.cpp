// The one message filter of the program, called by the modal loops.
#include "platform/msgfilter.h"

namespace plat {
namespace {

MsgFilter& msg_filter() {
  static MsgFilter filter;
  return filter;
}

}  // namespace

void msg_set_filter(MsgFilter filter) { msg_filter() = std::move(filter); }

bool msg_call_filter(const Msg& msg, int code) {
  if (!msg_filter()) return false;
  MsgFilter f = msg_filter();  // the filter may replace itself
  return f(msg, code);
}

}  // namespace plat
