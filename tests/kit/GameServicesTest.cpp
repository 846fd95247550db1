// The kit's game services against the running game.
#include <gmock/gmock.h>

#include <SKSE/Logger.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "KitFixture.h"

using vtltest::KitFixture;

namespace
{
	// Shorthand for the lookup by id used throughout the tests. They run against the host that
	// KitFixture provides, compare forms, sky, references and containers with known values of its
	// world, and read the world's call counters where a service only passes a request on to the
	// game. An id with no form gives null, so tests check the pointer before relying on it where
	// it matters.
	RE::TESForm* Form(std::uint32_t id) { return RE::GameForm_LookupByFormID(id); }
}

TEST_F(KitFixture, FormsAreFoundByIdWithTheirTypeFlagsAndFiles)
{
	RE::TESForm* water = Form(0x18);
	ASSERT_NE(water, nullptr);
	EXPECT_EQ(water->formID, 0x18u);
	EXPECT_EQ(water->GetFormType(), RE::FormType::Water);
	EXPECT_FALSE(water->IsTemporary());
	ASSERT_NE(water->GetFile(), nullptr);
	EXPECT_STREQ(water->GetFile()->fileName, "Skyrim.esm");
	EXPECT_EQ(Form(0x00ABCDEF), nullptr);

	// A form changed by a later file has that file last.
	RE::TESForm* tree = Form(0x1A005);
	ASSERT_NE(tree, nullptr);
	EXPECT_STREQ(tree->GetFile()->fileName, "Dawnguard.esm");
	EXPECT_STREQ(tree->GetFile(0)->fileName, "Skyrim.esm");
	// The tree has two files, at 0 and 1. An index past them gives null, while no index means the
	// last file.
	EXPECT_EQ(tree->GetFile(2), nullptr);
}

TEST_F(KitFixture, AFormIdsTopByteIsItsPluginsLoadIndexAndTemporaryFormsAreMarked)
{
	auto* store = RE::TESDataHandler::GetSingleton();
	for (std::uint32_t id : { 0x18u, 0x0200A25Fu, 0x01001920u }) {
		RE::TESForm* form = Form(id);
		ASSERT_NE(form, nullptr);
		// The top byte is the load index: 0x0200A25F >> 24 is 2. It is compared with GetFile(0),
		// the defining file, because GetFile() would give the last file to change the form.
		EXPECT_EQ(store->LookupLoadedFile(static_cast<std::uint8_t>(id >> 24)), form->GetFile(0)) << std::hex << id;
	}
	RE::TESForm* made = world().CreateForm(RE::FormType::Weather, 0xFF000801, nullptr);
	// The test sets the flag itself; IsTemporary is then compared with a form that lacks it.
	made->formFlags |= RE::TESForm::kTemporary;
	EXPECT_TRUE(made->IsTemporary());
	EXPECT_FALSE(Form(0x81A)->IsTemporary());
	EXPECT_EQ(made->GetFile(), nullptr);  // a form made at run time has no defining file
}

TEST_F(KitFixture, TheFormStoreHoldsFormsByTypeAndThePluginFilesInLoadOrder)
{
	auto* store = RE::TESDataHandler::GetSingleton();
	ASSERT_NE(store, nullptr);
	const auto& weathers = store->GetFormArray(RE::FormType::Weather);
	// Without this minimum, an empty array would let the loop below pass without checking
	// anything.
	ASSERT_GE(weathers.size, 3u);
	for (RE::TESForm* form : weathers) {
		EXPECT_EQ(form->GetFormType(), RE::FormType::Weather);
	}
	ASSERT_EQ(store->files.size, 3u);
	EXPECT_STREQ(store->files[0]->fileName, "Skyrim.esm");
	EXPECT_STREQ(store->files[2]->fileName, "Dawnguard.esm");
	EXPECT_EQ(store->LookupLoadedFile(0x02), store->files[2]);
	// A load index beyond the three files gives null.
	EXPECT_EQ(store->LookupLoadedFile(0x7F), nullptr);
}

TEST_F(KitFixture, GlobalsAreFoundByTheirExactEditorId)
{
	auto* store = RE::TESDataHandler::GetSingleton();
	RE::TESGlobal* hour = store->LookupGlobal("GameHour");
	ASSERT_NE(hour, nullptr);
	EXPECT_EQ(hour->formID, 0x38u);
	EXPECT_FLOAT_EQ(hour->value, 10.0f);
	ASSERT_NE(store->LookupGlobal("TimeScale"), nullptr);
	EXPECT_FLOAT_EQ(store->LookupGlobal("TimeScale")->value, 20.0f);
	// Near misses: another case, a missing last letter, a trailing space and an empty name. None
	// may match.
	for (const char* near : { "gamehour", "GameHou", "GameHour ", "" }) {
		EXPECT_EQ(store->LookupGlobal(near), nullptr) << near;
	}
}

