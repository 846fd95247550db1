// The game's NIF load on files that are not what its save writes: every
// malformed file gives false, one clear line in the game's log and no object
// left behind, never a crash.
#include <gmock/gmock.h>

#include <game/Classes.h>
#include <game/Materials.h>
#include <game/Nif.h>
#include <game/NifFormat.h>

#include <fmt/format.h>

#include <cstring>
#include <optional>
#include <random>
#include <tuple>
#include <vector>

#include "KitFixture.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

namespace
{
	class MalformedNif : public vtltest::KitFixture
	{
	protected:
		void SetUp() override
		{
			KitFixture::SetUp();
			// A: a node with string extra data E and child B, whose child is C.
			auto* a = game::New<RE::NiNode>(game::GameClass::Node);
			// New objects start with a count of zero, so this reference is what holds the graph.
			// E, B and C belong to A and its child, and the DecRefCount after the save frees all
			// four.
			a->IncRefCount();
			auto* e = game::New<RE::NiStringExtraData>(game::GameClass::StringExtraData);
			game::AddExtraData(a, e);
			auto* b = game::New<RE::NiNode>(game::GameClass::Node);
			auto* c = game::New<RE::NiNode>(game::GameClass::Node);
			game::AttachChild(a, b);
			game::AttachChild(b, c);
			for (auto [object, name] : { std::pair<RE::NiObjectNET*, const char*>{ a, "A" }, { b, "B" }, { c, "C" } }) {
				RE::BSFixedString_Set(&object->name, name);
			}
			RE::BSFixedString_Set(&e->name, "E");
			ASSERT_TRUE(game::SaveNifFile(a, file("valid.nif")));
			valid = vtltest::ReadFile(folders.game() / "valid.nif");
			a->DecRefCount();
			// Taken once the graph is gone, so later checks see just what a load adds.
			baseline = game::LiveHeapBlocks();
		}

		std::string file(const std::string& name) const { return (folders.game() / name).string(); }

		// Loads `bytes` as a file: the stream's result, its top-level objects.
		bool Load(const std::string& bytes, std::size_t* objects = nullptr)
		{
			vtltest::WriteFile(folders.game() / "case.nif", bytes);
			// The stream is local, so the objects it holds go when Load returns. The count is
			// therefore copied out first, and callers can compare the heap with baseline right
			// after the call.
			game::NifStream stream;
			const bool loaded = RE::VCall<bool>(stream.get(), RE::NiStream::kLoad, file("case.nif").c_str());
			if (objects != nullptr) {
				*objects = stream.topObjects().size();
			}
			return loaded;
		}

		// Each block's payload size in a file, from its block list, and where
		// the payloads start.
		static std::vector<std::uint32_t> PayloadSizes(const std::string& bytes, std::size_t* payloadsAt = nullptr)
		{
			std::uint32_t count = 0;
			std::memcpy(&count, bytes.data() + 6, 4);
			std::size_t at = 10;
			std::vector<std::uint32_t> sizes;
			for (std::uint32_t i = 0; i < count; ++i) {
				std::uint16_t length = 0;
				std::memcpy(&length, bytes.data() + at, 2);
				at += 2 + length;
				std::uint32_t size = 0;
				std::memcpy(&size, bytes.data() + at, 4);
				at += 4;
				sizes.push_back(size);
			}
			if (payloadsAt != nullptr) {
				*payloadsAt = at;
			}
			return sizes;
		}

		// Where the payloads of a file start, block by block.
		static std::vector<std::size_t> PayloadOffsets(const std::string& bytes)
		{
			std::size_t at = 0;
			std::vector<std::size_t> offsets;
			for (const std::uint32_t size : PayloadSizes(bytes, &at)) {
				offsets.push_back(at);
				at += size;
			}
			return offsets;
		}

		// Works on a copy, so valid stays intact. It overwrites four bytes in place, and at + 4
		// must not pass the end, as memcpy does not check.
		static std::string With(std::string bytes, std::size_t at, std::int32_t value)
		{
			std::memcpy(bytes.data() + at, &value, 4);
			return bytes;
		}

		static std::string WithShort(std::string bytes, std::size_t at, std::uint16_t value)
		{
			std::memcpy(bytes.data() + at, &value, 2);
			return bytes;
		}

		std::string valid;
		std::size_t baseline{ 0 };
	};

	// B's payload: name (4 + 1), extra count, controller link, collision
	// link, transform, flags, fade, child count, then its one child's index.
	constexpr std::size_t kChildOfB = 5 + 4 + 4 + 4 + 52 + 4 + 4 + 4;
}

