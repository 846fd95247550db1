// The weather panel as a table: every control with the field it writes in
// the weather (or the object beside it that it edits), its speed and range,
// and whether a change records the weather and forces it again; then the
// controls that are shown only while another is set.
#include <game/World.h>

#include "ControlTable.h"
#include "EngineSystems.h"
#include "Gui/SceneGraph/NiObjectEditor.h"
#include "PanelTable.h"
#include "Utils/ClassRegistry.h"
#include "WeatherPanelFixture.h"

namespace
{
	using vtlui::Act;
	using vtlui::Field;
	using vtlui::Node;
	using Weather = RE::TESWeather;

	// Where the panel's fields lie in the weather.
	constexpr std::size_t kTextures = 0x020;
	// One signed-around-the-middle byte per layer for 32 layers, so this array ends at 0x140,
	// where the X speeds begin. Y lies before X in memory, although the panel's "Cloud Speed"
	// control has X as its component 0 and Y as its component 1.
	constexpr std::size_t kSpeedY = 0x120;
	constexpr std::size_t kSpeedX = 0x140;
	// 32 layers of four times at 4 bytes is 0x200 bytes, which ends exactly where the alphas
	// begin. The alphas take the same 0x200 and end at the disabled bits. A colour byte is
	// therefore found at (layer * 4 + time) * 4 + channel.
	constexpr std::size_t kCloudColours = 0x160;  // [layer][time], 4 bytes each
	constexpr std::size_t kCloudAlphas = 0x360;   // [layer][time], floats
	// One bit per layer, set while the layer is disabled: the value 0x3 means that layers 0 and 1
	// are off.
	constexpr std::size_t kDisabledLayers = 0x560;
	// A run of single bytes. The rows add the byte's own offset, for example + 0x11 for the wind
	// direction, and their expected values are the stored bytes, not the numbers typed.
	constexpr std::size_t kData = 0x564;
	constexpr std::size_t kAmbient = 0x578;       // a 32-byte block per time
	// Eight floats in pairs of day and night: near and far of the day, near and far of the night,
	// then the two powers, then the two maxima. The night's near is thus at + 0x08, but the
	// night's power at + 0x14.
	constexpr std::size_t kFog = 0x678;
	constexpr std::size_t kColours = 0x698;       // [type][time], 4 bytes each
	// Four pointers of 8 bytes, one per time in the order of kTimes, so the night's is at + 0x18.
	// The volumetric lighting that follows has the same shape.
	constexpr std::size_t kImageSpaces = 0x7D8;
	constexpr std::size_t kVolumetric = 0x7F8;
	constexpr std::size_t kPrecipitation = 0x818;
	// The count of the sky statics, not the array itself: the "Remove" row sees the removal as
	// this number going from 2 to 1.
	constexpr std::size_t kStaticsSize = 0x830;
	constexpr std::size_t kVisualEffect = 0x848;
	constexpr std::size_t kAurora = 0x850;

	constexpr std::size_t kGlobalValue = 0x34;
	constexpr std::size_t kFadeAmount = 0x108;
	// The geometry's settings are 4-byte values addressed by index, and the density is the one at
	// index 11.
	constexpr std::size_t kParticleDensity = 11 * 4;

	// The objects the rows edit.
	enum Object : int
	{
		// Each enumerator is an index into the vector that Table() builds, so the two orders must
		// stay the same. Rows that name no object have offsets into the weather, which is why it
		// comes first.
		kWeather,
		kGameHour,
		kSystem,
		kFirstSound,
		kSnowSettings,
		// Stands last because it is the first of six consecutive indices: the root of sky object n
		// is kSkyRoots + n, so the Sun, n = 2, is kSkyRoots + 2. An enumerator added after it
		// would collide with the second root.
		kSkyRoots,  // the six sky objects' roots, in the order of kSkyObjects
	};

