#pragma once
// The record store's side of a record panel's control table: the record the
// store holds for the panel's form (as an export hands it to the spy writer)
// and the record the form's fields give now. A table adds its own probes of
// the weather's forcing or the water's reload.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "ControlTable.h"
#include "SerializerFixture.h"
#include "Serialization/Encodings.h"
#include "Serialization/Entry.h"
#include "Serialization/Serializer.h"

namespace vtltest
{
	// `writer`: the spy writer's library, installed before the game's data.
	inline vtlui::TableEffects RecordEffects(const std::filesystem::path& writer, RE::TESForm* form)
	{
		vtlui::TableEffects effects;
		effects.stored = [writer, form]() -> std::string {
			VTL::Serializer::GetSingleton().Export("Data\\ControlTable.esp");
			const SpyWriter spy(writer);
			if (!spy.loaded() || spy.calls() == 0) {
				ADD_FAILURE() << "the writer was not called";
				return "";
			}
			const nlohmann::json entries = nlohmann::json::parse(spy.json(spy.calls() - 1));
			if (entries.is_array()) {
				for (const auto& entry : entries) {
					if (entry["FormKey"] == VTL::SSerializer::GetFormKey(form)) {
						return entry.dump();
					}
				}
			}
			return "";
		};
		effects.current = [form] { return VTL::SSerializer::BuildEntry(*form).dump(); };
		return effects;
	}
}
