// Reference handles, the game's cursor object and its pick of the references
// under it.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "render/RenderParts.h"
#include "render/Scene.h"
#include "game/Renderer.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		RE::PickCursor* g_cursor = nullptr;

		// The pick reads the cursor object's point (client pixels), fills its
		// own part of the record, and lists the handles of the enabled
		// references under the point, nearest the centre of its box first.
		void PickReferencesAtCursor(RE::PickResult* result)
		{
			World& world = TheWorld();
			const float x = g_cursor->x;
			const float y = g_cursor->y;
			const Renderer& renderer = world.renderer();
			float ray[6] = { x, y, 0.0f, 0.0f, 0.0f, 1.0f };
			std::memcpy(result->gameData, ray, sizeof(ray));

			std::vector<std::pair<float, RE::RefHandle>> hits;
			ForEachLoadedReference(world, [&](const RE::TESObjectREFR& reference) {
				if (reference.IsDisabled()) {
					return;
				}
				const ScreenBox box = ScreenBoxOf(world, reference, renderer.width(), renderer.height());
				if (box.Contains(x, y)) {
					hits.push_back({ std::hypot(box.CentreX() - x, box.CentreY() - y), world.HandleOf(&reference) });
				}
			});
			std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
			for (const auto& hit : hits) {
				world.Append(result->handles, hit.second);
			}
			result->pickedIndex = hits.empty() ? -1 : 0;
		}

		// The reference gains a count for the pointer it is written into.
		bool LookupReferenceByHandle(const RE::RefHandle& handle, RE::NiPointer<RE::TESObjectREFR>& out)
		{
			auto& slot = reinterpret_cast<RE::TESObjectREFR*&>(out);
			RE::TESObjectREFR* reference = TheWorld().LookupHandle(handle);
			if (reference != nullptr) {
				std::atomic_ref(const_cast<std::uint32_t&>(reference->handleRefCount)).fetch_add(1);
			}
			if (slot != nullptr) {
				std::atomic_ref(const_cast<std::uint32_t&>(slot->handleRefCount)).fetch_sub(1);
			}
			slot = reference;
			return reference != nullptr;
		}
	}

	void RegisterPick(Image& image, World& world)
	{
		g_cursor = world.Create<RE::PickCursor>();
		g_cursor->x = static_cast<float>(Renderer::kWidth) / 2;
		g_cursor->y = static_cast<float>(Renderer::kHeight) / 2;
		*image.AddGlobal<RE::PickCursor*>(RE::ID::g_PickCursor) = g_cursor;
		image.AddFunction(RE::ID::PickReferencesAtCursor, reinterpret_cast<const void*>(&PickReferencesAtCursor));
		image.AddFunction(RE::ID::LookupReferenceByHandle, reinterpret_cast<const void*>(&LookupReferenceByHandle));
	}

	RE::RefHandle World::HandleOf(const RE::TESObjectREFR* reference) const
	{
		std::lock_guard guard(_handleLock);
		const auto it = _handleOf.find(reference);
		return it != _handleOf.end() ? it->second : 0;
	}

	RE::TESObjectREFR* World::LookupHandle(RE::RefHandle handle) const
	{
		std::lock_guard guard(_handleLock);
		const auto it = _handles.find(handle);
		return it != _handles.end() ? it->second : nullptr;
	}

	void World::InvalidateHandle(const RE::TESObjectREFR* reference)
	{
		std::lock_guard guard(_handleLock);
		if (const auto it = _handleOf.find(reference); it != _handleOf.end()) {
			_handles.erase(it->second);
		}
	}
}