	// Used as node labels and, by position, to choose a root. A change of order here needs the
	// same change in SkyRoots(), or a row would open one object's node and look for the change in
	// another's root.
	constexpr const char* kSkyObjects[] = { "Atmosphere", "Stars", "Sun", "Clouds", "Masser", "Secunda" };
	// The sky's six objects' roots, as the game's header names them.
	std::vector<RE::NiNode*> SkyRoots()
	{
		// The sky and its six objects are followed without a check, so all of them must exist when
		// this is called.
		const RE::Sky* sky = RE::GetSkyState();
		return { sky->atmosphere->root, sky->stars->root, sky->sun->root, sky->clouds->root, sky->masser->root, sky->secunda->root };
	}

	// The position in this list is the time's index in the weather's arrays, so the labels must
	// keep the order of the memory.
	constexpr const char* kTimes[] = { "Sunrise", "Day", "Sunset", "Night" };
	// The position is the colour's first index in the weather's colour array. The loop over the
	// types computes offsets from it, so an entry inserted or moved would shift the expected bytes
	// of those after it.
	constexpr const char* kColourTypes[] = { "Sky Upper", "Fog Near", "Cloud Layer", "Ambient", "Sunlight", "Sun", "Stars",
		"Sky Lower", "Horizon", "Effect Lighting", "Cloud LOD Diffuse", "Cloud LOD Ambient", "Fog Far", "Sky Statics",
		"Water Multiplier", "Sun Glare", "Moon Glare" };
	// The position is also the byte's place within a 4-byte colour. The fourth byte has no entry
	// here.
	constexpr const char* kChannels[] = { "##X", "##Y", "##Z" };

	class WeatherPanelTable : public vtltest::WeatherPanelFixture
	{
	protected:
		// The climate's hours are fixed here because the "Reset Time" rows expect numbers computed
		// from them: sunrise gives (5.5 + 7) / 2 = 6.25 and day gives (7 + 18) / 2 = 12.5. Other
		// hours would need other expected values.
		void SetUp() override
		{
			WeatherPanelFixture::SetUp();
			vtltest::SetClimateHours(RE::GetSkyState());
			// As the plug-in does once the game's data is loaded: "3D" edits the sky's objects.
			VTL::RegisterGameClasses();
			// Without the editors the nodes under "3D" could not offer the "Fade Amount" that the
			// last rows of the big table set.
			VTL::SNiObjectEditor::RegisterEditors();
			Show(Form<Weather>(kRain));
		}

		// Gathers the bytes that the rows are checked against, the way to count the effects, and
		// the way to turn a row's path into a control of this panel. The addresses are taken at
		// the time of the call, so the table must be made after SetUp has shown the weather, and
		// the objects must outlive it.
		vtlui::ControlTable Table()
		{
			auto* system = VTL::GetSystem<VTL::WeatherEditorSystem>();
			auto* snow = Form<RE::BGSShaderParticleGeometryData>(0x0010E3AA);
			// The order is that of Object. The first sound is read from the list's head, so the
			// weather needs at least one sound entry. The geometry's settings are given as a bare
			// address and a length in bytes, hence the count times 4.
			std::vector<vtlui::ObjectBytes> objects = { vtlui::Bytes(weather), vtlui::Bytes(world().calendar->gameHour),
				vtlui::Bytes(system), vtlui::Bytes(weather->sounds.head.item), { snow->data.data, snow->data.size * 4u } };
			// Appended last and in order, so that the roots land at kSkyRoots and the five indices
			// after it.
			for (const RE::NiNode* root : SkyRoots()) {
				objects.push_back(vtlui::Bytes(root));
			}
			vtlui::TableEffects effects = vtltest::RecordEffects(folders.writerFolder() / "QuarrowWrapper.dll", weather);
			// The force counter belongs to the fixture, so it is handed over as a call that reads
			// the current count whenever the table asks.
			effects.forces = [this] { return Forces(); };
			// The rows' paths start below the panel's own id; this callback puts "WeatherEditor"
			// in front of them.
			return vtlui::ControlTable(
				ui, [this](const std::vector<vtlui::PathPart>& path) { return Under("WeatherEditor", path); },
				std::move(objects), effects);
		}
	};
}

