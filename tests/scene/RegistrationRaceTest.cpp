// The game's classes registered again on another thread while the render
// thread's NIF panel loads a file and an add row adds a child: both read a
// class's create function that the registration stores (run under
// ThreadSanitizer, ctest -L tsan).
#include <atomic>
#include <thread>

#include "Gui/SceneGraph/NifEditor.h"
#include "SceneFixture.h"

namespace
{
	class RegistrationRace : public vtltest::RootFixture
	{
	};
}

TEST_F(RegistrationRace, TheNifPanelsLoadAndAnAddRowReadCreateFunctionsWhileClassesAreRegistered)
{
	auto* lantern = game::New<RE::NiNode>(game::GameClass::Node);
	lantern->IncRefCount();
	RE::BSFixedString_Set(&lantern->name, "Lantern");
	ASSERT_TRUE(game::SaveNifFile(lantern, (folders.game() / "Data" / "Meshes" / "Lantern.nif").string()));
	lantern->DecRefCount();

	inScene = [this] { VTL::NifEditor(PlayerRoot()); };
	ui.Frame();
	ASSERT_TRUE(ui.TypeInto(InScene({ "NifEditor", "LoadPath", "##TextEdit" }), "Data\\Meshes\\Lantern.nif"));
	ASSERT_TRUE(ui.ChooseComboEntry(Root({ "##NewChild" }), { "BSTriShape" }));

	// The whole list, then over and over the two classes whose create
	// functions the presses read: the node class the panel makes its node
	// of, and the shape the add row makes.
	std::atomic<bool> stop{ false };
	std::atomic<int> rounds{ 0 };
	std::thread registering([&] {
		VTL::RegisterGameClasses();
		auto& registry = VTL::ClassRegistry::GetSingleton();
		constexpr std::uint64_t kNode = 684841;
		constexpr std::uint64_t kShape = 685042;
		while (!stop.load()) {
			registry.RegisterGameClass(&kNode);
			registry.RegisterGameClass(&kShape);
			rounds.fetch_add(1);
		}
	});
	constexpr int kPresses = 6;
	int loads = 0;
	int adds = 0;
	for (int i = 0; i < kPresses; ++i) {
		loads += ui.Click(InScene({ "NifEditor", "Load" })) ? 1 : 0;
		adds += ui.Click(Root({ "Add Child" })) ? 1 : 0;
	}
	// The registrations ran beside the presses.
	while (rounds.load() < 1) {
		std::this_thread::yield();
	}
	stop.store(true);
	registering.join();

	EXPECT_EQ(loads, kPresses);
	EXPECT_EQ(adds, kPresses);
	EXPECT_EQ(root->children.size, static_cast<std::uint16_t>(kPresses));
	EXPECT_EQ(PanelNodeCount(), 1u);
	ASSERT_NE(PanelNode(), nullptr);
	EXPECT_EQ(std::string_view(PanelNode()->GetFirstChild()->name.c_str()), "Lantern");
	inScene = {};
}
