// Shader properties with their 64 flags and emissive colour, the material
// classes, the lighting material's texture set slot by slot and the effect
// shader material's textures.
#include "Gui/SceneGraph/ShaderEditors.h"

#include <imgui.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <source_location>

#include "Format.h"
#include "Gui/SceneGraph/EditorForms.h"
#include "Gui/Widgets/PanelControls.h"
#include "Gui/Widgets/TextFields.h"

namespace VTL::SNiObjectEditor
{
	namespace
	{
		// Draws ImGui controls straight onto the fields of shader properties, their materials,
		// texture sets and the alpha property, and reports upward whether a value changed.
		// ShaderPropertyEditor opens a tree node for the material and runs the registered editors
		// on it with a nested context; the lighting material's base editor does the same for its
		// texture set, whose rows come from GetTextureSlots. Nested contexts are listed in
		// LiveContext while their node is being drawn, and the editors that depend on one look it
		// up there before reading it. The flags of the shader property decide which material
		// fields and texture slots appear.
		constexpr const char* kShaderFlagNames[64] = { "kSpecular", "kSkinned", "kTempRefraction", "kVertexAlpha",
			"kGrayscaleToPaletteColor", "kGrayscaleToPaletteAlpha", "kFalloff", "kEnvMap", "kReceiveShadows", "kCastShadows", "kFace",
			"kParallax", "kModelSpaceNormals", "kNonProjectiveShadows", "kMultiTextureLandscape", "kRefraction", "kRefractionFalloff",
			"kEyeReflect", "kHairTint", "kScreendoorAlphaFade", "kLocalMapClear", "kFaceGenRGBTint", "kOwnEmit", "kProjectedUV",
			"kMultipleTextures", "kRemappableTextures", "kDecal", "kDynamicDecal", "kParallaxOcclusion", "kExternalEmittance",
			"kSoftEffect", "kZBufferTest", "kZBufferWrite", "kLODLandscape", "kLODObjects", "kNoFade", "kTwoSided", "kVertexColors",
			"kGlowMap", "kAssumeShadowmask", "kCharacterLighting", "kMultiIndexSnow", "kVertexLighting", "kUniformScale", "kFitSlope",
			"kBillboard", "kNoLODLandBlend", "kEnvmapLightFade", "kWireframe", "kWeaponBlood", "kHideOnLocalMap", "kPremultAlpha",
			"kCloudLOD", "kAnisotropicLighting", "kNoTransparencyMultiSample", "kMenuScreen", "kMultiLayerParallax", "kSoftLighting",
			"kRimLighting", "kBackLighting", "kSnow", "kTreeAnim", "kEffectLighting", "kHDLODObjects" };

		// Row i is the bit 1 << i.
		constexpr auto kShaderFlags = [] {
			// Built at compile time from the name table, so a name's position there is its bit
			// number: entry 57, kSoftLighting, gets 1 << 57. Inserting or dropping a name shifts
			// every later flag.
			std::array<NameRow, 64> rows{};
			for (std::size_t i = 0; i < rows.size(); ++i) {
				// The one is widened to 64 bits before the shift, as a plain int could not reach
				// bits 32 to 63.
				rows[i] = { std::uint64_t{ 1 } << i, kShaderFlagNames[i] };
			}
			return rows;
		}();

		// Shared by the lighting material, which stores the mode in 32 bits, and the effect
		// material, which stores it in 8.
		constexpr NameRow kClampModes[] = { { 0, "kClampSClampT" }, { 1, "kClampSWrapT" }, { 2, "kWrapSClampT" }, { 3, "kWrapSWrapT" } };

		constexpr std::uint64_t kSpecular = 1ull << 0;
		constexpr std::uint64_t kTemporaryOrRefraction = 0x8004;  // kTempRefraction, kRefraction
		// Bits 0 and 12 together; GetTextureSlots wants both set, so it compares against the whole
		// mask instead of testing for nonzero.
		constexpr std::uint64_t kSpecularAndModelSpaceNormals = 0x1001;
		constexpr std::uint64_t kSoftLighting = 1ull << 57;
		constexpr std::uint64_t kRimLighting = 1ull << 58;
		constexpr std::uint64_t kBackLighting = 1ull << 59;

