#pragma once
// The target panel: the picked reference and its base, its switch, transform
// and what suits its kind (an actor's state, values and AI, a water
// activator's water, a tree's parameters), and its animation graphs.

#include <string>
#include <string_view>

namespace VTL
{
	void TargetEditor();

	namespace STargetEditor
	{
		// Whether every character of `filter` occurs in `name` in order,
		// ignoring case; an empty filter matches every name.
		bool MatchesFilter(std::string_view name, std::string_view filter);
		// The UTC time of day of 100-ns ticks since 1970, to the millisecond
		// below: "HH:MM:SS.mmm".
		std::string TimeOfDay(long long ticks);
	}
}