// Builds one long list of rows, makes the two selections that some rows rely on, and walks the
// list once. The rows share one weather, one game hour and one panel, so what an earlier row
// leaves behind is the starting point of a later one.
TEST_F(WeatherPanelTable, EveryControlWritesItsFieldAtItsSpeedInItsRange)
{
	auto* clear = Form<Weather>(kClear);
	const auto* system = VTL::GetSystem<VTL::WeatherEditorSystem>();
	// The lock's offset is measured on the live object instead of being written as a constant, so
	// it follows the system's layout when members are added before it.
	const auto locked = static_cast<std::size_t>(reinterpret_cast<const std::uint8_t*>(&system->lockedWeather) -
												  reinterpret_cast<const std::uint8_t*>(system));
	// Prefixes the "General" node, under which the image spaces, volumetric lighting, fog,
	// colours, clouds and wind all lie.
	const auto general = [](std::initializer_list<vtlui::RowPart> rest) {
		vtlui::RowPath path{ Node("General") };
		path.insert(path.end(), rest.begin(), rest.end());
		return path;
	};

	// A "Reset Time" row writes the game hour's global and not the weather, so it expects neither
	// a record nor a force. The fog has only a day and a night, and its night is 23.99 + 5.5 =
	// 29.49, which is neither halved nor wrapped at 24.
	std::vector<vtlui::ControlRow> rows = {
		// The lock holds the sky's weather, not the one edited.
		{ .path = { "Lock" }, .act = Act::Click, .object = kSystem, .offset = locked, .type = Field::Pointer,
			.pointer = clear },

		{ .path = general({ Node("Imagespaces"), Node("Sunrise"), "Reset Time" }), .act = Act::Click, .object = kGameHour,
			.offset = kGlobalValue, .value = 6.25 },
		{ .path = general({ Node("Imagespaces"), Node("Sunrise"), "Current imagespace" }), .act = Act::Pick,
			.input = "CaveImageSpace", .offset = kImageSpaces, .type = Field::Pointer, .pointer = Form(0x0001A0E2), .recorded = true },
		{ .path = general({ Node("Imagespaces"), Node("Night"), "Current imagespace" }), .act = Act::Pick,
			.input = "SkyrimClearIS", .offset = kImageSpaces + 0x18, .type = Field::Pointer, .pointer = Form(0x000A4B9F),
			.recorded = true },

		// (18 + 23.99) / 2 in float arithmetic.
		{ .path = general({ Node("Volumetric Lighting"), Node("Sunset"), "Reset Time" }), .act = Act::Click, .object = kGameHour,
			.offset = kGlobalValue, .value = 20.994999 },
		{ .path = general({ Node("Volumetric Lighting"), Node("Day"), "Current lighting" }), .act = Act::Pick,
			.input = "SkyrimClearVL", .offset = kVolumetric + 0x08, .type = Field::Pointer, .pointer = Form(0x01001920),
			.recorded = true },
		{ .path = general({ Node("Volumetric Lighting"), Node("Night"), "Current lighting" }), .act = Act::Pick, .input = "NONE",
			.offset = kVolumetric + 0x18, .type = Field::Pointer, .pointer = nullptr, .recorded = true },

		// The fog's "Reset Time": the middle of the day, the sum of dawn and dusk.
		{ .path = general({ Node("Fog"), Node("Day"), "Reset Time" }), .act = Act::Click, .object = kGameHour, .offset = kGlobalValue,
			.value = 12.5 },
		{ .path = general({ Node("Fog"), Node("Night"), "Reset Time" }), .act = Act::Click, .object = kGameHour,
			.offset = kGlobalValue, .value = 29.49 },
		{ .path = general({ Node("Fog"), Node("Day"), "Near" }), .input = "1234.5", .offset = kFog + 0x00, .value = 1234.5, .speed = 50,
			.format = "%.3f", .recorded = true },
		{ .path = general({ Node("Fog"), Node("Day"), "Far" }), .input = "60000", .offset = kFog + 0x04, .value = 60000, .speed = 50,
			.format = "%.3f", .recorded = true },
		{ .path = general({ Node("Fog"), Node("Day"), "Power" }), .input = "1.25", .offset = kFog + 0x10, .value = 1.25, .speed = 0.1f,
			.format = "%.3f", .recorded = true },
		{ .path = general({ Node("Fog"), Node("Day"), "Max" }), .input = "0.8", .offset = kFog + 0x18, .value = 0.8, .speed = 0.1f,
			.format = "%.3f", .recorded = true },
		{ .path = general({ Node("Fog"), Node("Night"), "Near" }), .input = "800", .offset = kFog + 0x08, .value = 800, .speed = 50,
			.format = "%.3f", .recorded = true },
		{ .path = general({ Node("Fog"), Node("Night"), "Far" }), .input = "32000", .offset = kFog + 0x0C, .value = 32000,
			.speed = 50, .format = "%.3f", .recorded = true },
		{ .path = general({ Node("Fog"), Node("Night"), "Power" }), .input = "2.5", .offset = kFog + 0x14, .value = 2.5,
			.speed = 0.1f, .format = "%.3f", .recorded = true },
		{ .path = general({ Node("Fog"), Node("Night"), "Max" }), .input = "0.6", .offset = kFog + 0x1C, .value = 0.6, .speed = 0.1f,
			.format = "%.3f", .recorded = true },

		{ .path = general({ Node("Colors"), Node("Day"), "Reset Time" }), .act = Act::Click, .object = kGameHour,
			.offset = kGlobalValue, .value = 12.5 },
	};
	// Each colour type once, at a time and in a channel of its own.
	for (std::size_t type = 0; type < std::size(kColourTypes); ++type) {
		// Four times and three channels have no common factor, so the first twelve types meet all
		// twelve pairs of time and channel before type 12 starts again at Sunrise and "##X". A
		// mix-up of index and channel therefore lands on a byte that the row does not expect.
		const std::size_t time = type % 4;
		const std::size_t channel = type % 3;
		// Runs from 21 for type 0 to 21 + 16 * 13 = 229 for type 16, so every value fits in a byte
		// and no two types share one. A write to the wrong type cannot pass for the right one.
		const int byte = 21 + static_cast<int>(type) * 13;
		// Type 8, "Horizon", gives time 0, channel 2 and byte 125, at 0x698 + (8 * 4 + 0) * 4 + 2
		// = 0x71A.
		rows.push_back({ .path = general({ Node("Colors"), Node(kTimes[time]), kColourTypes[type], kChannels[channel] }),
			.input = std::to_string(byte), .offset = kColours + (type * 4 + time) * 4 + channel, .type = Field::U8, .value = static_cast<double>(byte),
			.recorded = true });
	}
	// The node's name carries the layer's index after "##", which tells apart layers that show the
	// same label, such as the two called "CloudLayerHigh".
	const auto layer = [&](const char* node, std::initializer_list<vtlui::RowPart> rest) {
		vtlui::RowPath path = general({ Node("Cloud Textures"), Node(node) });
		path.insert(path.end(), rest.begin(), rest.end());
		return path;
	};
	// The byte values come from scaling to 255 and dropping the fraction: 0.61 * 255 = 155.55 is
	// stored as 155, and 90 / 360 * 255 = 63.75 as 63. Cloud speeds centre on 127: (0.05 / 0.1 +
	// 1) * 127 = 190.5 gives 190. Layer 0's "Enabled" must stay behind its other rows, since a
	// disabled layer hides them. The classification must precede the aurora's flags, which add
	// 0x10 and 0x20 to its 0x08.
	const std::vector<vtlui::ControlRow> more = {
		{ .path = layer("CloudLayer00##0", { "TexturePath", "##TextEdit" }), .act = Act::Text, .input = "Sky\\Storm00.dds",
			.offset = kTextures, .type = Field::Text, .recorded = true, .forced = true },
		{ .path = layer("CloudLayer00##0", { "Cloud Speed" }), .input = "0.05", .component = 0, .offset = kSpeedX, .type = Field::U8,
			.value = 190, .format = "%.3f", .low = -0.1, .high = 0.1, .clamped = true, .recorded = true, .forced = true },
		{ .path = layer("CloudLayer00##0", { "Cloud Speed" }), .input = "-0.05", .component = 1, .offset = kSpeedY, .type = Field::U8,
			.value = 63, .format = "%.3f", .low = -0.1, .high = 0.1, .clamped = true, .recorded = true, .forced = true },
		// (23.99 + 5.5 + 24) / 2 in float arithmetic.
		{ .path = layer("CloudLayer00##0", { Node("Night"), "Reset Time" }), .act = Act::Click, .object = kGameHour,
			.offset = kGlobalValue, .value = 26.744999 },
		{ .path = layer("CloudLayer00##0", { Node("Day"), "Color", "##Z" }), .input = "90", .offset = kCloudColours + (0 * 4 + 1) * 4 + 2,
			.type = Field::U8, .value = 90, .recorded = true },
		{ .path = layer("CloudLayer00##0", { Node("Night"), "Alpha" }), .input = "0.3", .offset = kCloudAlphas + (0 * 4 + 3) * 4,
			.value = 0.3, .speed = 0.05f, .format = "%.3f", .low = 0, .high = 1, .recorded = true },
		{ .path = layer("CloudLayerHigh##4", { Node("Sunrise"), "Alpha" }), .input = "0.45",
			.offset = kCloudAlphas + (4 * 4 + 0) * 4, .value = 0.45, .speed = 0.05f, .format = "%.3f", .low = 0, .high = 1,
			.recorded = true },
		// The rain's layer 1 is disabled already; layer 0 joins it.
		{ .path = layer("CloudLayer00##0", { "Enabled" }), .act = Act::Click, .offset = kDisabledLayers, .type = Field::U32, .value = 0x3,
			.recorded = true, .forced = true },

		{ .path = general({ Node("Wind"), "Wind Direction" }), .input = "90", .offset = kData + 0x11, .type = Field::U8, .value = 63,
			.format = "%.0f deg", .low = 0, .high = 360, .clamped = true, .recorded = true },
		{ .path = general({ Node("Wind"), "Wind Direction Range" }), .input = "90", .offset = kData + 0x12, .type = Field::U8,
			.value = 127, .format = "%.0f deg", .low = 0, .high = 180, .clamped = true, .recorded = true },
		{ .path = general({ Node("Wind"), "Wind Speed" }), .input = "0.5", .offset = kData + 0x00, .type = Field::U8, .value = 127,
			.format = "%.3f", .low = 0, .high = 1, .clamped = true, .recorded = true },
		{ .path = general({ Node("Wind"), "Trans Delta" }), .input = "0.2", .offset = kData + 0x03, .type = Field::U8, .value = 204,
			.format = "%.3f", .low = 0, .high = 0.25, .clamped = true, .recorded = true },
		{ .path = general({ Node("Wind"), "Sun Glare" }), .input = "0.25", .offset = kData + 0x04, .type = Field::U8, .value = 63,
			.format = "%.3f", .low = 0, .high = 1, .clamped = true, .recorded = true },
		{ .path = general({ Node("Wind"), "Sun Damage" }), .input = "0.75", .offset = kData + 0x05, .type = Field::U8, .value = 191,
			.format = "%.3f", .low = 0, .high = 1, .clamped = true, .recorded = true },

		{ .path = { Node("Directional Ambient"), Node("Sunrise"), "Reset Time" }, .act = Act::Click, .object = kGameHour,
			.offset = kGlobalValue, .value = 6.25 },
		{ .path = { Node("Directional Ambient"), Node("Sunrise"), "##DALC", "##Directional", "X Min", "##X" }, .input = "33",
			.offset = kAmbient + 0x04, .type = Field::U8, .value = 33, .recorded = true },
		{ .path = { Node("Directional Ambient"), Node("Day"), "##DALC", "Fresnel Power" }, .input = "2.5", .offset = kAmbient + 0x20 + 0x1C,
			.value = 2.5, .speed = 0.1f, .format = "%.3f", .recorded = true },
		{ .path = { Node("Directional Ambient"), Node("Sunset"), "##DALC", "Specular", "##Z" }, .input = "7",
			.offset = kAmbient + 0x40 + 0x18 + 2, .type = Field::U8, .value = 7, .recorded = true },
		{ .path = { Node("Directional Ambient"), Node("Night"), "##DALC", "##Directional", "Z Max", "##Y" }, .input = "150",
			.offset = kAmbient + 0x60 + 0x10 + 1, .type = Field::U8, .value = 150, .recorded = true },

		{ .path = { Node("Precipitation"), Node("Precipitation"), "Shader Particle" }, .act = Act::Pick, .input = "SnowParticles",
			.offset = kPrecipitation, .type = Field::Pointer, .pointer = Form(0x0010E3AA), .recorded = true, .forced = true },
		// The geometry records itself; the weather is only forced again.
		{ .path = { Node("Precipitation"), Node("Precipitation"), "SPGDEditor", "Particle Density" }, .input = "500",
			.object = kSnowSettings, .offset = kParticleDensity, .value = 500, .forced = true },
		{ .path = { Node("Precipitation"), Node("Precipitation"), "Begin Fade In" }, .input = "0.1", .offset = kData + 0x06,
			.type = Field::U8, .value = 25, .format = "%.3f", .low = 0, .high = 1, .clamped = true, .recorded = true, .forced = true },
		{ .path = { Node("Precipitation"), Node("Precipitation"), "End Fade Out" }, .input = "0.9", .offset = kData + 0x07,
			.type = Field::U8, .value = 229, .format = "%.3f", .low = 0, .high = 1, .clamped = true, .recorded = true, .forced = true },
		{ .path = { Node("Precipitation"), Node("Thunder/Lighting"), "Begin Fade In" }, .input = "0.3", .offset = kData + 0x08,
			.type = Field::U8, .value = 76, .format = "%.3f", .low = 0, .high = 1, .clamped = true, .recorded = true, .forced = true },
		{ .path = { Node("Precipitation"), Node("Thunder/Lighting"), "End Fade Out" }, .input = "0.7", .offset = kData + 0x09,
			.type = Field::U8, .value = 178, .format = "%.3f", .low = 0, .high = 1, .clamped = true, .recorded = true, .forced = true },
		{ .path = { Node("Precipitation"), Node("Thunder/Lighting"), "Infrequency" }, .input = "200", .offset = kData + 0x0A,
			.type = Field::U8, .value = 200, .format = "%u", .low = 15, .high = 255, .clamped = true, .recorded = true, .forced = true },
		{ .path = { Node("Precipitation"), Node("Thunder/Lighting"), "Lightning Color", "##X" }, .input = "100", .offset = kData + 0x0C,
			.type = Field::U8, .value = 100, .recorded = true, .forced = true },
		{ .path = { Node("Precipitation"), Node("Thunder/Lighting"), "Lightning Color", "##Y" }, .input = "40", .offset = kData + 0x0D,
			.type = Field::U8, .value = 40, .recorded = true, .forced = true },
		{ .path = { Node("Precipitation"), Node("Thunder/Lighting"), "Lightning Color", "##Z" }, .input = "200", .offset = kData + 0x0E,
			.type = Field::U8, .value = 200, .recorded = true, .forced = true },
		// The rain's classification 4 becomes 8.
		{ .path = { Node("Precipitation"), "Weather Classification" }, .act = Act::Combo, .input = "Snow", .offset = kData + 0x0B,
			.type = Field::U8, .value = 0x08, .recorded = true, .forced = true },

		// With the first entry selected.
		{ .path = { Node("Sound"), "##SoundsListBox", "Type" }, .act = Act::Combo, .input = "kThunder", .object = kFirstSound,
			.offset = 4, .type = Field::U32, .value = 3, .recorded = true, .forced = true },

		{ .path = { Node("Effects"), Node("Visual Effect"), "Visual Effect" }, .act = Act::Pick, .input = "NONE", .offset = kVisualEffect,
			.type = Field::Pointer, .pointer = nullptr, .recorded = true, .forced = true },
		{ .path = { Node("Effects"), Node("Visual Effect"), "Begin Effect" }, .input = "0.41", .offset = kData + 0x0F, .type = Field::U8,
			.value = 104, .format = "%.3f", .low = 0, .high = 1, .clamped = true, .recorded = true, .forced = true },
		{ .path = { Node("Effects"), Node("Visual Effect"), "End Effect" }, .input = "0.61", .offset = kData + 0x10, .type = Field::U8,
			.value = 155, .format = "%.3f", .low = 0, .high = 1, .clamped = true, .recorded = true, .forced = true },
		// With the second of the two statics selected.
		{ .path = { Node("Effects"), Node("Sky Statics"), "SkyStatics", "Remove" }, .act = Act::Click, .offset = kStaticsSize,
			.type = Field::U32, .value = 1, .recorded = true, .forced = true },
		{ .path = { Node("Effects"), Node("Aurora"), "AuroraPath", "##TextEdit" }, .act = Act::Text, .input = "Sky\\Aurora2.nif",
			.offset = kAurora, .type = Field::Text, .recorded = true, .forced = true },
		// The flags keep the classification chosen above.
		{ .path = { Node("Effects"), Node("Aurora"), "Always Visible" }, .act = Act::Click, .offset = kData + 0x0B, .type = Field::U8,
			.value = 0x18, .recorded = true, .forced = true },
		{ .path = { Node("Effects"), Node("Aurora"), "Follows Sun Position" }, .act = Act::Click, .offset = kData + 0x0B,
			.type = Field::U8, .value = 0x38, .recorded = true, .forced = true },
	};
	// Appended behind the first rows in their written order, which the rows that build on each
	// other need.
	rows.insert(rows.end(), more.begin(), more.end());
	// Each sky object's node edits that object's root, and nothing records or forces.
	const std::vector<RE::NiNode*> roots = SkyRoots();
	for (std::size_t n = 0; n < std::size(kSkyObjects); ++n) {
		// Steps of one eighth from 0.25 to 0.875 are exact in binary, so the six decimals of
		// std::to_string, such as "0.375000", read back as the very same float. Each object also
		// gets a value of its own.
		const double fade = 0.25 + 0.125 * static_cast<double>(n);
		// The root's node is identified by its address rather than a name, so the path has to be
		// built from the live pointer.
		rows.push_back({ .path = { Node("3D"), Node(kSkyObjects[n]), "", Node(vtlui::PathPart::Pointer(roots[n])), "Fade Amount" },
			.input = std::to_string(fade), .object = kSkyRoots + static_cast<int>(n), .offset = kFadeAmount, .value = fade });
	}

	// The selections have to be made before the walk: "Type" and "Remove" act on the entry
	// selected in their list, and the rows themselves select nothing.
	ASSERT_TRUE(OpenNodes({ "Sound" }));
	// The number after "##" is the entry's place in the list. Entry 0 is the one whose bytes
	// Table() takes as kFirstSound, so selecting another would change a sound that the row does
	// not look at.
	ASSERT_TRUE(ui.Click(ui.Find(ui.FrameWindow("Panels", { "WeatherEditor", "Sound", "##SoundsListBox", "##CurrentListBox" }),
		{ "AMBRainLP [3C7B2]##0" })));
	ASSERT_TRUE(OpenNodes({ "Effects", "Sky Statics" }));
	// Selects the second static, so that "Remove" has an entry to take out and leaves one.
	ASSERT_TRUE(ui.Click(ui.Find(ui.FrameWindow("Panels", { "WeatherEditor", "Effects", "Sky Statics", "SkyStatics", "##CurrentListBox" }),
		{ "MountainSlab01 [1A341]##1" })));
	Table().Walk(rows);
}

