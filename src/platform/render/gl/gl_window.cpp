// SPDX-License-Identifier: MIT
#include "platform/render/gl/gl_window.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/shader.h"

namespace tp {

// Opens an SDL window with a GL context, trying OpenGL ES 3.0 and then desktop 3.3 core as the
// options allow. An attempt counts only when window, context and all entry points are there;
// otherwise it is taken down, its reason is kept, and the next kind is tried. Once a kind
// succeeds, the shader dialect, description and swap interval are set to suit it. The destructor
// undoes the work in reverse. On desktop Linux a missing display is reported before SDL is
// touched.
bool displayAvailable(std::string& why) {
#if defined(__linux__) && !defined(__ANDROID__)
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // An empty variable counts the same as an unset one.
  if ((!x || !*x) && (!wayland || !*wayland)) {
    why = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
#endif
  (void)why;
  return true;
}

namespace {

void setAttributes(bool es) {
  // The reset stops settings of the ES attempt from carrying over into the core one. SDL reads
  // these attributes when it creates the window and context, so they have to be set before both.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  if (!es) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::open(const WindowOptions& options, std::string& error) {
  if (!displayAvailable(error)) return nullptr;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display: SDL video does not start (") + SDL_GetError() + ")";
    return nullptr;
  }
  // Created only after SDL video has started, so the destructor's SDL_QuitSubSystem() balances it
  // on the failure returns below as well. The private constructor rules out make_unique.
  std::unique_ptr<GlWindow> w(new GlWindow);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

  std::string failures;
  // With GlApi::Auto neither kind is skipped, so ES is tried first and core second.
  for (bool es : {true, false}) {
    if (es && options.api == GlApi::Core) continue;
    if (!es && options.api == GlApi::Es) continue;
    const char* kind = es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
    setAttributes(es);
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (!w->window_) {
      failures += std::string(failures.empty() ? "" : "; ") + kind + ": no window (" + SDL_GetError() + ")";
      continue;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    std::string missing;
    // SDL_GL_CreateContext() leaves the new context current, which the function lookup needs.
    if (w->context_ && gl::loadFunctions(missing)) {
      w->es_ = es;
      break;
    }
    // Built before the cleanup calls, which could replace SDL's error text.
    failures += std::string(failures.empty() ? "" : "; ") + kind + ": " +
                (w->context_ ? "no " + missing : std::string("no context (") + SDL_GetError() + ")");
    // The context goes before its window. Both handles are nulled so that neither the check after
    // the loop nor the destructor meets a dead one.
    if (w->context_) SDL_GL_DeleteContext(w->context_);
    w->context_ = nullptr;
    SDL_DestroyWindow(w->window_);
    w->window_ = nullptr;
  }
  if (!w->context_) {
    error = "no OpenGL context of either kind: " + failures;
    return nullptr;
  }
  // Chosen before the window is returned, so shaders the caller builds afterwards get the dialect
  // of this context.
  gl::setDialect(w->es_ ? gl::Dialect::Es300 : gl::Dialect::Core330);
  const char* version = reinterpret_cast<const char*>(gl::glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(gl::glGetString(GL_RENDERER));
  w->description_ = std::string(version ? version : "?") + " (" + (renderer ? renderer : "?") + ")";
  // rfind() with position 0 tests only the start of the string, so the prefix is not added twice.
  if (w->es_ && w->description_.rfind("OpenGL ES", 0) != 0) w->description_ = "OpenGL ES " + w->description_;
  // Swap control may be unsupported (GLX under Xvfb): then frames are paced by sleeping.
  w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  return w;
}

GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 GlWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 GlWindow::windowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

void GlWindow::swap() { SDL_GL_SwapWindow(window_); }

void GlWindow::setFullscreen(bool on) { SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

// The desktop constant holds the plain fullscreen bit too, so either kind of fullscreen gives
// true.
bool GlWindow::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

}  // namespace tp
