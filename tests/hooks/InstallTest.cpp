// Installation on the game's image, read back byte by byte: each patched call
// or jump, its 14-byte stub and the previous target kept in `func`; the
// virtual-table entries; the three switches; and the failures.
#include <gmock/gmock.h>

#include <SKSE/Trampoline.h>
#include <VtlWin32Sim.h>
#include <Windows.h>

#include <cstring>
#include <map>
#include <set>

#include <game/Engine.h>
#include <game/Nif.h>

#include "GameHooks.h"
#include "HooksFixture.h"
#include "NifStreamHooks.h"

using namespace VTL::Hooks;

namespace
{
	// Virtual tables whose slots 50 and 51 are hooked. The last one, 254154, has a part of its
	// own: the kept `func` values are compared with its previous entries.
	constexpr std::uint64_t kEditorIDTables[] = { 235511, 261397, 241857, 234281, 231278, 234260, 234000, 233543, 235736,
		234764, 234671, 233531, 234655, 236622, 235712, 236451, 228888, 234556, 233231, 254154 };

	using vtltest::Address;
	using vtltest::Rel32;

	std::uintptr_t Entry(std::uintptr_t table, std::size_t slot) { return reinterpret_cast<const std::uintptr_t*>(table)[slot]; }

	// VirtualProtect tells the old protection only while setting a new one, so this sets
	// PAGE_READONLY and then puts the old value back. Between the two calls code on that page
	// cannot run.
	DWORD ProtectionOf(std::uintptr_t address)
	{
		DWORD previous = 0;
		DWORD ignored = 0;
		VirtualProtect(reinterpret_cast<void*>(address), 1, PAGE_READONLY, &previous);
		VirtualProtect(reinterpret_cast<void*>(address), 1, previous, &ignored);
		return previous;
	}

	class InstallTest : public vtltest::HooksFixture
	{
	protected:
		// Copies the code and the read-only data while they are still the game's own. The hooks
		// overwrite both in place, so nothing could be compared afterwards without these copies.
		void BeforeInstall() override
		{
			auto& image = host->image();
			text.assign(image.at(game::Image::kTextOffset), image.at(game::Image::kTextOffset) + game::Image::kTextSize);
			rdata.assign(image.at(game::Image::kRDataOffset), image.at(game::Image::kRDataOffset) + game::Image::kRDataSize);
		}

		std::uintptr_t At(std::uint64_t id, std::size_t offset = 0) const { return host->image().AddressOf(id) + offset; }
		// Turns a live address into the same place in the copied code. The address must lie in the
		// text section; nothing here checks it.
		const std::uint8_t* Before(std::uintptr_t address) const
		{
			return text.data() + (address - host->image().base() - game::Image::kTextOffset);
		}
		// The entry as it was before the hooks went in. Entries are 8 bytes wide, so slot 50 lies
		// 400 bytes into the table.
		std::uintptr_t EntryBefore(std::uint64_t table, std::size_t slot) const
		{
			std::uintptr_t value = 0;
			std::memcpy(&value, rdata.data() + (At(table) - host->image().base() - game::Image::kRDataOffset) + 8 * slot, 8);
			return value;
		}

		std::vector<std::uint8_t> text;
		std::vector<std::uint8_t> rdata;
	};

	struct Site
	{
		const char* name;
		std::uint64_t id;
		// Distance from the function's start to the opcode byte of the 5-byte call (0xE8) or jump
		// (0xE9).
		std::size_t offset;
		std::uint8_t opcode;
		std::uintptr_t thunk;
		std::uintptr_t func;
	};
}

