// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>

#include <glm/glm.hpp>

struct SDL_Window;

namespace tp {

enum class GlApi { Auto, Es, Core };

struct WindowOptions {
  std::string title = "Trespass";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool hidden = false;
  /// Auto: OpenGL ES 3.0, else desktop OpenGL 3.3 core.
  GlApi api = GlApi::Auto;
  bool vsync = true;
};

/// True when a display server is reachable (on Linux: DISPLAY or WAYLAND_DISPLAY
/// is set); else `why` says what is missing.
bool displayAvailable(std::string& why);

/// An SDL window (resizable, high-DPI aware) with a current GL context whose
/// entry points are loaded.
class GlWindow {
 public:
  /// Null on failure, with `error` saying why (no display, no GL of either kind).
  static std::unique_ptr<GlWindow> open(const WindowOptions& options, std::string& error);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  /// Size in pixels of what is drawn (larger than the window on high-DPI screens).
  glm::ivec2 drawableSize() const;
  /// Size in window coordinates, which mouse events use.
  glm::ivec2 windowSize() const;
  void swap();
  void setFullscreen(bool on);
  bool fullscreen() const;
  bool isEs() const { return es_; }
  bool vsync() const { return vsync_; }
  /// "OpenGL ES 3.2 Mesa 22.3.6" and the like.
  const std::string& description() const { return description_; }
  SDL_Window* sdlWindow() const { return window_; }

 private:
  GlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool es_ = false;
  bool vsync_ = false;
  std::string description_;
};

}  // namespace tp
