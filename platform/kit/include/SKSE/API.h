#pragma once
// The kit's start-up: SKSE::Init keeps the host's interfaces and opens the
// address library of the running game.

#include "SKSE/Interfaces.h"

namespace SKSE
{
	// Fatal ("interface is null") when the host gave no load interface; an
	// interface older than the kit expects is logged and start-up goes on.
	void Init(const LoadInterface* loadInterface);

	PluginHandle GetPluginHandle();
	const MessagingInterface* GetMessagingInterface();
	const TrampolineInterface* GetTrampolineInterface();
}