// Follows each patched branch by hand, from displacement to stub to thunk, and then compares the
// whole text section with its copy, so a stray write elsewhere shows as well.
TEST_F(InstallTest, EachSiteBranchesThroughItsOwnStubToItsThunkAndFuncIsThePreviousTarget)
{
	const auto [pool, poolSize] = host->branchPool();
	ASSERT_GT(poolSize, 0u);
	const Site sites[] = {
		{ "HavokCinfo_SaveRigidBody", RE::ID::bhkRigidBody_SaveBinary, 0xE8, 0xE8, Address(&HavokCinfo_SaveRigidBody::thunk),
			Address(HavokCinfo_SaveRigidBody::func) },
		{ "HavokCinfo_SaveShape", RE::ID::bhkShape_SaveBinary, 0x45, 0xE8, Address(&HavokCinfo_SaveShape::thunk),
			Address(HavokCinfo_SaveShape::func) },
		{ "BSShader_BeginTechnique", RE::ID::BSShader_BeginTechnique, 0, 0xE9, Address(&BSShader_BeginTechnique::thunk),
			Address(BSShader_BeginTechnique::func) },
		{ "OnQuitAutoSave", RE::ID::Main_Quit, 0x35, 0xE8, Address(&OnQuitAutoSave::thunk), Address(OnQuitAutoSave::func) },
		{ "FadeNodeField_Reset", RE::ID::TESObjectREFR_Set3D, 0x1F6, 0xE8, Address(&FadeNodeField_Reset::thunk),
			Address(FadeNodeField_Reset::func) },
		{ "CellMove_SetFloat", RE::ID::MoveReferenceToCell, 0x26A, 0xE8, Address(&CellMove_SetFloat::thunk), Address(CellMove_SetFloat::func) },
		{ "CallFlag_FromFloats", RE::ID::CallFlag_Apply, 0x2D8, 0xE8, Address(&CallFlag_FromFloats::thunk),
			Address(CallFlag_FromFloats::func) },
	};

	std::set<std::uintptr_t> stubs;
	// These three record which kinds of site the image offered: a previous target before the site,
	// one after it, and an instruction lying across two pages. Without all three the loop would
	// pass while leaving a case untried.
	bool negative = false;
	bool positive = false;
	bool acrossPages = false;
	for (const auto& s : sites) {
		SCOPED_TRACE(s.name);
		const std::uintptr_t site = At(s.id, s.offset);
		const auto* bytes = reinterpret_cast<const std::uint8_t*>(site);
		EXPECT_EQ(Before(site)[0], s.opcode);  // the game's own instruction was already this kind
		ASSERT_EQ(bytes[0], s.opcode);

		// A displacement counts from the end of the 5-byte instruction: at site 0x1000 a
		// displacement of 0x200 leads to 0x1205.
		const auto* stub = reinterpret_cast<const std::uint8_t*>(site + 5 + Rel32(bytes));
		// An indirect jump through the address stored right behind it: 6 bytes of instruction and
		// 8 of target make the 14-byte stub. The 8 bytes are read from offset 6 below.
		const std::uint8_t head[] = { 0xFF, 0x25, 0, 0, 0, 0 };
		EXPECT_EQ(std::memcmp(stub, head, sizeof(head)), 0);
		std::uintptr_t target = 0;
		std::memcpy(&target, stub + 6, sizeof(target));
		EXPECT_EQ(target, s.thunk);
		// The host's branch pool, within 32-bit reach of the site by the displacement's width.
		EXPECT_GE(reinterpret_cast<std::uintptr_t>(stub), pool);
		EXPECT_LT(reinterpret_cast<std::uintptr_t>(stub), pool + poolSize);
		EXPECT_TRUE(stubs.insert(reinterpret_cast<std::uintptr_t>(stub)).second) << "a stub shared by two sites";

		// Taken from the copy, because the live displacement now leads to the stub. Its sign tells
		// whether the previous target lay before or after the site.
		const std::int32_t old = Rel32(Before(site));
		negative = negative || old < 0;
		positive = positive || old > 0;
		// Compares the pages of the first and last byte. A site at 0x1FFE ends at 0x2002, so it
		// touches the pages 0x1000 and 0x2000.
		acrossPages = acrossPages || (site & ~std::uintptr_t{ 0xFFF }) != ((site + 4) & ~std::uintptr_t{ 0xFFF });
		// Where `func` is set, it must be the address the game's own instruction led to, worked
		// out with the old displacement.
		if (s.func != 0) {
			EXPECT_EQ(s.func, site + 5 + static_cast<std::intptr_t>(old));
		}
		// Both ends are checked, since for a site across two pages each page has a protection of
		// its own to be put back.
		EXPECT_EQ(ProtectionOf(site), static_cast<DWORD>(PAGE_EXECUTE_READ));
		EXPECT_EQ(ProtectionOf(site + 4), static_cast<DWORD>(PAGE_EXECUTE_READ));
	}
	EXPECT_TRUE(negative && positive && acrossPages) << "the image should have sites of every kind";
	// The two Havok sites call functions of their own; each keeps its own.
	EXPECT_NE(Address(HavokCinfo_SaveRigidBody::func), Address(HavokCinfo_SaveShape::func));

	// Nothing else of the game's code changed.
	const auto* now = host->image().at(game::Image::kTextOffset);
	// The number of changed bytes is not fixed: the opcode stays the same, and a new displacement
	// may share bytes with the old one. So the test asks for the right places and for more than
	// none.
	std::size_t changed = 0;
	for (std::size_t i = 0; i < text.size(); ++i) {
		if (now[i] != text[i]) {
			const std::uintptr_t address = host->image().base() + game::Image::kTextOffset + i;
			bool inSite = false;
			for (const auto& s : sites) {
				inSite = inSite || (address >= At(s.id, s.offset) && address < At(s.id, s.offset) + 5);
			}
			EXPECT_TRUE(inSite) << "code changed outside the sites at " << std::hex << address;
			++changed;
		}
	}
	EXPECT_GT(changed, 0u);
}