TEST_F(MalformedNif, TheValidFileLoadsItsGraphAndLeavesNothingBehindOnceReleased)
{
	std::size_t objects = 0;
	EXPECT_TRUE(Load(valid, &objects));
	EXPECT_EQ(objects, 1u);
	EXPECT_EQ(game::LiveHeapBlocks(), baseline);
	EXPECT_TRUE(world().log.empty()) << (world().log.empty() ? "" : world().log[0]);
	// Blocks: A, its extra data, B, C.
	EXPECT_EQ(PayloadOffsets(valid).size(), 4u);
}

TEST_F(MalformedNif, EveryMalformedFileFailsWithOneLineNamingTheWrongFieldAndNothingMade)
{
	// The block list: A's entry at 10 (its name's length, the name, its
	// payload size at 18), E's at 22, B's at 45 (size at 53), C's at 57
	// (size at 65); the payloads from 69.
	const auto payloads = PayloadOffsets(valid);
	const auto sizes = PayloadSizes(valid);
	ASSERT_EQ(payloads[0], 69u);
	const std::size_t childOfB = payloads[2] + kChildOfB;
	ASSERT_EQ(valid.substr(childOfB, 4), std::string("\x03\0\0\0", 4));  // C is block 3
	const std::size_t childCountOfC = payloads[3] + kChildOfB - 4;
	ASSERT_EQ(childCountOfC + 4, payloads[3] + sizes[3]);  // C's last field: its child count, 0
	const std::size_t top = valid.size() - 8;  // the top-level count, then its one index

	std::string unknown = valid;
	unknown[12] = 'X';  // "NiNode" of block 0 becomes "XiNode"
	// A's payload one byte longer than A reads.
	std::string longer = With(valid, 18, static_cast<std::int32_t>(sizes[0] + 1));
	longer.insert(payloads[1], 1, '\0');
	// C's payload with half of its child count.
	std::string shorter = With(valid, 65, static_cast<std::int32_t>(sizes[3] - 2));
	shorter.erase(childCountOfC + 2, 2);
	std::string version = valid;
	version[4] = 1;  // the version every earlier layout was written with

	struct Case
	{
		const char* name;
		std::string bytes;
		std::string what;
		std::optional<std::uint32_t> block;
		std::size_t offset;
		bool missing{ false };
	};
	const Case cases[] = {
		{ "missing", "", "cannot be read", std::nullopt, 0, true },
		{ "empty", "", "not a NIF file (bad magic)", std::nullopt, 0 },
		{ "bad magic", "WNIF" + valid.substr(4), "not a NIF file (bad magic)", std::nullopt, 0 },
		{ "an earlier version", version, "unsupported version 1 (this game reads version 2)", std::nullopt, 4 },
		{ "a later version", valid.substr(0, 4) + std::string("\x03\0", 2) + valid.substr(6),
			"unsupported version 3 (this game reads version 2)", std::nullopt, 4 },
		{ "no block count", valid.substr(0, 8), "truncated header", std::nullopt, 6 },
		{ "too many blocks", With(valid, 6, 65537), "too many blocks", std::nullopt, 6 },
		{ "block count past the end", With(valid, 6, 60000), "block list past the end of the file", std::nullopt, 6 },
		{ "name length past the end", WithShort(valid, 57, 0x7FFF), "block list past the end of the file", 3, 57 },
		{ "payload size past the end", With(valid, 53, 0x7FFFFFF0), "payload size past the end of the file", 2, 53 },
		{ "unknown class", unknown, "unknown class \"XiNode\"", 0, 10 },
		{ "payload longer than its class reads", longer, "payload longer than its class reads", 0, payloads[1] },
		{ "payload ends within a field", shorter, "payload ends early", 3, childCountOfC },
		{ "a name's length past the payload", With(valid, payloads[2], 1000), "length past the end of the payload", 2, payloads[2] },
		{ "a child count past the payload", With(valid, childOfB - 4, 1000), "count past the end of the payload", 2, childOfB - 4 },
		{ "link out of range", With(valid, childOfB, 99), "link out of range", 2, childOfB },
		{ "link of the wrong class", With(valid, childOfB, 1), "link to an object of the wrong class", 2, childOfB },
		{ "owned by itself", With(valid, childOfB, 2), "object owned twice or by itself", 2, childOfB },
		// A owns B; B's child link back to A closes the cycle.
		{ "a cycle", With(valid, childOfB, 0), "owned links make a cycle", 2, childOfB },
		{ "top-level list longer than the file", With(valid, top, 2), "top-level list does not fit the file", std::nullopt, top },
		{ "top-level index out of range", With(valid, top + 4, 7), "top-level object out of range", std::nullopt, top + 4 },
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		world().log.clear();
		bool loaded = false;
		if (c.missing) {
			game::NifStream stream;
			loaded = RE::VCall<bool>(stream.get(), RE::NiStream::kLoad, file("nowhere.nif").c_str());
			EXPECT_TRUE(stream.topObjects().empty());
		} else {
			std::size_t objects = 99;
			loaded = Load(c.bytes, &objects);
			EXPECT_EQ(objects, 0u);
		}
		EXPECT_FALSE(loaded);
		const std::string block = c.block ? fmt::format(", block {}", *c.block) : "";
		EXPECT_THAT(world().log, ElementsAre(fmt::format("NIF load failed: {}: {}{}, offset {}", file(c.missing ? "nowhere.nif" : "case.nif"),
									 c.what, block, c.offset)));
		EXPECT_EQ(game::LiveHeapBlocks(), baseline);
	}
}

