#pragma once
// The names the target panel prints for the game's enumerations: form types,
// actor states and movement-controller states; "" for a value without one.

#include <cstdint>
#include <string_view>

namespace VTL::STargetEditor
{
	std::string_view FormTypeName(std::uint32_t type);
	std::string_view MovementStateName(std::int32_t state);

	enum class StateKind
	{
		Bool,
		SitSleep,
		Flying,
		Life,
		Knock,
		Attack,
		Weapon,
	};
	std::string_view StateName(StateKind kind, std::uint32_t value);
}
