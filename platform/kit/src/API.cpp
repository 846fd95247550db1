#include "SKSE/API.h"

#include "REL/Relocation.h"
#include "SKSE/Fatal.h"
#include "SKSE/Logger.h"

namespace SKSE
{
	namespace
	{
		struct HostInterfaces
		{
			PluginHandle handle{ kInvalidPluginHandle };
			const MessagingInterface* messaging{ nullptr };
			const TrampolineInterface* trampoline{ nullptr };
		};

		HostInterfaces& Host()
		{
			static HostInterfaces host;
			return host;
		}

		// An interface older than the kit was written for is still used: the
		// host may only lack calls the plug-in never makes.
		template <class T>
		const T* QueryVersioned(const LoadInterface& load, InterfaceID id)
		{
			const auto* found = static_cast<const T*>(load.QueryInterfaceByID(static_cast<std::uint32_t>(id)));
			if (found != nullptr && found->interfaceVersion < T::kVersion) {
				log::error("interface definition is out of date");
			}
			return found;
		}
	}

	void Init(const LoadInterface* loadInterface)
	{
		if (loadInterface == nullptr) {
			stl::report_and_fail("interface is null");
		}
		auto& host = Host();
		host.handle = loadInterface->GetPluginHandle();
		host.messaging = QueryVersioned<MessagingInterface>(*loadInterface, InterfaceID::kMessaging);
		if (host.messaging == nullptr) {
			stl::report_and_fail("interface is null");
		}
		// No trampoline interface is allowed: hooks then get trampolines of their own.
		host.trampoline = QueryVersioned<TrampolineInterface>(*loadInterface, InterfaceID::kTrampoline);
		REL::IDDatabase::get().load(loadInterface->RuntimeVersion());
	}

	PluginHandle GetPluginHandle() { return Host().handle; }
	const MessagingInterface* GetMessagingInterface() { return Host().messaging; }
	const TrampolineInterface* GetTrampolineInterface() { return Host().trampoline; }
}