TEST_F(KitFixture, TheTwentyTypesHaveNoEditorIdsOfTheGamesOwn)
{
	// The game keeps no editor id for these types; other types keep theirs.
	EXPECT_STREQ(Form(0x18)->GetFormEditorID(), "");
	EXPECT_STREQ(Form(0x81A)->GetFormEditorID(), "");
	EXPECT_STREQ(Form(0x38)->GetFormEditorID(), "GameHour");
	EXPECT_STREQ(Form(0x1327C)->GetFormEditorID(), "WhiterunGuard");
}

TEST_F(KitFixture, TimeRunsAtTheTimeScale)
{
	auto* hour = RE::TESDataHandler::GetSingleton()->LookupGlobal("GameHour");
	// The clock starts at 10.0, and 180 frames of one second at 20x add 3600 game seconds, giving
	// 11.0. The tolerance allows for rounding over many small steps.
	host->RunFrames(180, 1.0);  // three minutes at 20x: one game hour
	EXPECT_NEAR(hour->value, 11.0f, 1e-3);
}

TEST_F(KitFixture, TheSkyHoldsItsClimateAndWeatherAndCanBeForced)
{
	RE::Sky* sky = RE::GetSkyState();
	ASSERT_NE(sky, nullptr);
	ASSERT_NE(sky->currentClimate, nullptr);
	EXPECT_EQ(sky->currentWeather->formID, 0x81Au);
	// The cast is unchecked and relies on 0xC821 being a weather in this world.
	auto* cloudy = static_cast<RE::TESWeather*>(Form(0xC821));
	RE::SkyState_ForceWeather(sky, cloudy, true);
	EXPECT_EQ(sky->currentWeather, cloudy);
	RE::SkyState_Refresh(sky);
	EXPECT_EQ(world().forceWeatherCalls, 1u);
	EXPECT_EQ(world().skyRefreshCalls, 1u);
}

namespace
{
	// A climate timing and the hours expected from it. The first four timing values count
	// ten-minute steps, so 42 / 6 gives 7:00. Dawn is half an hour before sunrise begins and dusk
	// half an hour after sunset ends, both kept within 0 and 23.99: with 143, sunset ends at 23.83
	// and dusk would be 24.33, so it becomes 23.99.
	struct HoursCase
	{
		RE::TESClimate::Timing timing;
		float sunriseBegin, sunriseEnd, sunsetBegin, sunsetEnd, dawn, dusk;
	};
}

TEST_F(KitFixture, SkyHoursComeFromTheClimateTimingAndAreRecomputedWhenItChanges)
{
	RE::Sky* sky = RE::GetSkyState();
	const HoursCase cases[] = {
		// The default climate: 5:00-7:00 and 17:00-19:00.
		{ { 30, 42, 102, 114, 0, 0 }, 5.0f, 7.0f, 17.0f, 19.0f, 4.5f, 19.5f },
		// Dawn is not below 0 and dusk not above 23.99.
		{ { 2, 12, 130, 143, 0, 0 }, 2.0f / 6, 2.0f, 130.0f / 6, 143.0f / 6, 0.0f, 23.99f },
		{ { 3, 12, 130, 140, 0, 0 }, 0.5f, 2.0f, 130.0f / 6, 140.0f / 6, 0.0f, 140.0f / 6 + 0.5f },
	};
	for (const auto& c : cases) {
		sky->currentClimate->timing = c.timing;
		// The hours are cached, so a new timing has no effect until these flags mark it as
		// changed.
		sky->updateFlags |= RE::Sky::kSunriseEndChanged | RE::Sky::kSunsetBeginChanged;
		EXPECT_FLOAT_EQ(RE::SkyState_GetSunriseBeginHour(sky), c.sunriseBegin);
		EXPECT_FLOAT_EQ(RE::SkyState_GetSunriseEndHour(sky), c.sunriseEnd);
		EXPECT_FLOAT_EQ(RE::SkyState_GetSunsetBeginHour(sky), c.sunsetBegin);
		EXPECT_FLOAT_EQ(RE::SkyState_GetSunsetEndHour(sky), c.sunsetEnd);
		EXPECT_FLOAT_EQ(RE::SkyState_GetDawnHour(sky), c.dawn);
		EXPECT_FLOAT_EQ(RE::SkyState_GetDuskHour(sky), c.dusk);
		// Reading the hours must also clear both flags, or they would be computed anew on each
		// call.
		EXPECT_EQ(sky->updateFlags & (RE::Sky::kSunriseEndChanged | RE::Sky::kSunsetBeginChanged), 0u);
	}
	// Until the sky marks the climate changed, the cached hours stand.
	sky->currentClimate->timing.sunriseEnd = 48;
	// Still 12 / 6 from the last case; the new value, 48 / 6 = 8, appears only once the flag is
	// set.
	EXPECT_FLOAT_EQ(RE::SkyState_GetSunriseEndHour(sky), 2.0f);
	sky->updateFlags |= RE::Sky::kSunriseEndChanged;
	EXPECT_FLOAT_EQ(RE::SkyState_GetSunriseEndHour(sky), 8.0f);
}

