#pragma once
// The record of a volumetric lighting form.

#include <RE/Skyrim.h>
#include <nlohmann/json.hpp>

namespace RE
{
	// The twelve floats, each as a number.
	void to_json(nlohmann::json& json, const BGSVolumetricLighting& lighting);
}
