#pragma once

#include <string>

// How a request of the scene's hooks ended, as the LaTeX parse answers it.
struct Error {
  enum Code : int {
    Success = 0,
    // The parse service gave back nothing usable: no reply, an error, or
    // bytes that are not native data.
    NothingUsable = 3,
  };
  int code = Success;
  std::string message;
};
