#pragma once
// The virtual tables of the form types whose editor ids the game itself does
// not keep: their getter (slot 50) returns "" and their setter (slot 51)
// drops the text, as in the real game.

#include <RE/FormTypes.h>

#include <cstdint>

namespace game
{
	struct DroppedEditorIDClass
	{
		std::uint64_t vtableId;
		RE::FormType type;
	};

	inline constexpr DroppedEditorIDClass kDroppedEditorIDClasses[] = {
		{ 235511, RE::FormType::Weather },
		{ 261397, RE::FormType::VolumetricLighting },
		{ 241857, RE::FormType::Cell },
		{ 234281, RE::FormType::ImageSpace },
		{ 231278, RE::FormType::Spell },
		{ 234260, RE::FormType::Climate },
		{ 234000, RE::FormType::Static },
		{ 233543, RE::FormType::Activator },
		{ 235736, RE::FormType::LightingMaster },
		{ 234764, RE::FormType::Region },
		{ 234671, RE::FormType::ShaderParticleGeometryData },
		{ 233531, RE::FormType::Light },
		{ 234655, RE::FormType::ReferenceEffect },
		{ 236622, RE::FormType::SoundRecord },
		{ 235712, RE::FormType::Water },
		{ 236451, RE::FormType::ImageAdapter },
		{ 228888, RE::FormType::Tree },
		{ 234556, RE::FormType::MovableStatic },
		{ 233231, RE::FormType::MaterialType },
		{ 254154, RE::FormType::WorldSpace },
	};
}
