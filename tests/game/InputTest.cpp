// The game's input devices: the event chains each poll dispatches to the
// sinks of the input-event source.
#include <gtest/gtest.h>

#include <RE/Skyrim.h>
#include <SKSE/API.h>

#include <vector>

#include <game/Host.h>
#include <game/Image.h>
#include <game/Input.h>
#include <game/Renderer.h>
#include <game/World.h>

#include "TestGame.h"

namespace
{
	struct Seen
	{
		RE::INPUT_DEVICE device;
		RE::INPUT_EVENT_TYPE type;
		std::uint32_t code;  // id code, or the character
		float value;
		float held;

		// Compares floats exactly. That works here because the times expected, 0.25 and 0.5, have
		// exact binary forms.
		bool operator==(const Seen&) const = default;
	};

	// A sink of the test's own that writes down every chain it is given.
	struct RecordingSink : RE::BSTEventSink<RE::InputEvent*>
	{
		// Static, with the sink as an explicit first argument, because it is called through the
		// hand-made table below and not as a C++ virtual. It copies what it needs out of each
		// event, so the recorded chains hold no pointers to the game's events.
		static RE::BSEventNotifyControl Process(RecordingSink* self, RE::InputEvent* const* events, RE::BSTEventSource<RE::InputEvent*>* source)
		{
			std::vector<Seen> chain;
			// The argument points to the head of a linked list; a null head is recorded as an
			// empty chain.
			for (const RE::InputEvent* e = *events; e != nullptr; e = e->next) {
				if (e->eventType == RE::INPUT_EVENT_TYPE::kChar) {
					chain.push_back({ e->device, e->eventType, static_cast<const RE::CharEvent*>(e)->character, 0, 0 });
				} else {
					const auto* b = static_cast<const RE::ButtonEvent*>(e);
					chain.push_back({ e->device, e->eventType, b->idCode, b->value, b->heldDownSecs });
				}
			}
			self->chains.push_back(chain);
			if (self->addDuringNotify != nullptr) {
				source->AddSink(self->addDuringNotify);
				// Read before Process returns, while the source is still notifying, so the test
				// can tell a postponed add from an immediate one.
				self->sinksWhileNotifying = source->sinks.size;
			}
			return RE::BSEventNotifyControl::kContinue;
		}

		RecordingSink() { vtbl = kTable; }

		// Process sits in the second slot. The first is zero, so nothing may call through it.
		static inline const std::uintptr_t kTable[2] = { 0, reinterpret_cast<std::uintptr_t>(&Process) };
		std::vector<std::vector<Seen>> chains;
		// While this is set, each chain received asks the source to add that sink.
		RecordingSink* addDuringNotify{ nullptr };
		std::uint32_t sinksWhileNotifying{ 0 };
	};

	class GameInput : public testing::Test
	{
	protected:
		void SetUp() override
		{
			host = std::make_unique<game::Host>(vtltest::Options(folders));
			host->Start();  // no plug-in: the sink is the test's, added through the kit
			SKSE::Init(host->loadInterface());
			source = RE::BSInputDeviceManager::GetSingleton();
			source->AddSink(&sink);
			// The second add of the same sink must change nothing; otherwise each chain would be
			// recorded twice and the tests' counts would be off.
			source->AddSink(&sink);
			ASSERT_EQ(source->sinks.size, 1u);
			// Its chains are dropped below, so a test sees just what its own input causes.
			host->input().Poll(0);  // the first poll reports where the cursor is
			sink.chains.clear();
		}

		// Each poll passes 0.25 seconds, which makes the held times in the tests multiples of
		// that.
		void Poll() { host->input().Poll(0.25); }

		vtltest::TempFolders folders;
		std::unique_ptr<game::Host> host;
		RE::BSInputDeviceManager* source{ nullptr };
		RecordingSink sink;
	};

	constexpr auto kKeyboard = RE::INPUT_DEVICE::kKeyboard;
	constexpr auto kMouse = RE::INPUT_DEVICE::kMouse;
	constexpr auto kButton = RE::INPUT_EVENT_TYPE::kButton;
}

