#pragma once
// Stand-in for the few Windows calls the plug-in makes, over Linux.
//
// Only what is used is declared. Names, argument orders and results follow the
// Windows API so that the plug-in's code reads as it would on its platform; the
// simulated game drives the state behind these calls through VtlWin32Sim.h.

#include <cstddef>
#include <cstdint>

#define WINAPI
#define VTL_WIN32_API extern "C" __attribute__((visibility("default")))
#define VTL_WIN32_API_CPP __attribute__((visibility("default")))

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using SIZE_T = std::size_t;
using HRESULT = std::int32_t;
using LPVOID = void*;
using LPCVOID = const void*;
using LPCSTR = const char*;
using LPSTR = char*;
using PDWORD = DWORD*;
using FARPROC = void (*)();

struct HINSTANCE__;
using HMODULE = HINSTANCE__*;
using HINSTANCE = HMODULE;
struct HWND__;
using HWND = HWND__*;
using HANDLE = void*;
using HKL = void*;

#ifndef TRUE
#	define TRUE 1
#	define FALSE 0
#endif

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

// Memory protection.
constexpr DWORD PAGE_NOACCESS = 0x01;
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD PAGE_EXECUTE = 0x10;
constexpr DWORD PAGE_EXECUTE_READ = 0x20;
constexpr DWORD PAGE_EXECUTE_READWRITE = 0x40;

constexpr DWORD MEM_COMMIT = 0x1000;
constexpr DWORD MEM_RESERVE = 0x2000;
constexpr DWORD MEM_RELEASE = 0x8000;
constexpr DWORD MEM_FREE = 0x10000;

struct MEMORY_BASIC_INFORMATION
{
	LPVOID BaseAddress;
	LPVOID AllocationBase;
	DWORD AllocationProtect;
	SIZE_T RegionSize;
	DWORD State;
	DWORD Protect;
	DWORD Type;
};

VTL_WIN32_API BOOL VirtualProtect(LPVOID address, SIZE_T size, DWORD newProtect, PDWORD oldProtect);
VTL_WIN32_API LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect);
VTL_WIN32_API BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType);
VTL_WIN32_API SIZE_T VirtualQuery(LPCVOID address, MEMORY_BASIC_INFORMATION* info, SIZE_T length);

// Modules. The main module is the game's image; other modules are shared
// libraries opened with dlopen.
VTL_WIN32_API HMODULE GetModuleHandleA(LPCSTR moduleName);
VTL_WIN32_API DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
VTL_WIN32_API HMODULE LoadLibraryA(LPCSTR fileName);
VTL_WIN32_API FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
VTL_WIN32_API BOOL FreeLibrary(HMODULE module);

// The process environment: an in-process table seeded from the real one, so
// that a Windows-style PATH never reaches the real environment.
VTL_WIN32_API DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
VTL_WIN32_API BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);

// Shell: the Documents known folder and message boxes.
struct GUID
{
	std::uint32_t Data1;
	std::uint16_t Data2;
	std::uint16_t Data3;
	std::uint8_t Data4[8];
};
using KNOWNFOLDERID = GUID;
using REFKNOWNFOLDERID = const KNOWNFOLDERID&;
using PWSTR = wchar_t*;
inline constexpr KNOWNFOLDERID FOLDERID_Documents{ 0xFDD39AD0, 0x238F, 0x46AF, { 0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7 } };
constexpr DWORD KF_FLAG_DEFAULT = 0;

VTL_WIN32_API HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID id, DWORD flags, HANDLE token, PWSTR* path);
VTL_WIN32_API void CoTaskMemFree(LPVOID block);

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_ICONERROR = 0x10;
constexpr int IDOK = 1;
VTL_WIN32_API int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

VTL_WIN32_API DWORD GetLastError();

// The executable image format (PE32+), as far as walking an image's imports
// goes.
constexpr WORD IMAGE_DOS_SIGNATURE = 0x5A4D;
constexpr DWORD IMAGE_NT_SIGNATURE = 0x00004550;
constexpr WORD IMAGE_NT_OPTIONAL_HDR64_MAGIC = 0x20B;
constexpr std::size_t IMAGE_NUMBEROF_DIRECTORY_ENTRIES = 16;
constexpr std::size_t IMAGE_DIRECTORY_ENTRY_IMPORT = 1;
constexpr std::uint64_t IMAGE_ORDINAL_FLAG64 = 0x8000000000000000ull;

#pragma pack(push, 4)
struct IMAGE_DOS_HEADER
{
	WORD e_magic;
	WORD e_unused[29];
	LONG e_lfanew;  // at 0x3C: where the NT headers start
};

struct IMAGE_FILE_HEADER
{
	WORD Machine;
	WORD NumberOfSections;
	DWORD TimeDateStamp;
	DWORD PointerToSymbolTable;
	DWORD NumberOfSymbols;
	WORD SizeOfOptionalHeader;
	WORD Characteristics;
};

struct IMAGE_DATA_DIRECTORY
{
	DWORD VirtualAddress;
	DWORD Size;
};

