#pragma once
// Branch trampolines: 14-byte absolute jumps placed within 32-bit reach of the
// game's code, so that a 5-byte call or jump in the game can be redirected to
// code anywhere in the process.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace SKSE
{
	class Trampoline
	{
	public:
		// FF 25 00000000 followed by the 64-bit target.
		static constexpr std::size_t kStubSize = 14;

		explicit Trampoline(std::string_view name) : _name(name) {}
		Trampoline(const Trampoline&) = delete;
		Trampoline& operator=(const Trampoline&) = delete;

		// Makes `block` the current trampoline: filled with int3, used from the
		// start. The previous block is left as it is: stubs in it stay valid.
		void set_trampoline(void* block, std::size_t size);

		// Takes `size` bytes of the current trampoline; fatal ("Failed to handle
		// allocation request") when fewer remain.
		void* allocate(std::size_t size);

		// Writes a stub to `target` into the current trampoline, then turns the
		// 5 bytes at `site` into `opcode` (0xE8 call, 0xE9 jump) with the
		// displacement to that stub; fatal ("displacement is out of range")
		// when the stub lies beyond 32-bit reach of the site.
		void write_5branch(std::uintptr_t site, std::uintptr_t target, std::uint8_t opcode);

		const std::string& name() const { return _name; }
		std::size_t capacity() const { return _size; }
		std::size_t free_size() const { return _size - _used; }

	private:
		std::string _name;
		std::uint8_t* _block{ nullptr };
		std::size_t _size{ 0 };
		std::size_t _used{ 0 };
	};

	// The kit's default trampoline, "Default Trampoline".
	Trampoline& GetTrampoline();

	// Gives the default trampoline a fresh block of `size` bytes: from the
	// host's branch pool, else a private block in free memory close to the end
	// of the game's module (fatal: "failed to create trampoline").
	void AllocateTrampoline(std::size_t size);
}
