// The game's NIF save runs the two streaming hooks: a skin instance registers
// everything it points to, and Havok construction records are written field
// by field.
#include <gmock/gmock.h>

#include <fmt/format.h>
#include <game/Nif.h>

#include <cstring>
#include <utility>

#include "HooksFixture.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace
{
	// HooksFixture::SetUp installs the hooks before any test body runs, so the saves and
	// RegisterStreamables calls below go through them.
	class NifStreamHooksTest : public vtltest::HooksFixture
	{
	protected:
		// The whole log line expected for a pointer: the "[%l] " prefix of the fixture's log
		// pattern, then the address as fmt prints it.
		static std::string Pointer(const void* p) { return "[info] " + fmt::format("{}", p); }
	};

	// The byte count of each write in order, which shows how the output was split; the bytes alone
	// cannot show that.
	std::vector<std::size_t> Counts(const game::NifOutput& out)
	{
		std::vector<std::size_t> counts;
		for (const auto& w : out.writes) {
			counts.push_back(w.count);
		}
		return counts;
	}

	// The element size passed with each write. It can differ from the write's count: a run of 12
	// single bytes has count 12 and element size 1.
	std::vector<std::size_t> ElementSizes(const game::NifOutput& out)
	{
		std::vector<std::size_t> sizes;
		for (const auto& w : out.writes) {
			sizes.push_back(w.elementSize);
		}
		return sizes;
	}

	// The construction record's bytes: i * 7 + 1 at offset i.
	std::uint8_t RecordByte(std::size_t offset) { return static_cast<std::uint8_t>(offset * 7 + 1); }

	// Appends what the untouched record holds from `offset` on. Any 256 neighbouring offsets have
	// different bytes, so a field taken from the wrong place shows up: offset 0x08 gives 57, and
	// 0x28 gives 281, cut to 25.
	void AppendRecord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t count)
	{
		for (std::size_t i = 0; i < count; ++i) {
			bytes.push_back(RecordByte(offset + i));
		}
	}

	// Like AppendRecord, but reads a real buffer, for ranges where the test has replaced the
	// pattern with values of its own.
	void AppendBytes(std::vector<std::uint8_t>& bytes, const std::uint8_t* from, std::size_t offset, std::size_t count)
	{
		bytes.insert(bytes.end(), from + offset, from + offset + count);
	}

	void AppendZeros(std::vector<std::uint8_t>& bytes, std::size_t count) { bytes.insert(bytes.end(), count, 0); }
}

TEST_F(NifStreamHooksTest, ASkinInstanceRegistersItsPartsThenItsBonesSkippingANullOne)
{
	RE::NiSkinData* data = game::NewSkinData(3);
	RE::NiSkinPartition* partition = game::NewSkinPartition();
	RE::NiNode* root = game::NewNode(true);
	RE::NiNode* hand = game::NewNode(false);
	RE::NiNode* foot = game::NewNode(false);
	for (const bool dismember : { false, true }) {
		SCOPED_TRACE(dismember);
		// Drops the lines of the pass before; otherwise the second pass would find eight lines
		// instead of four.
		logText.str("");
		RE::NiSkinInstance* skin = game::NewSkinInstance(dismember, data, partition, root, { hand, nullptr, foot });
		auto stream = game::NewNifStream();
		game::SaveNif(*stream, skin);
		// The null bone between hand and foot leaves no entry here, yet it is counted and logged
		// below as a null pointer.
		EXPECT_THAT(stream->registered(), ElementsAre(skin, data, partition, root, hand, foot));
		EXPECT_THAT(LogLines(), ElementsAre("[info] 3", Pointer(hand), Pointer(nullptr), Pointer(foot)));
		// Pins how a null pointer is printed, since the check above would accept any text that
		// Pointer itself produces.
		EXPECT_EQ(Pointer(nullptr), "[info] 0x0");
	}
}

TEST_F(NifStreamHooksTest, WithoutAPartitionOnlyTheDataTheRootAndTheBonesAreRegistered)
{
	RE::NiSkinData* data = game::NewSkinData(1);
	RE::NiNode* root = game::NewNode(false);
	RE::NiNode* bone = game::NewNode(false);
	RE::NiSkinInstance* skin = game::NewSkinInstance(false, data, nullptr, root, { bone });
	auto stream = game::NewNifStream();
	// Called directly rather than through SaveNif, so that the returned result can be checked too.
	EXPECT_TRUE(RE::RegisterStreamables(skin, stream->get()));
	EXPECT_THAT(stream->registered(), ElementsAre(skin, data, root, bone));
}

