/*
 * Puts thunks in front of four game functions and notes the calls that concern the target. Each
 * thunk passes its call on to the game whether or not it records: the two event thunks record
 * first, the action and movement thunks afterwards. The tests before a record read atomics alone,
 * so the mutex is taken only when a record is due. SetTarget and SetEnableTracking change the
 * tested words under that mutex and empty the list when tracking ends.
 */
#include "Utils/GraphTracker.h"

#include <SKSE/Logger.h>

#include <fmt/format.h>

#include "GameHelpers.h"
#include "Hooks.h"
#include "Utils/ClassRegistry.h"

namespace VTL
{
	namespace
	{
		// The event sink and the graph holder are parts inside a reference, and the game calls the
		// hooks with a pointer to the part. For a target at 0x1000 the sink arrives as 0x1030 and
		// the holder as 0x1038, so the thunks add these offsets before they compare.
		constexpr std::size_t kSinkOffset = 0x30;
		constexpr std::size_t kHolderOffset = 0x38;
		constexpr std::size_t kProcessEventSlot = 1;
		constexpr std::size_t kNotifySlot = 1;
		constexpr std::size_t kOnMessageSlot = 20;

		struct TypeName
		{
			std::int32_t type;
			std::string_view name;
		};
		constexpr TypeName kTypeNames[] = {
			{ GraphTracker::eEventSent, "eEventSent" },
			{ GraphTracker::eEventReceived, "eEventReceived" },
			{ GraphTracker::eActionProcessed, "eActionProcessed" },
			{ GraphTracker::eActionProcessFailed, "eActionProcessFailed" },
			{ GraphTracker::eMovementMessageProcessed, "eMovementMessageProcessed" },
			{ GraphTracker::eAll, "eAll" },
		};

		std::uintptr_t Site(std::uint64_t id, std::ptrdiff_t offset) { return REL::Relocation<std::uintptr_t>(REL::ID(id), offset).address(); }

		std::uintptr_t Interface(const RE::TESObjectREFR* reference, std::size_t offset)
		{
			return reinterpret_cast<std::uintptr_t>(reference) + offset;
		}

		// One record and its log line; the caller holds the mutex.
		void RecordLocked(GraphTracker::EventType type, std::string text, fmt::format_string<const std::string&> line)
		{
			GraphTracker::events.push_back(
				{ type, std::move(text), std::chrono::time_point_cast<GraphTracker::Ticks>(std::chrono::system_clock::now()) });
			// The text has been moved into the record, so it is read back from there. The
			// reference holds only while the mutex does, as another push_back could move the
			// records.
			const std::string& logged = GraphTracker::events.back().text;
			SKSE::log::info(line, logged);
		}

		void Record(GraphTracker::EventType type, std::string text, fmt::format_string<const std::string&> line)
		{
			// For callers that do not hold the mutex; it is not recursive, so a caller that does
			// must use RecordLocked.
			std::lock_guard guard(GraphTracker::mutex);
			RecordLocked(type, std::move(text), line);
		}

		// The kinds are single bits, so a mask of 29 (1 + 4 + 8 + 16) drops eEventReceived, as 29
		// & 2 is 0.
		bool Tracks(std::uint32_t kind) { return (GraphTracker::typeMask.load(std::memory_order_relaxed) & kind) != 0; }
	}

	std::string_view GraphTracker::GetEventTypeName(std::int32_t type)
	{
		// Whole values are compared, not bits: 31 gives "eAll", but a mix such as 3 gives the
		// empty name.
		for (const TypeName& entry : kTypeNames) {
			if (entry.type == type) {
				return entry.name;
			}
		}
		return "";
	}

	GraphTracker::GraphTracker()
	{
		using Hooks::Branch;
		// A table entry catches virtual calls, and the patched call or jump sites catch code that
		// does not go through the table. Places that share a thunk also share its one func, so
		// they must all lead to the same game function.
		Hooks::WriteVTableEntry<TESObjectREFR_ProcessEvent>(REL::ID(RE::ID::TESObjectREFR_AnimationEventSinkVTable), kProcessEventSlot);
		Hooks::write_thunk_call<TESObjectREFR_ProcessEvent>(Site(RE::ID::AnimationEvent_Deliver, 0x22), Branch::Call);
		Hooks::WriteVTableEntry<TESObjectREFR_NotifyAnimationGraph>(REL::ID(RE::ID::TESObjectREFR_GraphHolderVTable), kNotifySlot);
		Hooks::write_thunk_call<TESObjectREFR_NotifyAnimationGraph>(Site(RE::ID::GraphHolder_Notify, 0), Branch::Jump);
		Hooks::write_thunk_call<ActorMediator_Process>(Site(RE::ID::ActorMediator_Perform, 0x0A), Branch::Jump);
		Hooks::write_thunk_call<ActorMediator_Process>(Site(RE::ID::ActorMediator_Request, 0x36), Branch::Call);
		Hooks::WriteVTableEntry<MovementControllerNPC_OnMessage>(REL::ID(RE::ID::MovementControllerNPC_VTable), kOnMessageSlot);
	}

