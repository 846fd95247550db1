/*
 * Builds the JSON entry of one form. BuildEntry looks up a writer by form type, lets it fill the
 * record, and wraps the result with the form's file names, key and references. Writers and
 * reference collectors are chosen separately, so a type can have a record and still get an empty
 * reference list.
 */
#include "Serialization/Entry.h"

#include <array>

#include "Serialization/CellWriter.h"
#include "Serialization/Encodings.h"
#include "Serialization/ImageSpaceWriter.h"
#include "Serialization/LightingWriter.h"
#include "Serialization/ParticleGeometryWriter.h"
#include "Serialization/ReferenceWriter.h"
#include "Serialization/References.h"
#include "Serialization/VolumetricLightingWriter.h"
#include "Serialization/WaterWriter.h"
#include "Serialization/WeatherWriter.h"

namespace VTL::SSerializer
{
	namespace
	{
		// The writer of one record type: the to_json of its form class.
		template <class Form>
		void Write(nlohmann::json& record, const RE::TESForm& form)
		{
			// The assignment runs the to_json overload for Form. The cast is unchecked, so each
			// table row must pair a form type with its own class.
			record = static_cast<const Form&>(form);
		}

		struct RecordType
		{
			RE::FormType type;
			RecordWriter write;
		};

		// The record types the outside writer takes. Each type's writer comes
		// with its record panel; until it exists the type's "Form" is null.
		constexpr std::array<RecordType, 8> kRecordTypes{ {
			{ RE::FormType::Weather, &Write<RE::TESWeather> },
			{ RE::FormType::ShaderParticleGeometryData, &Write<RE::BGSShaderParticleGeometryData> },
			{ RE::FormType::Cell, &Write<RE::TESObjectCELL> },
			{ RE::FormType::Reference, &Write<RE::TESObjectREFR> },
			{ RE::FormType::Water, &Write<RE::TESWaterForm> },
			{ RE::FormType::ImageSpace, &Write<RE::TESImageSpace> },
			{ RE::FormType::LightingMaster, &Write<RE::BGSLightingTemplate> },
			{ RE::FormType::VolumetricLighting, &Write<RE::BGSVolumetricLighting> },
		} };

		nlohmann::json ToArray(const FileNames& names)
		{
			// Starting from an explicit array makes an empty set of names come out as [] and not
			// as null.
			nlohmann::json array = nlohmann::json::array();
			for (const auto& name : names) {
				array.push_back(name);
			}
			return array;
		}

		nlohmann::json CollectReferences(RE::TESForm& form)
		{
			// The cell overload takes a non-const reference, which is why BuildEntry needs a
			// mutable form too.
			switch (form.GetFormType()) {
			case RE::FormType::Weather:
				return ToArray(GetReferences(static_cast<const RE::TESWeather&>(form)));
			case RE::FormType::Cell:
				return ToArray(GetReferences(static_cast<RE::TESObjectCELL&>(form)));
			case RE::FormType::Water:
				return ToArray(GetReferences(static_cast<const RE::TESWaterForm&>(form)));
			default:
				return nlohmann::json::array();
			}
		}
	}

	RecordWriter GetRecordWriter(RE::FormType type)
	{
		for (const auto& recordType : kRecordTypes) {
			if (recordType.type == type) {
				return recordType.write;
			}
		}
		return nullptr;
	}

	nlohmann::json BuildEntry(RE::TESForm& form)
	{
		// A default-constructed JSON value is null, and it stays so when no writer is found.
		nlohmann::json record;
		if (const RecordWriter write = GetRecordWriter(form.GetFormType())) {
			write(record, form);
		}
		nlohmann::json entry = nlohmann::json::object();
		// The two names come from different sources: "Master" from the top byte of the form id,
		// "Override" from the file the form itself reports. They differ when a later plug-in
		// changes the form.
		entry["Master"] = GetMasterName(form.formID);
		entry["Override"] = GetOverrideName(form);
		entry["FormKey"] = GetFormKey(&form);
		entry["Form"] = std::move(record);
		entry["References"] = CollectReferences(form);
		return entry;
	}
}
