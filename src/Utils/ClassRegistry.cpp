/*
 * Keeps one entry per run-time type descriptor, holding the class's name, its bases with their
 * offsets, an optional editor and an optional creator. RegisterGameClasses fills it by having the
 * game make a sample object of each class and reading the hierarchy from that object's type
 * information. InvokeEditors and CreatableUnder then work from the stored bases. The methods
 * ending in Locked expect the caller to hold the lock, which the other methods of the registry
 * take themselves. References and pointers to entries are handed out beyond the lock, so an entry
 * must keep its address while the map grows.
 */
#include "Utils/ClassRegistry.h"

#include <Windows.h>
#include <SKSE/Logger.h>

#include <algorithm>
#include <array>

namespace VTL
{
	namespace
	{
		using RE::RTTI::At;
		using RE::RTTI::BaseClassDescriptor;
		using RE::RTTI::ClassHierarchyDescriptor;
		using RE::RTTI::CompleteObjectLocator;
		using RE::RTTI::TypeDescriptor;

		constexpr DWORD kUndecorateFlags = UNDNAME_32_BIT_DECODE | UNDNAME_NAME_ONLY | UNDNAME_NO_ARGUMENTS;  // 0x3800

		// The array holds offsets from the image base, not pointers, so each element needs At with
		// the same image base before it can be read.
		const std::int32_t* BaseArray(const ClassHierarchyDescriptor* hierarchy, std::uintptr_t imageBase)
		{
			return At<std::int32_t>(imageBase, hierarchy->baseArray);
		}

		// Compares bytes as signed values, so a byte from 0x80 up sorts before ASCII: 0xE9 counts
		// as -23 and comes before "A" (65). A name that is the beginning of another comes first.
		bool NameLess(const ClassInfo* a, const ClassInfo* b)
		{
			return std::lexicographical_compare(a->name.begin(), a->name.end(), b->name.begin(), b->name.end(),
				[](char x, char y) { return static_cast<signed char>(x) < static_cast<signed char>(y); });
		}
	}

	std::string ClassNameOf(const TypeDescriptor* descriptor)
	{
		const char* decorated = descriptor->name + 1;  // past the leading "."
		std::array<char, 512> buffer{};
		// A name that cannot be undecorated is kept in its decorated form, without the dot, so an
		// entry still gets a name.
		if (UnDecorateSymbolName(decorated, buffer.data(), static_cast<DWORD>(buffer.size()), kUndecorateFlags) == 0) {
			return decorated;
		}
		return buffer.data();
	}

	ClassRegistry& ClassRegistry::GetSingleton()
	{
		static ClassRegistry registry;
		return registry;
	}

	ClassInfo& ClassRegistry::GetOrAddLocked(const TypeDescriptor* descriptor)
	{
		// An existing entry is left untouched, so its editor, creator and bases survive repeated
		// calls and the name is worked out only once.
		auto [it, added] = _classes.try_emplace(descriptor);
		if (added) {
			it->second.name = ClassNameOf(descriptor);
			it->second.typeDescriptor = descriptor;
		}
		return it->second;
	}

	// A hierarchy's array lists the class itself at index 0 and then all its bases, indirect ones
	// included. For C derived from B derived from A it is C, B, A: C gets the bases B and A, B
	// gets A, and A gets none.
	void ClassRegistry::ResolveBasesLocked(std::int32_t hierarchyOffset, std::uintptr_t imageBase)
	{
		const auto* hierarchy = At<ClassHierarchyDescriptor>(imageBase, hierarchyOffset);
		const std::int32_t* array = BaseArray(hierarchy, imageBase);
		for (std::uint32_t i = 0; i < hierarchy->baseCount; ++i) {
			const auto* base = At<BaseClassDescriptor>(imageBase, array[i]);
			ClassInfo& entry = GetOrAddLocked(At<TypeDescriptor>(imageBase, base->typeDescriptor));
			if (!entry.basesResolved) {
				const auto* own = At<ClassHierarchyDescriptor>(imageBase, base->classHierarchy);
				const std::int32_t* ownArray = BaseArray(own, imageBase);
				std::vector<ClassInfo::Base> bases;
				// Starts at 1 to leave out the class itself. The class's own array is read because
				// its displacements count from that class: with B at 16 in D and A at 8 in B, D's
				// array has A at 24, but B's has it at 8.
				for (std::uint32_t j = 1; j < own->baseCount; ++j) {
					const auto* b = At<BaseClassDescriptor>(imageBase, ownArray[j]);
					bases.push_back({ At<TypeDescriptor>(imageBase, b->typeDescriptor), b->memberDisplacement });
				}
				entry.bases = std::move(bases);
				// Set for a class without bases too, so an empty list is not taken for an unread
				// one.
				entry.basesResolved = true;
			}
			// Entry 0 refers to the hierarchy being walked, so descending into it would never end.
			// A base's array is shorter than that of the class derived from it, which ends the
			// recursion.
			if (i > 0) {
				ResolveBasesLocked(base->classHierarchy, imageBase);
			}
		}
	}

