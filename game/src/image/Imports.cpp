// The image's import directory: the game imports D3D11CreateDeviceAndSwapChain
// from "d3d11.dll" by name. The tables sit in .rdata as in the executable; the
// loader binds the import address table once the image is sealed, through
// the Windows stand-in's library search, and leaves it read-only.
#include <Windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "image/ImageParts.h"
#include "game/PeFormat.h"

namespace game
{
	namespace
	{
		constexpr const char* kModule = "d3d11.dll";
		constexpr const char* kFunction = "D3D11CreateDeviceAndSwapChain";

		std::uintptr_t* g_createSlot = nullptr;
		pe::ImportDescriptor* g_descriptors = nullptr;
	}

	void RegisterImports(Image& image)
	{
		const auto rva = [&](const void* at) { return static_cast<std::uint32_t>(image.OffsetOf(at)); };

		// One descriptor and the zero descriptor that ends the list.
		g_descriptors = reinterpret_cast<pe::ImportDescriptor*>(image.AddRData(2 * sizeof(pe::ImportDescriptor), 8));
		auto* name = reinterpret_cast<char*>(image.AddRData(std::strlen(kModule) + 1, 2));
		std::strcpy(name, kModule);
		// Hint, then the name.
		auto* hintName = image.AddRData(2 + std::strlen(kFunction) + 1, 2);
		std::strcpy(reinterpret_cast<char*>(hintName + 2), kFunction);
		// Name table and address table, each one entry and a zero; before
		// binding the address table repeats the name table, as on disk.
		auto* nameTable = reinterpret_cast<std::uint64_t*>(image.AddRData(2 * sizeof(std::uint64_t), 8));
		auto* addressTable = reinterpret_cast<std::uintptr_t*>(image.AddRData(2 * sizeof(std::uintptr_t), 8));
		nameTable[0] = rva(hintName);
		addressTable[0] = rva(hintName);

		g_descriptors[0] = { rva(nameTable), 0, 0, rva(name), rva(addressTable) };
		g_createSlot = addressTable;
		image.SetDirectory(pe::kImportDirectory, rva(g_descriptors), 2 * sizeof(pe::ImportDescriptor));
		image.SetDirectory(pe::kIatDirectory, rva(addressTable), 2 * sizeof(std::uintptr_t));
	}

	void BindImports(Image& image, const Faults& faults)
	{
		for (pe::ImportDescriptor* d = g_descriptors; d != nullptr && d->name != 0; ++d) {
			const char* module = reinterpret_cast<const char*>(image.at(d->name));
			auto* names = reinterpret_cast<const std::uint64_t*>(image.at(d->nameTable));
			auto* slots = reinterpret_cast<std::uintptr_t*>(image.at(d->addressTable));
			HMODULE library = faults.unboundD3D11Import ? nullptr : LoadLibraryA(module);
			if (library == nullptr && !faults.unboundD3D11Import) {
				std::fprintf(stderr, "[game] cannot load %s: its imports stay unbound\n", module);
			}
			std::size_t count = 0;
			while (names[count] != 0) {
				++count;
			}
			DWORD old = 0;
			if (!VirtualProtect(slots, count * sizeof(std::uintptr_t), PAGE_READWRITE, &old)) {
				continue;
			}
			for (std::size_t i = 0; i < count; ++i) {
				const char* function = reinterpret_cast<const char*>(image.at(static_cast<std::size_t>(names[i]) + 2));
				slots[i] = library != nullptr ? reinterpret_cast<std::uintptr_t>(GetProcAddress(library, function)) : 0;
			}
			VirtualProtect(slots, count * sizeof(std::uintptr_t), old, &old);
		}
	}

	void* const* D3D11CreateImportSlot() { return reinterpret_cast<void* const*>(g_createSlot); }
}
