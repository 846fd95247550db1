/*
 * Writes a lighting data block as a flat JSON object and extends it to a lighting template's
 * record. The template's to_json takes the object from LightingDataKeys and adds its ambient
 * colours to it. A key added to or renamed in LightingDataKeys therefore changes the record of
 * every caller.
 */
#include "Serialization/LightingWriter.h"

#include "Serialization/Encodings.h"

namespace RE
{
	void to_json(nlohmann::json& json, const BGSLightingTemplate& lightingTemplate)
	{
		nlohmann::json object = VTL::SSerializer::LightingDataKeys(lightingTemplate.data);
		// Added here because LightingDataKeys leaves this block out.
		object["DirectionalAmbientColors"] = lightingTemplate.directionalAmbient;
		json = std::move(object);
	}
}

namespace VTL::SSerializer
{
	nlohmann::json LightingDataKeys(const RE::LightingDataBlock& data)
	{
		nlohmann::json object = nlohmann::json::object();
		object["AmbientColor"] = data.ambient;
		object["DirectionalColor"] = data.directional;
		object["FogNearColor"] = data.fogColorNear;
		object["FogNear"] = data.fogNear;
		object["FogFar"] = data.fogFar;
		object["DirectionalRotationXY"] = data.directionalXY;
		object["DirectionalRotationZ"] = data.directionalZ;
		object["DirectionalFade"] = data.directionalFade;
		object["FogClipDistance"] = data.clipDistance;
		object["FogPower"] = data.fogPower;
		object["FogFarColor"] = data.fogColorFar;
		object["FogMax"] = data.fogMax;
		object["LightFadeStartDistance"] = data.lightFadeStart;
		object["LightFadeEndDistance"] = data.lightFadeEnd;
		return object;
	}
}
