#pragma once

#include <windows.h>

#include <cstdint>

// The entry points that LoadGLExtensions fetches, in fetch order, each with its group: 0 is
// fetched on every load, groups 1 to 7 only when their extension is present (see
// gl_extensions.cpp). Each name is passed to wglGetProcAddress as it stands.
#define KAVRINT_GL_ENTRY_POINTS(X)                                                              \
    X(1, glMultiTexCoord1f) X(1, glMultiTexCoord2f) X(1, glMultiTexCoord3f)                    \
    X(1, glMultiTexCoord4f)                                                                    \
    X(0, glBlendFuncSeparate)                                                                  \
    X(2, glDeleteObjectARB) X(2, glGetHandleARB) X(2, glDetachObjectARB)                       \
    X(2, glCreateShaderObjectARB) X(2, glShaderSourceARB) X(2, glCompileShaderARB)             \
    X(2, glCreateProgramObjectARB) X(2, glAttachObjectARB) X(2, glLinkProgramARB)              \
    X(2, glUseProgramObjectARB) X(2, glValidateProgramARB) X(2, glUniform1fARB)                \
    X(2, glUniform2fARB) X(2, glUniform3fARB) X(2, glUniform4fARB) X(2, glUniform1iARB)        \
    X(2, glUniform2iARB) X(2, glUniform3iARB) X(2, glUniform4iARB) X(2, glUniform1fvARB)       \
    X(2, glUniform2fvARB) X(2, glUniform3fvARB) X(2, glUniform4fvARB) X(2, glUniform1ivARB)    \
    X(2, glUniform2ivARB) X(2, glUniform3ivARB) X(2, glUniform4ivARB)                          \
    X(2, glUniformMatrix2fvARB) X(2, glUniformMatrix3fvARB) X(2, glUniformMatrix4fvARB)        \
    X(2, glGetObjectParameterfvARB) X(2, glGetObjectParameterivARB) X(2, glGetInfoLogARB)      \
    X(2, glGetAttachedObjectsARB) X(2, glGetUniformLocationARB) X(2, glIsProgramARB)           \
    X(2, glGetProgramivARB)                                                                    \
    X(3, glGenQueries) X(3, glDeleteQueries) X(3, glIsQuery) X(3, glBeginQuery)                \
    X(3, glEndQuery) X(3, glGetQueryiv) X(3, glGetQueryObjectiv) X(3, glGetQueryObjectuiv)     \
    X(4, glBindBuffer) X(4, glDeleteBuffers) X(4, glGenBuffers) X(4, glIsBuffer)               \
    X(4, glBufferData) X(4, glBufferSubData)                                                   \
    X(5, glIsRenderbufferEXT) X(5, glBindRenderbufferEXT) X(5, glDeleteRenderbuffersEXT)       \
    X(5, glGenRenderbuffersEXT) X(5, glRenderbufferStorageEXT)                                 \
    X(5, glGetRenderbufferParameterivEXT) X(5, glIsFramebufferEXT)                             \
    X(5, glBindFramebufferEXT) X(5, glDeleteFramebuffersEXT) X(5, glGenFramebuffersEXT)        \
    X(5, glCheckFramebufferStatusEXT) X(5, glFramebufferTexture1DEXT)                          \
    X(5, glFramebufferTexture2DEXT) X(5, glFramebufferTexture3DEXT)                            \
    X(5, glFramebufferRenderbufferEXT) X(5, glGetFramebufferAttachmentParameterivEXT)          \
    X(5, glGenerateMipmapEXT)                                                                  \
    X(6, glRenderbufferStorageMultisampleEXT)                                                  \
    X(7, glBlitFramebufferEXT)

// The slot of each entry point in GLEntryPoints, spelt GLEntry::glBlitFramebufferEXT.
namespace gl_entry {
enum GLEntry : int {
#define KAVRINT_GL_ENTRY_SLOT(group, name) name,
    KAVRINT_GL_ENTRY_POINTS(KAVRINT_GL_ENTRY_SLOT)
#undef KAVRINT_GL_ENTRY_SLOT
    Count
};
}  // namespace gl_entry
using gl_entry::GLEntry;

// What wglGetProcAddress answered for each name, null included; null until a load fetches it.
// A load never clears a slot.
extern PROC GLEntryPoints[GLEntry::Count];

// The GL_EXTENSIONS text of the current context at the latest load (the driver's own text, not
// a copy); null before the first load.
extern const char* GLExtensionString;

// Keeps the current context's extension text and fetches the entry points of the groups that
// are present. Answers 2 when framebuffer multisampling or blitting is missing, else 1 when the
// five basic groups and glBlendFuncSeparate are there, else 0. With `verbose` prints the listing
// and a line per missing extension.
int32_t LoadGLExtensions(bool verbose);

// True when `name` occurs anywhere in GLExtensionString (plain, case-sensitive substring search);
// false while no text is kept. With `verbose` a missing name gets its line.
bool IsGLExtensionSupported(const char* name, bool verbose);