TEST_F(NifStreamHooksTest, NoBonesLogNothingAndARefusedInstanceRegistersNothingElse)
{
	RE::NiSkinData* data = game::NewSkinData(0);
	RE::NiNode* root = game::NewNode(false);
	RE::NiSkinInstance* skin = game::NewSkinInstance(false, data, nullptr, root, {});
	auto stream = game::NewNifStream();
	EXPECT_TRUE(RE::RegisterStreamables(skin, stream->get()));
	EXPECT_THAT(stream->registered(), ElementsAre(skin, data, root));

	// Data that counts bones but no bone array: no bones either.
	RE::NiSkinData* counted = game::NewSkinData(2);
	RE::NiSkinInstance* unboned = game::NewSkinInstance(false, counted, nullptr, root, {});
	// std::exchange clears the member before the old array is freed, so the instance never holds a
	// dangling pointer. The data still counts two bones, so the count alone must not lead to a
	// read of the array.
	game::HeapFree(std::exchange(unboned->bones, nullptr));
	auto third = game::NewNifStream();
	EXPECT_TRUE(RE::RegisterStreamables(unboned, third->get()));
	EXPECT_THAT(third->registered(), ElementsAre(unboned, counted, root));

	// Registered already: the stream refuses it.
	RE::NiSkinInstance* boned = game::NewSkinInstance(false, game::NewSkinData(1), nullptr, root, { game::NewNode(false) });
	auto second = game::NewNifStream();
	// Takes the instance's place in the stream beforehand, so the call below is refused at its
	// first step and must stop before the data, the root and the bone.
	ASSERT_TRUE(second->get()->RegisterSaveObject(boned));
	EXPECT_FALSE(RE::RegisterStreamables(boned, second->get()));
	EXPECT_THAT(second->registered(), ElementsAre(boned));
	// The log has not been cleared since SetUp, so this covers all three calls: without bones not
	// even a count of 0 is logged, and the refused instance is silent although it has a bone.
	EXPECT_THAT(LogLines(), IsEmpty());
}

TEST_F(NifStreamHooksTest, ARigidBodyWritesItsRecordInFortyOneWritesOfTwoHundredFortyBytes)
{
	for (const bool created : { false, true }) {
		SCOPED_TRACE(created);
		game::RigidBodyObject* body = game::NewRigidBody();
		body->createdFlag = created;
		RE::hkpRigidBody* physics = body->body;
		// The record stores mass, not its inverse: 1 / 0.5 gives the 2.0 expected below.
		physics->motion.inverseMass = 0.5f;
		physics->motion.inertia[0] = 2.0f;
		physics->motion.inertia[1] = 3.0f;
		physics->motion.inertia[2] = 4.0f;
		physics->friction = 0.75f;
		physics->restitution = 0.125f;
		physics->rollingFrictionMultiplier = 0x3F40;  // the upper half of 0.75
		auto stream = game::NewNifStream();
		game::SaveObject(*stream, body);

		// The record holds the body's values at its named fields, its own
		// bytes elsewhere.
		std::vector<std::uint8_t> record(game::kCinfoRecordSize);
		for (std::size_t i = 0; i < record.size(); ++i) {
			record[i] = RecordByte(i);
		}
		// Laid over the pattern bytes, so only the fields assigned here change and the rest keep
		// their RecordByte values.
		auto* cinfo = reinterpret_cast<RE::hkpRigidBodyCinfo*>(record.data());
		for (int row = 0; row < 3; ++row) {
			for (int column = 0; column < 4; ++column) {
				// The three inertia values land on the diagonal as 2, 3 and 4; the fourth column
				// stays 0.
				cinfo->inertiaTensor[row][column] = row == column ? static_cast<float>(row + 2) : 0.0f;
			}
		}
		cinfo->mass = 2.0f;
		cinfo->friction = 0.75f;
		cinfo->restitution = 0.125f;
		cinfo->rollingFrictionMultiplier = 0.75f;

		// The record is not copied in one piece. Gaps such as 0x04 to 0x07 and 0x29 are left out,
		// and zeros are written at fixed places instead. The parts add up to 48 bytes before the
		// vectors, then 128, 44, 8 and 12, which makes 240.
		std::vector<std::uint8_t> expected;
		AppendRecord(expected, 0x00, 4);
		AppendRecord(expected, 0x08, 4);
		AppendRecord(expected, 0x10, 1);
		AppendZeros(expected, 3 + 12);
		AppendRecord(expected, 0x28, 1);
		AppendRecord(expected, 0x2A, 2);
		AppendZeros(expected, 1 + 4);
		AppendRecord(expected, 0x30, 4);
		AppendRecord(expected, 0x38, 4);
		AppendRecord(expected, 0x40, 4);
		AppendRecord(expected, 0x48, 1);
		AppendRecord(expected, 0x4A, 2);
		AppendZeros(expected, 1);
		// Taken from `record` and not from the pattern, because the replaced values lie in this
		// range and the next.
		AppendBytes(expected, record.data(), 0x50, 0x80);   // four vectors, the matrix, a vector: 0x50 to 0xD0
		AppendBytes(expected, record.data(), 0xD0, 11 * 4);  // eleven 32-bit values: 0xD0 to 0xFC
		AppendRecord(expected, 0xFC, 8);
		AppendZeros(expected, 12);
		ASSERT_EQ(expected.size(), 240u);
		// The body's own fields come first: its constraint count (none here)
		// and its shape link (none), then the record.
		expected.insert(expected.begin(), 4, 0xFF);
		// Inserted at the front last, so these four zero bytes precede the four 0xFF bytes: count
		// first, then link. The 240 checked above leaves out these eight bytes.
		expected.insert(expected.begin(), 4, 0x00);
		EXPECT_THAT(stream->out.bytes, ElementsAreArray(expected));
		EXPECT_EQ(stream->out.writes.size(), 2u + 41u);
		// The first two sizes belong to the body's own fields. Of the 41 that follow, the matrix
		// is a single element of 48 bytes, and the nine ones at the end are eight single bytes and
		// the run of 12 zeros.
		EXPECT_THAT(ElementSizes(stream->out), ElementsAreArray({ 4, 4, 4, 4, 1, 1, 1, 1, 2, 1, 1, 4, 4, 4, 1, 2, 1, 16, 16, 16, 16, 48, 16,
												   4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1 }));
		EXPECT_EQ(stream->out.position, 8u + 240u);
		// Fetched once, released once with the flag it reported.
		EXPECT_EQ(body->recordGets, 1u);
		EXPECT_EQ(body->releases, 1u);
		EXPECT_EQ(body->lastReleaseFlag, created);
	}
}

