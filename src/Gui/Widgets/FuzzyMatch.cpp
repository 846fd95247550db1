#include "Gui/Widgets/FuzzyMatch.h"

#include <algorithm>
#include <cstring>

namespace VTL
{
	namespace
	{
		// Each label gets at most this many steps (nine of which do work), which
		// bounds the cost of one label whatever the pattern.
		constexpr std::int32_t kRecursionLimit = 10;

		// Bytes outside ASCII are compared as they are.
		char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
		bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
		bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

		struct Search
		{
			const char* textStart;
			std::int32_t textLength;
			std::int32_t recursionCount;
		};

		std::int32_t Score(const Search& search, const std::uint8_t* matches, std::int32_t count)
		{
			std::int32_t score = 100;
			score += std::max(-5 * static_cast<std::int32_t>(matches[0]), -15);
			score -= search.textLength - count;
			for (std::int32_t i = 0; i < count; ++i) {
				const std::uint8_t at = matches[i];
				if (i > 0 && at == matches[i - 1] + 1) {
					score += 15;
				}
				if (at > 0) {
					const char before = search.textStart[at - 1];
					const char self = search.textStart[at];
					if (IsLower(before) && IsUpper(self)) {
						score += 30;
					}
					if (before == '_' || before == ' ') {
						score += 30;
					}
				} else {
					score += 15;
				}
			}
			return score;
		}

		// One step: walks pattern and text together from the given positions; at
		// every matching letter it also tries leaving that letter for a later
		// one, and keeps whichever placement scores best.
		bool Step(Search& search, const char* pattern, const char* text, const std::uint8_t* callerMatches,
			std::uint8_t* matches, std::int32_t count, std::int32_t& score)
		{
			if (++search.recursionCount >= kRecursionLimit) {
				return false;
			}
			if (*pattern == '\0' || *text == '\0') {
				return false;
			}

			bool recursiveMatch = false;
			std::uint8_t bestRecursiveMatches[kFuzzyMaxMatches];
			std::int32_t bestRecursiveCount = 0;
			std::int32_t bestRecursiveScore = 0;
			bool first = true;
			while (*pattern != '\0' && *text != '\0') {
				if (FoldCase(*pattern) == FoldCase(*text)) {
					if (count >= kFuzzyMaxMatches) {
						return false;
					}
					if (first) {
						if (callerMatches != nullptr && count > 0) {
							std::memcpy(matches, callerMatches, static_cast<std::size_t>(count));
						}
						first = false;
					}
					std::uint8_t recursiveMatches[kFuzzyMaxMatches];
					std::int32_t recursiveScore = 0;
					if (Step(search, pattern, text + 1, matches, recursiveMatches, count, recursiveScore)) {
						if (!recursiveMatch || recursiveScore > bestRecursiveScore) {
							// A success matched every remaining letter, so it holds
							// exactly as many positions as this walk would.
							bestRecursiveCount = count + static_cast<std::int32_t>(std::strlen(pattern));
							std::memcpy(bestRecursiveMatches, recursiveMatches, static_cast<std::size_t>(bestRecursiveCount));
							bestRecursiveScore = recursiveScore;
						}
						recursiveMatch = true;
					}
					// Positions are kept as bytes, as the caller's buffers are.
					matches[count++] = static_cast<std::uint8_t>(text - search.textStart);
					++pattern;
				}
				++text;
			}

			const bool matched = *pattern == '\0';
			if (matched) {
				score = Score(search, matches, count);
			}
			if (recursiveMatch && (!matched || bestRecursiveScore > score)) {
				std::memcpy(matches, bestRecursiveMatches, static_cast<std::size_t>(bestRecursiveCount));
				score = bestRecursiveScore;
				return true;
			}
			return matched;
		}
	}

	bool FuzzyMatch(const char* pattern, const char* text, std::int32_t& score, std::uint8_t (&matches)[kFuzzyMaxMatches])
	{
		Search search{ text, static_cast<std::int32_t>(std::strlen(text)), 0 };
		score = 0;
		return Step(search, pattern, text, nullptr, matches, 0, score);
	}

	bool FuzzyMatch(const char* pattern, const char* text, std::int32_t& score)
	{
		std::uint8_t matches[kFuzzyMaxMatches];
		return FuzzyMatch(pattern, text, score, matches);
	}
}
