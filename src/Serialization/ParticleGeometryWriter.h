#pragma once
// The record of a shader particle geometry form (a weather's precipitation).

#include <RE/Skyrim.h>
#include <nlohmann/json.hpp>

namespace RE
{
	// The twelve settings as stored (floats as numbers, integers unsigned)
	// and "ParticleTexture". A settings array shorter than twelve gives only
	// the keys of the settings it holds, with a warning.
	void to_json(nlohmann::json& json, const BGSShaderParticleGeometryData& particles);
}
