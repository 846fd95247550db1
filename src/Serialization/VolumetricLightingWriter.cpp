/*
 * Copies the settings of a volumetric lighting form into one flat JSON object, unconverted.
 */
#include "Serialization/VolumetricLightingWriter.h"

namespace RE
{
	void to_json(nlohmann::json& json, const BGSVolumetricLighting& lighting)
	{
		nlohmann::json object = nlohmann::json::object();
		object["Intensity"] = lighting.intensity;
		object["CustomColorContribution"] = lighting.customColorContribution;
		// The colour stays three separate numbers, unlike the tint of an image space, which is
		// written as one text.
		object["ColorR"] = lighting.red;
		object["ColorG"] = lighting.green;
		object["ColorB"] = lighting.blue;
		object["DensityContribution"] = lighting.densityContribution;
		object["DensitySize"] = lighting.densitySize;
		object["DensityWindSpeed"] = lighting.densityWindSpeed;
		object["DensityFallingSpeed"] = lighting.densityFallingSpeed;
		object["PhaseFunctionContribution"] = lighting.phaseFunctionContribution;
		object["PhaseFunctionScattering"] = lighting.phaseFunctionScattering;
		object["SamplingRepartitionRangeFactor"] = lighting.samplingRepartitionRangeFactor;
		// Replaces whatever the caller's value held, so no older keys remain.
		json = std::move(object);
	}
}
