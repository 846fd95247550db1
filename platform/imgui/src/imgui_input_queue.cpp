/*
 * Buffers input events per ImGuiIO and later replays them into its state in the order they
 * arrived. The Add functions append to a queue keyed by the io's address; ApplyQueuedEvents drains
 * that queue from the front and stops at the first event that would change the same key or button
 * a second time, so a press and release arriving together show up in two successive frames. One
 * mutex guards all the queues, so adding and applying may happen on different threads.
 */
#include "imgui_input_queue.h"

#include <mutex>
#include <unordered_map>

namespace ImGuiInputQueue
{
	namespace
	{
		std::mutex g_lock;
		std::unordered_map<const ImGuiIO*, std::vector<Event>> g_queues;

		void Push(ImGuiIO& io, const Event& event)
		{
			std::lock_guard guard(g_lock);
			g_queues[&io].push_back(event);
		}

		void ApplyModifier(ImGuiIO& io, int key, bool down)
		{
			switch (key) {
			case ImGuiKey_ModCtrl:
				io.KeyCtrl = down;
				break;
			case ImGuiKey_ModShift:
				io.KeyShift = down;
				break;
			case ImGuiKey_ModAlt:
				io.KeyAlt = down;
				break;
			case ImGuiKey_ModSuper:
				io.KeySuper = down;
				break;
			default:
				break;
			}
		}

		// The 22 keys of 1.86 map to themselves; see the header.
		void MapLegacyKeys(ImGuiIO& io)
		{
			for (int key = 0; key < ImGuiKey_COUNT; ++key) {
				io.KeyMap[key] = key;
			}
		}
	}

	void AddKeyEvent(ImGuiIO& io, ImGuiKey key, bool down)
	{
		// ApplyQueuedEvents uses the stored value as an array index without checking it again, so
		// a key out of range has to be dropped here.
		if (key < 0 || key >= ImGuiKey_NamedKey_END) {
			return;
		}
		Push(io, { Event::Kind::Key, key, down });
	}

	void AddMouseButtonEvent(ImGuiIO& io, int button, bool down)
	{
		if (button < 0 || button >= IM_ARRAYSIZE(io.MouseDown)) {
			return;
		}
		Push(io, { Event::Kind::MouseButton, button, down });
	}

	void AddMouseWheelEvent(ImGuiIO& io, float wheelX, float wheelY)
	{
		Push(io, { Event::Kind::MouseWheel, 0, false, wheelX, wheelY });
	}

	void AddInputCharacter(ImGuiIO& io, unsigned int character)
	{
		if (character == 0) {
			return;
		}
		Push(io, { Event::Kind::Character, 0, false, 0.0f, 0.0f, character });
	}

	void ApplyQueuedEvents(ImGuiIO& io)
	{
		// Done before the lookup, so the key map is filled in even for an io that has had no
		// events.
		MapLegacyKeys(io);
		std::lock_guard guard(g_lock);
		auto it = g_queues.find(&io);
		if (it == g_queues.end()) {
			return;
		}
		std::vector<Event>& queue = it->second;
		bool keyChanged[ImGuiKey_NamedKey_END]{};
		bool buttonChanged[IM_ARRAYSIZE(io.MouseDown)]{};
		std::size_t taken = 0;
		for (; taken < queue.size(); ++taken) {
			const Event& e = queue[taken];
			if (e.kind == Event::Kind::Key) {
				if (io.KeysDown[e.index] != e.down) {
					// Stopping leaves `taken` at this event, so it and everything behind it stay
					// queued in order. With A down, A up, B down, the first call applies A down
					// and erases one event; the second applies A up and B down. An event that
					// repeats the current state is consumed without counting as a change.
					if (keyChanged[e.index]) {
						break;  // its second change waits for the next frame
					}
					io.KeysDown[e.index] = e.down;
					keyChanged[e.index] = true;
					ApplyModifier(io, e.index, e.down);
				}
			} else if (e.kind == Event::Kind::MouseButton) {
				if (io.MouseDown[e.index] != e.down) {
					if (buttonChanged[e.index]) {
						break;
					}
					io.MouseDown[e.index] = e.down;
					buttonChanged[e.index] = true;
				}
			} else if (e.kind == Event::Kind::MouseWheel) {
				io.MouseWheelH += e.wheelX;
				io.MouseWheel += e.wheelY;
			} else {
				io.AddInputCharacter(e.character);
			}
		}
		queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(taken));
	}

	std::vector<Event> Pending(const ImGuiIO& io)
	{
		// The copy is made under the lock, so the caller's list is unaffected by later pushes.
		std::lock_guard guard(g_lock);
		const auto it = g_queues.find(&io);
		return it != g_queues.end() ? it->second : std::vector<Event>{};
	}
}
