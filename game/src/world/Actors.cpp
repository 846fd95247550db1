// The actors' animation graphs, AI and movement (see game/Actors.h).
#include "game/Actors.h"

#include <cstddef>

#include <mutex>
#include <unordered_map>

#include "image/Code.h"
#include "world/WorldParts.h"
#include "image/Traps.h"
#include "game/ActorData.h"
#include "game/Rtti.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		// Drives the actors' animation events, graph notifications, actions and movement messages,
		// and counts what arrives. RegisterActors puts each handler behind a virtual table, a game
		// function or both, so one body is reached by either way. SetUpActorInterfaces gives a
		// reference its tables, and UpdateActors then sends every actor one of each kind per
		// frame, picking way and content from the frame number. Registration comes first, then
		// LoadActors, then the first update, because tables and forms are read without a check.
		constexpr std::size_t kSinkSlots = 8;
		constexpr std::size_t kHolderSlots = 8;
		constexpr std::size_t kControllerSlots = 32;

		GraphCounters g_counters;
		const std::uintptr_t* g_sinkTable = nullptr;
		const std::uintptr_t* g_holderTable = nullptr;
		const std::uintptr_t* g_controllerTable = nullptr;
		const std::uintptr_t* g_actionDataTable = nullptr;
		// Only its address is used here: ActorMediator hands it out as the object of the action
		// calls, and Process ignores that argument.
		std::uint8_t g_mediator[0x40];

		struct Message
		{
			// Has to stay the first member: a virtual call or a type-information lookup reads the
			// table pointer at the object's start.
			const std::uintptr_t* vtbl;
			std::uint32_t type;
		};
		Message g_messages[kMovementMessageClasses];
		constexpr const char* kMessageClasses[kMovementMessageClasses] = { "MovementMessageNewPath", "MovementMessageActorCollision",
			"MovementMessageWarpToLocation" };

		std::mutex g_controllersLock;
		// One controller for each reference, made on first request and kept here.
		std::unordered_map<const RE::TESObjectREFR*, RE::MovementControllerNPC*> g_controllers;

		RE::BSEventNotifyControl HandleEvent(void*, const RE::BSAnimationGraphEvent*, void*)
		{
			g_counters.eventsHandled.fetch_add(1);
			return RE::BSEventNotifyControl::kContinue;
		}

		const RE::TESObjectREFR* HolderReference(const RE::IAnimationGraphManagerHolder* holder)
		{
			// The holder's table pointer sits inside the reference, so the reference starts that
			// member's offset before it.
			return reinterpret_cast<const RE::TESObjectREFR*>(reinterpret_cast<const char*>(holder) - offsetof(RE::TESObjectREFR, graphHolderVtbl));
		}

		bool Notify(RE::IAnimationGraphManagerHolder* holder, const RE::BSFixedString& name)
		{
			g_counters.notifies.fetch_add(1);
			ReceiveGraphEvent(HolderReference(holder), name);
			// The result depends on the name alone: an empty one is still counted and passed on,
			// but answers false.
			return !name.empty_text();
		}

		bool GraphManager(RE::IAnimationGraphManagerHolder* holder, RE::BSTSmartPointer<RE::BSAnimationGraphManager>& manager)
		{
			// The out parameter is reset in either case; a reference without a manager leaves it
			// empty and gives false.
			manager.reset(GraphManagerOf(HolderReference(holder)));
			return static_cast<bool>(manager);
		}

		bool Process(void*, RE::BGSActionData* action)
		{
			g_counters.actionsProcessed.fetch_add(1);
			// A null action is counted too, then refused.
			return action != nullptr && action->allowed;
		}

		void OnMessage(RE::MovementControllerNPC*, void*) { g_counters.movementMessages.fetch_add(1); }

		template <class Fn>
		Fn At(std::uint64_t id)
		{
			// The cast is unchecked, so Fn must match the signature of the function registered
			// under the id.
			return reinterpret_cast<Fn>(TheWorld().image().AddressOf(id));
		}

		// The names and forms the AI and the graphs use.
		struct Script
		{
			RE::BSFixedString tags[4];
			RE::BSFixedString events[2];
			RE::BGSAction* actions[3];
		};
		Script& TheScript()
		{
			// Built once, on the first call, and kept. The action forms are looked up at that
			// moment, so LoadActors must have run by then; forms made later wouldn't be picked up.
			static Script script = [] {
				Script s{};
				// The third tag is empty on purpose of coverage: frames 2, 6, 10 and so on deliver
				// an event without a tag text.
				const char* tags[] = { "FootLeft", "FootRight", "", "weaponSwing" };
				for (int i = 0; i < 4; ++i) {
					SetGameString(s.tags[i], tags[i]);
				}
				SetGameString(s.events[0], "moveStart");
				SetGameString(s.events[1], "moveStop");
				// The same ids that LoadActors creates, in the same order.
				const std::uint32_t ids[] = { 0x00013005, 0x00013006, 0x00013007 };
				for (int i = 0; i < 3; ++i) {
					s.actions[i] = static_cast<RE::BGSAction*>(TheWorld().LookupForm(ids[i]));
				}
				return s;
			}();
			return script;
		}
	}

	GraphCounters& TheGraphCounters() { return g_counters; }

	RE::BSEventNotifyControl DeliverAnimationEvent(RE::TESObjectREFR* reference, const RE::BSAnimationGraphEvent* event, Way way)
	{
		// The member's address serves as the sink object, whose first word is its table pointer.
		// SetUpActorInterfaces must have filled it before a call by table.
		auto* sink = reinterpret_cast<RE::BSTEventSink<RE::BSAnimationGraphEvent>*>(&reference->animationEventSinkVtbl);
		if (way == Way::Table) {
			return sink->ProcessEvent(event, nullptr);
		}
		using Deliver = RE::BSEventNotifyControl (*)(void*, const RE::BSAnimationGraphEvent*, void*);
		return At<Deliver>(RE::ID::AnimationEvent_Deliver)(sink, event, nullptr);
	}

	bool NotifyGraph(RE::TESObjectREFR* reference, const RE::BSFixedString& name, Way way)
	{
		auto* holder = reinterpret_cast<RE::IAnimationGraphManagerHolder*>(&reference->graphHolderVtbl);
		if (way == Way::Table) {
			return holder->NotifyAnimationGraph(name);
		}
		// The function registered under this id jumps to the same Notify stub that the table
		// holds, so both ways give the same answer.
		return At<bool (*)(RE::IAnimationGraphManagerHolder*, const RE::BSFixedString&)>(RE::ID::GraphHolder_Notify)(holder, name);
	}

	bool ProcessAction(RE::BGSActionData* action, bool throughJump)
	{
		using Perform = bool (*)(void*, RE::BGSActionData*);
		// Both functions are registered with the same Process stub; the flag chooses only the
		// route to it.
		return At<Perform>(throughJump ? RE::ID::ActorMediator_Perform : RE::ID::ActorMediator_Request)(ActorMediator(), action);
	}

	void* ActorMediator() { return g_mediator; }

	RE::MovementControllerNPC* MovementControllerOf(RE::TESObjectREFR* actor)
	{
		std::lock_guard guard(g_controllersLock);
		// A reference to the map's slot, so the assignment below also stores the new controller.
		// The lock is held through creation, so two threads asking for one actor get the same
		// controller.
		RE::MovementControllerNPC*& controller = g_controllers[actor];
		if (controller == nullptr) {
			controller = TheWorld().Create<RE::MovementControllerNPC>();
			controller->vtbl = g_controllerTable;
			controller->actor = actor;
		}
		return controller;
	}

	// The type indexes the array unchecked and must be from 0 to kMovementMessageClasses - 1.
	void* MovementMessage(int type) { return &g_messages[type]; }
	const char* MovementMessageClassName(int type) { return kMessageClasses[type]; }

	void SetUpActorInterfaces(RE::TESObjectREFR* reference)
	{
		reference->animationEventSinkVtbl = g_sinkTable;
		reference->graphHolderVtbl = g_holderTable;
	}

	std::vector<RE::TESObjectREFR*> LoadedActors(const World& world)
	{
		std::vector<RE::TESObjectREFR*> actors;
		ForEachLoadedReference(world, [&](const RE::TESObjectREFR& reference) {
			// Leaves out the player, compared by address, and references whose base is missing or
			// not an NPC.
			if (&reference != world.player && reference.baseObject != nullptr && reference.baseObject->formType == RE::FormType::NPC) {
				actors.push_back(const_cast<RE::TESObjectREFR*>(&reference));
			}
		});
		return actors;
	}

	void UpdateActors(const std::vector<RE::TESObjectREFR*>& actors, std::uint64_t frame)
	{
		Script& script = TheScript();
		// Frame 7, for example, goes by code: tag "weaponSwing" (7 % 4 = 3), event "moveStop" (7 %
		// 2 = 1), action "ActionMoveStart" (7 % 3 = 1), allowed since 7 % 5 = 2.
		const Way way = frame % 2 == 0 ? Way::Table : Way::Code;
		for (RE::TESObjectREFR* actor : actors) {
			RE::BSAnimationGraphEvent event{};
			event.tag = script.tags[frame % 4];
			event.holder = actor;
			DeliverAnimationEvent(actor, &event, way);
			// The way changes every two frames while the name changes every frame, so four frames
			// cover each pairing: "moveStart" and "moveStop" by code in 0 and 1, then both by
			// table in 2 and 3.
			NotifyGraph(actor, script.events[frame % 2], frame % 4 < 2 ? Way::Code : Way::Table);

			RE::BGSActionData action{};
			action.vtbl = g_actionDataTable;
			action.source = actor;
			action.action = script.actions[frame % 3];
			// Every fifth frame, starting with frame 0, the action isn't allowed and Process
			// answers false.
			action.allowed = frame % 5 != 0;
			ProcessAction(&action, way == Way::Code);

			MovementControllerOf(actor)->OnMessage(MovementMessage(static_cast<int>(frame % kMovementMessageClasses)));
		}
	}

	void LoadActors(World& world)
	{
		const std::pair<std::uint32_t, const char*> actions[] = { { 0x00013005, "ActionIdle" }, { 0x00013006, "ActionMoveStart" },
			{ 0x00013007, "ActionDraw" } };
		for (const auto& [id, name] : actions) {
			auto* action = static_cast<RE::BGSAction*>(world.CreateForm(RE::FormType::Action, id, name));
			SetGameString(action->formEditorID, name);
		}
	}

	void RegisterActors(Image& image, World&)
	{
		// One handler, one notify body, one process: each reached by its table
		// and by the game code that calls or jumps to it.
		void* handler = image.AddStub(reinterpret_cast<const void*>(&HandleEvent));
		void* notify = image.AddStub(reinterpret_cast<const void*>(&Notify));
		void* process = image.AddStub(reinterpret_cast<const void*>(&Process));

		auto sink = detail::Traps<kSinkSlots>();
		sink[RE::BSTEventSink<RE::BSAnimationGraphEvent>::kProcessEvent] = handler;
		g_sinkTable = image.AddVTable(RE::ID::TESObjectREFR_AnimationEventSinkVTable, sink);
		auto holder = detail::Traps<kHolderSlots>();
		holder[RE::IAnimationGraphManagerHolder::kNotifyAnimationGraph] = notify;
		// Goes into the table directly, without a stub, because no game function registered below
		// leads to it.
		holder[RE::IAnimationGraphManagerHolder::kGetAnimationGraphManager] = reinterpret_cast<const void*>(&GraphManager);
		g_holderTable = image.AddVTable(RE::ID::TESObjectREFR_GraphHolderVTable, holder);
		auto controller = detail::Traps<kControllerSlots>();
		controller[RE::MovementControllerNPC::kOnMessage] = reinterpret_cast<const void*>(&OnMessage);
		// The slot's function lives with the actor data and counts the deletion there.
		controller[RE::MovementControllerNPC::kDelete] = ControllerDeleteSlot();
		g_controllerTable = image.AddVTable(RE::ID::MovementControllerNPC_VTable, controller);
		g_actionDataTable = image.AddVTable(0, detail::Traps<4>());

		code::AddCallingFunction(image, { RE::ID::AnimationEvent_Deliver, 0x22, 3, handler });
		code::AddJumpingFunction(image, RE::ID::GraphHolder_Notify, notify);
		code::AddCallingFunction(image, { RE::ID::ActorMediator_Perform, 0x0A, 2, process, nullptr, false, true });
		code::AddCallingFunction(image, { RE::ID::ActorMediator_Request, 0x36, 2, process });

		// The messages' classes, with the compiler's type information: each
		// derives from one base that nothing else uses.
		const rtti::Class* message = image.AddClass(0, rtti::Decorate("MovementMessage"));
		for (int type = 0; type < kMovementMessageClasses; ++type) {
			const rtti::Class* derived = image.AddClass(0, rtti::Decorate(kMessageClasses[type]), { { message, 0 } });
			// The locator ties the table to the derived class, which lets a message's class be
			// found from its table pointer.
			g_messages[type].vtbl = image.AddVTable(0, detail::Traps<4>(), image.Locator(derived));
			// The type equals the array index, so MovementMessage(1) returns the message whose
			// type is 1.
			g_messages[type].type = static_cast<std::uint32_t>(type);
		}
	}
}
