#include "ShippedNifs.h"

#include <RE/Skyrim.h>

#include <game/Classes.h>
#include <game/Nif.h>
#include <game/Objects.h>

#include <stdexcept>
#include <string_view>

#include "Hooks.h"

namespace fs = std::filesystem;

namespace vtltest
{
	namespace
	{
		constexpr std::uint32_t kShrineReference = 0x0001A001;
		constexpr RE::NiTransform kIdentity{ { { { 1.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f, 1.0f } } },
			{ 0.0f, 0.0f, 0.0f }, 1.0f };

		RE::NiNode* NamedNode(const char* name)
		{
			auto* node = game::New<RE::NiNode>(game::GameClass::Node);
			RE::BSFixedString_Set(&node->name, name);
			return node;
		}

		// A plain node with four arms around it, beside its parent's origin:
		// what the session script loads beside the player. One count held.
		RE::NiNode* Lantern()
		{
			RE::NiNode* lantern = NamedNode("Lantern");
			lantern->IncRefCount();
			lantern->local.translate = { 40.0f, 0.0f, 0.0f };
			struct Part
			{
				const char* name;
				RE::NiPoint3 at;
			};
			for (const Part& part : { Part{ "Post", { 64.0f, 0.0f, 20.0f } }, Part{ "Arm", { 0.0f, 128.0f, 20.0f } },
					 Part{ "Post", { -64.0f, 0.0f, 20.0f } }, Part{ "Arm", { 0.0f, -128.0f, 20.0f } } }) {
				RE::NiNode* node = NamedNode(part.name);
				node->local.translate = part.at;
				game::AttachChild(lantern, node);
			}
			return lantern;
		}

		// As the scene-graph editor's "Save": a fade node is written at the
		// identity and keeps its place.
		fs::path Save(RE::NiObject* object, const fs::path& file)
		{
			auto* fade = RE::VCall<RE::BSFadeNode*>(object, RE::NiObject::kAsFadeNode);
			const RE::NiTransform kept = fade != nullptr ? fade->local : kIdentity;
			if (fade != nullptr) {
				fade->local = kIdentity;
			}
			const bool saved = game::SaveNifFile(object, file.string());
			if (fade != nullptr) {
				fade->local = kept;
			}
			if (!saved) {
				throw std::runtime_error("cannot write " + file.string());
			}
			return file;
		}

		RE::NiAVObject* Child(RE::NiNode* node, std::string_view name)
		{
			for (std::uint16_t i = 0; i < node->children.size; ++i) {
				if (RE::NiAVObject* child = node->children.data[i]; child != nullptr && child->name.c_str() == name) {
					return child;
				}
			}
			throw std::runtime_error("the shrine has no " + std::string(name));
		}
	}

	std::vector<fs::path> WriteShippedNifs(game::World& world, const fs::path& meshes, const fs::path& seeds)
	{
		fs::create_directories(meshes);
		fs::create_directories(seeds);
		auto* shrine = static_cast<RE::NiNode*>(static_cast<RE::TESObjectREFR*>(world.LookupForm(kShrineReference))->Get3D());
		if (shrine == nullptr) {
			throw std::runtime_error("the shrine has no 3D");
		}
		std::vector<fs::path> written;
		// Without the hooks: the Havok objects' own records, no bones.
		written.push_back(Save(shrine, seeds / "shrine-without-the-hooks.nif"));
		VTL::Hooks::Install();

		written.push_back(Save(shrine, meshes / "Shrine.nif"));
		written.push_back(Save(shrine, seeds / "shrine.nif"));
		// A skinned shape saved alone: its skin's root parent and that
		// parent's tree come along, owned by no link.
		written.push_back(Save(Child(shrine, "Cloth"), seeds / "skinned-shape-alone.nif"));
		RE::NiNode* lantern = Lantern();
		written.push_back(Save(lantern, meshes / "Lantern.nif"));
		written.push_back(Save(lantern, seeds / "lantern.nif"));
		lantern->DecRefCount();
		{
			game::NifStream empty;
			const fs::path file = seeds / "empty-graph.nif";
			if (!RE::VCall<bool>(empty.get(), RE::NiStream::kSave, file.string().c_str())) {
				throw std::runtime_error("cannot write " + file.string());
			}
			written.push_back(file);
		}
		return written;
	}
}