	GraphTracker& GraphTracker::GetSingleton()
	{
		// A function-local static is constructed once even when threads race to it, so the hooks
		// go in a single time. Hooking a place twice could make a thunk call itself.
		static GraphTracker tracker;
		return tracker;
	}

	void GraphTracker::SetEnableTracking(bool on)
	{
		std::lock_guard guard(mutex);
		// Setting the same state again keeps the records and writes no log line.
		if (on == isTracking.load()) {
			return;
		}
		if (const RE::TESObjectREFR* reference = target.load()) {
			if (on) {
				SKSE::log::info("Started tracking graph of reference {}", GetFormLabel(reference));
			} else {
				SKSE::log::info("Stopped tracking graph of reference {}", GetFormLabel(reference));
			}
		}
		isTracking.store(on);
		if (!on) {
			events.clear();
		}
	}

	void GraphTracker::SetTarget(RE::TESObjectREFR* reference)
	{
		std::lock_guard guard(mutex);
		const RE::TESObjectREFR* previous = target.load();
		if (reference == previous) {
			return;
		}
		// The label is read from the old target, which is held here as a plain pointer, so the
		// caller must keep that reference alive until this returns.
		if (previous != nullptr) {
			SKSE::log::info("Stopped tracking graph of reference {}", GetFormLabel(previous));
		}
		target.store(reference);
		// Only a null target empties the list. Going straight from one reference to another keeps
		// the earlier records in front of the new ones.
		if (reference == nullptr) {
			events.clear();
			return;
		}
		SKSE::log::info("Started tracking graph of reference {}", GetFormLabel(reference));
	}

	RE::BSEventNotifyControl GraphTracker::TESObjectREFR_ProcessEvent::thunk(RE::BSTEventSink<RE::BSAnimationGraphEvent>* sink,
		const RE::BSAnimationGraphEvent* event, RE::BSTEventSource<RE::BSAnimationGraphEvent>* source)
	{
		if (isTracking.load(std::memory_order_relaxed)) {
			const RE::TESObjectREFR* tracked = target.load(std::memory_order_relaxed);
			if (tracked != nullptr && reinterpret_cast<std::uintptr_t>(sink) == Interface(tracked, kSinkOffset) &&
				Tracks(eEventReceived) && event != nullptr) {
				// The tag is copied, because the record outlives the event.
				Record(eEventReceived, std::string(event->tag.view()), "Event {} was received from graph");
			}
		}
		return func.load(std::memory_order_acquire)(sink, event, source);
	}

	bool GraphTracker::TESObjectREFR_NotifyAnimationGraph::thunk(RE::IAnimationGraphManagerHolder* holder, const RE::BSFixedString& eventName)
	{
		if (isTracking.load(std::memory_order_relaxed)) {
			const RE::TESObjectREFR* tracked = target.load(std::memory_order_relaxed);
			if (tracked != nullptr && reinterpret_cast<std::uintptr_t>(holder) == Interface(tracked, kHolderOffset) && Tracks(eEventSent)) {
				Record(eEventSent, std::string(eventName.view()), "Event {} was sent to graph");
			}
		}
		return func.load(std::memory_order_acquire)(holder, eventName);
	}

	bool GraphTracker::ActorMediator_Process::thunk(void* mediator, RE::BGSActionData* action)
	{
		// The game's function runs first, since its result decides between the processed and the
		// failed kind.
		const bool processed = func.load(std::memory_order_acquire)(mediator, action);
		if (!isTracking.load(std::memory_order_relaxed) || action == nullptr) {
			return processed;
		}
		const RE::TESObjectREFR* tracked = target.load(std::memory_order_relaxed);
		if (tracked == nullptr || action->source != tracked) {
			return processed;
		}
		const EventType type = processed ? eActionProcessed : eActionProcessFailed;
		if (!Tracks(type)) {
			return processed;
		}
		// An action without a form is still recorded, with an empty name.
		std::string text = action->action != nullptr ? std::string(action->action->formEditorID.view()) : std::string();
		if (processed) {
			Record(type, std::move(text), "Action {} was processed");
		} else {
			Record(type, std::move(text), "Action {} processing failed");
		}
		return processed;
	}

	void GraphTracker::MovementControllerNPC_OnMessage::thunk(RE::MovementControllerNPC* controller, void* message)
	{
		// The message is read again after the game has handled it, because its class gives the
		// record its text.
		func.load(std::memory_order_acquire)(controller, message);
		if (controller == nullptr || message == nullptr || !isTracking.load(std::memory_order_relaxed)) {
			return;
		}
		const RE::TESObjectREFR* tracked = target.load(std::memory_order_relaxed);
		if (tracked == nullptr || controller->actor != tracked || !Tracks(eMovementMessageProcessed)) {
			return;
		}
		// The registry's lock is taken inside the tracker's, never the other way.
		std::lock_guard guard(mutex);
		const ClassInfo& info = ClassRegistry::GetSingleton().GetClassInfo(message);
		// The mutex is already held here, so Record would lock it a second time.
		RecordLocked(eMovementMessageProcessed, info.name, "Movement message {} processed");
	}
}