		// The contexts a shader property or material has built and not yet
		// left: a material editor given anything else was not given its own.
		template <class Context>
		class LiveContext
		{
		public:
			// Registers the address, not a copy, so the context must stay where it is until this
			// object is destroyed.
			explicit LiveContext(const Context& context) : _context(&context) { Live().push_back(_context); }
			// Removes the last entry without looking at it. That is right only while the objects
			// of one Context type end in the reverse order of their creation, as nested scopes
			// make them do.
			~LiveContext() { Live().pop_back(); }
			// A copy would add no entry but still remove one when destroyed, taking out another
			// context's.
			LiveContext(const LiveContext&) = delete;
			LiveContext& operator=(const LiveContext&) = delete;

			// Turns an untyped context back into its type, or gives null. Only addresses are
			// compared, so the pointer is not read before it is known.
			static const Context* Find(const void* context)
			{
				const auto& live = Live();
				return context != nullptr && std::find(live.begin(), live.end(), context) != live.end()
				           ? static_cast<const Context*>(context)
				           : nullptr;
			}

		private:
			static std::vector<const Context*>& Live()
			{
				// Each Context type has its own list, so a live material context is not found when
				// a texture set context is asked for. Nothing locks the list; nodes have to be
				// drawn from one thread.
				static std::vector<const Context*> live;
				return live;
			}
			const Context* _context;
		};

		// The caller passes its own line and function, since a location taken in here would name
		// this helper for every message.
		void LogMissing(int line, const char* function, const char* text)
		{
			spdlog::default_logger_raw()->log(spdlog::source_loc{ "Gui\\NiObjectEditor", line, function }, spdlog::level::err, text);
		}

		// Gives null for a missing context, in which case WithNestedContext leaves the new stream
		// without registered objects. Anything else must point to an NiObjectContext, because the
		// cast checks nothing.
		RE::NiObject* RootOf(const void* context) { return context != nullptr ? static_cast<const NiObjectContext*>(context)->root : nullptr; }

		// The nested object's tree node with its own stream, on which the root
		// registers its streamables.
		template <class Context, class Run>
		bool WithNestedContext(const std::string& label, Context context, Run run)
		{
			// A closed node ends here, so the stream is created and filled only in frames where
			// the node is open.
			if (!ImGui::TreeNode(label.c_str())) {
				return false;
			}
			bool changed = false;
			{
				// Declared before the live entry and therefore destroyed after it: the context
				// leaves the list while its stream pointer is still good.
				StreamHolder stream(CreateStream());
				context.stream = stream.get();
				if (stream.get() != nullptr && context.root != nullptr) {
					RE::RegisterStreamables(context.root, stream.get());
				}
				// Must name this very parameter, the one handed to run by reference. Were run to
				// pass on the address of a copy, Find would not recognise it and the nested editor
				// would refuse to draw.
				const LiveContext<Context> live(context);
				changed = run(context);
				ImGui::TreePop();
			}
			return changed;
		}

		bool Drag(const char* label, float* value, float speed, int components = 1)
		{
			// Equal limits of 0 and null limits both mean no clamping in ImGui. With more than one
			// component, value must be the first of that many adjacent floats.
			return components == 1 ? ImGui::DragFloat(label, value, speed, 0.0f, 0.0f, "%.3f")
			                       : ImGui::DragScalarN(label, ImGuiDataType_Float, value, components, speed, nullptr, nullptr, "%.3f");
		}
	}

	std::vector<TextureSlot> GetTextureSlots(const BSShaderTextureSetEditorContext& context)
	{
		// Every material gets these two; the feature and then the flags append to them. Feature 1
		// with back lighting, specular and model space normals gives slots 0, 1, 4, 5, 7, 7.
		std::vector<TextureSlot> slots = { { 0, "Diffuse" }, { 1, "Normal" } };
		switch (static_cast<RE::BSShaderMaterial*>(context.material)->GetFeature()) {
		case 1:
		case 16:
			slots.insert(slots.end(), { { 4, "Environment Map" }, { 5, "Environment Mask" } });
			break;
		case 4:
			// "Detail" edits slot 2, the subsurface map's slot.
			slots.insert(slots.end(), { { 2, "Subsurface" }, { 2, "Detail" }, { 6, "Tint" } });
			break;
		case 2:
			slots.push_back({ 2, "Glowmap" });
			break;
		case 11:
			slots.insert(slots.end(), { { 4, "Environment Map" }, { 5, "Environment Mask" }, { 6, "Multilayer" } });
			break;
		case 3:
			slots.push_back({ 3, "Height" });
			break;
		default:
			break;
		}
		const std::uint64_t flags = static_cast<const RE::BSShaderProperty*>(context.shaderProperty)->flags;
		if ((flags & kBackLighting) != 0) {
			slots.push_back({ 7, "Backlight Mask" });
		}
		// Both masks live in slot 2, so with both flags set only the rimlight label is listed.
		if ((flags & kRimLighting) != 0) {
			slots.push_back({ 2, "Rimlight Mask" });
		} else if ((flags & kSoftLighting) != 0) {
			slots.push_back({ 2, "Softlight Mask" });
		}
		if ((flags & kSpecularAndModelSpaceNormals) == kSpecularAndModelSpaceNormals) {
			slots.push_back({ 7, "Specular" });
		}
		return slots;
	}

