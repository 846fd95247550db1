/*
 * Writes precipitation particle settings as JSON by walking the game's settings array beside a
 * table of keys. The position in the array is the only link between a value and its key, so the
 * table's order must match the settings' indices. The texture name is written whatever the array
 * holds.
 */
#include "Serialization/ParticleGeometryWriter.h"

#include <SKSE/Logger.h>

#include <array>

#include "GameHelpers.h"
#include "Serialization/Encodings.h"

namespace RE
{
	namespace
	{
		using Particles = BGSShaderParticleGeometryData;

		// The key of one setting, and whether its value is read as a float or as an unsigned
		// integer.
		struct SettingKey
		{
			const char* key;
			bool isFloat;
		};

		// By settings index.
		constexpr std::array<SettingKey, Particles::kSettingCount> kSettingKeys{ {
			{ "GravityVelocity", true },
			{ "RotationVelocity", true },
			{ "ParticleSizeX", true },
			{ "ParticleSizeY", true },
			{ "CenterOffsetMin", true },
			{ "CenterOffsetMax", true },
			{ "InitialRotationRange", true },
			{ "NumSubtexturesX", false },
			{ "NumSubtexturesY", false },
			{ "Type", false },
			{ "BoxSize", false },
			{ "ParticleDensity", true },
		} };
	}

	void to_json(nlohmann::json& json, const BGSShaderParticleGeometryData& particles)
	{
		// The game's data may hold fewer settings than the record has keys
		// (or none at all); only those present are read.
		const std::uint32_t present = particles.data.data != nullptr ? particles.data.size : 0;
		if (present < Particles::kSettingCount) {
			SKSE::log::warn("{} holds {} of its {} particle settings; the others are not written", VTL::GetFormLabel(&particles),
				present, static_cast<std::uint32_t>(Particles::kSettingCount));
		}
		nlohmann::json object = nlohmann::json::object();
		// Both bounds matter: the first keeps the index inside kSettingKeys, the second inside the
		// game's array. With 10 settings present, "BoxSize" and "ParticleDensity" are left out.
		for (std::uint32_t i = 0; i < Particles::kSettingCount && i < present; ++i) {
			const Particles::SettingValue value = particles.data.data[i];
			if (kSettingKeys[i].isFloat) {
				object[kSettingKeys[i].key] = value.f;
			} else {
				object[kSettingKeys[i].key] = value.u;
			}
		}
		object["ParticleTexture"] = particles.particleTexture.textureName;
		json = std::move(object);
	}
}