// Lists the entries that should differ, then walks the whole section: an entry in the list must
// hold its thunk, and one outside it must equal the copy.
TEST_F(InstallTest, FortyEditorIdEntriesAndTheOtherTableEntriesAreWrittenAndNothingElse)
{
	std::map<std::uintptr_t, std::uintptr_t> expected;  // entry address -> thunk
	for (const std::uint64_t table : kEditorIDTables) {
		expected[At(table) + 8 * 50] = Address(&TESForm_GetFormEditorID::thunk);
		expected[At(table) + 8 * 51] = Address(&TESForm_SetFormEditorID::thunk);
	}
	// Twenty tables with two slots each. A table id listed twice would fall on the same keys and
	// leave fewer than 40.
	ASSERT_EQ(expected.size(), 40u);
	expected[At(RE::ID::TESWaterForm_VTable) + 8 * 6] = Address(&WaterForm_Load::thunk);
	// One structure serves both skin tables, so the same thunk stands in each.
	expected[At(RE::ID::NiSkinInstance_VTable) + 8 * 26] = Address(&NiSkinInstance_RegisterStreamables::thunk);
	expected[At(RE::ID::BSDismemberSkinInstance_VTable) + 8 * 26] = Address(&NiSkinInstance_RegisterStreamables::thunk);
	expected[At(RE::ID::StreamLoad_FlagObject_VTable) + 8 * 24] = Address(&StreamLoad_ClearFlag::thunk);
	expected[At(RE::ID::StreamLoad_ByteObject_VTable) + 8 * 24] = Address(&StreamLoad_ClampByte::thunk);

	// Read back every 8-byte entry of the read-only data.
	const std::uintptr_t rdataBase = host->image().base() + game::Image::kRDataOffset;
	std::size_t written = 0;
	for (std::size_t i = 0; i < rdata.size(); i += 8) {
		std::uintptr_t before = 0;
		std::memcpy(&before, rdata.data() + i, 8);
		const std::uintptr_t now = *reinterpret_cast<const std::uintptr_t*>(rdataBase + i);
		const auto it = expected.find(rdataBase + i);
		if (it == expected.end()) {
			EXPECT_EQ(now, before) << "entry changed at " << std::hex << rdataBase + i;
		} else {
			EXPECT_EQ(now, it->second) << "entry at " << std::hex << rdataBase + i;
			written += now == it->second;
		}
	}
	// The 40 editor-id entries and the five others. The count also catches an expected address
	// outside the section, which the loop would not visit.
	EXPECT_EQ(written, 45u);
	// The water form's table carries three of them.
	const std::uintptr_t water = At(RE::ID::TESWaterForm_VTable);
	EXPECT_EQ(Entry(water, 50), Address(&TESForm_GetFormEditorID::thunk));
	EXPECT_EQ(Entry(water, 51), Address(&TESForm_SetFormEditorID::thunk));
	EXPECT_EQ(Entry(water, 6), Address(&WaterForm_Load::thunk));
	EXPECT_EQ(ProtectionOf(water), static_cast<DWORD>(PAGE_READONLY));

	// Each func is the entry's previous value (the table patched last, for
	// the structures installed in several).
	EXPECT_EQ(Address(TESForm_GetFormEditorID::func), EntryBefore(254154, 50));
	EXPECT_EQ(Address(TESForm_SetFormEditorID::func), EntryBefore(254154, 51));
	EXPECT_EQ(Address(WaterForm_Load::func), EntryBefore(RE::ID::TESWaterForm_VTable, 6));
	// Both skin tables share this one `func`, and the dismember table, patched second, leaves its
	// value in it.
	EXPECT_EQ(Address(NiSkinInstance_RegisterStreamables::func), EntryBefore(RE::ID::BSDismemberSkinInstance_VTable, 26));
	EXPECT_EQ(Address(StreamLoad_ClearFlag::func), EntryBefore(RE::ID::StreamLoad_FlagObject_VTable, 24));
	EXPECT_EQ(Address(StreamLoad_ClampByte::func), EntryBefore(RE::ID::StreamLoad_ByteObject_VTable, 24));
}