TEST_F(GameInput, AKeyIsPressedRepeatsWithItsHeldTimeAndIsReleased)
{
	host->input().SetKey(game::scan::kA, true);
	Poll();
	Poll();
	host->input().SetKey(game::scan::kA, false);
	Poll();
	Poll();  // nothing changed: nothing sent
	// The press starts at 0 held, the next poll adds 0.25, and the release reports the whole 0.5
	// with value 0. The fourth poll adds no chain, not even an empty one.
	const std::vector<std::vector<Seen>> expected = {
		{ { kKeyboard, kButton, game::scan::kA, 1.0f, 0.0f } },
		{ { kKeyboard, kButton, game::scan::kA, 1.0f, 0.25f } },
		{ { kKeyboard, kButton, game::scan::kA, 0.0f, 0.5f } },
	};
	EXPECT_EQ(sink.chains, expected);
}

TEST_F(GameInput, OnePollCarriesEverythingSinceTheLastInOrder)
{
	auto& input = host->input();
	input.SetKey(game::scan::kEnter, true);
	// Both changes must arrive although the key ends as it began, so comparing key states at each
	// poll would not be enough. No time passes between them, hence a held time of 0 on the
	// release.
	input.SetKey(game::scan::kEnter, false);  // pressed and released between two polls
	input.SetMouseButton(game::mouse::kRight, true);
	input.Type('z');
	input.Wheel(2);
	input.Wheel(-3);
	input.MoveCursor(20, 30);
	Poll();
	const std::vector<Seen> expected = {
		{ kKeyboard, kButton, game::scan::kEnter, 1.0f, 0.0f },
		{ kKeyboard, kButton, game::scan::kEnter, 0.0f, 0.0f },
		{ kMouse, kButton, game::mouse::kRight, 1.0f, 0.0f },
		{ kKeyboard, RE::INPUT_EVENT_TYPE::kChar, 'z', 0.0f, 0.0f },
		{ kMouse, kButton, game::mouse::kWheelDown, 1.0f, 0.0f },  // two up and three down leave one down
		{ kMouse, RE::INPUT_EVENT_TYPE::kMouseMove, 0x0A, 0.0f, 0.0f },
	};
	ASSERT_EQ(sink.chains.size(), 1u);
	EXPECT_EQ(sink.chains[0], expected);
}

TEST_F(GameInput, RawChainsGoFirstEachAsAChainOfItsOwn)
{
	// The sent chain must stay apart from the key pressed in the same poll, so a single poll gives
	// two chains.
	host->input().Send({ { RE::INPUT_DEVICE::kGamepad, kButton, 0x1000, 1.0f, 0.0f } });
	host->input().SetKey(game::scan::kA, true);
	Poll();
	ASSERT_EQ(sink.chains.size(), 2u);
	EXPECT_EQ(sink.chains[0], (std::vector<Seen>{ { RE::INPUT_DEVICE::kGamepad, kButton, 0x1000, 1.0f, 0.0f } }));
	EXPECT_EQ(sink.chains[1][0].code, game::scan::kA);
}

TEST_F(GameInput, ASinkAddedWhileTheSourceNotifiesJoinsAfterwards)
{
	RecordingSink late;
	sink.addDuringNotify = &late;
	host->input().SetKey(game::scan::kA, true);
	Poll();
	// The count stays at 1 during the notification and is 2 once the poll is over. The late sink
	// misses the chain being sent and gets the next one.
	EXPECT_EQ(sink.sinksWhileNotifying, 1u);
	EXPECT_EQ(source->sinks.size, 2u);
	EXPECT_TRUE(late.chains.empty());
	// Cleared so that the second poll does not ask for the add again.
	sink.addDuringNotify = nullptr;
	Poll();
	EXPECT_EQ(late.chains.size(), 1u);
}

TEST(GameKeys, ScriptsNameKeysByTheGamesScanCodes)
{
	EXPECT_EQ(game::ScanCode("F7"), game::scan::kF7);
	EXPECT_EQ(game::ScanCode("KeypadEnter"), game::scan::kKeypadEnter);
	EXPECT_EQ(game::ScanCode("Home"), game::scan::kHome);
	EXPECT_EQ(game::ScanCode("Keypad7"), game::scan::kKeypad7);
	// Names are case-sensitive, and an unknown or empty one gives no value, not a code of zero.
	EXPECT_FALSE(game::ScanCode("f7").has_value());
	EXPECT_FALSE(game::ScanCode("").has_value());
}
