#pragma once
// The plug-in files that a record's entry names under "References": for each
// form the record points to, the file that holds that form's live version.

#include <RE/Skyrim.h>

#include <string>
#include <unordered_set>

namespace VTL::SSerializer
{
	using FileNames = std::unordered_set<std::string>;

	// Its four image spaces, its precipitation, its four volumetric lightings,
	// its sky statics, and the sound descriptors of its sound list.
	FileNames GetReferences(const RE::TESWeather& weather);
	// Its image space, sky region and water type (extra data), and its
	// lighting template.
	FileNames GetReferences(RE::TESObjectCELL& cell);
	// Its image space, material type, open-water sound and contact spell.
	FileNames GetReferences(const RE::TESWaterForm& water);
}
