// Game text as mods supply it (editor ids, plug-in file names, names in
// game strings: 8-bit text of any bytes but NUL) through a recorded form's
// entry and the store's export text: nothing throws out of the store, the
// writer is always handed valid UTF-8 JSON that parses back, and each text
// comes back unchanged when it is valid UTF-8, else as the Windows-1252
// characters of its bytes.
//
// The input is the form's editor id, its master's file name, its override's
// file name and a game string, separated by NUL bytes.
#include <dlfcn.h>
#include <iconv.h>

#include <RE/Skyrim.h>
#include <SKSE/API.h>
#include <nlohmann/json.hpp>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <array>
#include <cstring>
#include <memory>

#include <game/Host.h>
#include <game/World.h>

#include "FuzzSupport.h"
#include "Serialization/Encodings.h"
#include "Serialization/Serializer.h"

namespace
{
	using nlohmann::json;
	using vtlfuzz::Check;

	struct Game
	{
		std::unique_ptr<game::Host> host;
		RE::TESFile* master{ nullptr };
		RE::TESFile* override{ nullptr };
		RE::TESForm* form{ nullptr };
		std::unique_ptr<VTL::Serializer> store;
		int (*calls)(){ nullptr };
		const char* (*lastJson)(){ nullptr };
		// Each byte 0x80-0xFF as UTF-8, from the C library's own code page.
		std::array<std::string, 128> high;
	};
	Game g;

	// The reading of each byte from 0x80 up by glibc's Windows-1252; the five
	// bytes the code page leaves undefined are the control characters of the
	// same number, as Windows reads them.
	void MakeCodePageTable()
	{
		const iconv_t convert = ::iconv_open("UTF-8", "CP1252");
		Check(convert != reinterpret_cast<iconv_t>(-1), "no Windows-1252 in the C library");
		for (int b = 0x80; b <= 0xFF; ++b) {
			char in = static_cast<char>(b);
			char out[8]{};
			char* inAt = &in;
			char* outAt = out;
			std::size_t inLeft = 1, outLeft = sizeof(out);
			::iconv(convert, nullptr, nullptr, nullptr, nullptr);
			if (::iconv(convert, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1)) {
				g.high[static_cast<std::size_t>(b - 0x80)] = { static_cast<char>(0xC2), static_cast<char>(b) };
			} else {
				g.high[static_cast<std::size_t>(b - 0x80)] = std::string(out, outAt);
			}
		}
		::iconv_close(convert);
	}

	// What the export must make of a game text.
	std::string Expected(const std::string& text)
	{
		// The JSON parser's strict UTF-8 decides what is valid.
		std::string literal = "\"";
		for (const char c : text) {
			if (c == '"' || c == '\\') {
				literal += '\\';
				literal += c;
			} else if (static_cast<unsigned char>(c) < 0x20) {
				literal += "\\u00" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 0xF];
			} else {
				literal += c;
			}
		}
		if (json::accept(literal + "\"")) {
			return text;
		}
		std::string out;
		for (const char c : text) {
			const auto b = static_cast<unsigned char>(c);
			out += b < 0x80 ? std::string(1, c) : g.high[b - 0x80];
		}
		return out;
	}

	// A plug-in file's name field: the whole 260 bytes may be used, unended.
	void SetFileName(RE::TESFile& file, const std::string& name)
	{
		std::memset(file.fileName, 0, sizeof(file.fileName));
		std::memcpy(file.fileName, name.data(), std::min(name.size(), sizeof(file.fileName)));
	}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	MakeCodePageTable();
	spdlog::set_default_logger(std::make_shared<spdlog::logger>("fuzz", std::make_shared<spdlog::sinks::null_sink_mt>()));
	const auto folder = vtlfuzz::ScratchFolder("game-text");
	const auto writerFolder = folder / "Data" / "SKSE" / "plugins" / "Quarrow";
	std::filesystem::create_directories(writerFolder);
	std::filesystem::copy_file(VTL_LAST_CALL_WRITER, writerFolder / "QuarrowWrapper.dll");

	game::HostOptions options;
	options.gameDir = folder;
	g.host = std::make_unique<game::Host>(std::move(options));
	g.host->Boot();
	SKSE::Init(g.host->loadInterface());
	g.host->LoadData();
	game::World& world = g.host->world();
	g.master = world.AddPluginFile("Master.esp", 0x03);
	g.override = world.AddPluginFile("Override.esp", 0x04);
	g.form = world.CreateForm(RE::FormType::Cell, 0x03000801, nullptr, { g.master, g.override });

	g.store = std::make_unique<VTL::Serializer>();
	void* writer = ::dlopen((writerFolder / "QuarrowWrapper.dll").c_str(), RTLD_NOW | RTLD_NOLOAD);
	Check(writer != nullptr, "the store did not load the writer");
	g.calls = reinterpret_cast<int (*)()>(::dlsym(writer, "LastCallCount"));
	g.lastJson = reinterpret_cast<const char* (*)()>(::dlsym(writer, "LastCallJson"));
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	const auto texts = vtlfuzz::SplitAtNul(data, size, 4);
	const std::string& editorID = texts[0];
	const std::string& master = texts[1].substr(0, sizeof(RE::TESFile::fileName));
	const std::string& override = texts[2].substr(0, sizeof(RE::TESFile::fileName));
	const std::string& name = texts[3];
	SetFileName(*g.master, master);
	SetFileName(*g.override, override);
	g.form->SetFormEditorID(editorID.c_str());

	// A name in a game string, as a record writer puts it into JSON.
	RE::BSFixedString string;
	RE::BSFixedString_Set(&string, name.c_str());
	const json nameJson = string;
	RE::BSFixedString_Release(&string);
	Check(nameJson.is_string() && nameJson.get<std::string>() == Expected(name), "the game string came back otherwise");

	const int before = g.calls();
	try {
		g.store->Serialize(g.form);
		g.store->Export("Data\\Fuzzed.esp");
	} catch (const std::exception& error) {
		vtlfuzz::Fail(std::string("the store threw: ") + error.what());
	}
	Check(g.calls() == before + 1, "the export did not reach the writer");
	const std::string text = g.lastJson();
	const json document = json::parse(text, nullptr, false);
	Check(!document.is_discarded(), "the writer was handed text that does not parse: " + text);
	Check(document.is_array() && document.size() == 1, "the writer was handed other than the one entry: " + text);
	const json& entry = document[0];
	Check(entry["Master"] == Expected(master), "the master's name came back otherwise: " + text);
	Check(entry["Override"] == Expected(override), "the override's name came back otherwise: " + text);
	Check(entry["FormKey"] == "000801:" + Expected(master), "the form key came back otherwise: " + text);
	// The text parses back to what it was made of.
	Check(json::parse(VTL::SSerializer::ToJsonText(document, -1)) == document, "the text does not parse back to itself");
	return 0;
}