TEST_F(KitFixture, ThePlayerIsInACellOfTheLoadedGrid)
{
	auto* player = RE::PlayerCharacter::GetSingleton();
	ASSERT_NE(player, nullptr);
	EXPECT_EQ(player->formID, 0x14u);
	ASSERT_NE(player->parentCell, nullptr);
	EXPECT_FALSE(player->parentCell->IsInterior());
	// Its scene graph: a fade node at the root.
	ASSERT_NE(player->Get3D(), nullptr);
	EXPECT_NE(player->Get3D()->AsFadeNode(), nullptr);
	EXPECT_NE(RE::PlayerCamera::GetSingleton(), nullptr);
	auto* tes = RE::TES::GetSingleton();
	ASSERT_NE(tes, nullptr);
	EXPECT_EQ(tes->gridCells->length, 5u);
	EXPECT_EQ(tes->worldSpace->formID, 0x3Cu);
}

TEST_F(KitFixture, ForEachReferenceVisitsTheLoadedCellsUntilAskedToStop)
{
	auto* tes = RE::TES::GetSingleton();
	std::vector<std::uint32_t> seen;
	tes->ForEachReference([&](RE::TESObjectREFR& reference) {
		seen.push_back(reference.formID);
		return RE::BSContainer_ForEachResult::kContinue;
	});
	// Row-major: the tree in grid cell (0, 0) comes before the centre cell's
	// (the water activator among them).
	ASSERT_EQ(seen.size(), 9u);
	EXPECT_EQ(seen.front(), 0x1A005u);
	EXPECT_THAT(seen, testing::Contains(0x14u));

	// The second walk must end at the second of the nine references, as soon as the callback
	// returns kStop.
	int visits = 0;
	tes->ForEachReference([&](RE::TESObjectREFR&) {
		++visits;
		return visits == 2 ? RE::BSContainer_ForEachResult::kStop : RE::BSContainer_ForEachResult::kContinue;
	});
	EXPECT_EQ(visits, 2);
}

TEST_F(KitFixture, ReferencesAreDisabledThroughSlot137AndEnabledAgain)
{
	auto* guard = static_cast<RE::TESObjectREFR*>(Form(0x1A001));
	ASSERT_NE(guard, nullptr);
	guard->Disable();
	EXPECT_TRUE(guard->IsDisabled());
	RE::TESObjectREFR_Enable(guard);
	EXPECT_FALSE(guard->IsDisabled());
}

TEST_F(KitFixture, AReferenceWhoseLastCountGoesIsHandedToTheGame)
{
	auto* rock = static_cast<RE::TESObjectREFR*>(Form(0x1A003));
	// The reference count shares this field with other bits. 0xABC00 has its low ten bits clear,
	// so the count itself stays at 1 and the checks below start from there.
	rock->handleRefCount = rock->handleRefCount | 0xABC00;  // the bits above the count are not the count's
	EXPECT_EQ(rock->IncRefCount(), 2u);
	EXPECT_EQ(rock->DecRefCount(), 1u);
	// Dropping to 1 must not hand the reference over; only reaching 0 does.
	EXPECT_TRUE(world().deletedReferences.empty());
	EXPECT_EQ(rock->DecRefCount(), 0u);
	ASSERT_EQ(world().deletedReferences.size(), 1u);
	EXPECT_EQ(world().deletedReferences[0], rock);
	// The bits outside the count must come through the increments and decrements unchanged.
	EXPECT_EQ(rock->handleRefCount & ~RE::TESObjectREFR::kRefCountMask, 0xABC00u);
}

TEST_F(KitFixture, GameStringsAreSetAndReleased)
{
	RE::BSFixedString text;
	EXPECT_STREQ(text.c_str(), "");
	RE::BSFixedString_Set(&text, "textures\\water\\noise01.dds");
	EXPECT_STREQ(text.c_str(), "textures\\water\\noise01.dds");
	RE::BSFixedString same;
	RE::BSFixedString_Set(&same, "textures\\water\\noise01.dds");
	// Equal texts share one pooled entry, so the pointers are equal as well as the characters.
	EXPECT_EQ(same.data, text.data);  // one pooled entry
	RE::BSFixedString_Release(&text);
	EXPECT_EQ(text.data, nullptr);
	// Releasing one string clears only that string; the entry stays alive through the other
	// holder.
	EXPECT_STREQ(same.c_str(), "textures\\water\\noise01.dds");
	RE::BSFixedString_Release(&same);
}

