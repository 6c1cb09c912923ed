// SPDX-License-Identifier: MIT
#pragma once
#include <string>

namespace tp {

/// A shared library opened at run time (dlopen) and closed with the object. Used for
/// the libraries only some runs need, so that the others never map them.
class SharedLibrary {
 public:
  SharedLibrary() = default;
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  /// Opens `file` (a path, or a name the dynamic linker searches for); false with
  /// error() set when it cannot.
  bool open(const std::string& file);
  bool isOpen() const { return handle_ != nullptr; }
  /// The dynamic linker's last complaint.
  const std::string& error() const { return error_; }

  /// The address of `name`, or null (with error() set).
  template <class Function>
  Function* symbol(const char* name) {
    return reinterpret_cast<Function*>(address(name));
  }

 private:
  void* address(const char* name);
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace tp
