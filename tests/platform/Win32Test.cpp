// The Windows stand-in: memory protection, the environment and the library
// search.
#include <Windows.h>
#include <VtlPaths.h>
#include <VtlWin32Sim.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

// Checks the Win32 calls on real pages, a real shared library and an environment kept apart from
// the process's own. The memory tests allocate whole pages of the system's size and read the
// protection back through the old value that VirtualProtect hands out, or the state through
// VirtualQuery. Variables set with SetEnvironmentVariableA also steer other calls: PATH the
// library search and HOME the documents folder. A test therefore sets its variable before the call
// that depends on it.
TEST(VirtualProtect, ReturnsThePreviousProtectionAndChangesEveryPageTouched)
{
	const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
	auto* block = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, page * 2, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READ));
	ASSERT_NE(block, nullptr);

	// Five bytes across the page boundary: both pages become writable.
	DWORD old = 0;
	ASSERT_TRUE(VirtualProtect(block + page - 2, 5, PAGE_EXECUTE_READWRITE, &old));
	EXPECT_EQ(old, PAGE_EXECUTE_READ);
	// Writes two bytes at the end of the first page and three at the start of the second, so it
	// would fault if either page had stayed read-only.
	std::memset(block + page - 2, 0x90, 5);
	DWORD back = 0;
	ASSERT_TRUE(VirtualProtect(block + page - 2, 5, old, &back));
	EXPECT_EQ(back, PAGE_EXECUTE_READWRITE);
	DWORD second = 0;
	// Asks about the second page alone. Getting PAGE_EXECUTE_READ back shows that the restore
	// above reached it too.
	ASSERT_TRUE(VirtualProtect(block + page, 1, PAGE_READONLY, &second));
	EXPECT_EQ(second, PAGE_EXECUTE_READ);
	// The last of the five bytes: page - 2 + 4 = page + 2. It can still be read under
	// PAGE_READONLY.
	EXPECT_EQ(block[page + 2], 0x90);

	EXPECT_FALSE(VirtualProtect(block, 1, 0x12345, &old));
	// MEM_RELEASE frees the whole allocation and requires a size of 0.
	EXPECT_TRUE(VirtualFree(block, 0, MEM_RELEASE));
}

TEST(VirtualProtect, ARefusedChangeLeavesThePageAlone)
{
	const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
	auto* block = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, page, MEM_COMMIT, PAGE_READONLY));
	// Makes a protection change fail for this block only. The predicate refers to a local
	// variable, so it must be taken out again before the test ends.
	vtlwin::sim::SetProtectFault([&](void* p) { return p == block; });
	// A marker value, to show that a refused call does not write the old protection.
	DWORD old = 0xDEAD;
	EXPECT_FALSE(VirtualProtect(block, 8, PAGE_READWRITE, &old));
	EXPECT_EQ(old, 0xDEADu);
	vtlwin::sim::SetProtectFault(nullptr);
	EXPECT_TRUE(VirtualProtect(block, 8, PAGE_READWRITE, &old));
	// PAGE_READONLY is still the old value, so the refused call did not change the page.
	EXPECT_EQ(old, PAGE_READONLY);
}

TEST(VirtualQuery, TellsFreeMemoryFromMapped)
{
	const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
	auto* block = VirtualAlloc(nullptr, page, MEM_COMMIT, PAGE_READWRITE);
	MEMORY_BASIC_INFORMATION info{};
	// VirtualQuery returns the number of bytes it filled in, and 0 when it fails.
	ASSERT_EQ(VirtualQuery(block, &info, sizeof(info)), sizeof(info));
	EXPECT_EQ(info.State, MEM_COMMIT);
	VirtualFree(block, 0, MEM_RELEASE);
	ASSERT_EQ(VirtualQuery(block, &info, sizeof(info)), sizeof(info));
	EXPECT_EQ(info.State, MEM_FREE);
}

