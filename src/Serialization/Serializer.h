#pragma once
// The record store: one JSON entry for every form the user changed in a
// record panel, handed as one JSON array to the outside plug-in writer, which
// turns it into a plug-in file.

#include <Windows.h>

#include <RE/Skyrim.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace VTL
{
	class Serializer
	{
	public:
		using Clock = std::function<std::chrono::system_clock::time_point()>;

		// Made on first use (an edit, "Save" or the game's quit), destroyed
		// when the library is unloaded.
		static Serializer& GetSingleton();

		// Adds the writer's folder to PATH and loads the writer by its bare name.
		Serializer();
		~Serializer();
		Serializer(const Serializer&) = delete;
		Serializer& operator=(const Serializer&) = delete;

		// Builds the form's entry and stores it, replacing the form's older one.
		void Serialize(RE::TESForm* form);

		// Hands every entry to the writer, which writes the plug-in file at
		// `path` (relative to the working folder); the outcome is logged. The
		// store keeps its entries.
		void Export(std::string path) const;

		// The quit path's export: when the store holds anything, exports to the
		// dated file name of the clock's time; returns whether it exported.
		// With nothing stored it reads no clock and logs nothing.
		bool ExportOnQuit(const Clock& now = [] { return std::chrono::system_clock::now(); }) const;

		// How many forms the store holds.
		std::size_t GetEntryCount() const;

	private:
		using Entries = std::unordered_map<const RE::TESForm*, nlohmann::json>;
		class LentEntries;

		void ExportLocked(const std::string& path) const;

		using ExportFunction = int (*)(const char* path, const char* json);

		// Edits come from the render thread, the quit export from the game's
		// quit thread: every access to the entries takes this lock. An export
		// lends the entries to its document and takes them back before it
		// lets go of the lock.
		mutable std::mutex _lock;
		mutable Entries _entries;
		HMODULE _library{ nullptr };
		ExportFunction _export{ nullptr };
	};

	namespace SSerializer
	{
		// The writer's folder, relative to the game's working folder.
		inline constexpr const char* kWriterFolder = "Data/SKSE/plugins/Quarrow";
		inline constexpr const char* kWriterLibrary = "QuarrowWrapper.dll";

		// Appends the working folder joined with `dir` to the process's PATH.
		void AddToPath(const std::string& dir);

		// The working folder joined with a path relative to it.
		std::string InWorkingFolder(const std::string& path);

		// The quit export's file: "Data/SKSE/plugins/Quarrow/OnQuitAutoSave_
		// {day}-{month}-{year}_{hour}-{minute}-{second}.esp" in UTC, whole seconds.
		std::string GetQuitFileName(std::chrono::system_clock::time_point time);

		// A document as JSON text: UTF-8 (invalid UTF-8 raises the library's
		// type error), nothing escaped but quotes, backslashes and control
		// characters, object members in key order; `indent` -1 is compact.
		std::string ToJsonText(const nlohmann::json& document, int indent);
	}
}
