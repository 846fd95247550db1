// The animation graph managers of references: graphs with their name tables,
// behaviour graphs, variable values, active nodes of one class chain and
// foot-IK legs, laid out as the animation library keeps them.
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "world/WorldParts.h"
#include "image/Traps.h"
#include "game/ActorData.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		constexpr std::size_t kSlots = 8;
		// RegisterBehaviorGraphs sets these three tables. GiveGraphs copies the pointers into the
		// objects it makes, so registration has to come first.
		const std::uintptr_t* g_managerTable = nullptr;
		const std::uintptr_t* g_graphTable = nullptr;
		const std::uintptr_t* g_nodeTable = nullptr;

		// Guards the maps and the set below. It is not recursive, so code that holds it must not
		// call HasRagdoll, ClassOf, GraphManagerOf or ReceivedEvents, and MakeGraph must be
		// entered without it.
		std::mutex g_lock;
		std::unordered_map<const RE::TESObjectREFR*, RE::BSAnimationGraphManager*> g_managers;
		// Accepted event names in order of arrival, repeats included.
		std::unordered_map<const RE::TESObjectREFR*, std::vector<std::string>> g_received;
		std::unordered_set<const RE::BShkbAnimationGraph*> g_ragdolls;
		std::unordered_map<const RE::hkbNode*, const RE::hkClass*> g_nodeClasses;

		// Counts the call and frees nothing; the manager's entry in g_managers stays as well.
		void DeleteManager(RE::BSAnimationGraphManager*, bool) { TheActorData().managerDeletes.fetch_add(1); }
		bool HasRagdoll(RE::BShkbAnimationGraph* graph)
		{
			std::lock_guard guard(g_lock);
			return g_ragdolls.contains(graph);
		}
		// Null means either a node that was not recorded or one recorded with a null class, as
		// MakeActiveNodes does for "UnknownModifier".
		const RE::hkClass* ClassOf(RE::hkbNode* node)
		{
			std::lock_guard guard(g_lock);
			const auto it = g_nodeClasses.find(node);
			return it != g_nodeClasses.end() ? it->second : nullptr;
		}

		const char* Text(World& world, const char* text)
		{
			// The last byte of the copy is not written here, so the terminator relies on
			// AllocatePermanent returning zeroed memory. Flagged sets bit 0 of the address, so the
			// copy must also start at an even address.
			const std::size_t length = std::strlen(text);
			auto* copy = static_cast<char*>(world.AllocatePermanent(length + 1));
			std::memcpy(copy, text, length);
			return copy;
		}
		// The library's flag in the lowest bit, which readers clear.
		const char* Flagged(const char* text) { return reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(text) | 1); }

		// A name table of `names` entries and one empty entry after them.
		RE::BSTNameEntry* NameTable(World& world, const std::vector<const char*>& names, std::uint32_t* capacity)
		{
			*capacity = static_cast<std::uint32_t>(names.size() + 1);
			// Three names give a capacity of 4. The last entry is left as allocated and counts as
			// free through its null chain pointer, which HasEvent tests before it reads a name.
			auto* entries = static_cast<RE::BSTNameEntry*>(world.AllocatePermanent(sizeof(RE::BSTNameEntry) * *capacity));
			for (std::size_t i = 0; i < names.size(); ++i) {
				// A null name leaves the entry unnamed but still occupied, so the names after it
				// keep their positions.
				if (names[i] != nullptr) {
					SetGameString(entries[i].name, names[i]);
				}
				// For variables the same index selects the type in variableInfos and the value in
				// words, so the three arrays must keep one order.
				entries[i].index = static_cast<std::uint32_t>(i);
				entries[i].next = &entries[i];  // occupied: any non-null chain
			}
			return entries;
		}

		// Member types: bool, u64, i16, two hidden ones, a transform, a real,
		// four floats, integers of every width.
		const RE::hkClass* g_classes[3];

		// Stores the name pointers without copying the text, so the strings must outlive the
		// class; MakeClasses passes literals. The list holds the class's own members, and
		// inherited ones are reached through the parent.
		const RE::hkClass* MakeClass(World& world, const char* name, const RE::hkClass* parent,
			std::initializer_list<std::tuple<const char*, std::uint8_t, std::uint16_t>> members)
		{
			auto* array = static_cast<RE::hkClassMember*>(world.AllocatePermanent(sizeof(RE::hkClassMember) * members.size()));
			std::size_t i = 0;
			for (const auto& [member, type, offset] : members) {
				array[i].name = member;
				array[i].type = type;
				array[i].offset = offset;
				++i;
			}
			auto* description = world.Create<RE::hkClass>();
			description->name = name;
			description->parent = parent;
			description->members = array;
			description->memberCount = static_cast<std::int32_t>(members.size());
			return description;
		}

		void MakeClasses(World& world)
		{
			// Parents come first because each class stores its parent's pointer. The array index
			// is the depth that NodeClass takes.
			g_classes[0] = MakeClass(world, "hkbBindable", nullptr, { { "enable", 1, 0x40 }, { "userData", 10, 0x48 } });
			g_classes[1] = MakeClass(world, "hkbNode", g_classes[0],
				{ { "id", 5, 0x50 }, { "variableBindingSet", 14, 0x58 }, { "cloneState", 20, 0x60 } });
			// Offsets count from the start of the node. From 0x70 to 0xA0 there are 48 bytes, or
			// twelve floats, for the transform. The highest offset, 0xF0, has to stay within the
			// 0x100 bytes that MakeNode allocates.
			g_classes[2] = MakeClass(world, "hkbStateMachine", g_classes[1],
				{ { "startTransform", 16, 0x70 }, { "speed", 11, 0xA0 }, { "weights", 12, 0xB0 }, { "startStateId", 7, 0xC0 },
					{ "flags", 4, 0xC4 }, { "letter", 2, 0xC5 }, { "offset", 3, 0xC6 }, { "mode", 6, 0xC8 }, { "mask", 8, 0xCC },
					{ "ticks", 9, 0xD0 }, { "seed", 10, 0xD8 }, { "scale", 13, 0xE0 }, { "step", 5, 0xF0 } });
		}

		RE::hkbNode* MakeNode(World& world, const char* name, const RE::hkClass* type)
		{
			auto* node = static_cast<RE::hkbNode*>(world.AllocatePermanent(0x100));
			node->vtbl = g_nodeTable;
			node->name = Flagged(Text(world, name));
			// Written without locking, so the caller must already hold g_lock.
			g_nodeClasses[node] = type;
			return node;
		}

		// Drops the low four bits, which are equal in 16-byte-aligned keys, then multiplies and
		// masks. The mask must be a power of two minus one. With mask 7, key 0x20 gives 2 *
		// 0x9E3779B1 = 0x3C6EF362 in 32 bits, so slot 2; key 0xA0 also lands on slot 2 and has to
		// probe onwards.
		std::uint32_t Slot(std::uint64_t key, std::int32_t mask)
		{
			return (static_cast<std::uint32_t>(key >> 4) * 0x9E3779B1u) & static_cast<std::uint32_t>(mask);
		}

		RE::hkNodeMap* NodeMap(World& world, std::int32_t mask)
		{
			auto* map = world.Create<RE::hkNodeMap>();
			map->mask = mask;
			map->entries = static_cast<RE::hkNodeMapEntry*>(world.AllocatePermanent(sizeof(RE::hkNodeMapEntry) * (mask + 1)));
			// Free slots are recognised by this key value, so it must be in place before the first
			// insertion.
			for (std::int32_t i = 0; i <= mask; ++i) {
				map->entries[i].key = RE::kEmptyNodeKey;
			}
			return map;
		}

		// Uses linear probing: a taken slot 7 under mask 7 is followed by slot 0. At least one
		// slot must be free or the loop does not end. Keys are not compared, so inserting one
		// twice would take two slots.
		void InsertClone(RE::hkNodeMap* map, std::uint64_t key, RE::hkbNode* node)
		{
			std::uint32_t slot = Slot(key, map->mask);
			while (map->entries[slot].key != RE::kEmptyNodeKey) {
				slot = (slot + 1) & static_cast<std::uint32_t>(map->mask);
			}
			map->entries[slot] = { key, reinterpret_cast<std::uint64_t>(node) };
			++map->size;
		}

		// Three live nodes of the chain's classes and one of no known class,
		// active in an order unlike their slots; one active template has no clone.
		void MakeActiveNodes(World& world, RE::hkbBehaviorGraph* behavior)
		{
			// Held for the whole function because it covers both the one-time creation of the
			// shared classes and the writes MakeNode makes to g_nodeClasses.
			std::lock_guard guard(g_lock);
			if (g_classes[0] == nullptr) {
				MakeClasses(world);
			}
			// Mask 7 means eight slots, enough for the five active entries and four clones below.
			behavior->activeNodes = NodeMap(world, 7);
			behavior->nodeClones = NodeMap(world, 7);
			struct Active
			{
				const char* name;
				const RE::hkClass* type;
				std::int32_t index;
				bool cloned;
			};
			// Sorted by index, the order is IdleSelector, UnknownModifier, LocomotionMachine,
			// BlendRoot, Unloaded, whereas the slots follow the order of this list.
			const Active nodes[] = { { "LocomotionMachine", g_classes[2], 2, true }, { "IdleSelector", g_classes[1], 0, true },
				{ "BlendRoot", g_classes[0], 3, true }, { "UnknownModifier", nullptr, 1, true }, { "Unloaded", g_classes[2], 4, false } };
			std::uint32_t slot = 0;
			for (const Active& active : nodes) {
				// The address of this block serves as the template key. It is distinct from the
				// node's own address and links the entries of the two maps.
				const auto key = reinterpret_cast<std::uint64_t>(world.AllocatePermanent(16));
				RE::hkbNode* node = MakeNode(world, active.name, active.type);
				if (active.type == g_classes[2]) {
					// Start of the member "startTransform". Element 11 lies at 0x70 + 44 = 0x9C,
					// the last float before "speed" at 0xA0.
					auto* floats = reinterpret_cast<float*>(reinterpret_cast<char*>(node) + 0x70);
					floats[11] = 1.0f;  // scale w
					*reinterpret_cast<float*>(reinterpret_cast<char*>(node) + 0xA0) = 1.5f;
				}
				// Without this entry the active key leads to no node, although the node itself has
				// been made and its class recorded.
				if (active.cloned) {
					InsertClone(behavior->nodeClones, key, node);
				}
				// Every other slot, so empty slots lie between them.
				behavior->activeNodes->entries[slot] = { key, static_cast<std::uint64_t>(static_cast<std::uint32_t>(active.index)) };
				// The sequence is 0, 2, 4, 6, 1: from 6 the remainder is 0 and the added 1 moves
				// on to the odd slots. These positions ignore Slot, so this map has to be scanned,
				// not probed by key.
				slot = (slot + 2) % 8 + (slot + 2 >= 8 ? 1 : 0);
				++behavior->activeNodes->size;
			}
		}

		void MakeFootIK(World& world, RE::FootIKBlock& block)
		{
			block.state = world.Create<RE::FootIKState>();
			block.state->upToDate = 1;
			block.driver = world.Create<RE::FootIKDriver>();
			block.driver->solver = world.Create<RE::FootIKSolver>();
			auto* setup = world.Create<RE::FootIKSetup>();
			block.driver->solver->setup = setup;
			// Must match the length of the legs array allocated next.
			setup->legCount = 2;
			setup->legs = static_cast<RE::FootIKLeg*>(world.AllocatePermanent(sizeof(RE::FootIKLeg) * 2));
			for (int n = 0; n < 2; ++n) {
				RE::FootIKLeg& leg = setup->legs[n];
				leg.kneeAxis[2] = 1.0f;
				// The sole difference between the two legs: the foot points to opposite sides
				// along the first axis.
				leg.footEnd[0] = n == 0 ? 1.0f : -1.0f;
				// The heights keep the order minimum -20, planted 2, raised 10, maximum 50.
				leg.plantedAnkleHeight = 2.0f;
				leg.raisedAnkleHeight = 10.0f;
				leg.maxAnkleHeight = 50.0f;
				leg.minAnkleHeight = -20.0f;
				leg.maxKneeAngle = 90.0f;
				leg.minKneeAngle = 30.0f;
				leg.maxAnkleAngle = 45.0f;
			}
		}

		RE::BShkbAnimationGraph* MakeGraph(World& world, const GraphSpec& spec)
		{
			auto* graph = world.Create<RE::BShkbAnimationGraph>();
			graph->vtbl = g_graphTable;
			graph->names = world.Create<RE::AnimationGraphNames>();
			std::vector<const char*> variableNames;
			for (const auto& variable : spec.variables) {
				variableNames.push_back(variable.name);
			}
			graph->names->variables = NameTable(world, variableNames, &graph->names->variableCapacity);
			graph->names->events = NameTable(world, spec.events, &graph->names->eventCapacity);

			auto* behavior = world.Create<RE::hkbBehaviorGraph>();
			behavior->name = Flagged(Text(world, spec.behaviorName));
			behavior->data = world.Create<RE::hkbBehaviorGraphData>();
			const std::size_t count = spec.variables.size();
			// The extra element keeps the allocation non-empty when a graph has no variables.
			behavior->data->variableInfos = static_cast<RE::hkbVariableInfo*>(world.AllocatePermanent(sizeof(RE::hkbVariableInfo) * (count + 1)));
			behavior->variableValues = world.Create<RE::hkbVariableValueSet>();
			behavior->variableValues->words = static_cast<std::uint32_t*>(world.AllocatePermanent(4 * (count + 1)));
			// Sized for the case in which every variable is a quad.
			behavior->variableValues->quads = static_cast<RE::hkQuadReal*>(world.AllocatePermanent(sizeof(RE::hkQuadReal) * (count + 1)));
			std::uint32_t quads = 0;
			for (std::size_t i = 0; i < count; ++i) {
				const GraphVariable& variable = spec.variables[i];
				behavior->data->variableInfos[i].type = variable.type;
				std::uint32_t& word = behavior->variableValues->words[i];
				// Each variable owns one word, and its type decides what the word means. Types 7,
				// 3, 7 in a row give the words 0, the integer, and 1, since quad variables store
				// an index into quads.
				switch (variable.type) {
				case 0:
					word = variable.value != 0.0f ? 1 : 0;
					break;
				case 3:
					// Goes through a signed integer because converting a negative float straight
					// to unsigned is undefined. A value of -2.7 becomes -2, stored as 0xFFFFFFFE.
					word = static_cast<std::uint32_t>(static_cast<std::int32_t>(variable.value));
					break;
				case 7:
				case 8:
					behavior->variableValues->quads[quads] = variable.quad;
					word = quads++;
					break;
				default:
					// Keeps the float's bit pattern, so 1.0 is stored as 0x3F800000.
					std::memcpy(&word, &variable.value, 4);
					break;
				}
			}
			if (spec.activeNodes) {
				MakeActiveNodes(world, behavior);
			}
			graph->behaviorGraph = behavior;
			if (spec.footIK) {
				MakeFootIK(world, graph->footIK);
			}
			if (spec.ragdoll) {
				std::lock_guard guard(g_lock);
				g_ragdolls.insert(graph);
			}
			return graph;
		}

		// Searches the tables of all the manager's graphs, not just the active one, for an exact
		// match.
		bool HasEvent(const RE::BSAnimationGraphManager& manager, std::string_view name)
		{
			for (std::uint32_t g = 0; g < manager.graphCount; ++g) {
				const RE::AnimationGraphNames* names = manager.graphs()[g]->names;
				for (std::uint32_t i = 0; i < names->eventCapacity; ++i) {
					if (names->events[i].next != nullptr && names->events[i].name.view() == name) {
						return true;
					}
				}
			}
			return false;
		}
	}

	// Also null for valid depths until the first graph with active nodes has been made.
	const RE::hkClass* NodeClass(int depth) { return depth >= 0 && depth < 3 ? g_classes[depth] : nullptr; }

	RE::BSAnimationGraphManager* GiveGraphs(World& world, RE::TESObjectREFR* reference, const std::vector<GraphSpec>& graphs,
		std::int32_t active)
	{
		auto* manager = world.Create<RE::BSAnimationGraphManager>();
		manager->vtbl = g_managerTable;
		manager->refCount = 1;
		manager->graphCapacity = static_cast<std::uint32_t>(graphs.size());
		manager->graphData = static_cast<RE::BShkbAnimationGraph**>(world.AllocatePermanent(sizeof(void*) * (graphs.size() + 1)));
		for (const GraphSpec& spec : graphs) {
			manager->graphData[manager->graphCount++] = MakeGraph(world, spec);
		}
		manager->activeGraph = active;
		// Locked only now, because MakeGraph takes the same mutex for active nodes and ragdolls.
		// The manager becomes findable once it is complete.
		std::lock_guard guard(g_lock);
		// A second call for the same reference replaces its manager, while events already received
		// stay recorded.
		g_managers[reference] = manager;
		return manager;
	}

	RE::BSAnimationGraphManager* GraphManagerOf(const RE::TESObjectREFR* reference)
	{
		std::lock_guard guard(g_lock);
		const auto it = g_managers.find(reference);
		return it != g_managers.end() ? it->second : nullptr;
	}

	// Returns a copy made under the lock, so later events do not change the caller's list.
	std::vector<std::string> ReceivedEvents(const RE::TESObjectREFR* reference)
	{
		std::lock_guard guard(g_lock);
		const auto it = g_received.find(reference);
		return it != g_received.end() ? it->second : std::vector<std::string>{};
	}

	// The manager is looked up before the lock is taken, since GraphManagerOf locks too. An event
	// that no graph names is refused and leaves no record.
	bool ReceiveGraphEvent(const RE::TESObjectREFR* reference, const RE::BSFixedString& name)
	{
		RE::BSAnimationGraphManager* manager = GraphManagerOf(reference);
		if (manager == nullptr || !HasEvent(*manager, name.view())) {
			return false;
		}
		std::lock_guard guard(g_lock);
		g_received[reference].emplace_back(name.view());
		return true;
	}

	void RegisterBehaviorGraphs(Image& image)
	{
		// Each table starts filled by detail::Traps, and one slot is then replaced: slot 0 for
		// managers, slot 1 for graphs and nodes.
		auto manager = detail::Traps<kSlots>();
		manager[0] = reinterpret_cast<const void*>(&DeleteManager);
		g_managerTable = image.AddVTable(0, manager);
		auto graph = detail::Traps<kSlots>();
		graph[1] = reinterpret_cast<const void*>(&HasRagdoll);
		g_graphTable = image.AddVTable(0, graph);
		auto node = detail::Traps<kSlots>();
		node[1] = reinterpret_cast<const void*>(&ClassOf);
		g_nodeTable = image.AddVTable(0, node);
	}
}
