#pragma once
// The script-extender host's plug-in interface: the structures the host hands
// to a plug-in's two entry points and the interfaces it can be asked for. The
// host (game/) fills them; the kit and the plug-in only read them.

#include <cstddef>
#include <cstdint>

namespace SKSE
{
	using PluginHandle = std::uint32_t;
	inline constexpr PluginHandle kInvalidPluginHandle = 0xFFFFFFFF;

	// Runtime words: major in bits 24-31, minor 16-23, build 4-15, sub 0-3.
	constexpr std::uint32_t MakeRuntimeVersion(std::uint32_t major, std::uint32_t minor, std::uint32_t build, std::uint32_t sub)
	{
		return (major << 24) | (minor << 16) | ((build & 0xFFF) << 4) | (sub & 0xF);
	}

	struct PluginInfo
	{
		enum : std::uint32_t
		{
			kVersion = 1
		};
		std::uint32_t infoVersion;
		const char* name;
		std::uint32_t version;
	};

	// Ids of the interfaces the host can be asked for.
	enum class InterfaceID : std::uint32_t
	{
		kInvalid = 0,
		kMessaging = 5,
		kTrampoline = 7,
	};

	// Query and load share one layout, as on the host.
	struct QueryInterface
	{
		std::uint32_t skseVersion;
		std::uint32_t runtimeVersion;
		std::uint32_t editorVersion;
		std::uint32_t isEditor;
		void* (*QueryInterfaceByID)(std::uint32_t id);
		PluginHandle (*GetPluginHandle)();
		std::uint32_t (*GetReleaseIndex)();

		std::uint32_t RuntimeVersion() const { return runtimeVersion; }
		bool IsEditor() const { return isEditor != 0; }
	};
	using LoadInterface = QueryInterface;

	struct MessagingInterface
	{
		enum : std::uint32_t
		{
			kVersion = 2
		};
		enum : std::uint32_t
		{
			kPostLoad = 0,
			kPostPostLoad = 1,
			kPreLoadGame = 2,
			kPostLoadGame = 3,
			kSaveGame = 4,
			kDeleteGame = 5,
			kInputLoaded = 6,
			kNewGame = 7,
			kDataLoaded = 8,
		};

		struct Message
		{
			const char* sender;
			std::uint32_t type;
			std::uint32_t dataLen;
			void* data;
		};
		using EventCallback = void (*)(Message* message);

		std::uint32_t interfaceVersion;
		bool (*RegisterListener)(PluginHandle listener, const char* sender, EventCallback handler);
		bool (*Dispatch)(PluginHandle sender, std::uint32_t messageType, void* data, std::uint32_t dataLen, const char* receiver);
	};

	struct TrampolineInterface
	{
		enum : std::uint32_t
		{
			kVersion = 1
		};
		std::uint32_t interfaceVersion;
		void* (*AllocateFromBranchPool)(PluginHandle plugin, std::size_t size);
		void* (*AllocateFromLocalPool)(PluginHandle plugin, std::size_t size);
	};
}
