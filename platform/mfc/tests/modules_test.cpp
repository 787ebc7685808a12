/*
 * Checks how extension modules enter and leave the chain of CDynLinkLibrary objects, first with
 * made-up handles and then with a real DLL whose DllMain does the linking. It also checks the
 * default resource handle. The chain and the handles are state shared by the process, so tests
 * must leave the chain empty or reset it for those that follow.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "afxwin.h"
#include "sim/mfc.h"
#include "sim/win32.h"

namespace {

using Chain = std::vector<CDynLinkLibrary*>;

// Only compared, never used as modules.
int moduleA, moduleB;
// The address of a variable gives a handle that is non-null and distinct for each tag.
HMODULE fakeModule(int& tag) { return reinterpret_cast<HMODULE>(&tag); }

TEST(ExtensionModule, InitLinkAndTerm) {
  AFX_EXTENSION_MODULE a = {}, b = {};
  EXPECT_FALSE(AfxInitExtensionModule(a, nullptr));
  ASSERT_TRUE(AfxInitExtensionModule(a, fakeModule(moduleA)));
  EXPECT_TRUE(a.bInitialized);
  EXPECT_EQ(a.hModule, fakeModule(moduleA));
  EXPECT_EQ(a.hResource, fakeModule(moduleA));
  ASSERT_TRUE(AfxInitExtensionModule(b, fakeModule(moduleB)));

  auto* libA = new CDynLinkLibrary(a);
  auto* libB = new CDynLinkLibrary(b);
  // The newest library comes first: b was linked after a.
  EXPECT_EQ(sim::mfc::dynLinkLibraries(), (Chain{libB, libA}));
  EXPECT_EQ(libA->m_hModule, fakeModule(moduleA));
  EXPECT_EQ(libA->m_hResource, fakeModule(moduleA));

  AfxTermExtensionModule(a);  // deletes libA, and only libA
  EXPECT_FALSE(a.bInitialized);
  EXPECT_EQ(sim::mfc::dynLinkLibraries(), (Chain{libB}));
  AfxTermExtensionModule(a);  // already terminated: nothing happens
  EXPECT_EQ(sim::mfc::dynLinkLibraries(), (Chain{libB}));

  ASSERT_TRUE(AfxInitExtensionModule(a, fakeModule(moduleA)));
  new CDynLinkLibrary(a);
  // With TRUE, terminating b also removes the library linked for a, which the default call would
  // leave.
  AfxTermExtensionModule(b, TRUE);  // all of them
  EXPECT_TRUE(sim::mfc::dynLinkLibraries().empty());
  EXPECT_FALSE(b.bInitialized);
}

TEST(ExtensionModule, DllMainOfALoadedModule) {
  const char* bin = std::getenv("CB_BIN_DIR");
  ASSERT_NE(bin, nullptr) << "run through ctest";
  const std::wstring path = sim::win32::fromUtf8(std::string(bin) + "/mfc_testext.dll");
  HMODULE h = LoadLibraryW(path.c_str());
  ASSERT_NE(h, nullptr) << sim::win32::lastLoadError();
  // Exactly one entry is expected, so the chain must have been empty before loading.
  const Chain chain = sim::mfc::dynLinkLibraries();
  ASSERT_EQ(chain.size(), 1u);
  EXPECT_EQ(chain[0]->m_hModule, h);
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_TRUE(sim::mfc::dynLinkLibraries().empty());
}

TEST(ResourceHandle, DefaultsToTheExecutable) {
  // Resets before and after, so that a handle set by one test cannot reach another.
  sim::mfc::reset();
  EXPECT_EQ(AfxGetInstanceHandle(), GetModuleHandleW(nullptr));
  EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
  AfxSetResourceHandle(fakeModule(moduleA));
  EXPECT_EQ(AfxGetResourceHandle(), fakeModule(moduleA));
  sim::mfc::reset();
  EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
}

}  // namespace
