/*
 * Writes a water type as one flat JSON object, from a single list of key and value pairs. Plain
 * numbers, colours, flags and texture paths go through nlohmann's conversion for their type, while
 * the forms the water points to are written as form keys. Those are the same four forms whose
 * files GetReferences collects for a water type, so a new form pointer in this record belongs in
 * both places.
 */
#include "Serialization/WaterWriter.h"

#include "Serialization/Encodings.h"

namespace RE
{
	// nlohmann makes an object of the braced list only while each element is a pair that starts
	// with a string; one element of another shape would turn the whole record into an array. A key
	// listed twice keeps its first value without an error. The noise layer keys are in
	// alphabetical order, so One, Three and Two read the indices 0, 2 and 1. "DisplacementDampner"
	// and "DisplacementFoce" must keep their spelling, since the outside writer reads them so.
	void to_json(nlohmann::json& json, const TESWaterForm& water)
	{
		using VTL::SSerializer::GetFormKey;
		// Built whole, then swapped in: a failure leaves `json` as it was.
		nlohmann::json object = {
			{ "AngularVelocity", water.angularVelocity },
			{ "DamagePerSecond", water.damagePerSecond },
			{ "DeepColor", water.deepColor },
			{ "DepthNormals", water.depthNormals },
			{ "DepthReflections", water.depthReflections },
			{ "DepthRefraction", water.depthRefraction },
			{ "DepthSpecularLighting", water.depthSpecularLighting },
			{ "DisplacementDampner", water.displacementDampener },
			{ "DisplacementFalloff", water.displacementFalloff },
			{ "DisplacementFoce", water.displacementForce },
			{ "DisplacementStartingSize", water.displacementStartingSize },
			{ "DisplacementVelocity", water.displacementVelocity },
			{ "Flags", water.flags },
			{ "FlowNormalsNoiseTexture", water.flowNormalsTexture },
			{ "FogAboveWaterAmount", water.fogAmountAbove },
			{ "FogAboveWaterDistanceFarPlane", water.fogFarAbove },
			{ "FogAboveWaterDistanceNearPlane", water.fogNearAbove },
			{ "FogUnderWaterAmount", water.fogAmountUnder },
			{ "FogUnderWaterDistanceFarPlane", water.fogFarUnder },
			{ "FogUnderWaterDistanceNearPlane", water.fogNearUnder },
			{ "ImageSpace", GetFormKey(water.imageSpace) },
			{ "LinearVelocity", water.linearVelocity },
			{ "Material", GetFormKey(water.materialType) },
			{ "NoiseFalloff", water.noiseFalloff },
			{ "NoiseLayerOneAmplitudeScale", water.amplitudeScale[0] },
			{ "NoiseLayerOneTexture", water.noiseTextures[0].path },
			{ "NoiseLayerOneUvScale", water.uvScale[0] },
			{ "NoiseLayerOneWindDirection", water.windDirection[0] },
			{ "NoiseLayerOneWindSpeed", water.windSpeed[0] },
			{ "NoiseLayerThreeAmplitudeScale", water.amplitudeScale[2] },
			{ "NoiseLayerThreeTexture", water.noiseTextures[2].path },
			{ "NoiseLayerThreeUvScale", water.uvScale[2] },
			{ "NoiseLayerThreeWindDirection", water.windDirection[2] },
			{ "NoiseLayerThreeWindSpeed", water.windSpeed[2] },
			{ "NoiseLayerTwoAmplitudeScale", water.amplitudeScale[1] },
			{ "NoiseLayerTwoTexture", water.noiseTextures[1].path },
			{ "NoiseLayerTwoUvScale", water.uvScale[1] },
			{ "NoiseLayerTwoWindDirection", water.windDirection[1] },
			{ "NoiseLayerTwoWindSpeed", water.windSpeed[1] },
			{ "Opacity", water.opacity },
			{ "OpenSound", GetFormKey(water.openSound) },
			{ "ReflectionColor", water.reflectionColor },
			{ "ShallowColor", water.shallowColor },
			{ "SpecularBrightness", water.specularBrightness },
			{ "SpecularPower", water.specularPower },
			{ "SpecularRadius", water.specularRadius },
			{ "SpecularSunPower", water.sunSpecularPower },
			{ "SpecularSunSparkleMagnitude", water.sunSparkleMagnitude },
			{ "SpecularSunSparklePower", water.sunSparklePower },
			{ "SpecularSunSpecularMagnitude", water.sunSpecularMagnitude },
			{ "Spell", GetFormKey(water.contactSpell) },
			{ "WaterFresnel", water.fresnelAmount },
			{ "WaterReflectionMagnitude", water.reflectionMagnitude },
			{ "WaterReflectivity", water.reflectivityAmount },
			{ "WaterRefractionMagnitude", water.refractionMagnitude },
		};
		// Moved, not copied, as the finished object is not needed here any more.
		json = std::move(object);
	}
}