namespace
{
	// Stands in for the stream's write function: it notes the write, stores no bytes and claims
	// twice the count, so a position advanced by the requested size can be told from one advanced
	// by the reported size.
	std::size_t ReportTwice(RE::NiOutputStream* out, const void* source, std::size_t count, const std::size_t* sizes, std::size_t n)
	{
		auto* self = static_cast<game::NifOutput*>(out);
		self->writes.push_back({ count, n > 0 ? sizes[0] : 0 });
		(void)source;
		return count * 2;
	}
}

TEST_F(NifStreamHooksTest, TheWritePositionAdvancesByWhatTheStreamReports)
{
	auto stream = game::NewNifStream();
	stream->out.write = &ReportTwice;
	game::SaveObject(*stream, game::NewRigidBody());
	// 496 in all; counting the requested bytes would give 248.
	EXPECT_EQ(stream->out.position, 2u * (8u + 240u));  // the constraint count and shape link, then the record
}

TEST_F(NifStreamHooksTest, EachShapeClassWritesItsFields)
{
	struct Case
	{
		const char* name;
		game::HavokShape kind;
		std::vector<std::size_t> counts;
		std::vector<std::uint8_t> bytes;
		bool fetchesRecord;
	};
	// Builds the expected bytes from pairs of offset and count, where the offset Z means zeros. {
	// 0, 8 }, { Z, 24 } gives record bytes 0 to 7 and then 24 zeros. One pair may span several
	// writes, as here two of 4 bytes; `counts` checks the split.
	auto record = [](std::initializer_list<std::pair<std::size_t, std::size_t>> parts) {
		std::vector<std::uint8_t> bytes;
		for (const auto& [offset, count] : parts) {
			if (offset == SIZE_MAX) {
				AppendZeros(bytes, count);
			} else {
				AppendRecord(bytes, offset, count);
			}
		}
		return bytes;
	};
	const std::size_t Z = SIZE_MAX;
	const std::vector<std::uint8_t> ownTag = { 'G', 'S', 'H', 'P' };  // the shape save's own
	const Case cases[] = {
		{ "zero record", game::HavokShape::ZeroRecord, { 32 }, std::vector<std::uint8_t>(32, 0), false },
		{ "four words", game::HavokShape::FourWords, { 4, 4, 4, 4 }, record({ { 0, 4 }, { 8, 4 }, { 0x10, 4 }, { 0x18, 4 } }), true },
		{ "two words", game::HavokShape::TwoWords, { 4, 4, 24 }, record({ { 0, 8 }, { Z, 24 } }), true },
		{ "two words (second class)", game::HavokShape::TwoWordsAlt, { 4, 4, 24 }, record({ { 0, 8 }, { Z, 24 } }), true },
		{ "one word", game::HavokShape::OneWord, { 4, 24 }, record({ { 0, 4 }, { Z, 24 } }), true },
		{ "two words and a tail", game::HavokShape::TwoWordsTail, { 4, 4, 24, 4 }, record({ { 0, 8 }, { Z, 24 }, { 0x30, 4 } }), true },
		// Unhandled: the game's own save writes its own tag.
		{ "other", game::HavokShape::Other, { 4 }, ownTag, false },
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		game::HavokObject* shape = game::NewHavokShape(c.kind);
		auto stream = game::NewNifStream();
		game::SaveObject(*stream, shape);
		EXPECT_THAT(Counts(stream->out), ElementsAreArray(c.counts));
		EXPECT_THAT(stream->out.bytes, ElementsAreArray(c.bytes));
		// A record that is fetched must be released exactly once. The zero record is written
		// without fetching one, and the unhandled class never gets that far.
		EXPECT_EQ(shape->recordGets, c.fetchesRecord ? 1u : 0u);
		EXPECT_EQ(shape->releases, c.fetchesRecord ? 1u : 0u);
	}
}