	bool ShaderPropertyEditor(void* object, void* context)
	{
		auto* property = static_cast<RE::BSShaderProperty*>(object);
		// Later results are joined with |= and not ||, which would skip drawing the remaining
		// controls in the frame where an earlier one changed.
		bool changed = FlagsTree(property->flags, kShaderFlags);
		if (RE::BSShaderMaterial* material = property->material) {
			// The stream is left null here because WithNestedContext fills it in. The property
			// travels along so that the material's editors can read its flags.
			changed |= WithNestedContext(Format("[Material] <{}>", ClassNameOf(material)),
				BSShaderMaterialEditorContext{ RootOf(context), nullptr, property },
				[&](BSShaderMaterialEditorContext& nested) { return ClassRegistry::GetSingleton().InvokeEditors(material, &nested); });
		}
		return changed;
	}

	bool LightingShaderPropertyEditor(void* object, void*)
	{
		auto* property = static_cast<RE::BSLightingShaderProperty*>(object);
		bool changed = false;
		// The colour is held through a pointer and may be absent; the multiplier is a plain field
		// and is drawn either way.
		if (property->emissiveColor != nullptr) {
			changed |= FloatColorEdit("Emissive Color", property->emissiveColor);
		}
		changed |= Drag("Emissive Multiplier", &property->emissiveMultiplier, 0.01f);
		return changed;
	}

	bool ShaderMaterialEditor(void* object, void*)
	{
		// The second set follows the first; the game notices no change.
		auto* material = static_cast<RE::BSShaderMaterial*>(object);
		if (Drag("UV Offset 0", &material->uvOffset[0].x, 0.05f, 2)) {
			// Copied only in a frame where the first set is dragged, so a material whose two sets
			// differ keeps them until then.
			material->uvOffset[1] = material->uvOffset[0];
		}
		if (Drag("UV Scale 0", &material->uvScale[0].x, 0.05f, 2)) {
			material->uvScale[1] = material->uvScale[0];
		}
		return false;
	}

	bool BSLightingShaderMaterialBaseEditor(void* object, void* context)
	{
		const auto* received = LiveContext<BSShaderMaterialEditorContext>::Find(context);
		// Without a live context there are no flags to read, so the editor logs the error and
		// draws nothing.
		if (received == nullptr) {
			LogMissing(836, std::source_location::current().function_name(), "BSShaderMaterialEditorContext is not provided!");
			return false;
		}
		auto* material = static_cast<RE::BSLightingShaderMaterialBase*>(object);
		const std::uint64_t flags = static_cast<const RE::BSShaderProperty*>(received->shaderProperty)->flags;
		bool changed = false;
		if (RE::BSShaderTextureSet* set = material->textureSet) {
			changed |= WithNestedContext(Format("[Texture Set] <{}>", ClassNameOf(set)),
				BSShaderTextureSetEditorContext{ received->root, nullptr, received->shaderProperty, material },
				[&](BSShaderTextureSetEditorContext& nested) {
					// Stops here unless a path was edited, which keeps the material from reloading
					// its textures on every frame the node is open.
					if (!ClassRegistry::GetSingleton().InvokeEditors(set, &nested)) {
						return false;
					}
					// The textures of the old paths go; the material loads the set anew.
					if (RE::NiSourceTexture* old = std::exchange(material->diffuseTexture, nullptr)) {
						old->DecRefCount();
					}
					RE::VCall<void>(material, RE::BSShaderMaterial::kLoadTextureSet, std::int32_t{ 0 }, set);
					return true;
				});
		}
		changed |= EnumCombo<std::uint32_t>("Texture Clamp Mode", material->textureClampMode, kClampModes);
		// Clearing the flag only hides these fields; their values stay in the material and show
		// again when it is set.
		if ((flags & kSpecular) != 0) {
			changed |= FloatColorEdit("Specular Color", &material->specularColor);
			changed |= Drag("Specular Power", &material->specularPower, 0.01f);
			changed |= Drag("Specular Color Scale", &material->specularColorScale, 0.01f);
		}
		changed |= ImGui::SliderFloat("Alpha", &material->alpha, 0.0f, 1.0f, "%.3f");
		if ((flags & kTemporaryOrRefraction) != 0) {
			changed |= Drag("Refraction Power", &material->refractionPower, 0.01f);
		}
		// Either flag brings up both fields.
		if ((flags & (kSoftLighting | kRimLighting)) != 0) {
			changed |= Drag("Subsurface Light Rolloff", &material->subsurfaceLightRolloff, 0.01f);
			changed |= Drag("Rim Light Power", &material->rimLightPower, 0.01f);
		}
		return changed;
	}