TEST_F(KitFixture, GameArraysGrowOnTheGameHeapKeepingTheirElements)
{
	RE::BSTArray<std::uint32_t> values;
	for (std::uint32_t i = 0; i < 100; ++i) {
		// Storing i * 3 instead of i makes an element that was moved or lost during growth
		// visible.
		values.push_back(i * 3);
	}
	ASSERT_EQ(values.size, 100u);
	EXPECT_GE(values.capacity, 100u);
	for (std::uint32_t i = 0; i < 100; ++i) {
		EXPECT_EQ(values[i], i * 3);
	}
	values.reserve(1000);
	// An explicit reserve sets exactly the requested capacity, whereas growth through push_back is
	// only checked to be large enough.
	EXPECT_EQ(values.capacity, 1000u);
	EXPECT_EQ(values[99], 297u);
	values.release();
	EXPECT_EQ(values.data, nullptr);
}

TEST_F(KitFixture, ExtraDataListLocksKeepAWriterOutWhileRead)
{
	RE::BSReadWriteLock lock;
	RE::RWLock_LockRead(&lock);
	RE::RWLock_LockRead(&lock);  // readers share it
	std::atomic<bool> written{ false };
	std::thread writer([&] {
		RE::BSWriteLockGuard guard(lock);
		written = true;
	});
	// Gives the writer time to reach the lock. If the thread starts late the check still passes,
	// it just proves less.
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	EXPECT_FALSE(written);
	RE::RWLock_UnlockRead(&lock);
	// One of the two read locks is still held, so the writer must go on waiting.
	EXPECT_FALSE(written);
	RE::RWLock_UnlockRead(&lock);
	// The join comes before the final checks so that the writer has finished and its guard has
	// released the lock.
	writer.join();
	EXPECT_TRUE(written);
	EXPECT_EQ(lock.lockCount, 0u);

	// The writing thread may read and write again while it holds the lock.
	{
		RE::BSWriteLockGuard outer(lock);
		RE::BSWriteLockGuard inner(lock);
		RE::BSReadLockGuard read(lock);
	}
	EXPECT_EQ(lock.lockCount, 0u);
	// The owner is cleared only when the outermost guard goes, after the nested write and read
	// locks.
	EXPECT_EQ(lock.writerThread, 0u);
}

TEST_F(KitFixture, SceneObjectsAreDestroyedWhenTheirLastCountGoes)
{
	// The object comes first so that a pointer to it is also a pointer to the whole structure; the
	// destroy function relies on this to reach its counter.
	struct Counted
	{
		RE::NiRefObject object;
		int destroyed;
	};
	static Counted counted{};
	// A hand-made virtual table: slot 1 is the function called when the last count goes. It only
	// counts the call and frees nothing, so a static object can be used. The plus sign turns the
	// lambda into a plain function pointer that can be stored in the table.
	static const std::uintptr_t table[] = { 0, reinterpret_cast<std::uintptr_t>(+[](RE::NiRefObject* o) {
		reinterpret_cast<Counted*>(o)->destroyed++;
	}) };
	counted.object.vtbl = table;
	counted.object.refCount = 0;
	{
		// The count starts at 0, so the first pointer makes it 1 and the copy 2. Leaving the block
		// drops both, and the destroy function must run once, not twice.
		RE::NiPointer<RE::NiRefObject> a(&counted.object);
		RE::NiPointer<RE::NiRefObject> b = a;
		EXPECT_EQ(counted.object.refCount, 2u);
	}
	EXPECT_EQ(counted.object.refCount, 0u);
	EXPECT_EQ(counted.destroyed, 1);

	// A null node is enough here, since only the update data passed along is checked: time 0 and
	// flags 1.
	RE::UpdateNode(nullptr);
	EXPECT_EQ(world().updateNodeCalls, 1u);
	EXPECT_EQ(world().lastUpdateData.time, 0.0f);
	EXPECT_EQ(world().lastUpdateData.flags, 1u);
}

TEST_F(KitFixture, TheLogFolderIsUnderTheUsersDocuments)
{
	const auto folder = SKSE::log::log_directory();
	ASSERT_TRUE(folder.has_value());
	EXPECT_EQ(*folder, folders.home() / "Documents" / "My Games" / "Skyrim Special Edition" / "SKSE");
}
