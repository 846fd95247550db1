/*
 * Maps the game's volumetric lighting form onto named floats, so that code holding a form pointer
 * can read or write a setting in place. There is no code here to run, only a layout. The asserts
 * turn a moved, added or resized field, or a change in the size of the base class, into a compile
 * error instead of a write to the wrong setting.
 */
#pragma once
// The volumetric lighting form (type 137): twelve floats from 0x20.

#include <cstddef>

#include "RE/TESForm.h"

namespace RE
{
	struct BGSVolumetricLighting : TESForm
	{
		float intensity;                          // 20
		float customColorContribution;            // 24
		float red;                                // 28  custom colour
		float green;                              // 2C
		float blue;                               // 30
		float densityContribution;                // 34
		float densitySize;                        // 38
		float densityWindSpeed;                   // 3C
		float densityFallingSpeed;                // 40
		float phaseFunctionContribution;          // 44
		float phaseFunctionScattering;            // 48
		float samplingRepartitionRangeFactor;     // 4C
	};
	// The first field starts at 0x20 only while TESForm takes up exactly 0x20 bytes.
	static_assert(offsetof(BGSVolumetricLighting, intensity) == 0x20);
	static_assert(offsetof(BGSVolumetricLighting, customColorContribution) == 0x24);
	static_assert(offsetof(BGSVolumetricLighting, red) == 0x28);
	static_assert(offsetof(BGSVolumetricLighting, green) == 0x2C);
	static_assert(offsetof(BGSVolumetricLighting, blue) == 0x30);
	static_assert(offsetof(BGSVolumetricLighting, densityContribution) == 0x34);
	static_assert(offsetof(BGSVolumetricLighting, densitySize) == 0x38);
	static_assert(offsetof(BGSVolumetricLighting, densityWindSpeed) == 0x3C);
	static_assert(offsetof(BGSVolumetricLighting, densityFallingSpeed) == 0x40);
	static_assert(offsetof(BGSVolumetricLighting, phaseFunctionContribution) == 0x44);
	static_assert(offsetof(BGSVolumetricLighting, phaseFunctionScattering) == 0x48);
	static_assert(offsetof(BGSVolumetricLighting, samplingRepartitionRangeFactor) == 0x4C);
	// 0x20 bytes of base plus 12 floats of 4 bytes (0x30) gives 0x50.
	static_assert(sizeof(BGSVolumetricLighting) == 0x50);
}
