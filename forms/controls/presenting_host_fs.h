#pragma once

#include <functional>
#include <utility>

#include "forms/dos/host_fs_wrapper.h"

// A HostFs that runs a step before every host call and then passes the call on (and its
// result) unchanged. The app uses it to show pending label changes (such as "PLEASE WAIT")
// before the program may wait on a slow disk, so that a handler's status is on the screen
// while the file layer blocks.
namespace forms {

class PresentingHostFs : public HostFsWrapper {
 public:
  PresentingHostFs(HostFs& inner, std::function<void()> before_call)
      : HostFsWrapper(inner), before_call_(std::move(before_call)) {}

 protected:
  int before_call(const char* /*call*/) override {
    before_call_();
    return 0;
  }

 private:
  std::function<void()> before_call_;
};

}  // namespace forms
