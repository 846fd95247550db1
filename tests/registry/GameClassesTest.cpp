// The registry on the game's own classes: the fixed list registered against
// the game's class-factory map and run-time type information.
#include <gmock/gmock.h>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <game/Classes.h>
#include <game/Objects.h>

#include <Utils/ClassRegistry.h>

#include <set>
#include <sstream>

#include "KitFixture.h"

using testing::ElementsAreArray;
using testing::IsEmpty;

namespace
{
	// The registry is keyed by the address of a type descriptor. Both Descriptor overloads lead to
	// such addresses, one from an id and one from the game's class table, so their results can be
	// compared as pointers.
	class GameClassesTest : public vtltest::KitFixture
	{
	protected:
		static const RE::RTTI::TypeDescriptor* Descriptor(std::uint64_t id)
		{
			return reinterpret_cast<const RE::RTTI::TypeDescriptor*>(REL::ID(id).address());
		}
		static const RE::RTTI::TypeDescriptor* Descriptor(game::GameClass type) { return game::TypeOf(type)->descriptor; }

		// One registry serves the whole process; the exact sizes expected below hold only if a
		// test starts with it empty.
		VTL::ClassRegistry& registry() { return VTL::ClassRegistry::GetSingleton(); }
	};

	// The listed ids of the live classes (690715 twice).
	std::vector<std::uint64_t> ListedIds()
	{
		return { 690476, 690447, 684913, 690449, 685540, 690450, 690451, 690452, 690424, 690453, 690435, 690439, 684976, 690454,
			690455, 690456, 690457, 690458, 684841, 690463, 690462, 690440, 690461, 690433, 690445, 690715, 513967, 690431, 690715, 685042,
			690582, 690644, 690585, 690676, 690723, 690501, 690745, 692097, 690590, 690608, 690645, 690631, 690605, 690606, 690612, 690643,
			690607, 692096, 690626, 690743, 690742, 690647, 690648, 690641, 690611, 690602, 690624, 690609, 690646, 690638, 692006,
			685303 };
	}
}

TEST_F(GameClassesTest, EveryTypeDescriptorTheGameNamesResolvesToADecoratedName)
{
	EXPECT_EQ(game::AllDescriptorIds().size(), 295u);
	std::set<std::uint64_t> distinct(game::AllDescriptorIds().begin(), game::AllDescriptorIds().end());
	// As many distinct ids as entries: none is repeated.
	EXPECT_EQ(distinct.size(), 295u);
	for (const std::uint64_t id : game::AllDescriptorIds()) {
		const char* name = Descriptor(id)->name;
		// The decorated form of a class name in Microsoft's run-time type information, for example
		// .?AVNiNode@@ for NiNode.
		EXPECT_EQ(std::string_view(name).substr(0, 4), ".?AV") << id;
		EXPECT_TRUE(std::string_view(name).ends_with("@@")) << id;
	}
}

TEST_F(GameClassesTest, RegisteringTheListGivesEveryCreatableClassItsCreateFunctionOnceAndLeavesNoObject)
{
	// Registering a class has the game make an object of it, so an unchanged block count shows
	// that each of those objects was released again.
	const std::size_t blocks = game::LiveHeapBlocks();
	VTL::RegisterGameClasses();
	EXPECT_EQ(game::LiveHeapBlocks(), blocks);

	// One entry with a create function per creatable listed class.
	std::set<const RE::RTTI::TypeDescriptor*> listed;
	// A set, so the id that is listed twice counts as one class.
	for (const std::uint64_t id : ListedIds()) {
		listed.insert(Descriptor(id));
	}
	std::size_t creatable = 0;
	for (const game::ClassRow& row : game::ClassRows()) {
		const VTL::ClassInfo* info = registry().Find(Descriptor(row.type));
		// Both conditions are needed: a creatable class outside the list gets no create function,
		// and a listed one the game cannot create gets none either.
		const bool expected = row.creatable && listed.contains(Descriptor(row.type));
		SCOPED_TRACE(row.name);
		if (expected) {
			++creatable;
			ASSERT_NE(info, nullptr);
			EXPECT_EQ(info->create, game::CreateFunctionOf(row.type));
		} else if (info != nullptr) {
			// Such a class may still have an entry, made when it was resolved as the base of a
			// registered one.
			EXPECT_EQ(info->create, nullptr);
		}
	}
	std::size_t withCreate = 0;
	for (const game::ClassRow& row : game::ClassRows()) {
		const VTL::ClassInfo* info = registry().Find(Descriptor(row.type));
		withCreate += info != nullptr && info->create != nullptr ? 1 : 0;
	}
	EXPECT_EQ(withCreate, creatable);
	// A lower bound, so that the comparison above cannot pass with next to nothing registered.
	EXPECT_GE(creatable, 15u);

	// Inert descriptors: the factory map does not know their names.
	for (const std::uint64_t id : { 690476ull, 690450ull, 690449ull }) {
		EXPECT_EQ(registry().Find(Descriptor(id)), nullptr) << id;
	}
}

