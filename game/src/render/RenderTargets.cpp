// The game's render-target manager: its save writes the game's render target
// (the overhead shot's picture) and notes the call in the overhead call log.
#include <filesystem>
#include <string>

#include "game/Renderer.h"
#include "game/World.h"
#include "render/RenderParts.h"
#include "world/WorldParts.h"

namespace game
{
	namespace
	{
		// Saves the game's render target, the scene of the frame being
		// presented without what an overlay draws over it, under a name
		// relative to the game's working folder.
		void SaveToFile(RE::BSGraphicsRenderTargetManager*, std::uint32_t, const char* fileName, std::uint32_t)
		{
			World& world = TheWorld();
			const std::string name = fileName != nullptr ? fileName : "";
			LogOverheadCall(world, "SaveToFile", name);
			world.savedPictures.push_back(name);
			if (world.savePictureFiles && !name.empty()) {
				world.renderer().SaveRenderTarget(std::filesystem::current_path() / name);
			}
		}
	}

	void RegisterRenderTargets(Image& image)
	{
		image.AddGlobal<RE::BSGraphicsRenderTargetManager>(RE::ID::g_RenderTargetManager);
		image.AddFunction(RE::ID::RenderTargetManager_SaveToFile, reinterpret_cast<const void*>(&SaveToFile));
	}
}
