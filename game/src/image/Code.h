#pragma once
// Game code laid out as real x86-64 instructions in the image, for the game
// functions whose calls the plug-in patches: each body makes its call with a
// 5-byte E8 instruction (or ends in a 5-byte E9 jump) at exactly its id + the
// site's offset, and the game runs the body whenever it does what that
// function does.

#include <cstddef>
#include <cstdint>

#include "game/Image.h"

namespace game::code
{
	// The frame a calling body keeps on its stack: the function's first four
	// integer arguments (rdi, rsi, rdx, rcx).
	struct Frame
	{
		std::uint64_t args[4];
	};
	// Runs before the call; may change the arguments the call is made with.
	// The call's result is the function's.
	using Before = void (*)(Frame* frame);

	struct CallingFunction
	{
		std::uint64_t id;
		std::size_t siteOffset;
		int argumentCount;                // 0 to 4, all integers or pointers
		const void* callee{ nullptr };    // code in the image; null to set later with SetCallee
		Before before{ nullptr };
		bool siteAcrossPages{ false };    // place the body so the call's 5 bytes cross a page boundary
		bool jump{ false };               // the site is a 5-byte jump (E9) that ends the body: a tail call
	};

	// Lays the function out in the image's code; returns its call site.
	std::uint8_t* AddCallingFunction(Image& image, const CallingFunction& function);
	// A game function whose first instruction is a 5-byte jump to `body`.
	std::uint8_t* AddJumpingFunction(Image& image, std::uint64_t id, const void* body);
	// Points the 5-byte call or jump at `site` to `callee` (before the image is sealed).
	void SetCallee(std::uint8_t* site, const void* callee);
}