TEST_F(MalformedNif, ACycleIsNamedAtItsLastLinkInTheFileWhereverTheCheckMeetsIt)
{
	// R > P > X and R > Q > Y, Z: blocks R 0, P 1, X 2, Q 3, Y 4, Z 5, each
	// node's children at the offset of B's in the fixture.
	auto* r = game::New<RE::NiNode>(game::GameClass::Node);
	r->IncRefCount();
	std::vector<RE::NiNode*> nodes{ r };
	for (const char* name : { "P", "X", "Q", "Y", "Z" }) {
		nodes.push_back(game::New<RE::NiNode>(game::GameClass::Node));
		RE::BSFixedString_Set(&nodes.back()->name, name);
	}
	RE::BSFixedString_Set(&r->name, "R");
	game::AttachChild(r, nodes[1]);
	game::AttachChild(nodes[1], nodes[2]);
	game::AttachChild(r, nodes[3]);
	game::AttachChild(nodes[3], nodes[4]);
	game::AttachChild(nodes[3], nodes[5]);
	ASSERT_TRUE(game::SaveNifFile(r, file("ring.nif")));
	r->DecRefCount();
	std::string ring = vtltest::ReadFile(folders.game() / "ring.nif");
	const auto payloads = PayloadOffsets(ring);
	ASSERT_EQ(payloads.size(), 6u);
	const auto child = [&](std::size_t block, std::size_t i) { return payloads[block] + kChildOfB + 4 * i; };
	for (const auto& [block, i, index] : { std::tuple{ 0, 0, 1 }, { 0, 1, 3 }, { 1, 0, 2 }, { 3, 0, 4 }, { 3, 1, 5 } }) {
		std::int32_t link = 0;
		std::memcpy(&link, ring.data() + child(block, i), 4);
		ASSERT_EQ(link, index) << block << " " << i;
	}

	// R gives P and Q up for X and Y; P owns Q, and Q owns P and R. The
	// check meets the cycle of P and Q from R, at Q, whose owning link (in
	// P) comes before Q's link to P in the file.
	for (const auto& [block, i, index] : { std::tuple{ 0, 0, 2 }, { 0, 1, 4 }, { 1, 0, 3 }, { 3, 0, 1 }, { 3, 1, 0 } }) {
		ring = With(ring, child(block, i), index);
	}
	world().log.clear();
	std::size_t objects = 99;
	EXPECT_FALSE(Load(ring, &objects));
	EXPECT_EQ(objects, 0u);
	EXPECT_THAT(world().log,
		ElementsAre(fmt::format("NIF load failed: {}: owned links make a cycle, block 3, offset {}", file("case.nif"), child(3, 0))));
	EXPECT_EQ(game::LiveHeapBlocks(), baseline);
}

TEST_F(MalformedNif, AnObjectOwnedByTwoParentsIsRefused)
{
	// A's payload: name "A", extra count and E's index, controller link,
	// collision link, transform, flags, fade, child count, then its child: B
	// becomes C, which B owns.
	const std::size_t childOfA = PayloadOffsets(valid)[0] + 5 + 4 + 4 + 4 + 4 + 52 + 4 + 4 + 4;
	ASSERT_EQ(valid.substr(childOfA, 4), std::string("\x02\0\0\0", 4));
	std::size_t objects = 99;
	EXPECT_FALSE(Load(With(valid, childOfA, 3), &objects));
	EXPECT_EQ(objects, 0u);
	ASSERT_EQ(world().log.size(), 1u);
	EXPECT_THAT(world().log[0], HasSubstr("owned twice"));
	EXPECT_EQ(game::LiveHeapBlocks(), baseline);
}

