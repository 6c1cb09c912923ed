// SPDX-License-Identifier: MIT
#include "platform/render/gl/shader.h"

#include <vector>

#include "platform/render/gl/gl_api.h"

namespace tp::gl {
namespace {

// Builds GL programs from shader bodies that carry no version line. build compiles both stages,
// each with the header of the current dialect in front, links them and only then replaces the
// program that use and uniform work on. The dialect is one setting shared by all programs and is
// read while compiling, so setDialect has to come before build.
Dialect currentDialect = Dialect::Es300;

std::string header() {
  if (currentDialect == Dialect::Es300) return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
  return "#version 330 core\n";
}

GLuint compile(GLenum stage, std::string_view name, std::string_view body, std::string& error) {
  // Restarts the numbering, so line numbers in the driver's log count from the body and not from
  // the added header.
  std::string source = header() + "#line 1\n" + std::string(body);
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length can be 0 when there is no log; one zeroed byte still makes log.data() a valid
    // empty string.
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader '" + std::string(name) +
            "' does not compile: " + log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

void setDialect(Dialect d) { currentDialect = d; }
Dialect dialect() { return currentDialect; }

ShaderProgram::~ShaderProgram() {
  if (id_) glDeleteProgram(id_);
}

bool ShaderProgram::build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
                          std::string& error) {
  GLuint vs = compile(GL_VERTEX_SHADER, name, vertexBody, error);
  if (!vs) return false;
  GLuint fs = compile(GL_FRAGMENT_SHADER, name, fragmentBody, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // GL keeps an attached shader until its program goes, so both can be given up here, whether
  // linking worked or not.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = "shader program '" + std::string(name) + "' does not link: " + log.data();
    glDeleteProgram(program);
    return false;
  }
  // Reached only after a successful link, so a failed rebuild leaves the earlier program in place.
  // Cached locations belong to the old program and must go with it.
  if (id_) glDeleteProgram(id_);
  id_ = program;
  uniforms_.clear();
  return true;
}

void ShaderProgram::use() const { glUseProgram(id_); }

int ShaderProgram::uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  int location = glGetUniformLocation(id_, name);
  // A location of -1 is cached as well, so a missing uniform is asked for only once.
  uniforms_.emplace(name, location);
  return location;
}

}  // namespace tp::gl
