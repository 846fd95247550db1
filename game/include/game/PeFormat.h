#pragma once
// The parts of the PE32+ format that the game's image carries. The layouts are
// the file format's; the names are ours.

#include <cstddef>
#include <cstdint>

namespace game::pe
{
#pragma pack(push, 1)
	struct DosHeader
	{
		std::uint16_t magic;         // "MZ" 0x5A4D
		std::uint16_t unused[29];
		std::int32_t peOffset;       // e_lfanew, at 0x3C
	};
	static_assert(offsetof(DosHeader, peOffset) == 0x3C);

	struct FileHeader
	{
		std::uint16_t machine;
		std::uint16_t sectionCount;
		std::uint32_t timeDateStamp;
		std::uint32_t symbolTable;
		std::uint32_t symbolCount;
		std::uint16_t optionalHeaderSize;
		std::uint16_t characteristics;
	};

	struct DataDirectory
	{
		std::uint32_t rva;
		std::uint32_t size;
	};

	enum DirectoryIndex : std::size_t
	{
		kExportDirectory = 0,
		kImportDirectory = 1,
		kIatDirectory = 12,
		kDirectoryCount = 16,
	};

	struct OptionalHeader64
	{
		std::uint16_t magic;  // 0x20B
		std::uint8_t linkerMajor;
		std::uint8_t linkerMinor;
		std::uint32_t codeSize;
		std::uint32_t initializedDataSize;
		std::uint32_t uninitializedDataSize;
		std::uint32_t entryPoint;
		std::uint32_t codeBase;
		std::uint64_t imageBase;
		std::uint32_t sectionAlignment;
		std::uint32_t fileAlignment;
		std::uint16_t osMajor, osMinor, imageMajor, imageMinor, subsystemMajor, subsystemMinor;
		std::uint32_t win32Version;
		std::uint32_t imageSize;
		std::uint32_t headersSize;
		std::uint32_t checksum;
		std::uint16_t subsystem;
		std::uint16_t dllCharacteristics;
		std::uint64_t stackReserve, stackCommit, heapReserve, heapCommit;
		std::uint32_t loaderFlags;
		std::uint32_t directoryCount;
		DataDirectory directories[kDirectoryCount];
	};
	static_assert(offsetof(OptionalHeader64, directories) == 112);

	struct NtHeaders64
	{
		std::uint32_t signature;  // "PE\0\0" 0x4550
		FileHeader file;
		OptionalHeader64 optional;
	};

	struct SectionHeader
	{
		char name[8];
		std::uint32_t virtualSize;
		std::uint32_t virtualAddress;
		std::uint32_t rawSize;
		std::uint32_t rawPointer;
		std::uint32_t relocationsPointer;
		std::uint32_t lineNumbersPointer;
		std::uint16_t relocationCount;
		std::uint16_t lineNumberCount;
		std::uint32_t characteristics;
	};
	static_assert(sizeof(SectionHeader) == 40);

	// One 20-byte import descriptor per imported module; a zero name ends the list.
	struct ImportDescriptor
	{
		std::uint32_t nameTable;     // OriginalFirstThunk: RVA of the import name table
		std::uint32_t timeDateStamp;
		std::uint32_t forwarderChain;
		std::uint32_t name;          // RVA of the module's name
		std::uint32_t addressTable;  // FirstThunk: RVA of the import address table
	};
	static_assert(sizeof(ImportDescriptor) == 20);
#pragma pack(pop)

	inline constexpr std::uint16_t kDosMagic = 0x5A4D;
	inline constexpr std::uint32_t kPeSignature = 0x4550;
	inline constexpr std::uint16_t kPe32PlusMagic = 0x20B;
	inline constexpr std::uint64_t kOrdinalFlag = 0x8000000000000000ull;
}