TEST_F(MalformedNif, EveryTruncationFailsAndLeavesNothing)
{
	for (std::size_t length = 0; length < valid.size(); ++length) {
		SCOPED_TRACE(length);
		world().log.clear();
		std::size_t objects = 99;
		EXPECT_FALSE(Load(valid.substr(0, length), &objects));
		EXPECT_EQ(objects, 0u);
		EXPECT_EQ(world().log.size(), 1u);
		ASSERT_EQ(game::LiveHeapBlocks(), baseline);
	}
}

TEST_F(MalformedNif, SeededMutantsNeverCrashAndNeverLeak)
{
	std::mt19937 random(20261222);
	int refused = 0;
	for (int i = 0; i < 3000; ++i) {
		std::string bytes = valid;
		const int edits = 1 + static_cast<int>(random() % 4);
		for (int e = 0; e < edits; ++e) {
			const std::size_t at = random() % bytes.size();
			switch (random() % 4) {
			case 0:
				bytes[at] = static_cast<char>(random());
				break;
			case 1:
				bytes[at] ^= static_cast<char>(1u << (random() % 8));
				break;
			case 2:
				bytes.erase(at, 1 + random() % 8);
				break;
			default:
				bytes.insert(at, 1 + random() % 8, static_cast<char>(random()));
				break;
			}
			if (bytes.empty()) {
				// Not `= "V"`: g++ 12 at -O3 reports a false overlap (-Wrestrict)
				// in the inlined replace of a literal assignment.
				bytes.assign(1, 'V');
			}
		}
		SCOPED_TRACE(i);
		refused += Load(bytes) ? 0 : 1;
		ASSERT_EQ(game::LiveHeapBlocks(), baseline);
	}
	EXPECT_GT(refused, 2500);
}

TEST_F(MalformedNif, AShadedFileLoadsWholeAndAnUnknownMaterialOrATruncationLeavesNothing)
{
	// A shape lit through a property whose material links its texture set.
	auto* shape = game::New<RE::BSTriShape>(game::GameClass::TriShape);
	shape->IncRefCount();
	auto* property = game::New<RE::BSLightingShaderProperty>(game::GameClass::LightingShaderProperty);
	property->emissiveColor = game::NewColor({ 1.0f, 0.0f, 0.0f });
	auto* material = static_cast<RE::BSLightingShaderMaterialBase*>(game::NewMaterial(game::GameClass::EyeMaterial));
	auto* set = game::New<RE::BSShaderTextureSet>(game::GameClass::TextureSet);
	RE::BSFixedString_Set(&set->textures[0], "eye.dds");
	game::SetTextureSet(material, set);
	game::SetMaterial(property, material);
	property->IncRefCount();
	shape->properties[0] = property;
	ASSERT_TRUE(game::SaveNifFile(shape, file("shaded.nif")));
	shape->DecRefCount();
	const std::string shaded = vtltest::ReadFile(folders.game() / "shaded.nif");
	ASSERT_EQ(game::LiveHeapBlocks(), baseline);

	{
		vtltest::WriteFile(folders.game() / "case.nif", shaded);
		auto loaded = game::LoadNifFile(file("case.nif"));
		ASSERT_EQ(loaded.size(), 1u);
		const auto* lit = static_cast<RE::BSLightingShaderProperty*>(static_cast<RE::BSGeometry*>(loaded[0].get())->properties[0]);
		ASSERT_NE(lit->material, nullptr);
		const auto* eye = static_cast<const RE::BSLightingShaderMaterialBase*>(lit->material);
		ASSERT_NE(eye->textureSet, nullptr);
		// The load makes the textures again from the linked set.
		ASSERT_NE(eye->diffuseTexture, nullptr);
		EXPECT_STREQ(eye->diffuseTexture->path.c_str(), "eye.dds");
		EXPECT_EQ(eye->textureSet->refCount, 1u);
	}
	EXPECT_EQ(game::LiveHeapBlocks(), baseline);

	std::string unknown = shaded;
	const std::size_t at = unknown.find("BSLightingShaderMaterialEye");
	ASSERT_NE(at, std::string::npos);
	unknown[at + 2] = 'X';
	world().log.clear();
	EXPECT_FALSE(Load(unknown));
	ASSERT_EQ(world().log.size(), 1u);
	// Named at the length before the material's class name.
	EXPECT_THAT(world().log[0], testing::EndsWith(fmt::format(": unknown material class, block 1, offset {}", at - 4)));
	EXPECT_EQ(game::LiveHeapBlocks(), baseline);

	for (std::size_t length = 0; length < shaded.size(); ++length) {
		SCOPED_TRACE(length);
		world().log.clear();
		EXPECT_FALSE(Load(shaded.substr(0, length)));
		EXPECT_EQ(world().log.size(), 1u);
		ASSERT_EQ(game::LiveHeapBlocks(), baseline);
	}
}
