// Builds every virtual table of the stand-in in pages of its own and makes
// them read-only. A slot the stand-in does not implement traps with its
// number.
#include <VtlWin32Sim.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "Objects.h"
#include "Slots.h"

namespace vtld3d
{
	namespace
	{
		// One function per slot, because a call through the table doesn't tell the callee which
		// slot was used.
		template <std::size_t Slot>
		void TrapSlot()
		{
			std::fprintf(stderr, "[d3d11] unimplemented virtual slot %zu called\n", Slot);
			std::abort();
		}

		// Arena::Table copies from a list of this many traps, so no table may have more slots.
		constexpr std::size_t kMaxSlots = 128;

		template <std::size_t... Slots>
		constexpr std::array<const void*, sizeof...(Slots)> MakeTraps(std::index_sequence<Slots...>)
		{
			return { reinterpret_cast<const void*>(&TrapSlot<Slots>)... };
		}

		class Arena
		{
		public:
			Arena()
			{
				_base = static_cast<const void**>(VirtualAlloc(nullptr, kSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
				if (_base == nullptr) {
					std::fprintf(stderr, "[d3d11] cannot allocate the virtual tables\n");
					std::abort();
				}
			}

			const void** Table(std::size_t slots)
			{
				static const auto traps = MakeTraps(std::make_index_sequence<kMaxSlots>{});
				// Tables lie one after another, with `_used` counting entries, not bytes. Together
				// they must fit in kSize, which is 512 pointers of 8 bytes.
				const void** table = _base + _used;
				_used += slots;
				std::copy_n(traps.begin(), slots, table);
				return table;
			}

			void Seal()
			{
				DWORD old = 0;
				VirtualProtect(_base, kSize, PAGE_READONLY, &old);
			}

		private:
			static constexpr std::size_t kSize = 0x1000;
			const void** _base{ nullptr };
			std::size_t _used{ 0 };
		};

		Tables Build()
		{
			// Arena has no destructor, so the pages stay when this local goes.
			Arena arena;
			Tables tables{};
			tables.device = FillDevice(arena.Table(ID3D11Device::kSlotCount));
			tables.context = FillContext(arena.Table(ID3D11DeviceContext::kSlotCount));
			tables.swapChain = FillSwapChain(arena.Table(IDXGISwapChain::kSlotCount));
			// Slots 0 to 10, the last being GetDesc; views end at 8 and shaders at 6.
			tables.buffer = FillBuffer(arena.Table(11));
			tables.texture2D = FillTexture2D(arena.Table(11));
			tables.renderTargetView = FillView(arena.Table(9), true);
			tables.shaderResourceView = FillView(arena.Table(9), false);
			tables.vertexShader = FillShader(arena.Table(7));
			tables.pixelShader = FillShader(arena.Table(7));
			// Must follow the last Fill call, as a later write to a table would fault.
			arena.Seal();
			return tables;
		}
	}

	const Tables& GetTables()
	{
		// Built on the first call; the language makes other threads wait until it is done.
		static const Tables tables = Build();
		return tables;
	}
}