// Each row names a control, the action that makes it appear and the action that makes it go away
// again. The controls start hidden: layer 1 is disabled, and the two pickers are brought from
// their empty state to a form and back to "NONE".
TEST_F(WeatherPanelTable, ControlsShownOnlyWhileTheirSwitchIsSet)
{
	// Kept in a variable because the actions for the rows are made by the same table that then
	// walks them.
	vtlui::ControlTable table = Table();
	// The rain's layer 1 starts disabled.
	const vtlui::RowPath layer{ Node("General"), Node("Cloud Textures"), Node("CloudLayer01##1") };
	const auto inLayer = [&](std::initializer_list<vtlui::RowPart> rest) {
		vtlui::RowPath path = layer;
		path.insert(path.end(), rest.begin(), rest.end());
		return path;
	};
	// "Enabled" is a toggle, so one and the same click serves for both directions: the first shows
	// the layer's controls, the second hides them.
	const vtlui::Action enable = table.Clicking(inLayer({ "Enabled" }));
	// This path leads to the picker that acts as the switch; the control that depends on it is
	// inside "VOLIEditor" in the same node.
	const vtlui::RowPath sunset{ Node("General"), Node("Volumetric Lighting"), Node("Sunset"), "Current lighting" };
	const vtlui::RowPath particles{ Node("Precipitation"), Node("Precipitation"), "Shader Particle" };
	// Because each row ends with its hiding action, the next row finds the weather as the first
	// one did. The three rows of the layer depend on that, since they share one toggle.
	table.Walk(std::vector<vtlui::ShownWhileRow>{
		{ inLayer({ "TexturePath", "##TextEdit" }), enable, enable },
		{ inLayer({ "Cloud Speed", 0 }), enable, enable },
		{ inLayer({ "Sunrise" }), enable, enable },
		// The rain has no volumetric lighting at sunset.
		{ { Node("General"), Node("Volumetric Lighting"), Node("Sunset"), "VOLIEditor", "General" },
			table.Picking(sunset, "SkyrimCloudyVL"), table.Picking(sunset, "NONE") },
		{ { Node("Precipitation"), Node("Precipitation"), "SPGDEditor", "Shader" }, table.Picking(particles, "SnowParticles"),
			table.Picking(particles, "NONE") },
	});
}

