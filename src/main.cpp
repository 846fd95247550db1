// The plug-in's face towards the script-extender host: its two entry points,
// the log, and the listener of the host's messages that drives start-up.
#include <SKSE/API.h>
#include <SKSE/Fatal.h>
#include <SKSE/Logger.h>
#include <spdlog/sinks/basic_file_sink.h>

#include "Gui.h"

#include <array>
#include <cstdint>
#include <memory>

#include "Gui/SceneGraph/NiObjectEditor.h"
#include "Hooks.h"
#include "Utils/ClassRegistry.h"

#define VTL_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
	constexpr const char* kPluginName = "Vantorel";
	constexpr const char* kVersionText = "0.0.1";
	constexpr std::uint32_t kPluginVersion = 0;  // the major part of the version text

	// Oldest game runtime the plug-in runs on: 1.5.39.0 (major, minor, build, sub).
	constexpr std::array<std::uint16_t, 4> kMinimumRuntime{ 1, 5, 39, 0 };

	std::array<std::uint16_t, 4> UnpackRuntime(std::uint32_t word)
	{
		return { static_cast<std::uint16_t>(word >> 24), static_cast<std::uint16_t>((word >> 16) & 0xFF),
			static_cast<std::uint16_t>((word >> 4) & 0xFFF), static_cast<std::uint16_t>(word & 0xF) };
	}
}

void InitializeLog()
{
	auto path = SKSE::log::log_directory();
	if (!path) {
		SKSE::stl::report_and_fail("Failed to find standard logging directory");
	}
	*path /= fmt::format("{}.log", kPluginName);

	// Truncated: every start begins an empty log. A file that cannot be made
	// is as fatal as no folder: the plug-in must not run without its log.
	std::shared_ptr<spdlog::sinks::basic_file_sink_mt> sink;
	try {
		sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path->string(), true);
	} catch (const spdlog::spdlog_ex& e) {
		SKSE::stl::report_and_fail(fmt::format("Failed to create the log file {}: {}", path->string(), e.what()));
	}
	auto log = std::make_shared<spdlog::logger>("global log", std::move(sink));
	log->set_level(spdlog::level::info);
	log->flush_on(spdlog::level::info);
	spdlog::set_default_logger(std::move(log));
	spdlog::default_logger_raw()->set_pattern("[%H:%M:%S] [%l] %v");

	SKSE::log::info("{} v{}", kPluginName, kVersionText);
}

void MessageHandler(SKSE::MessagingInterface::Message* message)
{
	switch (message->type) {
	case SKSE::MessagingInterface::kPostLoad:
		SKSE::log::info("{:*^30}", "HOOKS");
		VTL::Gui::GetSingleton();
		break;
	case SKSE::MessagingInterface::kPostPostLoad:
		VTL::Hooks::Install();
		break;
	case SKSE::MessagingInterface::kDataLoaded: {
		auto* source = RE::BSInputDeviceManager::GetSingleton();
		auto* gui = VTL::Gui::GetSingleton();
		if (source != nullptr) {
			source->AddSink(gui);
		}
		VTL::RegisterGameClasses();
		VTL::SNiObjectEditor::RegisterEditors();
		break;
	}
	default:
		break;
	}
}

VTL_EXPORT bool SKSEPlugin_Query(const SKSE::QueryInterface* skse, SKSE::PluginInfo* info)
{
	// Filled before any check, so the host has it even when the plug-in refuses.
	info->infoVersion = SKSE::PluginInfo::kVersion;
	info->name = kPluginName;
	info->version = kPluginVersion;

	if (skse->IsEditor()) {
		SKSE::log::critical("Loaded in editor, marking as incompatible");
		return false;
	}

	const auto runtime = UnpackRuntime(skse->RuntimeVersion());
	if (runtime < kMinimumRuntime) {
		SKSE::log::critical("Unsupported runtime version {}", fmt::format("{}-{}-{}-{}", runtime[0], runtime[1], runtime[2], runtime[3]));
		return false;
	}
	return true;
}

VTL_EXPORT bool SKSEPlugin_Load(const SKSE::LoadInterface* skse)
{
	InitializeLog();
	SKSE::log::info("loaded");

	SKSE::Init(skse);

	const auto* messaging = SKSE::GetMessagingInterface();
	if (messaging == nullptr || !messaging->RegisterListener(SKSE::GetPluginHandle(), "SKSE", MessageHandler)) {
		SKSE::log::error("Failed to register messaging listener for {}", "SKSE");
	}
	return true;
}