struct IMAGE_OPTIONAL_HEADER64
{
	WORD Magic;
	BYTE MajorLinkerVersion;
	BYTE MinorLinkerVersion;
	DWORD SizeOfCode;
	DWORD SizeOfInitializedData;
	DWORD SizeOfUninitializedData;
	DWORD AddressOfEntryPoint;
	DWORD BaseOfCode;
	std::uint64_t ImageBase;
	DWORD SectionAlignment;
	DWORD FileAlignment;
	WORD MajorOperatingSystemVersion;
	WORD MinorOperatingSystemVersion;
	WORD MajorImageVersion;
	WORD MinorImageVersion;
	WORD MajorSubsystemVersion;
	WORD MinorSubsystemVersion;
	DWORD Win32VersionValue;
	DWORD SizeOfImage;
	DWORD SizeOfHeaders;
	DWORD CheckSum;
	WORD Subsystem;
	WORD DllCharacteristics;
	std::uint64_t SizeOfStackReserve;
	std::uint64_t SizeOfStackCommit;
	std::uint64_t SizeOfHeapReserve;
	std::uint64_t SizeOfHeapCommit;
	DWORD LoaderFlags;
	DWORD NumberOfRvaAndSizes;
	IMAGE_DATA_DIRECTORY DataDirectory[IMAGE_NUMBEROF_DIRECTORY_ENTRIES];
};

struct IMAGE_NT_HEADERS64
{
	DWORD Signature;
	IMAGE_FILE_HEADER FileHeader;
	IMAGE_OPTIONAL_HEADER64 OptionalHeader;
};

// One imported module; the list ends with a descriptor whose Name is 0.
struct IMAGE_IMPORT_DESCRIPTOR
{
	DWORD OriginalFirstThunk;  // the import name table
	DWORD TimeDateStamp;
	DWORD ForwarderChain;
	DWORD Name;
	DWORD FirstThunk;          // the import address table
};

struct IMAGE_IMPORT_BY_NAME
{
	WORD Hint;
	char Name[1];
};
#pragma pack(pop)

struct IMAGE_THUNK_DATA64
{
	union
	{
		std::uint64_t ForwarderString;
		std::uint64_t Function;
		std::uint64_t Ordinal;
		std::uint64_t AddressOfData;
	} u1;
};

static_assert(sizeof(IMAGE_DOS_HEADER) == 0x40);
static_assert(sizeof(IMAGE_IMPORT_DESCRIPTOR) == 20);
static_assert(sizeof(IMAGE_OPTIONAL_HEADER64) == 240);

// The desktop: windows, the cursor and its confinement. Screen coordinates
// grow right and down from the desktop's top-left corner; right and bottom
// edges of a rectangle are outside it.
struct POINT
{
	LONG x;
	LONG y;
};
struct RECT
{
	LONG left;
	LONG top;
	LONG right;
	LONG bottom;
};

VTL_WIN32_API BOOL GetCursorPos(POINT* point);
VTL_WIN32_API BOOL SetCursorPos(int x, int y);
// Confines the cursor to the rectangle (the whole desktop for null).
VTL_WIN32_API BOOL ClipCursor(const RECT* rect);
VTL_WIN32_API BOOL GetClipCursor(RECT* rect);
VTL_WIN32_API HWND GetForegroundWindow();
VTL_WIN32_API BOOL SetForegroundWindow(HWND window);
VTL_WIN32_API BOOL IsWindow(HWND window);
VTL_WIN32_API BOOL GetWindowRect(HWND window, RECT* rect);
VTL_WIN32_API BOOL GetClientRect(HWND window, RECT* rect);
VTL_WIN32_API BOOL ScreenToClient(HWND window, POINT* point);
VTL_WIN32_API BOOL ClientToScreen(HWND window, POINT* point);

// The keyboard layout: scan codes (set 1) to virtual keys.
constexpr UINT MAPVK_VK_TO_VSC = 0;
constexpr UINT MAPVK_VSC_TO_VK = 1;
constexpr UINT MAPVK_VK_TO_CHAR = 2;
constexpr UINT MAPVK_VSC_TO_VK_EX = 3;
VTL_WIN32_API HKL GetKeyboardLayout(DWORD threadId);
VTL_WIN32_API UINT MapVirtualKeyExA(UINT code, UINT mapType, HKL layout);

constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_F7 = 0x76;

// The performance counter. It runs with the real monotonic clock unless the
// simulated game drives it (VtlWin32Sim.h).
struct LARGE_INTEGER
{
	std::int64_t QuadPart;
};
VTL_WIN32_API BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
VTL_WIN32_API BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// The name undecorator: decorated type names of classes and structs
// ("?AVInner@Outer@@"), with their scopes, become "Outer::Inner". Other forms
// (templates, back references, functions) give 0. The result is the length
// written, 0 when the name cannot be undecorated or does not fit.
constexpr DWORD UNDNAME_COMPLETE = 0x0000;
constexpr DWORD UNDNAME_32_BIT_DECODE = 0x0800;
constexpr DWORD UNDNAME_NAME_ONLY = 0x1000;
constexpr DWORD UNDNAME_NO_ARGUMENTS = 0x2000;
VTL_WIN32_API DWORD UnDecorateSymbolName(LPCSTR name, LPSTR output, DWORD size, DWORD flags);
