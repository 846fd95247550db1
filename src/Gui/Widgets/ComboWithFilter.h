#pragma once
// A combo box whose popup starts with a text field: typing narrows the list to
// the labels that match the typed letters in order, best match first. Up,
// Down, Page Up and Page Down move the focused item, Enter accepts it, Escape
// closes the popup without a change.

#include <cstdint>
#include <string>
#include <vector>

namespace VTL
{
	// `label` is also the combo's ImGui id. True when an item was accepted this
	// frame; `index` then holds it.
	bool ComboWithFilter(const char* label, std::int32_t& index, const std::vector<std::string>& items);
}
