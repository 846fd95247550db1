#include "Core/RetiredShaders.h"

namespace VTL::SShaderCache
{
	namespace
	{
		// Moves the entries that may go into `going`: retired two epochs back or
		// more, and not the game's bound shader.
		template <class Record, class Bound>
		void TakeUnreachable(std::vector<std::pair<std::uint64_t, Record>>& entries, std::uint64_t epoch, const Bound* bound,
			std::vector<Record>& going)
		{
			std::size_t kept = 0;
			for (auto& entry : entries) {
				if (entry.first + 2 <= epoch && entry.second.get() != bound) {
					going.push_back(std::move(entry.second));
				} else {
					entries[kept++] = std::move(entry);
				}
			}
			entries.resize(kept);
		}
	}

	void RetiredShaders::Retire(std::vector<VertexShaderRecord> vertex, std::vector<PixelShaderRecord> pixel)
	{
		std::lock_guard guard(_lock);
		// Read after the records left the maps: only begins registered before
		// now, under this epoch or an earlier one, can have been given them.
		const std::uint64_t epoch = _epoch.load();
		for (auto& record : vertex) {
			_vertex.emplace_back(epoch, std::move(record));
		}
		for (auto& record : pixel) {
			_pixel.emplace_back(epoch, std::move(record));
		}
	}

	bool RetiredShaders::Free()
	{
		// Destroyed under the lock: once a call returns, what it found unreachable is gone.
		std::lock_guard guard(_lock);
		std::vector<VertexShaderRecord> goingVertex;
		std::vector<PixelShaderRecord> goingPixel;
		if (_vertex.empty() && _pixel.empty()) {
			return false;
		}
		// The epoch moves on once every begin under the other parity has ended.
		for (int move = 0; move < 2; ++move) {
			const std::uint64_t epoch = _epoch.load();
			if (_readers[(epoch + 1) & 1].load() != 0) {
				break;
			}
			_epoch.store(epoch + 1);
		}
		const RE::BSGraphics::VertexShader* boundVertex = nullptr;
		const RE::BSGraphics::PixelShader* boundPixel = nullptr;
		{
			std::lock_guard bound(_bindLock);
			boundVertex = _boundVertex;
			boundPixel = _boundPixel;
		}
		const std::uint64_t epoch = _epoch.load();
		TakeUnreachable(_vertex, epoch, boundVertex, goingVertex);
		TakeUnreachable(_pixel, epoch, boundPixel, goingPixel);
		return !_vertex.empty() || !_pixel.empty();
	}
}