TEST_F(InstallTest, TheThreeSwitchesAreZero)
{
	EXPECT_EQ(*reinterpret_cast<const std::uint8_t*>(At(RE::ID::g_StartupSwitch)), 0);
	EXPECT_EQ(*reinterpret_cast<const std::uint8_t*>(At(RE::ID::g_HDREnabled)), 0);
	const auto* state = reinterpret_cast<const RE::ImageSpaceState*>(At(RE::ID::g_ImageSpaceState));
	// The third switch lies in an object behind a pointer, so the pointer must be there before the
	// switch is read.
	ASSERT_NE(state->effect, nullptr);
	EXPECT_EQ(state->effect->enabled, 0);
}

TEST_F(InstallTest, InstallingLogsNothing)
{
	// The kit's trampoline lines are at level debug; the log's level is info.
	EXPECT_THAT(LogLines(), testing::IsEmpty());
}

namespace
{
	// Leaves the boot and the installation to each test, so that faults can be set in the options
	// first and a failing installation can be run where it is expected.
	class InstallFailureTest : public vtltest::HooksFixture
	{
	protected:
		void SetUp() override
		{
			// In this style a death test starts the test program anew for its child instead of
			// only forking, so the child runs this set-up and the boot again before it reaches the
			// installation.
			GTEST_FLAG_SET(death_test_style, "threadsafe");
			CaptureLog();
		}

		// The steps of StartWithHooks up to the installation. A test that goes on from there calls
		// Install and then LoadData itself, in that order.
		void Boot(game::HostOptions options)
		{
			host = std::make_unique<game::Host>(std::move(options));
			host->Boot();
			SKSE::Init(host->loadInterface());
		}
	};
}

TEST_F(InstallFailureTest, NoTrampolineInterfaceAndNoFreeBlockIsFatal)
{
	auto options = vtltest::Options(folders);
	options.faults.noTrampolineInterface = true;
	// Both faults are needed: with the interface alone missing, the installation still succeeds
	// with private blocks, as the next test shows.
	options.faults.noFreeMemoryNearImage = true;
	Boot(std::move(options));
	// Runs in a child process, so the exit does not end the test run. The pattern is matched
	// against the child's error output.
	EXPECT_EXIT(VTL::Hooks::Install(), testing::ExitedWithCode(1), R"(\[message box\] Fatal error: failed to create trampoline)");
}

TEST_F(InstallFailureTest, WithoutTheTrampolineInterfaceEachSiteGetsAPrivateBlock)
{
	auto options = vtltest::Options(folders);
	options.faults.noTrampolineInterface = true;
	Boot(std::move(options));
	VTL::Hooks::Install();
	host->LoadData();
	const std::uintptr_t imageEnd = host->image().base() + host->image().size();
	// The call inside MoveReferenceToCell that CellMove_SetFloat patches.
	const std::uintptr_t site = host->image().AddressOf(RE::ID::MoveReferenceToCell) + 0x26A;
	const std::uintptr_t stub = site + 5 + Rel32(reinterpret_cast<const std::uint8_t*>(site));
	const auto [pool, poolSize] = host->branchPool();
	EXPECT_FALSE(stub >= pool && stub < pool + poolSize);  // the host's pool is not offered
	EXPECT_GE(stub, imageEnd);
	RE::TESObjectREFR* player = RE::PlayerCharacter::GetSingleton();
	// A move to the cell the player is already in is enough, since it still runs through the
	// patched call; the float read below shows that the private stub reached the thunk.
	EXPECT_TRUE(game::MoveReferenceToCell(player, player->parentCell));
	float value = 0.0f;
	std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(player) + 0x658, sizeof(value));
	EXPECT_EQ(value, 50000.0f);
}

TEST_F(InstallFailureTest, AMissingIdIsFatal)
{
	auto options = vtltest::Options(folders);
	options.faults.missingIds = { RE::ID::BSShader_BeginTechnique };
	Boot(std::move(options));
	// The number in the message is the id taken out above.
	EXPECT_EXIT(VTL::Hooks::Install(), testing::ExitedWithCode(1), "Failed to find the address library id 101341");
}

