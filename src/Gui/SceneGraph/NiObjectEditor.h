#pragma once
// The scene-graph editor's spine: one game scene object shown as a tree node
// whose open state runs every editor bound to its class and bases, the
// binding of editors to classes, the combo that chooses a class to create,
// and the root class's save of any object as a NIF file.

#include <RE/Skyrim.h>

#include "Utils/ClassRegistry.h"

namespace VTL::SNiObjectEditor
{
	// What every editor receives; nested editors may pass a richer context
	// whose first fields are laid out as these.
	struct NiObjectContext
	{
		RE::NiObject* root;
		RE::NiStream* stream;  // may be null
	};

	struct BSShaderMaterialEditorContext
	{
		RE::NiObject* root;
		RE::NiStream* stream;
		RE::NiObject* shaderProperty;
	};

	struct BSShaderTextureSetEditorContext
	{
		RE::NiObject* root;
		RE::NiStream* stream;
		RE::NiObject* shaderProperty;
		void* material;
	};

	// A new game stream (0x620 bytes of game heap), or null.
	RE::NiStream* CreateStream();
	// Destroys and frees a stream; null does nothing.
	void DestroyStream(RE::NiStream* stream);

	// Destroys its stream however the scope is left.
	class StreamHolder
	{
	public:
		explicit StreamHolder(RE::NiStream* stream) : _stream(stream) {}
		~StreamHolder() { DestroyStream(_stream); }
		StreamHolder(const StreamHolder&) = delete;
		StreamHolder& operator=(const StreamHolder&) = delete;
		RE::NiStream* get() const { return _stream; }

	private:
		RE::NiStream* _stream;
	};

	// True when an editor changed the object this frame.
	bool Edit(RE::NiObject* object);
	void RegisterEditors();
	// The label's combo of the classes that can be created under `base`;
	// true when the user picked one (`choice` then holds it).
	bool NewObjectCombo(const char* label, const RE::RTTI::TypeDescriptor* base, const ClassInfo*& choice);

	bool NiObjectSaveEditor(void* object, void* context);
	bool EmptyEditor(void* object, void* context);
}
