/*
 * Turns a weather into its JSON record, scaling the game's packed bytes to floats on the way. The
 * to_json at the end fills the flat keys itself and calls the helpers above it for the nested
 * parts: the cloud layers, the sky statics, the sounds and the sets by time of day. Values that
 * vary by time of day pass through TimeOfDaySet. Forms are written by key through GetFormKey, so
 * the record holds no game pointers.
 */
#include "Serialization/WeatherWriter.h"

#include "Serialization/Encodings.h"

namespace VTL::SSerializer
{
	// Maps the stored byte to a signed speed centred on 127: 0 gives -0.1, 127 gives 0 and 254
	// gives about 0.1.
	float CloudSpeed(std::uint8_t speed) { return static_cast<float>(speed) / 1270.0f - 0.1f; }

	namespace
	{
		using Weather = RE::TESWeather;

		// Byte conversions are made in float arithmetic, then widened: a wind
		// speed of 128 is 0.501960813999176, not 128 / 255 in doubles.
		float Fraction(std::uint8_t byte, float divisor) { return static_cast<float>(byte) / divisor; }

		// Takes the array by reference with its length in the type, so an array of another length
		// does not compile. An absent form still fills its slot, with the key "null".
		nlohmann::json FormKeys(const RE::TESForm* const (&forms)[Weather::kTimeOfDayCount])
		{
			std::string keys[Weather::kTimeOfDayCount];
			for (std::size_t time = 0; time < Weather::kTimeOfDayCount; ++time) {
				keys[time] = GetFormKey(forms[time]);
			}
			return TimeOfDaySet(keys);
		}

		// Null, not "", for a layer without a texture.
		nlohmann::json CloudTextures(const Weather& weather)
		{
			nlohmann::json textures = nlohmann::json::array();
			for (const RE::BSFixedString& texture : weather.cloudTextures) {
				const RE::BSStringPoolEntry* entry = texture.entry();
				if (entry != nullptr && entry->length() != 0) {
					textures.push_back(texture);
				} else {
					// The null holds the layer's place, so that an index in this array stays the
					// index of the cloud layer.
					textures.push_back(nullptr);
				}
			}
			return textures;
		}

		nlohmann::json CloudLayers(const Weather& weather)
		{
			nlohmann::json clouds = nlohmann::json::array();
			for (std::uint32_t layer = 0; layer < Weather::kCloudLayerCount; ++layer) {
				nlohmann::json cloud = nlohmann::json::object();
				// A set bit means disabled, hence the comparison with 0: with the bits 101 in
				// binary, layers 0 and 2 are off and layer 1 is on.
				cloud["Enabled"] = (weather.cloudLayerDisabledBits >> layer & 1u) == 0;
				cloud["XSpeed"] = CloudSpeed(weather.cloudLayerSpeedX[layer]);
				cloud["YSpeed"] = CloudSpeed(weather.cloudLayerSpeedY[layer]);
				cloud["Colors"] = TimeOfDaySet(weather.cloudColors[layer]);
				cloud["Alphas"] = TimeOfDaySet(weather.cloudAlphas[layer]);
				clouds.push_back(std::move(cloud));
			}
			return clouds;
		}

		// Gives one key per list element in list order, repeats included, whereas GetReferences
		// gathers the files of these forms in a set.
		nlohmann::json SkyStatics(const Weather& weather)
		{
			nlohmann::json statics = nlohmann::json::array();
			for (const RE::TESForm* skyStatic : weather.skyStatics) {
				statics.push_back(GetFormKey(skyStatic));
			}
			return statics;
		}

