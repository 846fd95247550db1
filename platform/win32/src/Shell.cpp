// The Documents known folder ($HOME/Documents) and message boxes that never
// block: each is written to stderr and kept for the tests.
#include "Internal.h"
#include "VtlWin32Sim.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{
	std::mutex g_lock;
	std::vector<vtlwin::sim::MessageBoxRecord> g_boxes;
}

HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID id, DWORD, HANDLE, PWSTR* path)
{
	if (path == nullptr) {
		return E_INVALIDARG;
	}
	*path = nullptr;
	// The output is already null here, so a caller that gets an error from this point on never
	// holds a stale pointer.
	if (std::memcmp(&id, &FOLDERID_Documents, sizeof(GUID)) != 0) {
		return E_INVALIDARG;
	}
	bool found = false;
	const auto home = vtlwin::detail::EnvironmentValue("HOME", &found);
	if (!found || home.empty()) {
		return E_FAIL;
	}
	const std::string documents = home + "/Documents";
	// The caller owns this block and releases it with CoTaskMemFree, which calls free; the two
	// must stay a matching pair.
	auto* wide = static_cast<wchar_t*>(std::malloc((documents.size() + 1) * sizeof(wchar_t)));
	if (wide == nullptr) {
		return E_OUTOFMEMORY;
	}
	for (std::size_t i = 0; i < documents.size(); ++i) {
		// Each byte becomes one wide character. The cast keeps bytes above 0x7F positive: 0xE9
		// becomes 233 even where char is signed.
		wide[i] = static_cast<unsigned char>(documents[i]);
	}
	wide[documents.size()] = L'\0';
	*path = wide;
	return S_OK;
}

void CoTaskMemFree(LPVOID block) { std::free(block); }

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT)
{
	// Null text or caption is recorded as an empty string, since std::string cannot be built from
	// null.
	vtlwin::sim::MessageBoxRecord record{ caption ? caption : "", text ? text : "" };
	std::fprintf(stderr, "[message box] %s: %s\n", record.caption.c_str(), record.text.c_str());
	std::lock_guard guard(g_lock);
	g_boxes.push_back(std::move(record));
	return IDOK;
}

std::vector<vtlwin::sim::MessageBoxRecord> vtlwin::sim::MessageBoxes()
{
	std::lock_guard guard(g_lock);
	// Returns a copy made under the lock, so the caller can walk it while further boxes are added.
	return g_boxes;
}
