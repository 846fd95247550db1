// The combo that chooses a class to create under a base: its list, ordered
// by name as signed chars, frozen at first use, and the caller's choice.
#include <gmock/gmock.h>

#include <cstring>

#include "SceneFixture.h"

namespace
{
	RE::NiObject* CreateNothing() { return nullptr; }

	// A type descriptor of the test's own, registered as creatable under `base`.
	struct Synthetic
	{
		alignas(16) std::uint8_t bytes[64]{};

		Synthetic(const char* decorated, const RE::RTTI::TypeDescriptor* base)
		{
			std::memcpy(bytes + offsetof(RE::RTTI::TypeDescriptor, name), decorated, std::strlen(decorated) + 1);
			VTL::ClassInfo& info = VTL::ClassRegistry::GetSingleton().GetOrAdd(descriptor());
			info.create = &CreateNothing;
			info.bases = { { base, 0 } };
			info.basesResolved = true;
		}
		const RE::RTTI::TypeDescriptor* descriptor() const { return reinterpret_cast<const RE::RTTI::TypeDescriptor*>(bytes); }
	};

	const RE::RTTI::TypeDescriptor* Descriptor(std::uint64_t id)
	{
		return reinterpret_cast<const RE::RTTI::TypeDescriptor*>(REL::ID(id).address());
	}

	class NewObjectCombo : public vtltest::SceneFixture
	{
	protected:
		void SetUp() override
		{
			drawMainWindow = false;
			Start();
		}

		void Show(const RE::RTTI::TypeDescriptor* base)
		{
			inScene = [this, base] { picked |= VTL::SNiObjectEditor::NewObjectCombo("Kind", base, choice); };
			ui.Frame();
		}

		// The entries the open list shows, top to bottom.
		std::vector<std::string> Entries(const std::vector<std::string>& names)
		{
			std::vector<std::pair<float, std::string>> shown;
			for (const std::string& name : names) {
				if (const auto rect = ui.Locate(ui.Find(ui.TopPopup(), { name.c_str() }))) {
					shown.emplace_back(rect->Min.y, name);
				}
			}
			std::sort(shown.begin(), shown.end());
			std::vector<std::string> order;
			for (const auto& [y, name] : shown) {
				order.push_back(name);
			}
			return order;
		}

		const VTL::ClassInfo* choice{ nullptr };
		bool picked{ false };
	};
}

TEST_F(NewObjectCombo, TheListHoldsTheCreatableClassesUnderTheBaseBySignedCharsAProperPrefixFirst)
{
	const auto* sceneObject = Descriptor(684827);
	const Synthetic umlaut(".?AV\xC3\x84rger@@", sceneObject);  // a first byte above 0x7F sorts first
	const Synthetic prefix(".?AVNiNod@@", sceneObject);
	Show(sceneObject);
	ASSERT_TRUE(ui.Click(InScene({ "Kind" })));
	const std::vector<std::string> all = { "\xC3\x84rger", "BSFadeNode", "BSTriShape", "NiCamera", "NiNod", "NiNode", "NiGroupNode",
		"NiObject", "NiAVObject", "None" };
	EXPECT_THAT(Entries(all), testing::ElementsAre("\xC3\x84rger", "BSFadeNode", "BSTriShape", "NiCamera", "NiNod", "NiNode"));

	ASSERT_TRUE(ui.Click(ui.Find(ui.TopPopup(), { "NiCamera" })));
	EXPECT_TRUE(picked);
	ASSERT_NE(choice, nullptr);
	EXPECT_EQ(choice->name, "NiCamera");
	EXPECT_NE(choice->create, nullptr);

	// Frozen at first use: a class registered later is not offered.
	const Synthetic later(".?AVNiLater@@", sceneObject);
	picked = false;
	ASSERT_TRUE(ui.Click(InScene({ "Kind" })));
	EXPECT_THAT(Entries({ "NiLater", "NiCamera" }), testing::ElementsAre("NiCamera"));
}

TEST_F(NewObjectCombo, ABaseWithoutCreatableDescendantsOffersNothing)
{
	Show(Descriptor(690431));  // string extra data: nothing derives from it
	ASSERT_TRUE(ui.Click(InScene({ "Kind" })));
	ASSERT_NE(ui.TopPopup(), "");
	EXPECT_THAT(Entries({ "None", "NiStringExtraData", "NiNode" }), testing::IsEmpty());
	EXPECT_FALSE(picked);
	EXPECT_EQ(choice, nullptr);
}