	// The class comes from the object's own type information, so the entry is that of its most
	// derived class, whatever type the caller knows it by.
	ClassInfo& ClassRegistry::GetClassInfoLocked(const void* object)
	{
		const CompleteObjectLocator* locator = RE::RTTI::LocatorOf(object);
		const std::uintptr_t imageBase = RE::RTTI::ImageBaseOf(locator);
		ResolveBasesLocked(locator->classHierarchy, imageBase);
		// Resolution has made the entry (entry 0 of the class's array).
		return _classes[At<TypeDescriptor>(imageBase, locator->typeDescriptor)];
	}

	ClassInfo& ClassRegistry::GetOrAdd(const TypeDescriptor* descriptor)
	{
		std::lock_guard guard(_lock);
		return GetOrAddLocked(descriptor);
	}

	ClassInfo* ClassRegistry::Find(const TypeDescriptor* descriptor)
	{
		std::lock_guard guard(_lock);
		const auto it = _classes.find(descriptor);
		return it != _classes.end() ? &it->second : nullptr;
	}

	void ClassRegistry::ResolveBases(std::int32_t hierarchyOffset, std::uintptr_t imageBase)
	{
		std::lock_guard guard(_lock);
		ResolveBasesLocked(hierarchyOffset, imageBase);
	}

	ClassInfo& ClassRegistry::GetClassInfo(const void* object)
	{
		std::lock_guard guard(_lock);
		return GetClassInfoLocked(object);
	}

	// Runs the editors of the bases first, in array order, and the class's own editor last. The
	// object pointer must be the start of the complete object, because the base offsets are added
	// to it. With no editor set, the result is false.
	bool ClassRegistry::InvokeEditors(void* object, void* context)
	{
		// The editors and offsets are copied under the lock and run outside it.
		struct Call
		{
			SNiObjectEditor::EditorFunction editor;
			std::int32_t offset;
		};
		std::vector<Call> calls;
		{
			std::lock_guard guard(_lock);
			const ClassInfo& info = GetClassInfoLocked(object);
			calls.reserve(info.bases.size() + 1);
			for (const ClassInfo::Base& base : info.bases) {
				// This lookup may add an entry while info still refers to another one in the same
				// map.
				if (auto editor = GetOrAddLocked(base.typeDescriptor).editor) {
					calls.push_back({ editor, base.offset });
				}
			}
			if (info.editor != nullptr) {
				calls.push_back({ info.editor, 0 });
			}
		}
		bool changed = false;
		for (const Call& call : calls) {
			// Every editor runs even after one has reported a change. Each gets the address of its
			// own base part: a base at offset 16 is edited at object + 16.
			if (call.editor(static_cast<std::uint8_t*>(object) + call.offset, context)) {
				changed = true;
			}
		}
		return changed;
	}

	void ClassRegistry::RegisterGameClass(const std::uint64_t* id)
	{
		const auto* descriptor = reinterpret_cast<const TypeDescriptor*>(REL::ID(*id).address());
		const std::string name = ClassNameOf(descriptor);

		// The id names a cell that holds the pointer to the map.
		static RE::ClassFactoryMap* const factory = *REL::Relocation<RE::ClassFactoryMap**>(REL::ID(RE::ID::g_ClassFactoryMap)).get();
		// The map pointer is read on the first call only, so that call must come after the game
		// has set up its factory map; a null read then would make every later call return here. A
		// class without a creator gets no entry.
		const RE::NiObjectCreateFn create = factory != nullptr ? factory->Find(name.c_str()) : nullptr;
		if (create == nullptr) {
			return;
		}
		// The game's code runs outside the lock.
		RE::NiObject* object = create();
		if (object == nullptr) {
			SKSE::log::warn("The game made no object of class {}; it is not registered", name);
			return;
		}
		// Holds a reference while the type information is read through the object; the matching
		// DecRefCount below gives it up and so lets the sample go.
		object->IncRefCount();
		{
			std::lock_guard guard(_lock);
			const CompleteObjectLocator* locator = RE::RTTI::LocatorOf(object);
			const std::uintptr_t imageBase = RE::RTTI::ImageBaseOf(locator);
			ResolveBasesLocked(locator->classHierarchy, imageBase);
			_classes[At<TypeDescriptor>(imageBase, locator->typeDescriptor)];
			// Stored after the bases are resolved, so a class that CreatableUnder sees as
			// creatable already has its list of bases.
			GetOrAddLocked(descriptor).create.store(create, std::memory_order_release);
		}
		object->DecRefCount();
	}

