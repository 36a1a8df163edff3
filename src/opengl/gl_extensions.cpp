#include "opengl/gl_extensions.h"

#include <cstring>

#include "common/report.h"
#include "platform/gl_platform.h"

PROC GLEntryPoints[GLEntry::Count] = {};
const char* GLExtensionString = nullptr;

namespace {

constexpr const char* EntryNames[] = {
#define KAVRINT_GL_ENTRY_NAME(group, name) #name,
    KAVRINT_GL_ENTRY_POINTS(KAVRINT_GL_ENTRY_NAME)
#undef KAVRINT_GL_ENTRY_NAME
};

constexpr int EntryGroups[] = {
#define KAVRINT_GL_ENTRY_GROUP(group, name) group,
    KAVRINT_GL_ENTRY_POINTS(KAVRINT_GL_ENTRY_GROUP)
#undef KAVRINT_GL_ENTRY_GROUP
};

static_assert(GLEntry::Count == 75, "75 entry points");

// The extension that each group is tested by; group 0 has none.
constexpr const char* GroupExtensions[] = {
    nullptr,
    "GL_ARB_multitexture",
    "GL_ARB_shader_objects",
    "GL_ARB_occlusion_query",
    "GL_ARB_vertex_buffer_object",
    "GL_EXT_framebuffer_object",
    "GL_EXT_framebuffer_multisample",
    "GL_EXT_framebuffer_blit",
};

void FetchGroup(int group)
{
    for (int slot = 0; slot < GLEntry::Count; ++slot) {
        if (EntryGroups[slot] == group)
            GLEntryPoints[slot] = GLApi.wglGetProcAddress(EntryNames[slot]);
    }
}

// Fetches the group when its extension is present; a missing one gets its line.
bool LoadGroup(int group, bool verbose)
{
    if (!IsGLExtensionSupported(GroupExtensions[group], verbose))
        return false;
    FetchGroup(group);
    return true;
}

// One name a line, split at blanks only; runs of blanks give no empty line. The pieces are
// printed by length from the driver's text, which is left as it is.
void ListExtensions(const char* text)
{
    ReportNarrow("\nSupported OpenGL extensions :\n-------------------------\n");
    while (*text != '\0') {
        size_t length = std::strcspn(text, " ");
        if (length > 0)
            ReportNarrow("%.*s\n", static_cast<int>(length), text);
        text += length;
        text += std::strspn(text, " ");
    }
}

}  // namespace

int32_t LoadGLExtensions(bool verbose)
{
    GLExtensionString = reinterpret_cast<const char*>(GLApi.glGetString(GL_EXTENSIONS));
    if (GLExtensionString != nullptr && verbose)
        ListExtensions(GLExtensionString);

    bool ok = LoadGroup(1, verbose);
    FetchGroup(0);
    if (GLEntryPoints[GLEntry::glBlendFuncSeparate] == nullptr)
        ok = false;
    for (int group = 2; group <= 5; ++group) {
        if (!LoadGroup(group, verbose))
            ok = false;
    }
    int32_t answer = ok ? 1 : 0;
    if (!LoadGroup(6, verbose))
        answer = 2;
    if (!LoadGroup(7, verbose))
        answer = 2;
    return answer;
}

bool IsGLExtensionSupported(const char* name, bool verbose)
{
    if (GLExtensionString != nullptr && std::strstr(GLExtensionString, name) != nullptr)
        return true;
    if (verbose)
        ReportNarrow("OpenGL extension: %s is not supported !\n", name);
    return false;
}
