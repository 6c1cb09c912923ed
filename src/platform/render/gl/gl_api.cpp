// SPDX-License-Identifier: MIT
#include "platform/render/gl/gl_api.h"

#include <SDL.h>

#include <cstdio>

#include "platform/core/log.h"

namespace tp::gl {

// Defines a null pointer for each entry of TP_GL_FUNCTIONS, fills them from the current context
// and logs GL errors. loadFunctions() has to succeed before checkError() or any other call through
// these pointers.
#define TP_GL_DEFINE(type, name) type name = nullptr;
TP_GL_FUNCTIONS(TP_GL_DEFINE)
#undef TP_GL_DEFINE

bool loadFunctions(std::string& missing) {
// #name turns the entry into its lookup string. The return leaves loadFunctions() at the first
// gap, with the earlier pointers already set.
#define TP_GL_LOAD(type, name)                                          \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));          \
  if (!name) {                                                          \
    missing = #name;                                                    \
    return false;                                                       \
  }
  TP_GL_FUNCTIONS(TP_GL_LOAD)
#undef TP_GL_LOAD
  return true;
}

void checkError(const char* where) {
  // Shared by all callers: logging stops after eleven errors in the whole run.
  static int reported = 0;
  GLenum e = glGetError();
  if (e == GL_NO_ERROR || reported > 10) return;
  ++reported;
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", e);
  error(std::string("GL error ") + code + " in " + where);
}

}  // namespace tp::gl
