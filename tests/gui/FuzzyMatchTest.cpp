// Fuzzy matching: which labels match a typed pattern and how they rank.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "Gui/Widgets/FuzzyMatch.h"

namespace
{
	struct MatchCase
	{
		std::string pattern;
		std::string text;
		bool matches;
		std::int32_t score;
		std::vector<int> positions;
	};

	std::string Repeat(const std::string& text, int times)
	{
		std::string out;
		for (int i = 0; i < times; ++i) {
			out += text;
		}
		return out;
	}
}

TEST(FuzzyMatch, MatchesLettersInOrderAndScoresThePlacement)
{
	const MatchCase cases[] = {
		// The first letter at 0 (+15), the next right after it (+15), nothing left over.
		{ "ab", "ab", true, 130, { 0, 1 } },
		// After '_' (+30); five letters unmatched.
		{ "fb", "foo_bar", true, 140, { 0, 4 } },
		// The walk takes the 'm' at 2 (109); trying later letters finds the
		// upper-case 'M' after a lower-case one (+30), which wins.
		{ "gm", "GameMode", true, 139, { 0, 4 } },
		{ "GM", "gamemode", true, 109, { 0, 2 } },
		{ "AB", "ab", true, 130, { 0, 1 } },
		{ "b", "a b", true, 118, { 2 } },
		{ "M", "gameMode", true, 108, { 4 } },
		// The first match costs 5 a position, at most 15.
		{ "b", "ab", true, 94, { 1 } },
		{ "c", "abc", true, 88, { 2 } },
		{ "d", "abcd", true, 82, { 3 } },
		{ "e", "abcde", true, 81, { 4 } },
		// Letters out of order, missing, or nothing to match.
		{ "ba", "ab", false, 0, {} },
		{ "gmx", "GameMode", false, 0, {} },
		{ "", "abc", false, 0, {} },
		{ "a", "", false, 0, {} },
		// Bytes outside ASCII are compared as they are.
		{ "\xC3\xA9", "caf\xC3\xA9", true, 97, { 3, 4 } },
		{ "\xC3\x89", "caf\xC3\xA9", false, 0, {} },
	};
	for (const auto& c : cases) {
		std::int32_t score = -1;
		std::uint8_t positions[VTL::kFuzzyMaxMatches];
		const bool matched = VTL::FuzzyMatch(c.pattern.c_str(), c.text.c_str(), score, positions);
		EXPECT_EQ(matched, c.matches) << c.pattern << " / " << c.text;
		if (matched && c.matches) {
			EXPECT_EQ(score, c.score) << c.pattern << " / " << c.text;
			const std::vector<int> got(positions, positions + c.positions.size());
			EXPECT_EQ(got, c.positions) << c.pattern << " / " << c.text;
		}
	}
}

TEST(FuzzyMatch, TriesAtMostNineLaterPlacements)
{
	// The best placement is the 'x' after '_'; reaching it means passing over
	// every earlier 'x' one step at a time. Eight earlier ones are within
	// reach, nine are not, and the walk's own placement stands.
	std::int32_t score = 0;
	std::uint8_t positions[VTL::kFuzzyMaxMatches];
	ASSERT_TRUE(VTL::FuzzyMatch("xy", (Repeat("xa", 8) + "_xy").c_str(), score, positions));
	EXPECT_EQ(score, 113);
	EXPECT_EQ(positions[0], 17);
	ASSERT_TRUE(VTL::FuzzyMatch("xy", (Repeat("xa", 9) + "_xy").c_str(), score, positions));
	EXPECT_EQ(score, 96);
	EXPECT_EQ(positions[0], 0);
	EXPECT_EQ(positions[1], 20);
}

TEST(FuzzyMatch, RecordsAtMost256Positions)
{
	std::int32_t score = 0;
	EXPECT_TRUE(VTL::FuzzyMatch(Repeat("a", 256).c_str(), Repeat("a", 300).c_str(), score));
	EXPECT_FALSE(VTL::FuzzyMatch(Repeat("a", 257).c_str(), Repeat("a", 300).c_str(), score));
}
