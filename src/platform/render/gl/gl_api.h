// SPDX-License-Identifier: MIT
// Private to the gl module: GL entry points, loaded at run time through
// SDL_GL_GetProcAddress so that one binary serves OpenGL ES 3.0 and desktop
// OpenGL 3.3 core. Only the calls common to both are listed.
#pragma once
#include <string>

// Declares the GL entry points as function pointers in tp::gl, all generated from a single list,
// so that declaration, definition and loading cannot drift apart. The pointers are process-wide
// globals and start null; a context has to be current and loadFunctions() has to return true
// before one is called. Code in tp::gl calls them by their usual names, code outside writes
// gl::glGetString and the like. The macro below must come before the include: with it at 0 the
// GLES header declares no prototypes, which leaves types and constants and keeps the names free
// for the pointers.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

namespace tp::gl {

// The caller passes a macro as X, which is applied to each (pointer type, name) pair. To add a
// function, add one entry here. The type must be the one that belongs to the name, because loading
// uses reinterpret_cast and the compiler cannot notice a mismatch. Each entry is required, so one
// that a context lacks makes loadFunctions() fail for that context. Each line but the last needs
// its closing backslash, and a // comment inside the list would swallow the entries after it,
// since lines are joined before comments are removed.
#define TP_GL_FUNCTIONS(X)                                      \
  X(PFNGLGETSTRINGPROC, glGetString)                            \
  X(PFNGLGETINTEGERVPROC, glGetIntegerv)                        \
  X(PFNGLGETERRORPROC, glGetError)                              \
  X(PFNGLVIEWPORTPROC, glViewport)                              \
  X(PFNGLSCISSORPROC, glScissor)                                \
  X(PFNGLCLEARCOLORPROC, glClearColor)                          \
  X(PFNGLCLEARPROC, glClear)                                    \
  X(PFNGLENABLEPROC, glEnable)                                  \
  X(PFNGLDISABLEPROC, glDisable)                                \
  X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)            \
  X(PFNGLDEPTHMASKPROC, glDepthMask)                            \
  X(PFNGLDEPTHFUNCPROC, glDepthFunc)                            \
  X(PFNGLCULLFACEPROC, glCullFace)                              \
  X(PFNGLFRONTFACEPROC, glFrontFace)                            \
  X(PFNGLPIXELSTOREIPROC, glPixelStorei)                        \
  X(PFNGLREADPIXELSPROC, glReadPixels)                          \
  X(PFNGLFINISHPROC, glFinish)                                  \
  X(PFNGLCREATESHADERPROC, glCreateShader)                      \
  X(PFNGLSHADERSOURCEPROC, glShaderSource)                      \
  X(PFNGLCOMPILESHADERPROC, glCompileShader)                    \
  X(PFNGLGETSHADERIVPROC, glGetShaderiv)                        \
  X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)              \
  X(PFNGLDELETESHADERPROC, glDeleteShader)                      \
  X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                    \
  X(PFNGLATTACHSHADERPROC, glAttachShader)                      \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram)                        \
  X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                      \
  X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)            \
  X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                    \
  X(PFNGLUSEPROGRAMPROC, glUseProgram)                          \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)          \
  X(PFNGLUNIFORM1IPROC, glUniform1i)                            \
  X(PFNGLUNIFORM1FPROC, glUniform1f)                            \
  X(PFNGLUNIFORM2FPROC, glUniform2f)                            \
  X(PFNGLUNIFORM3FPROC, glUniform3f)                            \
  X(PFNGLUNIFORM4FPROC, glUniform4f)                            \
  X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)              \
  X(PFNGLGENBUFFERSPROC, glGenBuffers)                          \
  X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                    \
  X(PFNGLBINDBUFFERPROC, glBindBuffer)                          \
  X(PFNGLBUFFERDATAPROC, glBufferData)                          \
  X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                    \
  X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                \
  X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)          \
  X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
  X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)        \
  X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)        \
  X(PFNGLDRAWARRAYSPROC, glDrawArrays)                          \
  X(PFNGLDRAWELEMENTSPROC, glDrawElements)                      \
  X(PFNGLDRAWARRAYSINSTANCEDPROC, glDrawArraysInstanced)        \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)    \
  X(PFNGLGENTEXTURESPROC, glGenTextures)                        \
  X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                  \
  X(PFNGLBINDTEXTUREPROC, glBindTexture)                        \
  X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                    \
  X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                          \
  X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                    \
  X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                    \
  X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                  \
  X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                \
  X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)          \
  X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)      \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)  \
  X(PFNGLDRAWBUFFERSPROC, glDrawBuffers)                        \
  X(PFNGLREADBUFFERPROC, glReadBuffer)                          \
  X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)

// Turns X(PFNGLCLEARPROC, glClear) into "extern PFNGLCLEARPROC glClear;". The matching definition
// in gl_api.cpp comes from the same list, so each name has exactly one.
#define TP_GL_DECLARE(type, name) extern type name;
// The semicolons come from the macro passed in, so none follows here. The helper macro is
// undefined straight after use to keep it from leaking into the files that include this header.
TP_GL_FUNCTIONS(TP_GL_DECLARE)
#undef TP_GL_DECLARE

/// Loads every entry point of the current context. On failure `missing`
/// names the first one that is absent.
bool loadFunctions(std::string& missing);

/// Logs (once per call site message) any pending GL error, naming `where`.
void checkError(const char* where);

}  // namespace tp::gl
