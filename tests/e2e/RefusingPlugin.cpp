// A plug-in whose query refuses every runtime, for the host's log.
#include <SKSE/Interfaces.h>

extern "C" __attribute__((visibility("default"))) bool SKSEPlugin_Query(const SKSE::QueryInterface*, SKSE::PluginInfo* info)
{
	info->infoVersion = SKSE::PluginInfo::kVersion;
	info->name = "Refusing";
	info->version = 1;
	return false;
}

extern "C" __attribute__((visibility("default"))) bool SKSEPlugin_Load(const SKSE::LoadInterface*) { return true; }