	bool EnvmapMaterialEditor(void* object, void*)
	{
		return Drag("Envmap Scale", &static_cast<RE::BSLightingShaderMaterialEnvmap*>(object)->envmapScale, 0.01f);
	}

	bool EyeMaterialEditor(void* object, void*)
	{
		auto* eye = static_cast<RE::BSLightingShaderMaterialEye*>(object);
		bool changed = Drag("Envmap Scale", &eye->envmapScale, 0.01f);
		// Edits x, y and z as three adjacent floats starting at x.
		changed |= Drag("Left Eye Center", &eye->leftEyeCenter.x, 0.01f, 3);
		changed |= Drag("Right Eye Center", &eye->rightEyeCenter.x, 0.01f, 3);
		return changed;
	}

	bool TintColorMaterialEditor(void* object, void*)
	{
		return FloatColorEdit("Tint Color", &static_cast<RE::BSLightingShaderMaterialTint*>(object)->tintColor);
	}

	bool MultilayerParallaxMaterialEditor(void* object, void*)
	{
		auto* material = static_cast<RE::BSLightingShaderMaterialMultiLayerParallax*>(object);
		bool changed = Drag("Layer Thickness", &material->layerThickness, 0.01f);
		changed |= Drag("Refraction Scale", &material->refractionScale, 0.01f);
		changed |= Drag("Inner Layer UV Scale", &material->innerLayerUVScale.x, 0.01f, 2);
		changed |= Drag("Envmap Scale", &material->envmapScale, 0.01f);
		return changed;
	}

	bool ParallaxOcclusionMaterialEditor(void* object, void*)
	{
		auto* material = static_cast<RE::BSLightingShaderMaterialParallaxOcc*>(object);
		bool changed = Drag("Max Passes", &material->maxPasses, 0.01f);
		changed |= Drag("Scale", &material->scale, 0.01f);
		return changed;
	}

	bool SparkleMaterialEditor(void* object, void*)
	{
		return Drag("Sparkle Params", static_cast<RE::BSLightingShaderMaterialSparkle*>(object)->sparkleParams, 0.01f, 4);
	}

	bool BSShaderTextureSetEditor(void* object, void* context)
	{
		const auto* received = LiveContext<BSShaderTextureSetEditorContext>::Find(context);
		if (received == nullptr) {
			LogMissing(527, std::source_location::current().function_name(), "BSShaderTextureSetEditorContext is not provided!");
			return false;
		}
		auto* set = static_cast<RE::BSShaderTextureSet*>(object);
		bool changed = false;
		int position = 0;
		// The list is rebuilt each frame, so a flag switched on the property shows its slots
		// without reopening the node. The slot numbers run from 0 to 7 and index the textures
		// array directly.
		for (const TextureSlot& slot : GetTextureSlots(*received)) {
			// The list position keeps a repeated slot's fields and dialogs apart.
			ImGui::PushID(position++);
			const std::string id = std::to_string(slot.slot);
			// Rows that repeat a slot edit the same path: a change under "Detail" also shows under
			// "Subsurface".
			changed |= InputFilePath(id.c_str(), slot.label.c_str(), &set->textures[slot.slot], ".dds", "Data");
			ImGui::PopID();
		}
		return changed;
	}