	void ClassRegistry::SetEditor(const TypeDescriptor* descriptor, SNiObjectEditor::EditorFunction editor)
	{
		std::lock_guard guard(_lock);
		// The class need not be registered yet: the entry made here gets its bases later, and
		// resolving them leaves the editor alone. A null editor takes the class out of
		// InvokeEditors.
		GetOrAddLocked(descriptor).editor = editor;
	}

	std::vector<const ClassInfo*> ClassRegistry::CreatableUnder(const TypeDescriptor* base)
	{
		std::vector<const ClassInfo*> kept;
		{
			std::lock_guard guard(_lock);
			for (const auto& [descriptor, info] : _classes) {
				if (info.create.load(std::memory_order_acquire) == nullptr) {
					continue;
				}
				// The stored list holds indirect bases but not the class itself, so a creatable
				// class is found under any ancestor and never under its own descriptor.
				if (std::any_of(info.bases.begin(), info.bases.end(), [&](const ClassInfo::Base& b) { return b.typeDescriptor == base; })) {
					kept.push_back(&info);
				}
			}
		}
		std::sort(kept.begin(), kept.end(), NameLess);
		return kept;
	}

	std::size_t ClassRegistry::size()
	{
		std::lock_guard guard(_lock);
		return _classes.size();
	}

	void RegisterGameClasses()
	{
		// 690715 stands twice; its second registration changes nothing.
		static constexpr std::uint64_t kIds[] = { 690476, 690447, 684913, 690449, 685540, 690450, 690451, 690452, 690424, 690453,
			690435, 690439, 684976, 690454, 690455, 690456, 690457, 690458, 684841, 690463, 690462, 690440, 690461, 690433, 690445,
			690444, 690429, 690430, 690441, 690464, 690431, 690423, 690420, 690465, 690468, 690477, 690466, 690471, 690470, 690475,
			690472, 690442, 685042, 685045, 690482, 690522, 690527, 690528, 690518, 690529, 690530, 690517, 690531, 690532, 690533,
			690534, 690535, 690536, 690538, 690539, 690541, 690543, 690540, 690542, 690544, 685126, 690545, 690512, 690501, 684939,
			685125, 690519, 690510, 690546, 690547, 690548, 690553, 690555, 690557, 690558, 690559, 690505, 690560, 690516, 690561,
			690515, 690562, 690564, 690565, 690566, 690569, 690570, 690571, 690521, 690526, 690514, 690572, 690573, 690575, 690577,
			690578, 690579, 690580, 690525, 690509, 690581, 690589, 690595, 690582, 690599, 690601, 690602, 690604, 690605, 690606,
			690607, 690608, 690609, 690610, 690590, 690596, 690611, 690612, 690583, 690613, 690614, 690615, 690616, 690617, 690618,
			690619, 690620, 690621, 690622, 690623, 690585, 690624, 690625, 690626, 690627, 690628, 690629, 690630, 690631, 690588,
			690636, 690638, 690640, 690641, 690642, 690643, 690644, 690645, 690646, 690647, 690594, 690648, 690593, 690649, 690587,
			690650, 690651, 690674, 690675, 690715, 690724, 690676, 690738, 690691, 690739, 690723, 690726, 690736, 690701, 690740,
			690699, 690697, 690677, 690727, 690732, 690670, 690672, 513957, 513959, 690741, 684926, 690698, 690742, 690743, 690744,
			690737, 690714, 690734, 690745, 690746, 690728, 690729, 690715, 685188, 690840, 690841, 690844, 690845, 690846, 690847,
			690848, 690849, 690795, 690796, 690792, 690851, 685184, 690852, 690854, 690855, 690794, 690773, 690823, 690859, 690860,
			687509, 690862, 690864, 690783, 685467, 690827, 690866, 690757, 690868, 690871, 690800, 690873, 690874, 690875, 686895,
			690876, 690877, 690878, 685167, 685178, 685183, 687498, 690782, 690879, 513967, 690786, 685176, 690812, 690880, 690825,
			690824, 690881, 692006, 692031, 692024, 692046, 692007, 685303, 691872, 691875, 692090, 692091, 692092, 692093, 692094,
			692095, 692096, 692097, 692072, 691874 };
		static_assert(std::size(kIds) == 270);
		auto& registry = ClassRegistry::GetSingleton();
		// Each class takes the lock anew, and bases shared with earlier classes are already
		// resolved and reused.
		for (const std::uint64_t& id : kIds) {
			registry.RegisterGameClass(&id);
		}
	}
}