// Every time's image-space picker lists the image spaces alone: a time of day
// keeps one once it has one (the volumetric lighting's pickers start with
// "NONE", which the table above chooses).
TEST_F(WeatherPanelTable, TheImageSpacePickersOfferNoNone)
{
	vtlui::ControlTable table = Table();
	// Counts the times really tried, since a time without an image space is passed over.
	int pickers = 0;
	for (std::size_t time = 0; time < std::size(kTimes); ++time) {
		// Kept to compare with after the attempt: the refused choice must leave the slot pointing
		// at the same form.
		const RE::TESForm* held = weather->imageSpaces[time];
		if (held == nullptr) {
			continue;  // no node
		}
		SCOPED_TRACE(kTimes[time]);
		const vtlui::RowPath picker{ Node("General"), Node("Imagespaces"), Node(kTimes[time]), "Current imagespace" };
		ASSERT_TRUE(table.OpenNodes(picker));
		// Choosing fails because the list has no such entry, and that failure is the expected
		// result here.
		EXPECT_FALSE(ui.ChoosePicker(table.Find(picker), "NONE"));
		EXPECT_EQ(weather->imageSpaces[time], held);
		++pickers;
	}
	// Without this a weather with four empty slots would skip every turn of the loop and pass with
	// nothing tested.
	EXPECT_GT(pickers, 0);
}
