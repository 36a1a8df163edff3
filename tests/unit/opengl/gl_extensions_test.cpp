/*
 * Checks the extension loader against a fake OpenGL, then once against a real context. A load
 * keeps the context's extension text, looks for seven extensions in it, fetches the entry points
 * of the groups it finds into a global table and answers with a grade. The support query searches
 * the text kept by the last load, so it finds nothing before one. Text and table are globals that
 * outlive a test, which is why they are reset around each one.
 */
#include "opengl/gl_extensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fake_gl.h"
#include "opengl/opengl_probe.h"
#include "platform/gl_platform.h"
#include "report_capture.h"

namespace {

const char AllExtensions[] =
    "GL_ARB_multitexture GL_ARB_shader_objects GL_ARB_occlusion_query "
    "GL_ARB_vertex_buffer_object GL_EXT_framebuffer_object GL_EXT_framebuffer_multisample "
    "GL_EXT_framebuffer_blit";

// The index is the group number: the order sets both the expected order of the missing lines and
// the meaning of the fetch counts.
const char* const GroupExtensions[] = {
    "GL_ARB_multitexture",         "GL_ARB_shader_objects",          "GL_ARB_occlusion_query",
    "GL_ARB_vertex_buffer_object", "GL_EXT_framebuffer_object",      "GL_EXT_framebuffer_multisample",
    "GL_EXT_framebuffer_blit",
};

std::string MissingLine(const std::string& extension)
{
    return "OpenGL extension: " + extension + " is not supported !\n";
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // The search resumes one character after each match, so overlapping matches count too.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A load leaves the slots of absent groups as they were, so without this an address from an
// earlier load would pass for a new one.
void ResetLoader()
{
    std::fill(std::begin(GLEntryPoints), std::end(GLEntryPoints), nullptr);
    GLExtensionString = nullptr;
}

// Every test starts as the process does: no text kept, every slot null.
class GLExtensionsTest : public testing::Test {
protected:
    void SetUp() override { ResetLoader(); }
    // The kept text can point at an array local to the test, so the pointer must not outlive it.
    void TearDown() override { ResetLoader(); }

    FakeGL gl_;
    // Takes gl_, so it must be declared after it: members are built in this order and destroyed in
    // reverse.
    ScopedFakeGL fake_{gl_};
};

TEST_F(GLExtensionsTest, GradesTheContextAndNamesTheMissingInGroupOrder)
{
    struct Case {
        const char* name;
        const char* extensions;
        std::set<std::string> nullProcs;
        int32_t answer;
        std::vector<std::string> missing;
    };
    // The grade is 1 when all seven extensions and the blend function are there. It is 0 when the
    // blend function, multitexture or shader objects is missing while the others are present, and
    // 2 when multisample or blit is missing. If both kinds apply, 2 wins. A null address inside a
    // present group does not lower the grade.
    const Case cases[] = {
        {"everything", AllExtensions, {}, 1, {}},
        {"no blend function", AllExtensions, {"glBlendFuncSeparate"}, 0, {}},
        {"null addresses in present groups", AllExtensions,
         {"glMultiTexCoord1f", "glGenQueries", "glRenderbufferStorageMultisampleEXT",
          "glBlitFramebufferEXT"},
         1, {}},
        {"no shader objects",
         "GL_ARB_multitexture GL_ARB_occlusion_query GL_ARB_vertex_buffer_object "
         "GL_EXT_framebuffer_object GL_EXT_framebuffer_multisample GL_EXT_framebuffer_blit",
         {}, 0, {"GL_ARB_shader_objects"}},
        {"no multitexture and no blit: 2 over 0",
         "GL_ARB_shader_objects GL_ARB_occlusion_query GL_ARB_vertex_buffer_object "
         "GL_EXT_framebuffer_object GL_EXT_framebuffer_multisample",
         {}, 2, {"GL_ARB_multitexture", "GL_EXT_framebuffer_blit"}},
        {"no blend function and no blit: 2 over 0",
         "GL_ARB_multitexture GL_ARB_shader_objects GL_ARB_occlusion_query "
         "GL_ARB_vertex_buffer_object GL_EXT_framebuffer_object GL_EXT_framebuffer_multisample",
         {"glBlendFuncSeparate"}, 2, {"GL_EXT_framebuffer_blit"}},
        {"only multisample missing",
         "GL_ARB_multitexture GL_ARB_shader_objects GL_ARB_occlusion_query "
         "GL_ARB_vertex_buffer_object GL_EXT_framebuffer_object GL_EXT_framebuffer_blit",
         {}, 2, {"GL_EXT_framebuffer_multisample"}},
        {"occlusion_query2 holds occlusion_query",
         "GL_ARB_multitexture GL_ARB_shader_objects GL_ARB_occlusion_query2 "
         "GL_ARB_vertex_buffer_object GL_EXT_framebuffer_object GL_EXT_framebuffer_multisample "
         "GL_EXT_framebuffer_blit",
         {}, 1, {}},
        {"capitals matter",
         "gl_arb_multitexture GL_ARB_shader_objects GL_ARB_occlusion_query "
         "GL_ARB_vertex_buffer_object GL_EXT_framebuffer_object GL_EXT_framebuffer_multisample "
         "GL_EXT_framebuffer_blit",
         {}, 0, {"GL_ARB_multitexture"}},
        {"nothing", "GL_ARB_texture_float", {}, 2,
         {GroupExtensions, GroupExtensions + 7}},
    };
    for (const Case& c : cases) {
        ResetLoader();
        gl_.extensions = c.extensions;
        gl_.nullProcs = c.nullProcs;
        ReportCapture report;
        EXPECT_EQ(LoadGLExtensions(true), c.answer) << c.name;

        std::string text = report.Text();
        std::string missing;
        for (const std::string& extension : c.missing)
            missing += MissingLine(extension);
        // The comparison of the ending below would accept extra missing lines before it; this
        // count does not.
        EXPECT_EQ(Count(text, "OpenGL extension: "), c.missing.size()) << c.name;
        // Stops the test here, since the unsigned subtraction below would wrap if the text were
        // the shorter one and substr would throw.
        ASSERT_GE(text.size(), missing.size()) << c.name;
        EXPECT_EQ(text.substr(text.size() - missing.size()), missing) << c.name;
    }
}

TEST_F(GLExtensionsTest, FetchesEachGroupOnlyWhenItsExtensionIsThere)
{
    // The blend function is fetched on every load, so each count is one above the group's size.
    const size_t fetchedWithGroupAlone[] = {5, 38, 9, 7, 18, 2, 2};
    // Less the blend function, the counts are 4 + 37 + 8 + 6 + 17 + 1 + 1 = 74, which with that
    // function once makes the 75 names of a full load.
    for (int group = 0; group < 7; ++group) {
        ResetLoader();
        gl_.fetched.clear();
        gl_.extensions = GroupExtensions[group];
        LoadGLExtensions(false);
        EXPECT_EQ(gl_.fetched.size(), fetchedWithGroupAlone[group]) << GroupExtensions[group];
    }
    ResetLoader();
    gl_.fetched.clear();
    gl_.extensions = "GL_EXT_framebuffer_object";
    LoadGLExtensions(false);
    // The framebuffer group alone does not fill the multisample slot, although the names are
    // close: that function belongs to a group of its own.
    EXPECT_EQ(GLEntryPoints[GLEntry::glRenderbufferStorageMultisampleEXT], nullptr);
    EXPECT_EQ(GLEntryPoints[GLEntry::glGenQueries], nullptr);
    EXPECT_EQ(GLEntryPoints[GLEntry::glGenerateMipmapEXT], FakeProcAddress("glGenerateMipmapEXT"));
}

TEST_F(GLExtensionsTest, FetchesAllSeventyFiveNamesInGroupOrder)
{
    gl_.extensions = AllExtensions;
    EXPECT_EQ(LoadGLExtensions(false), 1);

    // An assertion, because the fixed indexes below would read past the end of a shorter list.
    ASSERT_EQ(gl_.fetched.size(), 75u);
    EXPECT_EQ(std::set<std::string>(gl_.fetched.begin(), gl_.fetched.end()).size(), 75u);
    EXPECT_EQ(gl_.fetched[0], "glMultiTexCoord1f");
    // The blend function belongs to no group and is fetched between the first group, at 0 to 3,
    // and the second, at 5 to 41.
    EXPECT_EQ(gl_.fetched[4], "glBlendFuncSeparate");
    EXPECT_EQ(gl_.fetched[5], "glDeleteObjectARB");
    EXPECT_EQ(gl_.fetched[41], "glGetProgramivARB");
    // Groups 1, 3 and 4 are fetched without the ARB suffix of their extensions.
    EXPECT_EQ(gl_.fetched[42], "glGenQueries");
    EXPECT_EQ(gl_.fetched[50], "glBindBuffer");
    EXPECT_EQ(gl_.fetched[56], "glIsRenderbufferEXT");
    EXPECT_EQ(gl_.fetched[73], "glRenderbufferStorageMultisampleEXT");
    EXPECT_EQ(gl_.fetched[74], "glBlitFramebufferEXT");
    // Slot n must hold the address of the n-th name fetched, so the order of the slot constants
    // and the fetch order have to change together.
    for (int slot = 0; slot < GLEntry::Count; ++slot)
        EXPECT_EQ(GLEntryPoints[slot], FakeProcAddress(gl_.fetched[slot])) << gl_.fetched[slot];
}

TEST_F(GLExtensionsTest, ListsOneNameALineAndLeavesTheTextAlone)
{
    const char text[] = "  GL_A  GL_B\tGL_C   GL_D ";
    gl_.extensions = text;
    ReportCapture report;
    LoadGLExtensions(true);

    // Only blanks separate names: a run of them gives no empty line, and the tab stays inside its
    // line.
    std::string listing = "\nSupported OpenGL extensions :\n-------------------------\n"
                          "GL_A\nGL_B\tGL_C\nGL_D\n";
    // The extra character is the start of the first missing line, which proves that the listing
    // ends there.
    EXPECT_EQ(report.Text().substr(0, listing.size() + 1), listing + "O");
    EXPECT_EQ(report.Bytes().substr(0, 2), "\r\n");
    // Compares pointers, not characters: the loader keeps the address it was given, not a copy.
    // The next check shows that splitting the listing did not write into the text.
    EXPECT_EQ(GLExtensionString, text);
    EXPECT_STREQ(GLExtensionString, "  GL_A  GL_B\tGL_C   GL_D ");
}

TEST_F(GLExtensionsTest, VerboseFalsePrintsNothing)
{
    // Covers a null text, an empty one, one with missing groups and one with none, so both the
    // listing and the missing lines have a chance to appear.
    const char* const texts[] = {nullptr, "", "GL_ARB_multitexture", AllExtensions};
    for (const char* text : texts) {
        gl_.extensions = text;
        ReportCapture report;
        LoadGLExtensions(false);
        EXPECT_FALSE(IsGLExtensionSupported("GL_none", false));
        EXPECT_EQ(report.Bytes(), "") << (text != nullptr ? text : "null");
    }
}

TEST_F(GLExtensionsTest, SecondLoadKeepsTheSlotsOfGroupsItLacks)
{
    gl_.extensions = AllExtensions;
    LoadGLExtensions(false);
    gl_.fetched.clear();
    gl_.extensions = "GL_ARB_multitexture";
    gl_.nullProcs = {"glBlendFuncSeparate", "glMultiTexCoord1f"};
    // Both the blend function and later groups are lacking here, and 2 wins over 0 again.
    EXPECT_EQ(LoadGLExtensions(false), 2);

    // Four multitexture functions and the blend function; the groups absent this time are not
    // asked for.
    EXPECT_EQ(gl_.fetched.size(), 5u);
    EXPECT_STREQ(GLExtensionString, "GL_ARB_multitexture");
    // Rewritten by the second load, null included.
    EXPECT_EQ(GLEntryPoints[GLEntry::glMultiTexCoord1f], nullptr);
    EXPECT_EQ(GLEntryPoints[GLEntry::glBlendFuncSeparate], nullptr);
    // Kept from the first.
    EXPECT_EQ(GLEntryPoints[GLEntry::glGenQueries], FakeProcAddress("glGenQueries"));
    EXPECT_EQ(GLEntryPoints[GLEntry::glBlitFramebufferEXT], FakeProcAddress("glBlitFramebufferEXT"));
}

TEST_F(GLExtensionsTest, NullExtensionTextHoldsNoExtension)
{
    ReportCapture report;
    EXPECT_EQ(LoadGLExtensions(true), 2);
    EXPECT_EQ(GLExtensionString, nullptr);
    std::string missing;
    for (const char* extension : GroupExtensions)
        missing += MissingLine(extension);
    // The whole output is the missing lines, so a null text does not even print the heading of the
    // listing.
    EXPECT_EQ(report.Text(), missing);
    EXPECT_EQ(gl_.fetched, std::vector<std::string>{"glBlendFuncSeparate"});
    // An empty name is found in any kept text, but not when there is no text at all.
    EXPECT_FALSE(IsGLExtensionSupported("", false));
}

TEST_F(GLExtensionsTest, SupportedIsAPlainSubstringSearchOfTheKeptText)
{
    {
        ReportCapture report;
        // No load has run yet in this test, so the kept text is still null.
        EXPECT_FALSE(IsGLExtensionSupported("GL_ARB_multitexture", true));
        EXPECT_FALSE(IsGLExtensionSupported("", false));
        EXPECT_EQ(report.Text(), MissingLine("GL_ARB_multitexture"));
    }
    gl_.extensions = AllExtensions;
    LoadGLExtensions(false);
    ReportCapture report;
    EXPECT_TRUE(IsGLExtensionSupported("GL_ARB_multitexture", true));
    // Part of a name, an empty name and a piece that spans two names all match, so a true answer
    // does not prove that exactly this extension is listed.
    EXPECT_TRUE(IsGLExtensionSupported("GL_ARB_multi", true));
    EXPECT_TRUE(IsGLExtensionSupported("", true));
    EXPECT_TRUE(IsGLExtensionSupported("multitexture GL_ARB", true));
    EXPECT_FALSE(IsGLExtensionSupported("gl_arb_multitexture", false));
    // A name that is found prints nothing, even when verbose is true.
    EXPECT_EQ(report.Bytes(), "");
    EXPECT_FALSE(IsGLExtensionSupported("GL_ARB_sync", true));
    EXPECT_EQ(report.Text(), MissingLine("GL_ARB_sync"));
}

// Under Wine, with Mesa behind the real platform.
TEST(GLExtensionsRealContext, FetchesMesasEntryPoints)
{
    // This test has no fixture, so it must clear the globals itself, here and at the end.
    ResetLoader();
    HWND window = GLApi.createWindowExW(0, L"STATIC", L"kavrint", 0, 0, 0, 100, 100, nullptr,
                                        nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    HDC dc = GLApi.getDC(window);
    HGLRC context = nullptr;
    {
        // Keeps whatever the context creation reports out of the test output; the context is
        // declared outside because it is needed after the capture ends.
        ReportCapture silent;
        context = CreateGLContext(dc);
    }
    ASSERT_NE(context, nullptr);

    EXPECT_EQ(LoadGLExtensions(false), 1);
    EXPECT_TRUE(IsGLExtensionSupported("GL_ARB_shader_objects", false));
    // Collecting the empty slots first lets one failure show all their numbers.
    std::vector<std::string> missing;
    for (int slot = 0; slot < GLEntry::Count; ++slot) {
        if (GLEntryPoints[slot] == nullptr)
            missing.push_back(std::to_string(slot));
    }
    EXPECT_EQ(missing, std::vector<std::string>{});

    // The context is released before it is deleted, and the window that owns the device context
    // goes last.
    GLApi.wglMakeCurrent(nullptr, nullptr);
    GLApi.wglDeleteContext(context);
    GLApi.destroyWindow(window);
    // The addresses and the text came from the context just deleted, so they must not stay for a
    // later test.
    ResetLoader();
}

}  // namespace
