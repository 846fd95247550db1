/*
 * Turns game values into the texts and objects that the record writers store, and finds the
 * plug-in names that form keys need. The ambient block leaves its colours to the colour overload,
 * while strings and file names pass through ToUTF8. FloatColorText sends each component through
 * FloatColorByte, and GetFormKey gets its file name from GetMasterName. No state is kept between
 * calls.
 */
#include "Serialization/Encodings.h"

#include <cstring>

#include "Format.h"
#include "Serialization/GameText.h"

namespace RE
{
	void to_json(nlohmann::json& json, const Color& color)
	{
		json = VTL::Format("{}, {}, {}, {}", color.alpha, color.red, color.green, color.blue);
	}

	void to_json(nlohmann::json& json, const NiPoint3& point) { json = { { "X", point.x }, { "Y", point.y }, { "Z", point.z } }; }

	void to_json(nlohmann::json& json, const DirectionalAmbientBlock& block)
	{
		nlohmann::json object = nlohmann::json::object();
		object["DirectionalXPlus"] = block.xPlus;
		object["DirectionalXMinus"] = block.xMinus;
		object["DirectionalYPlus"] = block.yPlus;
		object["DirectionalYMinus"] = block.yMinus;
		object["DirectionalZPlus"] = block.zPlus;
		object["DirectionalZMinus"] = block.zMinus;
		object["Specular"] = block.specular;
		object["Scale"] = block.fresnelPower;
		json = std::move(object);
	}

	namespace detail
	{
		void to_json(nlohmann::json& json, const BSFixedString<char>& string)
		{
			// Converted here because ToJsonText dumps with the strict handler, which throws on
			// invalid UTF-8.
			json = VTL::SSerializer::ToUTF8(string.pooled_view());
		}
	}
}

namespace VTL::SSerializer
{
	namespace
	{
		// A file name as the game keeps it: at most the whole field, NUL-ended.
		std::string FileName(const RE::TESFile& file)
		{
			return ToUTF8(std::string_view(file.fileName, ::strnlen(file.fileName, sizeof(file.fileName))));
		}
	}

	std::string ByteColorText(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
	{
		return VTL::Format("255, {}, {}, {}", red, green, blue);
	}

	std::uint8_t FloatColorByte(float component)
	{
		const float scaled = component * 255.0f;
		// Not below 255, NaN included.
		if (!(scaled < 255.0f)) {
			return 255;
		}
		// A negative component gives 0: the low byte of its negative integer
		// would be a bright one.
		if (scaled < 0.0f) {
			return 0;
		}
		// Truncates, does not round: 0.5 scales to 127.5 and gives 127. The checks above leave
		// only 0 up to just below 255 for the cast.
		return static_cast<std::uint8_t>(static_cast<std::int32_t>(scaled) & 0xFF);
	}

	std::string FloatColorText(float red, float green, float blue)
	{
		return VTL::Format("255, {}, {}, {}", FloatColorByte(red), FloatColorByte(green), FloatColorByte(blue));
	}

	std::string GetMasterName(std::uint32_t formID)
	{
		auto* store = RE::TESDataHandler::GetSingleton();
		const RE::TESFile* file = store != nullptr ? store->LookupLoadedFile(static_cast<std::uint8_t>(formID >> 24)) : nullptr;
		return file != nullptr ? FileName(*file) : std::string();
	}

	// Asks the form, not its id, so for a form that a later plug-in overrides the name differs
	// from GetMasterName's.
	std::string GetOverrideName(const RE::TESForm& form)
	{
		const RE::TESFile* file = form.GetFile();
		return file != nullptr ? FileName(*file) : std::string();
	}

	std::string GetFormKey(const RE::TESForm* form)
	{
		if (form == nullptr) {
			return "null";
		}
		// Form id 0x0A012345 gives "012345:" and the name of the file loaded at index 0x0A, or
		// nothing after the colon when there is none.
		return VTL::Format("{:06X}:{}", form->formID & 0x00FFFFFF, GetMasterName(form->formID));
	}
}