TEST(Environment, NamesIgnoreCaseAndAShortBufferGetsTheSizeNeeded)
{
	ASSERT_TRUE(SetEnvironmentVariableA("VtlSetting", "C:\\Games;D:\\More"));
	char buffer[64]{};
	// On success the result is the length without the terminator: 8 for the first folder, 1 for
	// the semicolon and 7 for the second make 16.
	EXPECT_EQ(GetEnvironmentVariableA("VTLSETTING", buffer, sizeof(buffer)), 16u);
	EXPECT_STREQ(buffer, "C:\\Games;D:\\More");

	char small[8] = "keep";
	// When the buffer is too small the result is the size needed with the terminator, 16 + 1 = 17,
	// and the buffer is left as it was.
	EXPECT_EQ(GetEnvironmentVariableA("vtlsetting", small, sizeof(small)), 17u);
	EXPECT_STREQ(small, "keep");

	// The real environment is not touched.
	EXPECT_EQ(std::getenv("VtlSetting"), nullptr);
	// A null value removes the variable.
	ASSERT_TRUE(SetEnvironmentVariableA("VtlSetting", nullptr));
	EXPECT_EQ(GetEnvironmentVariableA("VtlSetting", buffer, sizeof(buffer)), 0u);
	// 203 is ERROR_ENVVAR_NOT_FOUND.
	EXPECT_EQ(GetLastError(), 203u);
}

TEST(LoadLibrary, ABareNameIsSearchedForInTheFoldersOfPath)
{
	const std::string name = "VtlTestLibrary.dll";
	// PATH does not name the library's folder yet, so the bare name must not be found.
	EXPECT_EQ(LoadLibraryA(name.c_str()), nullptr);

	// Windows-style entries, ';'-separated, some that do not exist.
	const std::string path = std::string("C:\\Windows\\System32;;") + VTL_TEST_LIBRARY_DIR + ";/nowhere";
	ASSERT_TRUE(SetEnvironmentVariableA("PATH", path.c_str()));
	HMODULE library = LoadLibraryA(name.c_str());
	ASSERT_NE(library, nullptr);
	// The name works unmangled because the library declares the function extern "C" with default
	// visibility.
	auto answer = reinterpret_cast<int (*)()>(GetProcAddress(library, "VtlTestLibraryAnswer"));
	ASSERT_NE(answer, nullptr);
	EXPECT_EQ(answer(), 42);
	EXPECT_EQ(GetProcAddress(library, "NoSuchExport"), nullptr);
	// The exact file name only.
	EXPECT_EQ(LoadLibraryA("vtltestlibrary"), nullptr);
	EXPECT_TRUE(FreeLibrary(library));
}

TEST(Paths, SeparatorsTurnBetweenWindowsAndNative)
{
	EXPECT_EQ(vtlwin::ToNativePath("Data\\SKSE\\plugins\\Quarrow"), "Data/SKSE/plugins/Quarrow");
	EXPECT_EQ(vtlwin::ToNativePath("already/native"), "already/native");
	EXPECT_EQ(vtlwin::ToWindowsPath("Meshes/a.nif"), "Meshes\\a.nif");
	// Only the separators change; the parent step is kept and not resolved.
	EXPECT_EQ(vtlwin::ToWindowsPath("../a.nif"), "..\\a.nif");
	EXPECT_EQ(vtlwin::ToWindowsPath(vtlwin::ToNativePath("Data\\Textures")), "Data\\Textures");
}

TEST(KnownFolder, DocumentsIsUnderHome)
{
	ASSERT_TRUE(SetEnvironmentVariableA("HOME", "/home/someone"));
	PWSTR path = nullptr;
	ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path), S_OK);
	EXPECT_EQ(std::wstring(path), L"/home/someone/Documents");
	// The caller owns the returned string and frees it with CoTaskMemFree.
	CoTaskMemFree(path);
	ASSERT_TRUE(SetEnvironmentVariableA("HOME", nullptr));
	EXPECT_TRUE(FAILED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path)));
}
