#include "image/Code.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace game::code
{
	namespace
	{
		constexpr std::size_t kPageSize = 0x1000;

		class Emitter
		{
		public:
			void Bytes(std::initializer_list<std::uint8_t> bytes) { _code.insert(_code.end(), bytes); }
			void Imm64(const void* value)
			{
				const auto v = reinterpret_cast<std::uint64_t>(value);
				for (int i = 0; i < 8; ++i) {
					_code.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
				}
			}
			// mov rax, imm64; call rax
			void CallAbsolute(const void* target)
			{
				Bytes({ 0x48, 0xB8 });
				Imm64(target);
				Bytes({ 0xFF, 0xD0 });
			}
			std::size_t size() const { return _code.size(); }
			std::vector<std::uint8_t>& code() { return _code; }

		private:
			std::vector<std::uint8_t> _code;
		};

		// mov [rsp + 8i], <argument register i> and back, for rdi, rsi, rdx, rcx.
		constexpr std::uint8_t kSave[4][5] = {
			{ 0x48, 0x89, 0x3C, 0x24, 0 }, { 0x48, 0x89, 0x74, 0x24, 0x08 }, { 0x48, 0x89, 0x54, 0x24, 0x10 },
			{ 0x48, 0x89, 0x4C, 0x24, 0x18 } };
		constexpr std::uint8_t kLoad[4][5] = {
			{ 0x48, 0x8B, 0x3C, 0x24, 0 }, { 0x48, 0x8B, 0x74, 0x24, 0x08 }, { 0x48, 0x8B, 0x54, 0x24, 0x10 },
			{ 0x48, 0x8B, 0x4C, 0x24, 0x18 } };
		constexpr std::size_t kMoveSize[4] = { 4, 5, 5, 5 };
	}

	void SetCallee(std::uint8_t* site, const void* callee)
	{
		const auto displacement = reinterpret_cast<std::intptr_t>(callee) - reinterpret_cast<std::intptr_t>(site + 5);
		if (displacement < std::numeric_limits<std::int32_t>::min() || displacement > std::numeric_limits<std::int32_t>::max()) {
			throw std::logic_error("a game call leaves 32-bit reach");
		}
		const auto rel32 = static_cast<std::int32_t>(displacement);
		std::memcpy(site + 1, &rel32, sizeof(rel32));
	}

	std::uint8_t* AddCallingFunction(Image& image, const CallingFunction& f)
	{
		Emitter e;
		const bool frame = !f.jump || f.before != nullptr;
		if (frame) {
			// push rbp; mov rbp, rsp; sub rsp, 0x20: the frame, and the stack 16-byte aligned at every call.
			e.Bytes({ 0x55, 0x48, 0x89, 0xE5, 0x48, 0x83, 0xEC, 0x20 });
		}
		if (f.before != nullptr) {
			for (int i = 0; i < f.argumentCount; ++i) {
				e.code().insert(e.code().end(), kSave[i], kSave[i] + kMoveSize[i]);
			}
			e.Bytes({ 0x48, 0x89, 0xE7 });  // mov rdi, rsp: the frame
			e.CallAbsolute(reinterpret_cast<const void*>(f.before));
			for (int i = 0; i < f.argumentCount; ++i) {
				e.code().insert(e.code().end(), kLoad[i], kLoad[i] + kMoveSize[i]);
			}
		}
		if (f.jump && frame) {
			e.Bytes({ 0xC9 });  // leave: the tail jump leaves with the caller's stack
		}
		if (f.jump && !frame) {
			// The body's first bytes are filler up to the jump.
			e.code().resize(f.siteOffset, 0x90);
		} else if (e.size() + 2 <= f.siteOffset && f.siteOffset - (e.size() + 2) <= 127) {
			// Jump over the filler to the site.
			e.Bytes({ 0xEB, static_cast<std::uint8_t>(f.siteOffset - (e.size() + 2)) });
		} else if (e.size() + 5 <= f.siteOffset) {
			const auto rel32 = static_cast<std::uint32_t>(f.siteOffset - (e.size() + 5));
			e.Bytes({ 0xE9, static_cast<std::uint8_t>(rel32), static_cast<std::uint8_t>(rel32 >> 8),
				static_cast<std::uint8_t>(rel32 >> 16), static_cast<std::uint8_t>(rel32 >> 24) });
		} else if (e.size() != f.siteOffset) {
			throw std::logic_error("a game function's call site does not fit its body");
		}
		e.code().resize(f.siteOffset, 0xCC);
		if (f.jump) {
			e.Bytes({ 0xE9, 0, 0, 0, 0 });
		} else {
			e.Bytes({ 0xE8, 0, 0, 0, 0 });
			e.Bytes({ 0xC9, 0xC3 });  // leave; ret: the call's result in rax is the function's
		}

		if (f.siteAcrossPages) {
			// Filler so that the site starts two bytes before a page ends.
			const std::size_t here = image.OffsetOf(image.AddCode(0, {}, 1));
			const std::size_t wanted = kPageSize - 2;
			const std::size_t at = (here + f.siteOffset) % kPageSize;
			const std::size_t pad = (wanted + kPageSize - at) % kPageSize;
			if (pad > 0) {
				std::vector<std::uint8_t> filler(pad, 0xCC);
				image.AddCode(0, filler, 1);
			}
		}
		std::uint8_t* entry = image.AddCode(f.id, e.code(), f.siteAcrossPages ? 1 : 16);
		std::uint8_t* site = entry + f.siteOffset;
		if (f.callee != nullptr) {
			SetCallee(site, f.callee);
		}
		return site;
	}

	std::uint8_t* AddJumpingFunction(Image& image, std::uint64_t id, const void* body)
	{
		const std::uint8_t jump[] = { 0xE9, 0, 0, 0, 0 };
		std::uint8_t* entry = image.AddCode(id, jump);
		SetCallee(entry, body);
		return entry;
	}
}