	bool EffectShaderMaterialEditor(void* object, void*)
	{
		auto* material = static_cast<RE::BSEffectShaderMaterial*>(object);
		// The second component is the float that directly follows falloffStartAngle in the
		// material, so this depends on the field order. The opacity range below works the same
		// way.
		bool changed = Drag("Falloff Angle Range", &material->falloffStartAngle, 0.1f, 2);
		changed |= Drag("Falloff Opacity Range", &material->falloffStartOpacity, 0.1f, 2);
		changed |= FloatColorEdit("Base Color", &material->baseColor);
		changed |= Drag("Soft Falloff Depth", &material->softFalloffDepth, 0.1f);
		// The float after the soft falloff depth, before the source path.
		changed |= Drag("Base Color Scale", &material->baseColorScale, 0.1f);
		// Ties each path to the texture loaded from it, so that one loop serves both.
		const struct
		{
			const char* id;
			RE::BSFixedString* path;
			RE::NiSourceTexture** texture;
		} textures[] = { { "Source Texture", &material->sourceTexturePath, &material->sourceTexture },
			{ "Greyscale Texture", &material->greyscaleTexturePath, &material->greyscaleTexture } };
		for (const auto& texture : textures) {
			if (InputFilePath(texture.id, texture.id, texture.path, ".dds", "Data")) {
				// Reached only when this row's path was edited; the other texture is left as it
				// is.
				RE::GameTexture_Load(texture.path, 1, texture.texture, false);
				changed = true;
			}
		}
		if (EnumCombo<std::uint8_t>("Texture Clamp Mode", material->textureClampMode, kClampModes)) {
			return true;
		}
		return changed;
	}
}

// The alpha property, drawn beside the shader property of a shape.
namespace VTL::SNiObjectEditor
{
	namespace
	{
		// Row numbers are the values as stored in the mode's bit field after shifting down, and
		// serve source and destination alike.
		constexpr NameRow kBlendModes[] = { { 0, "kOne" }, { 1, "kZero" }, { 2, "kSrcColor" }, { 3, "kInvSrcColor" }, { 4, "kDestColor" },
			{ 5, "kInvDestColor" }, { 6, "kSrcAlpha" }, { 7, "kInvSrcAlpha" }, { 8, "kDestAlpha" }, { 9, "kInvDestAlpha" },
			{ 10, "kSrcAlphaSat" } };
		constexpr NameRow kTestFunctions[] = { { 0, "kAlways" }, { 1, "kLess" }, { 2, "kEqual" }, { 3, "kLessEqual" }, { 4, "kGreater" },
			{ 5, "kNotEqual" }, { 6, "kGreaterEqual" }, { 7, "kNever" } };
	}

	bool AlphaPropertyEditor(void* object, void*)
	{
		// The 16-bit flags pack two switches, three modes and the sorter bit. Blending on (0x1)
		// with source kSrcAlpha (6 << 1 = 0x000C) and destination kInvSrcAlpha (7 << 5 = 0x00E0),
		// plus testing on (0x200) with kGreater (4 << 10 = 0x1000), gives 0x12ED.
		auto* alpha = static_cast<RE::NiAlphaProperty*>(object);
		// SliderScalar takes its limits by pointer and reads them as the given data type, so they
		// must be bytes like the threshold.
		constexpr std::uint8_t kMin = 0;
		constexpr std::uint8_t kMax = 255;
		bool changed = ImGui::SliderScalar("Alpha Threshold", ImGuiDataType_U8, &alpha->threshold, &kMin, &kMax);
		changed |= BitCheckbox<std::uint16_t>("Enabled Blending", alpha->flags, 0x1);
		// The masks keep every bit but the mode's: 0xFFE1, 0xFE1F, 0xE3FF.
		changed |= EnumCombo<std::uint16_t>("Source Blend Mode", alpha->flags, kBlendModes, 0x001E, 1);
		changed |= EnumCombo<std::uint16_t>("Destination Blend Mode", alpha->flags, kBlendModes, 0x01E0, 5);
		changed |= BitCheckbox<std::uint16_t>("Enabled Testing", alpha->flags, 0x200);
		changed |= EnumCombo<std::uint16_t>("Alpha Test Function", alpha->flags, kTestFunctions, 0x1C00, 10);
		changed |= BitCheckbox<std::uint16_t>("No Sorter", alpha->flags, 0x2000);
		return changed;
	}
}
