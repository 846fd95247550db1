// The registry on classes of the test's own at another image base: base
// lists, the order editors run in and on which subobject, names.
#include <gmock/gmock.h>

#include <Windows.h>

#include <algorithm>
#include <cstring>

#include <Utils/ClassRegistry.h>

#include "SyntheticClasses.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
	// Tests the registry on hand-built classes, with editors that only write down how they were
	// called. An Editor adds its name and the address it received to g_calls, and reports a change
	// only if its name is in g_changing. A test sets g_changing, invokes the editors and compares
	// g_calls with the expected order. Both lists are global because the editors are plain
	// functions without captured state, so SetUp empties them. The registry is a member of the
	// fixture and starts empty. The last tests cover how decorated type names become readable
	// ones.
	struct Call
	{
		std::string editor;
		std::uintptr_t object;
		// Lets whole vectors of calls be compared, in order as well as in content.
		bool operator==(const Call&) const = default;
	};
	std::vector<Call> g_calls;
	std::vector<std::string> g_changing;  // editors that report a change

	template <const char* Name>
	bool Editor(void* object, void*)
	{
		g_calls.push_back({ Name, reinterpret_cast<std::uintptr_t>(object) });
		return std::find(g_changing.begin(), g_changing.end(), Name) != g_changing.end();
	}
	// Named arrays, because a string literal cannot be a template argument. Each one gives Editor
	// a separate function to bind.
	constexpr char kA[] = "A";
	constexpr char kB1[] = "B1";
	constexpr char kB2[] = "B2";
	constexpr char kD[] = "D";
	constexpr char kLone[] = "Lone";

	class SyntheticRegistryTest : public testing::Test
	{
	protected:
		void SetUp() override
		{
			g_calls.clear();
			g_changing.clear();
		}

		// Leaves Lone unbound; the test that needs it binds it itself.
		void BindAll()
		{
			registry.SetEditor(image.a->descriptor, &Editor<kA>);
			registry.SetEditor(image.b1->descriptor, &Editor<kB1>);
			registry.SetEditor(image.b2->descriptor, &Editor<kB2>);
			registry.SetEditor(image.d->descriptor, &Editor<kD>);
		}

		// Declared before the registry and so destroyed after it, since the registry's entries
		// point to descriptors inside the image.
		vtltest::SyntheticImage image;
		VTL::ClassRegistry registry;
	};

	std::uintptr_t Address(void* object, std::uintptr_t offset = 0) { return reinterpret_cast<std::uintptr_t>(object) + offset; }
}

TEST_F(SyntheticRegistryTest, AnObjectsClassGetsEveryBaseInArrayOrderWithItsOffsetAndNotItself)
{
	void* object = image.NewObject(image.d);
	const VTL::ClassInfo& d = registry.GetClassInfo(object);
	EXPECT_EQ(d.name, "D");
	// Depth first: B1, then B1's own base A, then B2, whose part starts 0x10 into the object.
	ASSERT_EQ(d.bases.size(), 3u);
	EXPECT_EQ(d.bases[0].typeDescriptor, image.b1->descriptor);
	EXPECT_EQ(d.bases[0].offset, 0);
	EXPECT_EQ(d.bases[1].typeDescriptor, image.a->descriptor);
	EXPECT_EQ(d.bases[1].offset, 0);
	EXPECT_EQ(d.bases[2].typeDescriptor, image.b2->descriptor);
	EXPECT_EQ(d.bases[2].offset, 0x10);
	EXPECT_TRUE(d.basesResolved);
	EXPECT_EQ(d.typeDescriptor, image.d->descriptor);
	EXPECT_EQ(d.create, nullptr);
	EXPECT_EQ(d.editor, nullptr);

	// The bases got entries with their own lists.
	const VTL::ClassInfo* b1 = registry.Find(image.b1->descriptor);
	ASSERT_NE(b1, nullptr);
	EXPECT_EQ(b1->name, "B1");
	ASSERT_EQ(b1->bases.size(), 1u);
	EXPECT_EQ(b1->bases[0].typeDescriptor, image.a->descriptor);
	EXPECT_THAT(registry.Find(image.a->descriptor)->bases, IsEmpty());
	EXPECT_THAT(registry.Find(image.b2->descriptor)->bases, IsEmpty());
	// D and its three bases; Lone was never looked up.
	EXPECT_EQ(registry.size(), 4u);
	// A second lookup finds the same entry.
	EXPECT_EQ(&registry.GetClassInfo(object), &d);
	EXPECT_EQ(registry.size(), 4u);
}

TEST_F(SyntheticRegistryTest, EditorsRunOnTheirSubobjectsBasesFirstOwnLastAllOfThemWhateverTheyReport)
{
	BindAll();
	void* object = image.NewObject(image.d);
	// B2's editor must receive the address of the B2 part, the object plus 0x10. The others start
	// where the object does.
	const std::vector<Call> order{ { "B1", Address(object) }, { "A", Address(object) }, { "B2", Address(object, 0x10) },
		{ "D", Address(object) } };
	struct Case
	{
		std::vector<std::string> changing;
		bool changed;
	};
	// No change, a base only, the class itself only, and two bases. The calls stay the same in all
	// four, so a reported change never cuts the run short.
	for (const Case& c : { Case{ {}, false }, Case{ { "B1" }, true }, Case{ { "D" }, true }, Case{ { "A", "B2" }, true } }) {
		g_calls.clear();
		g_changing = c.changing;
		EXPECT_EQ(registry.InvokeEditors(object, nullptr), c.changed);
		EXPECT_EQ(g_calls, order);
	}
}

