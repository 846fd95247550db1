/*
 * Keeps at most one loaded NIF in the scene, inside a wrapper node held in g_nifNode, and draws
 * the panel that loads, edits and clears it. Load reads the file through a temporary game stream,
 * and only a first top object that is a node reaches Attach, which drops the earlier wrapper and
 * hangs a new one under the root. The wrapper has to be detached and released as one step, which
 * DropNifNode does.
 */
#include "Gui/SceneGraph/NifEditor.h"

#include <imgui.h>

#include <utility>

#include "Gui/SceneGraph/EditorForms.h"
#include "Gui/SceneGraph/NiObjectEditor.h"
#include "Gui/Widgets/TextFields.h"
#include "Utils/ClassRegistry.h"

namespace VTL
{
	namespace
	{
		// The panel's node, holding one count. It is not released at process
		// exit: by then the game's heap and scene may be gone.
		RE::NiNode* g_nifNode = nullptr;

		// Walks from the object's own type up through its bases, so classes derived from NiNode
		// pass too.
		bool IsNode(RE::NiObject* object)
		{
			static const auto* const nodeType = REL::Relocation<const RE::NiRTTI*>(REL::ID(RE::ID::NiRTTI_NiNode)).get();
			for (const RE::NiRTTI* type = object->GetRTTI(); type != nullptr; type = type->baseRTTI) {
				if (type == nodeType) {
					return true;
				}
			}
			return false;
		}

		void DropNifNode(RE::NiNode* root)
		{
			root->DetachChild(g_nifNode);
			std::exchange(g_nifNode, nullptr)->DecRefCount();
		}

		// A node of the game's node class holding `loaded`, under `root`.
		void Attach(RE::NiNode* root, RE::NiAVObject* loaded)
		{
			// A failed load never gets here, so it leaves the previous object in the scene.
			if (g_nifNode != nullptr) {
				DropNifNode(root);
			}
			static const auto* const nodeClass = SNiObjectEditor::DescriptorOf(684841);
			const ClassInfo* info = ClassRegistry::GetSingleton().Find(nodeClass);
			const RE::NiObjectCreateFn create = info != nullptr ? info->create.load(std::memory_order_acquire) : nullptr;
			if (create == nullptr) {
				return;
			}
			auto* node = static_cast<RE::NiNode*>(create());
			if (node == nullptr) {
				return;
			}
			// This count belongs to g_nifNode, apart from the parent's; DropNifNode gives it back.
			node->IncRefCount();
			g_nifNode = node;
			RE::BSFixedString_Release(&node->name);
			RE::BSFixedString_Set(&node->name, "Nif Editor Object");
			// The stream is destroyed when Load returns; being a child here keeps the loaded
			// object alive.
			node->AttachChild(loaded, false);
			node->local.translate = { 0.0f, 50.0f, 110.0f };
			root->AttachChild(node, false);
		}

		void Load(RE::NiNode* root, const RE::BSFixedString& path)
		{
			RE::NiStream* stream = SNiObjectEditor::CreateStream();
			if (stream == nullptr) {
				return;
			}
			struct Destroy
			{
				RE::NiStream* stream;
				~Destroy() { SNiObjectEditor::DestroyStream(stream); }
			} destroy{ stream };
			RE::VCall<bool>(stream, RE::NiStream::kLoad, path.c_str());
			const RE::NiObjectArray& top = stream->topObjects;
			if (top.size >= 1 && top.data[0] != nullptr && IsNode(top.data[0])) {
				Attach(root, static_cast<RE::NiAVObject*>(top.data[0]));
			}
		}
	}

	void NifEditor(RE::NiNode* root)
	{
		static RE::BSFixedString loadPath;
		ImGui::PushID("NifEditor");
		if (g_nifNode != nullptr && ImGui::Button("Clear")) {
			DropNifNode(root);
		}
		InputFilePath("LoadPath", "", &loadPath, ".nif", "");
		ImGui::SameLine();
		if (ImGui::Button("Load")) {
			Load(root, loadPath);
		}
		// Comes after the buttons, so it sees the node as Clear or Load has just left it.
		if (g_nifNode != nullptr && SNiObjectEditor::Edit(g_nifNode)) {
			RE::NiUpdateData data{ 0.0f, 1 };
			RE::NiAVObject_UpdateNode(g_nifNode, &data);
		}
		ImGui::PopID();
	}
}
