// Game threads read editor ids through slot 50 while the game loads its data
// and sets them through slot 51, then while they are set again. Run under
// ThreadSanitizer (ctest label "tsan"); under AddressSanitizer a text freed
// while a reader holds it would show too.
#include <gmock/gmock.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "HooksFixture.h"

namespace
{
	// Forms of several of the twenty types, in the default world.
	constexpr std::uint32_t kForms[] = { 0x81A, 0xC821, 0x10A241, 0x18, 0x1A7E6, 0x10D3C2, 0x15E, 0x164, 0x3B3D4, 0x1001920,
		0x108A45, 0x1B0E3, 0x1A340, 0x6A8F0, 0x3C, 0x16DF5, 0xFD6A4, 0x1B2A0 };

	constexpr const char* kRenamed[] = { "RenamedA", "RenamedB" };

	class EditorIdRaceTest : public vtltest::HooksFixture
	{
	protected:
		void SetUp() override
		{
			CaptureLog();
			host = std::make_unique<game::Host>(vtltest::Options(folders));
			host->Boot();
			SKSE::Init(host->loadInterface());
			VTL::Hooks::Install();
		}
	};
}

TEST_F(EditorIdRaceTest, GameThreadsReadEditorIdsWhileTheLoaderSetsThem)
{
	std::atomic<bool> done{ false };
	std::atomic<int> running{ 0 };
	std::vector<std::atomic<int>> passes(4);
	std::vector<std::set<std::pair<std::uint32_t, std::string>>> seen(4);
	std::vector<std::thread> readers;
	for (std::size_t r = 0; r < seen.size(); ++r) {
		readers.emplace_back([&, r] {
			++running;
			while (!done.load()) {
				for (const std::uint32_t id : kForms) {
					if (RE::TESForm* form = RE::GameForm_LookupByFormID(id)) {
						const char* text = form->GetFormEditorID();
						seen[r].emplace(id, text);
					}
				}
				++passes[r];
			}
		});
	}
	auto waitFor = [](auto condition) {
		while (!condition()) {
			std::this_thread::yield();
		}
	};
	// Every reader runs before the load starts, and reads on after the last
	// renaming, however the threads are scheduled.
	waitFor([&] { return running.load() == static_cast<int>(readers.size()); });

	host->LoadData();
	// Set again while they are read; a text handed out stays valid.
	for (int round = 0; round < 200; ++round) {
		for (const std::uint32_t id : kForms) {
			world().LookupForm(id)->SetFormEditorID(kRenamed[round % 2]);
		}
	}
	std::vector<int> after;
	for (const auto& p : passes) {
		after.push_back(p.load());
	}
	for (std::size_t r = 0; r < passes.size(); ++r) {
		waitFor([&] { return passes[r].load() >= after[r] + 2; });
	}
	done = true;
	for (auto& reader : readers) {
		reader.join();
	}

	std::size_t named = 0;
	for (const auto& observations : seen) {
		for (const auto& [id, text] : observations) {
			const bool expected = text.empty() || text == world().dataEditorIDs.at(id) || text == kRenamed[0] || text == kRenamed[1];
			EXPECT_TRUE(expected) << std::hex << id << ": " << text;
			named += !text.empty();
		}
	}
	EXPECT_GT(named, 0u);
	for (const std::uint32_t id : kForms) {
		EXPECT_STREQ(world().LookupForm(id)->GetFormEditorID(), kRenamed[1]);
	}
}
