#pragma once
// The editors of shader properties, their materials, the lighting
// materials' texture sets and the alpha property. A material's editors run in the context its
// shader property builds, a texture set's in the one its material builds.

#include <cstdint>
#include <string>
#include <vector>

#include "Gui/SceneGraph/NiObjectEditor.h"

namespace VTL::SNiObjectEditor
{
	struct TextureSlot
	{
		std::int32_t slot;
		std::string label;
	};

	// The texture set's slots that apply to the context's material and
	// shader flags, in order; a slot may stand more than once.
	std::vector<TextureSlot> GetTextureSlots(const BSShaderTextureSetEditorContext& context);

	bool ShaderPropertyEditor(void* object, void* context);
	bool LightingShaderPropertyEditor(void* object, void* context);
	bool ShaderMaterialEditor(void* object, void* context);
	bool BSLightingShaderMaterialBaseEditor(void* object, void* context);
	bool EnvmapMaterialEditor(void* object, void* context);
	bool EyeMaterialEditor(void* object, void* context);
	bool TintColorMaterialEditor(void* object, void* context);
	bool MultilayerParallaxMaterialEditor(void* object, void* context);
	bool ParallaxOcclusionMaterialEditor(void* object, void* context);
	bool SparkleMaterialEditor(void* object, void* context);
	bool BSShaderTextureSetEditor(void* object, void* context);
	bool EffectShaderMaterialEditor(void* object, void* context);
	bool AlphaPropertyEditor(void* object, void* context);
}
