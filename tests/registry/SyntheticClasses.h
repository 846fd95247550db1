#pragma once
// Classes of the test's own, laid out as the game's compiler lays out its
// run-time type information, in memory of the test's own at another image
// base than the game's: D : B1(A), B2 at +0x10, and a class without bases.

#include <game/Rtti.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vtltest
{
	class SyntheticImage
	{
	public:
		SyntheticImage()
			: _memory(std::make_unique<std::uint8_t[]>(kSize)),
			  _builder(reinterpret_cast<std::uintptr_t>(_memory.get()), [this](std::size_t size, bool) {
				  const std::size_t start = (_used + 15) & ~std::size_t{ 15 };
				  _used = start + size;
				  if (_used > kSize) {
					  throw std::length_error("synthetic image full");
				  }
				  return _memory.get() + start;
			  })
		{
			a = _builder.AddClass(game::rtti::Decorate("A"));
			b1 = _builder.AddClass(game::rtti::Decorate("B1"), { { a, 0 } });
			b2 = _builder.AddClass(game::rtti::Decorate("B2"));
			d = _builder.AddClass(game::rtti::Decorate("D"), { { b1, 0 }, { b2, 0x10 } });
			lone = _builder.AddClass(game::rtti::Decorate("Lone"));
		}

		const game::rtti::Class* AddClass(const std::string& name) { return _builder.AddClass(game::rtti::Decorate(name)); }

		// An object of the class: a table whose slot before entry 0 is the locator.
		void* NewObject(const game::rtti::Class* type)
		{
			auto& table = _tables.emplace_back(std::make_unique<std::uintptr_t[]>(4));
			table[0] = reinterpret_cast<std::uintptr_t>(_builder.Locator(type));
			auto& object = _objects.emplace_back(std::make_unique<std::uintptr_t[]>(8));
			object[0] = reinterpret_cast<std::uintptr_t>(table.get() + 1);
			return object.get();
		}

		std::uintptr_t base() const { return _builder.imageBase(); }

		const game::rtti::Class* a;
		const game::rtti::Class* b1;
		const game::rtti::Class* b2;
		const game::rtti::Class* d;
		const game::rtti::Class* lone;

	private:
		static constexpr std::size_t kSize = 1 << 20;
		std::unique_ptr<std::uint8_t[]> _memory;
		std::size_t _used{ 0 };
		game::rtti::Builder _builder;
		std::vector<std::unique_ptr<std::uintptr_t[]>> _tables;
		std::vector<std::unique_ptr<std::uintptr_t[]>> _objects;
	};
}
