#pragma once
// The records that "Clear custom shader cache" took out of the cache's maps.
// A technique begin on any thread may have been given one just before, and
// the game keeps the shaders it bound last across frames, so each record
// stays until neither can reach it, and then goes with its Direct3D shader.
//
// Technique begins register for their whole run under the epoch they saw
// (two counters, by the epoch's parity). A record is retired under the epoch
// read after it left the maps; once the epoch has moved on twice, each move
// having found the other parity's begins all ended, every begin that could
// have looked it up has ended, and no later one can find it. From then on
// only the game's bound shaders can refer to it; those are known because the
// game's binding runs under this object's bind lock.

#include "Core/OwnedShaderRecords.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace VTL::SShaderCache
{
	class RetiredShaders
	{
	public:
		// Held by a technique begin for its whole run.
		class Reader
		{
		public:
			explicit Reader(RetiredShaders& retired) :
				_count(retired._readers[retired._epoch.load() & 1])
			{
				_count.fetch_add(1);
			}
			~Reader() { _count.fetch_sub(1); }
			Reader(const Reader&) = delete;
			Reader& operator=(const Reader&) = delete;

		private:
			std::atomic<std::int64_t>& _count;
		};

		RetiredShaders() = default;
		RetiredShaders(const RetiredShaders&) = delete;
		RetiredShaders& operator=(const RetiredShaders&) = delete;

		// Records already out of the maps.
		void Retire(std::vector<VertexShaderRecord> vertex, std::vector<PixelShaderRecord> pixel);

		// Runs the game's binding of these shaders (a null pixel shader when it
		// binds none); the game holds them, and no other, from then on.
		template <class BindFn>
		void Bind(const RE::BSGraphics::VertexShader* vertex, const RE::BSGraphics::PixelShader* pixel, BindFn&& bind)
		{
			std::lock_guard guard(_bindLock);
			bind();
			_boundVertex = vertex;
			_boundPixel = pixel;
		}

		// Frees the records that nothing can reach any more; whether some still wait.
		bool Free();

	private:
		template <class Record>
		using Entries = std::vector<std::pair<std::uint64_t, Record>>;  // epoch when retired, record

		std::atomic<std::uint64_t> _epoch{ 0 };
		std::atomic<std::int64_t> _readers[2]{};

		std::mutex _lock;  // the lists and the epoch's moves
		Entries<VertexShaderRecord> _vertex;
		Entries<PixelShaderRecord> _pixel;

		std::mutex _bindLock;
		const RE::BSGraphics::VertexShader* _boundVertex{ nullptr };
		const RE::BSGraphics::PixelShader* _boundPixel{ nullptr };
	};
}
