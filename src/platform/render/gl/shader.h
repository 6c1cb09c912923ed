// SPDX-License-Identifier: MIT
// Private to the gl module.
#pragma once
#include <map>
#include <string>
#include <string_view>

namespace tp::gl {

/// Shader bodies are written in the common subset of GLSL ES 3.00 and GLSL
/// 3.30; the version line (and the ES precision lines) are put in front here.
enum class Dialect { Es300, Core330 };
void setDialect(Dialect dialect);
Dialect dialect();

/// A linked vertex + fragment program.
class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  /// Compiles and links; on failure `error` holds the stage, the program's
  /// name and the driver's log, and the program stays empty.
  bool build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody, std::string& error);
  bool valid() const { return id_ != 0; }
  void use() const;
  /// Location of a uniform (-1 when the driver optimised it away), cached.
  int uniform(const char* name);

 private:
  unsigned id_ = 0;
  std::map<std::string, int, std::less<>> uniforms_;
};

}  // namespace tp::gl
