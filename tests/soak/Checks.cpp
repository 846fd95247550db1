/*
 * Turns what the game heap counted and what an export wrote into a fault message, or std::nullopt
 * when nothing is wrong. ExportLedger::Check carries _formKeys from one call to the next, so
 * exports must be checked in the order they were made. A failed check leaves that set as it was.
 */
#include "Checks.h"

#include <nlohmann/json.hpp>

#include <game/Heap.h>

namespace vtlsoak
{
	std::optional<std::string> HeapFault()
	{
		const game::HeapReport report = game::CheckHeap();
		if (report.clean()) {
			return std::nullopt;
		}
		return "the game heap saw " + report.first + " (bad frees " + std::to_string(report.badFrees) +
		       ", writes after free " + std::to_string(report.writesAfterFree) + ", counts below zero " +
		       std::to_string(report.negativeCounts) + ", strings released past zero " +
		       std::to_string(report.overReleasedStrings) + ")";
	}

	std::optional<std::string> ExportLedger::Check(const std::string& json)
	{
		nlohmann::json document;
		try {
			document = nlohmann::json::parse(json);
		} catch (const nlohmann::json::exception& error) {
			return std::string("the export is not JSON: ") + error.what();
		}
		// An empty store exports null.
		if (document.is_null()) {
			if (!_formKeys.empty()) {
				return "the export is empty after " + std::to_string(_formKeys.size()) + " forms were recorded";
			}
			return std::nullopt;
		}
		if (!document.is_array()) {
			return "the export is not an array: " + json.substr(0, 200);
		}
		std::set<std::string> keys;
		for (const nlohmann::json& entry : document) {
			// A size of five plus the five names found rules out extra members. contains must come
			// before the const operator[], which requires the key to exist.
			if (!entry.is_object() || entry.size() != 5 || !entry.contains("FormKey") || !entry["FormKey"].is_string() ||
				!entry.contains("Master") || !entry.contains("Override") || !entry.contains("Form") ||
				!entry.contains("References") || !entry["References"].is_array()) {
				return "an exported entry is not an entry: " + entry.dump().substr(0, 300);
			}
			const std::string key = entry["FormKey"].get<std::string>();
			if (!keys.insert(key).second) {
				return "the export holds " + key + " twice";
			}
		}
		// Keys may be added but not dropped: after A and B, an export of A, B and C passes, and a
		// later one of A and C fails on B.
		for (const std::string& key : _formKeys) {
			if (!keys.contains(key)) {
				return "the export lost the entry of " + key;
			}
		}
		_formKeys = std::move(keys);
		return std::nullopt;
	}
}
