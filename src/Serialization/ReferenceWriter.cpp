/*
 * Writes a placed reference's position, rotation, scale and parent cell as JSON.
 */
#include "Serialization/ReferenceWriter.h"

#include "Serialization/Encodings.h"

namespace RE
{
	void to_json(nlohmann::json& json, const TESObjectREFR& reference)
	{
		nlohmann::json placement = nlohmann::json::object();
		placement["Position"] = reference.position;
		placement["Rotation"] = reference.angle;
		nlohmann::json object = nlohmann::json::object();
		object["Placement"] = std::move(placement);
		// The stored scale counts hundredths, so 150 gives 1.5; the cast comes first so that the
		// fraction is kept.
		object["Scale"] = static_cast<float>(reference.refScale) / 100.0f;
		object["Cell"] = VTL::SSerializer::GetFormKey(reference.GetSaveParentCell());
		json = std::move(object);
	}
}