TEST_F(InstallFailureTest, ARefusedProtectionChangeLeavesThatOneTableHookOutSilently)
{
	Boot(vtltest::Options(folders));
	const std::uintptr_t table = host->image().AddressOf(RE::ID::StreamLoad_ByteObject_VTable);
	auto* entry = reinterpret_cast<void*>(table + 8 * 24);
	const std::uintptr_t before = Entry(table, 24);
	// Refuses a request only if it starts at exactly this entry, so the other tables and the code
	// sites are patched as usual.
	vtlwin::sim::SetProtectRequestFault([entry](void* address, std::size_t) { return address == entry; });
	VTL::Hooks::Install();
	// Lifted before the game loads its data, so the refusal covers the installation alone.
	vtlwin::sim::SetProtectRequestFault(nullptr);
	host->LoadData();

	EXPECT_EQ(Entry(table, 24), before);
	// `func` holds the previous value although the entry was not replaced.
	EXPECT_EQ(Address(StreamLoad_ClampByte::func), before);
	// Hooks in other tables are in place, so the refusal did not stop the installation.
	EXPECT_EQ(Entry(host->image().AddressOf(RE::ID::StreamLoad_FlagObject_VTable), 24), Address(&StreamLoad_ClearFlag::thunk));
	EXPECT_EQ(Entry(host->image().AddressOf(RE::ID::TESWaterForm_VTable), 6), Address(&WaterForm_Load::thunk));
	EXPECT_THAT(LogLines(), testing::IsEmpty());

	// The game's own load runs alone for that class.
	auto stream = game::NewNifStream();
	stream->input = { 0xFF, 0xFF, 0xFF, 0xFF, 200 };  // no name, then the byte
	// The hook would have limited the byte to 64; 200 coming back unchanged shows that the thunk
	// is not in the path.
	EXPECT_EQ(game::LoadNifObject(*stream, game::StreamLoadClass::ByteObject)->value, 200);
}

// The fixture has already installed once, so the call in the body is the second.
TEST_F(InstallTest, ASecondInstallChangesNothing)
{
	auto& image = host->image();
	// Copies of the patched image, unlike `text` and `rdata`, which hold the state before the
	// first installation.
	const std::vector<std::uint8_t> code(image.at(game::Image::kTextOffset), image.at(game::Image::kTextOffset) + game::Image::kTextSize);
	const std::vector<std::uint8_t> tables(image.at(game::Image::kRDataOffset), image.at(game::Image::kRDataOffset) + game::Image::kRDataSize);
	// If the second installation took the patched call for the game's own, `func` would lead back
	// to the hook's stub and the quit would call itself without end.
	const auto quitTarget = Address(OnQuitAutoSave::func);
	VTL::Hooks::Install();
	EXPECT_EQ(std::memcmp(code.data(), image.at(game::Image::kTextOffset), code.size()), 0);
	EXPECT_EQ(std::memcmp(tables.data(), image.at(game::Image::kRDataOffset), tables.size()), 0);
	EXPECT_EQ(Address(OnQuitAutoSave::func), quitTarget);
	host->Quit();
	// One quit reaches the game's save exactly once, so the hook still passes the call on and does
	// so a single time.
	EXPECT_EQ(world().quitSaveCalls, 1u);
}

namespace
{
	class InstallWithoutImageSpaceObjectTest : public vtltest::HooksFixture
	{
	protected:
		// Clears the pointer between the boot and the installation, so the installation in the
		// inherited set-up meets a state without its object.
		void BeforeInstall() override
		{
			state = reinterpret_cast<RE::ImageSpaceState*>(host->image().AddressOf(RE::ID::g_ImageSpaceState));
			state->effect = nullptr;
		}
		RE::ImageSpaceState* state{ nullptr };
	};
}

TEST_F(InstallWithoutImageSpaceObjectTest, AnImageSpaceStateWithoutItsObjectIsLeftAlone)
{
	// Getting here already shows that the installation did not write through the null pointer; the
	// HDR switch is still zero, so the missing object did not keep it from being cleared.
	EXPECT_EQ(state->effect, nullptr);
	EXPECT_EQ(*reinterpret_cast<const std::uint8_t*>(host->image().AddressOf(RE::ID::g_HDREnabled)), 0);
}
