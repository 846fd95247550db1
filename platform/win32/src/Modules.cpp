// Modules: the main module is the game's image, which the simulated loader
// maps itself; every other module is a shared library opened with dlopen.
#include "Internal.h"
#include "VtlPaths.h"
#include "VtlWin32Sim.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <mutex>

namespace
{
	std::mutex g_lock;
	void* g_mainBase = nullptr;
	std::size_t g_mainSize = 0;
	std::string g_mainPath;

	// The system folder is where the stand-in's own libraries lie (this one
	// and the system libraries beside it, such as d3d11.dll).
	std::filesystem::path SystemFolder()
	{
		Dl_info info{};
		if (::dladdr(reinterpret_cast<const void*>(&SystemFolder), &info) == 0 || info.dli_fname == nullptr) {
			return {};
		}
		return std::filesystem::path(info.dli_fname).parent_path();
	}

	std::vector<std::filesystem::path> SearchFolders()
	{
		// A bare name is searched for in the application's folder, the system
		// folder, then the folders of PATH (';'-separated). The current folder is
		// not searched, so a library left in whatever folder the game runs from
		// is never picked up.
		std::vector<std::filesystem::path> folders;
		const auto mainPath = vtlwin::detail::MainModulePath();
		if (!mainPath.empty()) {
			folders.push_back(std::filesystem::path(mainPath).parent_path());
		}
		if (auto system = SystemFolder(); !system.empty()) {
			folders.push_back(std::move(system));
		}
		bool found = false;
		const auto path = vtlwin::detail::EnvironmentValue("PATH", &found);
		std::size_t start = 0;
		while (found && start <= path.size()) {
			const auto end = path.find(';', start);
			const auto entry = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
			if (!entry.empty()) {
				folders.emplace_back(vtlwin::ToNativePath(entry));
			}
			if (end == std::string::npos) {
				break;
			}
			start = end + 1;
		}
		return folders;
	}
}

namespace vtlwin::sim
{
	void SetMainModule(void* base, std::size_t size, std::string filePath)
	{
		std::lock_guard guard(g_lock);
		g_mainBase = base;
		g_mainSize = size;
		g_mainPath = std::move(filePath);
	}
}

std::string vtlwin::detail::MainModulePath()
{
	std::lock_guard guard(g_lock);
	return g_mainPath;
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
	if (moduleName == nullptr) {
		std::lock_guard guard(g_lock);
		return static_cast<HMODULE>(g_mainBase);
	}
	for (const auto& folder : SearchFolders()) {
		const auto candidate = folder / vtlwin::ToNativePath(moduleName);
		if (void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
			::dlclose(handle);  // RTLD_NOLOAD took a reference of its own
			return static_cast<HMODULE>(handle);
		}
	}
	vtlwin::detail::SetLastError(126);  // ERROR_MOD_NOT_FOUND
	return nullptr;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
	std::string path;
	void* mainBase = nullptr;
	{
		std::lock_guard guard(g_lock);
		mainBase = g_mainBase;
	}
	if (module == nullptr || module == static_cast<HMODULE>(mainBase)) {
		path = vtlwin::detail::MainModulePath();
	} else {
		vtlwin::detail::SetLastError(126);
		return 0;
	}
	if (fileName == nullptr || size == 0) {
		return 0;
	}
	const auto copied = std::min<std::size_t>(path.size(), size - 1);
	std::memcpy(fileName, path.data(), copied);
	fileName[copied] = '\0';
	if (copied < path.size()) {
		vtlwin::detail::SetLastError(122);  // ERROR_INSUFFICIENT_BUFFER
		return size;
	}
	return static_cast<DWORD>(copied);
}

HMODULE LoadLibraryA(LPCSTR fileName)
{
	if (fileName == nullptr || *fileName == '\0') {
		vtlwin::detail::SetLastError(87);
		return nullptr;
	}
	const std::string native = vtlwin::ToNativePath(fileName);
	if (native.find('/') != std::string::npos) {
		if (void* handle = ::dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL)) {
			return static_cast<HMODULE>(handle);
		}
		vtlwin::detail::SetLastError(126);
		return nullptr;
	}
	for (const auto& folder : SearchFolders()) {
		std::error_code ec;
		const auto candidate = folder / native;
		if (std::filesystem::is_regular_file(candidate, ec)) {
			if (void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
				return static_cast<HMODULE>(handle);
			}
		}
	}
	vtlwin::detail::SetLastError(126);
	return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
	if (module == nullptr || procName == nullptr) {
		vtlwin::detail::SetLastError(87);
		return nullptr;
	}
	void* symbol = ::dlsym(module, procName);
	if (symbol == nullptr) {
		vtlwin::detail::SetLastError(127);  // ERROR_PROC_NOT_FOUND
	}
	return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module)
{
	if (module == nullptr) {
		return FALSE;
	}
	return ::dlclose(module) == 0 ? TRUE : FALSE;
}
