// The game's control map: the user event each key and mouse button stands
// for, which an input event reports through its slot 2.
#include <array>
#include <map>
#include <mutex>
#include <string>

#include "world/WorldParts.h"
#include "input/InputParts.h"
#include "image/Traps.h"
#include "game/FreeCamera.h"
#include "game/Input.h"

namespace game
{
	namespace
	{
		struct Control
		{
			RE::INPUT_DEVICE device;
			std::uint32_t idCode;
			const char* userEvent;
		};

		constexpr Control kControls[] = {
			{ RE::INPUT_DEVICE::kKeyboard, 0x11, "Forward" },       // W
			{ RE::INPUT_DEVICE::kKeyboard, 0x1F, "Back" },          // S
			{ RE::INPUT_DEVICE::kKeyboard, 0x1E, "Strafe Left" },   // A
			{ RE::INPUT_DEVICE::kKeyboard, 0x20, "Strafe Right" },  // D
			{ RE::INPUT_DEVICE::kKeyboard, 0x2A, "Run" },           // left Shift
			{ RE::INPUT_DEVICE::kKeyboard, 0x12, "Activate" },      // E
			{ RE::INPUT_DEVICE::kKeyboard, 0x10, "Favorites" },     // Q
			{ RE::INPUT_DEVICE::kKeyboard, 0x39, "WorldZUp" },      // Space
			{ RE::INPUT_DEVICE::kKeyboard, 0x1D, "WorldZDown" },    // left Ctrl
			{ RE::INPUT_DEVICE::kKeyboard, 0xC9, "CameraZUp" },     // Page Up
			{ RE::INPUT_DEVICE::kKeyboard, 0xD1, "CameraZDown" },   // Page Down
			{ RE::INPUT_DEVICE::kKeyboard, 0x2C, "LockToZPlane" },  // Z
			{ RE::INPUT_DEVICE::kMouse, mouse::kWheelUp, "Zoom In" },
			{ RE::INPUT_DEVICE::kMouse, mouse::kWheelDown, "Zoom Out" },
			{ RE::INPUT_DEVICE::kMouse, 0x0A, "Look" },             // the mouse's movement
		};

		// The map's names as game strings, made while the game starts.
		std::array<RE::BSFixedString, std::size(kControls)> g_names{};
		const RE::BSFixedString g_none{};
		const std::uintptr_t* g_table = nullptr;

		bool HasIDCode(RE::InputEvent* event) { return event->eventType != RE::INPUT_EVENT_TYPE::kChar; }

		const RE::BSFixedString* QUserEvent(RE::InputEvent* event)
		{
			return HasIDCode(event) ? &static_cast<RE::IDEvent*>(event)->userEvent : &g_none;
		}

		// Names given to events the game makes for its own use, kept for the game's life.
		const RE::BSFixedString& Pooled(std::string_view name)
		{
			static std::mutex lock;
			static std::map<std::string, RE::BSFixedString, std::less<>> names;
			std::lock_guard guard(lock);
			auto it = names.find(name);
			if (it == names.end()) {
				it = names.emplace(std::string(name), RE::BSFixedString{}).first;
				SetGameString(it->second, it->first.c_str());
			}
			return it->second;
		}
	}

	const RE::BSFixedString& UserEventOf(RE::INPUT_DEVICE device, std::uint32_t idCode)
	{
		for (std::size_t i = 0; i < std::size(kControls); ++i) {
			if (kControls[i].device == device && kControls[i].idCode == idCode) {
				return g_names[i];
			}
		}
		return g_none;
	}

	const std::uintptr_t* InputEventTable() { return g_table; }

	GameButtonEvent::GameButtonEvent(std::string_view userEvent, float value, float heldDownSecs)
	{
		event.vtbl = g_table;
		event.device = RE::INPUT_DEVICE::kKeyboard;
		event.eventType = RE::INPUT_EVENT_TYPE::kButton;
		event.userEvent = Pooled(userEvent);
		event.value = value;
		event.heldDownSecs = heldDownSecs;
	}

	void RegisterControls(Image& image, World&)
	{
		for (std::size_t i = 0; i < std::size(kControls); ++i) {
			SetGameString(g_names[i], kControls[i].userEvent);
		}
		auto slots = detail::Traps<8>();
		slots[RE::InputEvent::kHasIDCode] = reinterpret_cast<const void*>(&HasIDCode);
		slots[RE::InputEvent::kQUserEvent] = reinterpret_cast<const void*>(&QUserEvent);
		g_table = image.AddVTable(0, slots);
	}
}
