#pragma once
// The record of a lighting template, and the keys it shares with a cell's
// lighting: both keep their lighting in the same data block.

#include <RE/Skyrim.h>
#include <nlohmann/json.hpp>

namespace RE
{
	// The fourteen lighting keys of the template's data block, then
	// "DirectionalAmbientColors" from the template's own directional ambient
	// block (not the one inside its data block).
	void to_json(nlohmann::json& json, const BGSLightingTemplate& lightingTemplate);
}

namespace VTL::SSerializer
{
	// An object of the fourteen keys of a lighting data block that templates
	// and cells both write: its colours, fog, directional light and light
	// fade distances. The directional ambient block and the inherit flags are
	// left to the caller.
	nlohmann::json LightingDataKeys(const RE::LightingDataBlock& data);
}
