#pragma once
// The game classes that the scene-graph editor meets, keyed by the address of
// their run-time type descriptor in the game executable: each class's name,
// every base with the offset of its subobject, the editor bound to it and the
// game's create function. Lookups of an object add its class and bases when
// they are missing. Every access is serialised on the registry's one mutex,
// which is never held while an editor runs (editors call back in for nested
// objects). The graph tracker's movement hook looks names up while it holds
// the tracker's mutex, so this mutex is always taken after that one.

#include <RE/Skyrim.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace VTL
{
	namespace SNiObjectEditor
	{
		// (object at the bound class's subobject, editor context) -> changed.
		using EditorFunction = bool (*)(void* object, void* context);
	}

	struct ClassInfo
	{
		struct Base
		{
			const RE::RTTI::TypeDescriptor* typeDescriptor;
			std::int32_t offset;
		};

		std::string name;
		std::vector<Base> bases;  // every base in base-class-array order, the class left out
		SNiObjectEditor::EditorFunction editor{ nullptr };
		// Registration stores it under the registry's lock after the entry may
		// already be in use; the add rows and the NIF panel read it on the
		// render thread without the lock, so it is published whole.
		std::atomic<RE::NiObjectCreateFn> create{ nullptr };
		const RE::RTTI::TypeDescriptor* typeDescriptor{ nullptr };  // set when GetOrAdd made the entry
		bool basesResolved{ false };
	};

	class ClassRegistry
	{
	public:
		static ClassRegistry& GetSingleton();

		ClassRegistry() = default;
		ClassRegistry(const ClassRegistry&) = delete;
		ClassRegistry& operator=(const ClassRegistry&) = delete;

		// Entries keep their address for the registry's life.
		ClassInfo& GetOrAdd(const RE::RTTI::TypeDescriptor* descriptor);
		ClassInfo* Find(const RE::RTTI::TypeDescriptor* descriptor);
		void ResolveBases(std::int32_t hierarchyOffset, std::uintptr_t imageBase);
		// The entry of the object's most-derived class, by the locator before
		// its virtual table.
		ClassInfo& GetClassInfo(const void* object);
		// The editors of the object's bases in list order, then its class's
		// own; every one runs; true when any reported a change.
		bool InvokeEditors(void* object, void* context);
		// Registers the class of the type descriptor named by the id when the
		// game's class-factory map can create it.
		void RegisterGameClass(const std::uint64_t* id);

		// Binds an editor to a class (making its entry when absent).
		void SetEditor(const RE::RTTI::TypeDescriptor* descriptor, SNiObjectEditor::EditorFunction editor);
		// Entries with a create function whose bases hold `base`, by name
		// (compared as signed chars, a proper prefix first).
		std::vector<const ClassInfo*> CreatableUnder(const RE::RTTI::TypeDescriptor* base);
		std::size_t size();

	private:
		ClassInfo& GetOrAddLocked(const RE::RTTI::TypeDescriptor* descriptor);
		void ResolveBasesLocked(std::int32_t hierarchyOffset, std::uintptr_t imageBase);
		ClassInfo& GetClassInfoLocked(const void* object);

		std::mutex _lock;
		std::unordered_map<const RE::RTTI::TypeDescriptor*, ClassInfo> _classes;
	};

	// The undecorated class name of a type descriptor (its decorated text
	// after "." when the undecorator cannot read it).
	std::string ClassNameOf(const RE::RTTI::TypeDescriptor* descriptor);

	// Registers the game's fixed list of classes.
	void RegisterGameClasses();
}