		// An entry whose id finds no sound descriptor (any more) keeps its type.
		nlohmann::json Sounds(const Weather& weather)
		{
			nlohmann::json sounds = nlohmann::json::array();
			weather.sounds.ForEach([&](const Weather::WeatherSound* entry) {
				if (entry == nullptr) {
					return;
				}
				const RE::TESForm* form = RE::GameForm_LookupByFormID(entry->soundFormID);
				// An id may belong to a form of another type; that counts as not found, and the
				// sound's key is then "null". GetReferences makes the same check, so such a form
				// adds no file there either.
				if (form != nullptr && form->GetFormType() != RE::FormType::SoundRecord) {
					form = nullptr;
				}
				nlohmann::json sound = nlohmann::json::object();
				sound["Sound"] = GetFormKey(form);
				sound["Type"] = entry->type;
				sounds.push_back(std::move(sound));
			});
			return sounds;
		}
	}
}

namespace RE
{
	void to_json(nlohmann::json& json, const TESWeather& weather)
	{
		using namespace VTL::SSerializer;
		const TESWeather::FogData& fog = weather.fogData;
		const TESWeather::Data& data = weather.data;
		nlohmann::json object = nlohmann::json::object();
		object["FogDistanceDayNear"] = fog.dayNear;
		object["FogDistanceDayFar"] = fog.dayFar;
		object["FogDistanceDayMax"] = fog.dayMax;
		object["FogDistanceDayPower"] = fog.dayPower;
		object["FogDistanceNightNear"] = fog.nightNear;
		object["FogDistanceNightFar"] = fog.nightFar;
		object["FogDistanceNightMax"] = fog.nightMax;
		object["FogDistanceNightPower"] = fog.nightPower;
		object["DirectionalAmbientLightingColors"] = TimeOfDaySet(weather.directionalAmbient);
		// The colour type is the index into both the key table and the weather's colours, so the
		// order of kWeatherColorKeys must follow that of the colour types.
		for (std::uint32_t type = 0; type < TESWeather::kColorTypeCount; ++type) {
			object[kWeatherColorKeys[type]] = TimeOfDaySet(weather.colorData[type]);
		}
		object["WindSpeed"] = Fraction(data.windSpeed, 255.0f);
		// Scaled up by 4, not down to a fraction: a stored 10 is written as 40.
		object["TransDelta"] = static_cast<float>(data.transDelta) * 4.0f;
		object["SunGlare"] = Fraction(data.sunGlare, 255.0f);
		object["SunDamage"] = Fraction(data.sunDamage, 255.0f);
		object["WindDirection"] = Fraction(data.windDirection, 360.0f);
		object["WindDirectionRange"] = Fraction(data.windDirectionRange, 180.0f);
		object["PrecipitationBeginFadeIn"] = Fraction(data.precipitationBeginFadeIn, 255.0f);
		object["PrecipitationEndFadeOut"] = Fraction(data.precipitationEndFadeOut, 255.0f);
		object["ThunderLightningBeginFadeIn"] = Fraction(data.thunderLightningBeginFadeIn, 255.0f);
		object["ThunderLightningEndFadeOut"] = Fraction(data.thunderLightningEndFadeOut, 255.0f);
		object["ThunderLightningFrequency"] = Fraction(data.thunderLightningFrequency, 255.0f);
		object["LightningColor"] = ByteColorText(data.lightningRed, data.lightningGreen, data.lightningBlue);
		object["Flags"] = data.flags;
		// These two are written as stored, without the division by 255 that the precipitation and
		// thunder fades get.
		object["VisualEffectBegin"] = data.visualEffectBegin;
		object["VisualEffectEnd"] = data.visualEffectEnd;
		object["Precipitation"] = GetFormKey(weather.precipitation);
		object["ImageSpaces"] = FormKeys(weather.imageSpaces);
		object["CloudTextures"] = CloudTextures(weather);
		object["Clouds"] = CloudLayers(weather);
		object["VisualEffect"] = GetFormKey(weather.visualEffect);
		// The inner braces are one key and value pair, so this gives an object with the single
		// member "File", not an array.
		object["Aurora"] = nlohmann::json{ { "File", weather.auroraModel } };
		object["SkyStatics"] = SkyStatics(weather);
		object["Sounds"] = Sounds(weather);
		object["VolumetricLighting"] = FormKeys(weather.volumetricLighting);
		json = std::move(object);
	}
}