TEST_F(GameClassesTest, EveryRegisteredClassIsNamedWithItsBasesNearestFirstAndWithoutItself)
{
	VTL::RegisterGameClasses();
	for (const game::ClassRow& row : game::ClassRows()) {
		const VTL::ClassInfo* info = registry().Find(Descriptor(row.type));
		if (info == nullptr) {
			// Not every class of the table is registered; those without an entry have nothing to
			// check.
			continue;
		}
		SCOPED_TRACE(row.name);
		EXPECT_EQ(info->name, row.name);
		EXPECT_TRUE(info->basesResolved);
		std::vector<const RE::RTTI::TypeDescriptor*> expected;
		// Climbs the game's class table from the direct base upwards. A root class is its own
		// base, which ends the loop, and the class itself is never added.
		for (game::GameClass c = row.type; game::RowOf(c).base != c;) {
			c = game::RowOf(c).base;
			expected.push_back(Descriptor(c));
		}
		std::vector<const RE::RTTI::TypeDescriptor*> bases;
		for (const auto& base : info->bases) {
			bases.push_back(base.typeDescriptor);
			// Each base starts at the same address as the object, so no pointer adjustment is
			// expected.
			EXPECT_EQ(base.offset, 0);
		}
		// The order is compared too: the direct base first, the root last.
		EXPECT_THAT(bases, ElementsAreArray(expected));
	}
	// The abstract bases got entries through resolution, without create functions.
	const VTL::ClassInfo* root = registry().Find(Descriptor(684825));
	ASSERT_NE(root, nullptr);
	EXPECT_EQ(root->name, "NiObject");
	EXPECT_EQ(root->create, nullptr);
	EXPECT_THAT(root->bases, IsEmpty());
}

TEST_F(GameClassesTest, AnUnknownNameRegistersNothingAndTheSameIdTwiceStoresTheSameFunction)
{
	auto& r = registry();
	const std::uint64_t inert = 690476;
	r.RegisterGameClass(&inert);
	EXPECT_EQ(r.size(), 0u);

	const std::uint64_t camera = 690715;
	r.RegisterGameClass(&camera);
	// Registering the camera adds entries for its bases as well, so the second registration is
	// measured against this count and not against one.
	const std::size_t entries = r.size();
	const VTL::ClassInfo* info = r.Find(Descriptor(camera));
	ASSERT_NE(info, nullptr);
	const RE::NiObjectCreateFn create = info->create;
	EXPECT_NE(create, nullptr);
	r.RegisterGameClass(&camera);
	EXPECT_EQ(r.size(), entries);
	// The same address means the existing entry was kept, and pointers handed out earlier stay
	// usable.
	EXPECT_EQ(r.Find(Descriptor(camera)), info);
	EXPECT_EQ(info->create, create);
}

TEST_F(GameClassesTest, AGameObjectOfAnUnregisteredClassGetsItsEntryAndBasesOnLookup)
{
	RE::NiNode* node = game::NewNode(true);
	// Unlike Find, which returns null for an unknown class, GetClassInfo adds the missing entry.
	const VTL::ClassInfo& info = registry().GetClassInfo(node);
	EXPECT_EQ(info.name, "BSFadeNode");
	EXPECT_EQ(info.bases.size(), 4u);
	// The lookup starts from an object and not from the factory map, so it supplies no create
	// function.
	EXPECT_EQ(info.create, nullptr);
	// The node's own class and its four bases.
	EXPECT_EQ(registry().size(), 5u);
}

namespace
{
	RE::NiObject* CreateNothing() { return nullptr; }
}

TEST_F(GameClassesTest, ACreateFunctionThatMakesNothingRegistersNothingAndIsLogged)
{
	std::ostringstream text;
	auto log = std::make_shared<spdlog::logger>("registry test", std::make_shared<spdlog::sinks::ostream_sink_mt>(text));
	// Only the level and the message, without a time, so the logged text can be compared as a
	// whole.
	log->set_pattern("[%l] %v");
	spdlog::set_default_logger(log);

	// The game's factory map files the node class with a create function that fails.
	auto* map = *REL::Relocation<RE::ClassFactoryMap**>(REL::ID(RE::ID::g_ClassFactoryMap)).get();
	// A bucket chains every class whose name hashes to it, so the names must be compared to change
	// only the node's entry.
	for (RE::ClassFactoryItem* item = map->buckets[map->KeyToHash("NiNode")]; item != nullptr; item = item->next) {
		if (std::string_view(item->name) == "NiNode") {
			item->create = &CreateNothing;
		}
	}
	const std::uint64_t node = 684841;
	registry().RegisterGameClass(&node);
	// Not even the bases were entered: the failure is noticed before anything is stored.
	EXPECT_EQ(registry().size(), 0u);
	// The whole log is compared, so the warning must come exactly once and alone.
	EXPECT_EQ(text.str(), "[warning] The game made no object of class NiNode; it is not registered\n");
}
