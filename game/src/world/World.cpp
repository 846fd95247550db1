/*
 * Builds the world's plugin files and forms in memory the world keeps, and holds the one pointer
 * through which free functions reach the running world. CreateForm is the centre: it takes a block
 * sized by form type, fills in the header, enters the form in the id map and the data handler's
 * array, then has the form load itself from its files and sets its editor id. FillForms repeats
 * that for a run of ids. Plugin files have to be added before the forms that name them, since
 * forms store pointers to them.
 */
#include "game/World.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "world/WorldParts.h"

namespace game
{
	namespace
	{
		World* g_world = nullptr;

		// CreateForm reserves this many bytes, so a type whose struct outgrows its case here would
		// have its last fields written past the block.
		std::size_t FormSize(RE::FormType type)
		{
			switch (type) {
			case RE::FormType::Global:
				return sizeof(RE::TESGlobal);
			case RE::FormType::Weather:
				return sizeof(RE::TESWeather);
			case RE::FormType::Climate:
				return sizeof(RE::TESClimate);
			case RE::FormType::Cell:
				return sizeof(RE::TESObjectCELL);
			case RE::FormType::Water:
				return sizeof(RE::TESWaterForm);
			case RE::FormType::LightingMaster:
				return sizeof(RE::BGSLightingTemplate);
			case RE::FormType::ImageSpace:
				return sizeof(RE::TESImageSpace);
			case RE::FormType::VolumetricLighting:
				return sizeof(RE::BGSVolumetricLighting);
			case RE::FormType::ShaderParticleGeometryData:
				return sizeof(RE::BGSShaderParticleGeometryData);
			case RE::FormType::Reference:
			case RE::FormType::ActorCharacter:
				// The game's references are larger than the kit's view of them
				// (the cell move reads a float at 0x658).
				return 0x800;
			default:
				// Records whose layout nothing fixes yet get room to spare.
				return 0x400;
			}
		}
	}

	// Works without a world too, so lines logged before one is set or after it is cleared still
	// reach stderr.
	void GameLog(const std::string& line)
	{
		std::fprintf(stderr, "[game] %s\n", line.c_str());
		if (g_world != nullptr) {
			g_world->log.push_back(line);
		}
	}

	void SetTheWorld(World* world)
	{
		// Null clears the pointer and is accepted at any time. A world can be set only while none
		// is, so even setting the same one twice throws.
		if (world != nullptr && g_world != nullptr) {
			throw std::logic_error("one game runs per process");
		}
		g_world = world;
	}

	World& TheWorld()
	{
		if (g_world == nullptr) {
			throw std::logic_error("no game is running");
		}
		return *g_world;
	}

	// The alignment must be a power of two, because the rounding below masks off the low bits.
	void* World::AllocatePermanent(std::size_t size, std::size_t alignment)
	{
		std::lock_guard guard(_permanentLock);
		// The array form of make_unique zeroes the bytes, which CreateForm relies on for the
		// fields it does not set. The extra `alignment` bytes leave room to move the start up.
		auto block = std::make_unique<std::uint8_t[]>(size + alignment);
		auto address = reinterpret_cast<std::uintptr_t>(block.get());
		// With alignment 16, a block at 0x1009 becomes 0x1018 and then, masked, 0x1010; one
		// already at 0x1010 stays there.
		address = (address + alignment - 1) & ~(alignment - 1);
		// Moving the owner does not move the bytes, so the address worked out above remains valid.
		_permanent.push_back(std::move(block));
		return reinterpret_cast<void*>(address);
	}

	RE::TESFile* World::AddPluginFile(const char* name, std::uint8_t loadIndex)
	{
		auto* file = Create<RE::TESFile>();
		std::strncpy(file->fileName, name, sizeof(file->fileName) - 1);
		file->compileIndex = loadIndex;
		_files.push_back(file);
		Append(dataHandler->files, file);
		return file;
	}

	// The match is exact, including case. If two files share a name, the one added first is found;
	// with no match the result is null.
	RE::TESFile* World::file(std::string_view name) const
	{
		for (RE::TESFile* f : _files) {
			if (name == f->fileName) {
				return f;
			}
		}
		return nullptr;
	}

	RE::TESForm* World::CreateForm(RE::FormType type, std::uint32_t formID, const char* editorID,
		std::initializer_list<RE::TESFile*> files)
	{
		auto* form = static_cast<RE::TESForm*>(AllocatePermanent(FormSize(type)));
		// No constructor runs on the block, so the table is set by hand. It has to be there before
		// LoadFormFromFile, which calls through it.
		form->vtbl = FormVTable(type);
		form->formID = formID;
		form->formType = type;
		// A form without files keeps the null array pointer of its zeroed block, not an empty
		// list.
		if (files.size() > 0) {
			auto* list = Create<RE::TESFileArray>();
			list->files = static_cast<RE::TESFile**>(AllocatePermanent(sizeof(RE::TESFile*) * files.size()));
			for (RE::TESFile* f : files) {
				list->files[list->count++] = f;
			}
			form->sourceFiles.array = list;
		}
		LockWrite(formMapLock);
		// A second form with the same id takes over this entry. The lock is let go before the load
		// calls below, by which time the form can already be found by its id.
		_forms[formID] = form;
		UnlockWrite(formMapLock);
		AppendForm(type, form);
		// Each file that defines or changes the form loads it again, in load order.
		for (RE::TESFile* f : files) {
			LoadFormFromFile(form, f);
		}
		// The game sets editor ids through the form's own setter while it loads.
		if (editorID != nullptr) {
			dataEditorIDs[formID] = editorID;
			form->SetFormEditorID(editorID);
			AddEditorIDToMap(*this, form, editorID);
		}
		return form;
	}

	// Swaps in a new list and does nothing else: the form is not loaded again from these files.
	void World::SetFormFiles(RE::TESForm* form, std::initializer_list<RE::TESFile*> files)
	{
		auto* list = Create<RE::TESFileArray>();
		// Room for at least one pointer is taken even when `files` is empty, which gives a list
		// with count 0.
		list->files = static_cast<RE::TESFile**>(AllocatePermanent(sizeof(RE::TESFile*) * (files.size() > 0 ? files.size() : 1)));
		for (RE::TESFile* f : files) {
			list->files[list->count++] = f;
		}
		form->sourceFiles.array = list;
	}

	// Ids run on from the first: count 3 from 0x100 makes 0x100, 0x101 and 0x102, with editorID
	// called for 0, 1 and 2.
	void World::FillForms(RE::FormType type, std::uint32_t count, std::uint32_t firstFormID,
		const std::function<std::string(std::uint32_t)>& editorID)
	{
		RE::TESFile* master = file("Skyrim.esm");
		for (std::uint32_t i = 0; i < count; ++i) {
			const std::string id = editorID(i);
			if (master != nullptr) {
				CreateForm(type, firstFormID + i, id.c_str(), { master });
			} else {
				// Without the master the forms still exist and have editor ids, but no source
				// files, so their load function is not called.
				CreateForm(type, firstFormID + i, id.c_str());
			}
		}
	}

	bool World::LoadFormFromFile(RE::TESForm* form, RE::TESFile* file)
	{
		return RE::VCall<bool>(form, RE::TESForm::kLoadForm, file);
	}

	void World::AppendForm(RE::FormType type, RE::TESForm* form) { Append(dataHandler->GetFormArray(type), form); }

	RE::TESForm* World::LookupForm(std::uint32_t formID) const
	{
		const auto it = _forms.find(formID);
		return it != _forms.end() ? it->second : nullptr;
	}
}
