// The NIF files the project ships: every mesh of the game's data and every
// fuzz seed loads, and so does each file as vtl_write_nifs writes it again;
// the seed kept from the first layout is refused by its version; and the
// format's version is the one that its field tables were given.
#include <gmock/gmock.h>

#include <fmt/format.h>
#include <game/Classes.h>
#include <game/Nif.h>
#include <game/NifFormat.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "KitFixture.h"
#include "ShippedNifs.h"

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

namespace
{
	class ShippedNifs : public vtltest::KitFixture
	{
	protected:
		static fs::path Meshes() { return fs::path(VTL_SOURCE_DIR) / "game" / "data" / "Meshes"; }
		static fs::path Seeds() { return fs::path(VTL_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / "nif_file"; }

		// A file loads when it gives its top-level objects and no failure.
		testing::AssertionResult Loads(const fs::path& file, bool node)
		{
			world().log.clear();
			const auto objects = game::LoadNifFile(file.string());
			for (const std::string& line : world().log) {
				if (line.starts_with("NIF load failed: ")) {
					return testing::AssertionFailure() << line;
				}
			}
			if (node && (objects.empty() || !game::IsA(game::ClassOf(objects[0].get()), game::GameClass::Node))) {
				return testing::AssertionFailure() << file << " has no node on top, which the NIF panel needs";
			}
			return testing::AssertionSuccess();
		}
	};

	// The layout of every payload: each class a file can hold (as a block or
	// as a material inside one), by name, with the kind and size of each of
	// its fields in the order they are written.
	std::uint64_t LayoutFingerprint()
	{
		std::uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a
		const auto add = [&](const void* data, std::size_t size) {
			for (std::size_t i = 0; i < size; ++i) {
				hash = (hash ^ static_cast<const std::uint8_t*>(data)[i]) * 0x100000001B3ull;
			}
		};
		for (const game::ClassRow& row : game::ClassRows()) {
			if (!row.creatable && !game::IsA(row.type, game::GameClass::ShaderMaterial)) {
				continue;
			}
			add(row.name, std::strlen(row.name) + 1);
			for (const game::Field& field : game::FieldsOf(row.type)) {
				const std::uint32_t kind = static_cast<std::uint32_t>(field.kind);
				add(&kind, sizeof kind);
				add(&field.size, sizeof field.size);
			}
		}
		return hash;
	}
}

TEST_F(ShippedNifs, EveryMeshOfTheGameAndEverySeedLoadsAndSoDoesEachAsItIsWrittenAgain)
{
	std::size_t meshes = 0;
	for (const auto& entry : fs::directory_iterator(Meshes())) {
		SCOPED_TRACE(entry.path().filename().string());
		EXPECT_TRUE(Loads(entry.path(), true));
		++meshes;
	}
	EXPECT_EQ(meshes, 2u);

	const fs::path written = folders.root() / "written";
	const auto files = vtltest::WriteShippedNifs(world(), written / "Meshes", written / "Seeds");
	std::vector<std::string> names;
	for (const fs::path& file : files) {
		SCOPED_TRACE(file.filename().string());
		const bool mesh = file.parent_path().filename() == "Meshes";
		const fs::path shipped = (mesh ? Meshes() : Seeds()) / file.filename();
		ASSERT_TRUE(fs::exists(shipped));
		EXPECT_TRUE(Loads(shipped, mesh));
		EXPECT_TRUE(Loads(file, mesh));
		names.push_back(file.filename().string());
	}
	EXPECT_THAT(names, ElementsAre("shrine-without-the-hooks.nif", "Shrine.nif", "shrine.nif", "skinned-shape-alone.nif",
						   "Lantern.nif", "lantern.nif", "empty-graph.nif"));
}

TEST_F(ShippedNifs, TheSeedOfTheFirstLayoutIsRefusedByItsVersion)
{
	const fs::path file = Seeds() / vtltest::kOldVersionSeed;
	EXPECT_THAT(game::LoadNifFile(file.string()), IsEmpty());
	EXPECT_THAT(world().log, ElementsAre(fmt::format("NIF load failed: {}: unsupported version 1 (this game reads version {}), offset 4",
								 file.string(), game::nif::kVersion)));
}

TEST_F(ShippedNifs, TheFormatsVersionIsTheOneItsPayloadLayoutWasGiven)
{
	// Each version with the layout it was given. A change to a field table
	// of the classes a file holds is a new layout: it takes a new
	// nif::kVersion, a row here, and the shipped files written again
	// (scripts/write-nifs.sh). Version 1 stood for several layouts.
	const std::map<std::uint16_t, std::uint64_t> layouts = {
		{ 2, 0xa1e21b652cc2b7a0ull },
	};
	ASSERT_TRUE(layouts.contains(game::nif::kVersion)) << "no layout for version " << game::nif::kVersion;
	EXPECT_EQ(fmt::format("{:#018x}", LayoutFingerprint()), fmt::format("{:#018x}", layouts.at(game::nif::kVersion)))
		<< "the payload layout differs from the one version " << game::nif::kVersion << " was given";
}