TEST_F(SyntheticRegistryTest, AClassWithoutBasesRunsOnlyItsOwnEditor)
{
	BindAll();
	registry.SetEditor(image.lone->descriptor, &Editor<kLone>);
	void* object = image.NewObject(image.lone);
	g_changing = { "Lone" };
	EXPECT_TRUE(registry.InvokeEditors(object, nullptr));
	EXPECT_EQ(g_calls, (std::vector<Call>{ { "Lone", Address(object) } }));
	EXPECT_THAT(registry.GetClassInfo(object).bases, IsEmpty());
}

TEST_F(SyntheticRegistryTest, AnUnboundClassRunsNothingAndReportsNoChange)
{
	void* object = image.NewObject(image.d);
	// The lookup still gives D and its bases entries, but none of them has an editor.
	EXPECT_FALSE(registry.InvokeEditors(object, nullptr));
	EXPECT_THAT(g_calls, IsEmpty());
}

TEST_F(SyntheticRegistryTest, GetOrAddMakesANamedEntryOnceAndFindAddsNothing)
{
	EXPECT_EQ(registry.Find(image.b2->descriptor), nullptr);
	EXPECT_EQ(registry.size(), 0u);
	VTL::ClassInfo& b2 = registry.GetOrAdd(image.b2->descriptor);
	EXPECT_EQ(b2.name, "B2");
	// GetOrAdd only names the class. Its bases wait for ResolveBases or for the lookup of an
	// object.
	EXPECT_FALSE(b2.basesResolved);
	EXPECT_EQ(&registry.GetOrAdd(image.b2->descriptor), &b2);
	EXPECT_EQ(registry.Find(image.b2->descriptor), &b2);
	EXPECT_EQ(registry.size(), 1u);
}

TEST_F(SyntheticRegistryTest, ResolvingAHierarchyByItsOffsetGivesEveryClassItsList)
{
	// Run-time type information refers to its parts by 32-bit offsets from the image base, so the
	// hierarchy's address is turned into one. The base is passed along because this image is not
	// at the game's.
	const auto offset = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(image.d->hierarchy) - image.base());
	registry.ResolveBases(offset, image.base());
	EXPECT_EQ(registry.size(), 4u);
	EXPECT_EQ(registry.Find(image.d->descriptor)->bases.size(), 3u);
	// Only D's hierarchy was given, yet B1 has its own list, holding A.
	EXPECT_EQ(registry.Find(image.b1->descriptor)->bases.size(), 1u);
}

TEST(Undecorate, TypeNamesOfClassesAndStructsWithScopesAndNothingElse)
{
	struct Case
	{
		const char* decorated;
		DWORD flags;
		const char* text;  // empty: 0
	};
	constexpr DWORD kNameOnly = UNDNAME_32_BIT_DECODE | UNDNAME_NAME_ONLY | UNDNAME_NO_ARGUMENTS;
	// In a decorated name V means class and U struct, and scopes run from the innermost outwards,
	// so C@B@A reads A::B::C. The name-only flag drops the leading class or struct.
	const Case cases[] = {
		{ "?AVNiNode@@", kNameOnly, "NiNode" },
		{ "?AUPoint@@", kNameOnly, "Point" },
		{ "?AVInner@Outer@@", kNameOnly, "Outer::Inner" },
		{ "?AUC@B@A@@", kNameOnly, "A::B::C" },
		{ "?AVNiNode@@", UNDNAME_COMPLETE, "class NiNode" },
		{ "?AUPoint@@", UNDNAME_COMPLETE, "struct Point" },
		{ "?AV?$Holder@H@@", kNameOnly, "" },       // a template
		{ "?AVInner@0@@", kNameOnly, "" },          // a back reference
		{ "?AVNiNode@", kNameOnly, "" },            // no end
		{ "?AV@@", kNameOnly, "" },
		{ "?AWE@@", kNameOnly, "" },               // an enumeration
		{ "?FooBar@@YAXXZ", kNameOnly, "" },       // a function
		{ "", kNameOnly, "" },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.decorated);
		char buffer[512] = "untouched";
		const DWORD length = UnDecorateSymbolName(c.decorated, buffer, sizeof(buffer), c.flags);
		// The length leaves out the terminator, and 0 means the name could not be read. The buffer
		// is compared only when something was written.
		EXPECT_EQ(length, std::strlen(c.text));
		if (length != 0) {
			EXPECT_STREQ(buffer, c.text);
		}
	}
	char small[6];
	EXPECT_EQ(UnDecorateSymbolName("?AVNiNode@@", small, sizeof(small), kNameOnly), 0u);  // "NiNode" needs 7
	char exact[7];
	// Seven bytes hold the six characters and the terminator exactly, so this one succeeds.
	EXPECT_EQ(UnDecorateSymbolName("?AVNiNode@@", exact, sizeof(exact), kNameOnly), 6u);
}

TEST_F(SyntheticRegistryTest, AClassTheUndecoratorCannotReadIsNamedByItsDecoratedText)
{
	// A template's type descriptor: its name is of a form the undecorator does not read.
	alignas(16) static std::uint8_t descriptor[64] = {};
	// 17 bytes: the 16 characters of the name and its terminator.
	std::memcpy(descriptor + offsetof(RE::RTTI::TypeDescriptor, name), ".?AV?$Holder@H@@", 17);
	const auto* type = reinterpret_cast<const RE::RTTI::TypeDescriptor*>(descriptor);
	// Only the leading dot is dropped; the rest of the decorated text becomes the name.
	EXPECT_EQ(VTL::ClassNameOf(type), "?AV?$Holder@H@@");
	EXPECT_EQ(registry.GetOrAdd(type).name, "?AV?$Holder@H@@");
}
