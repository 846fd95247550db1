// The game's NIF stream: construction into the caller's 0x620 bytes, the
// registration of objects for saving (a hash lookup beside the counted
// array), the save of its top-level objects to a file, written under a
// temporary name and renamed over the target, and the checked load.
#include "scene/NifStream.h"

#include <VtlPaths.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "scene/SceneParts.h"
#include "image/Traps.h"
#include "game/NifFormat.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		// The state's pointer sits in the stream's own bytes, past what the kit lays out.
		constexpr std::size_t kStateOffset = 0x240;

		std::size_t StreamWrite(RE::NiOutputStream* base, const void* source, std::size_t count, const std::size_t* elementSizes,
			std::size_t elementSizeCount);

		// Registered object -> its index: open addressing over a power-of-two
		// table kept at most half full, so a frame's registration of a large
		// graph makes no allocation per object.
		class ObjectIndex
		{
		public:
			// False when the object is there already.
			bool Insert(const RE::NiObject* object, std::uint32_t index)
			{
				// Growth is judged for the count after this insert: 64 slots take 32 objects, and
				// the 33rd asks for 66 and doubles the table. It comes before Find, because
				// growing moves entries and would leave the slot reference dangling.
				if ((_count + 1) * 2 > _slots.size()) {
					Grow();
				}
				Slot& slot = Find(object);
				if (slot.object != nullptr) {
					return false;
				}
				slot = { object, index };
				++_count;
				return true;
			}
			std::optional<std::uint32_t> Get(const RE::NiObject* object) const
			{
				// Find needs a table with at least one slot, so a lookup before the first insert,
				// or after clear, is answered here.
				if (_slots.empty()) {
					return std::nullopt;
				}
				const Slot& slot = const_cast<ObjectIndex*>(this)->Find(object);
				return slot.object != nullptr ? std::optional(slot.index) : std::nullopt;
			}
			void clear()
			{
				_slots.clear();
				_count = 0;
			}

		private:
			struct Slot
			{
				const RE::NiObject* object{ nullptr };
				std::uint32_t index{ 0 };
			};

			// Returns the object's slot, or the empty slot where it belongs. The masks work only
			// while the table size is a power of two, and the loop ends only because Insert keeps
			// at least half the slots empty. Null must not be passed, since it marks an empty
			// slot; Register and IndexOf turn it away first.
			Slot& Find(const RE::NiObject* object)
			{
				const std::size_t mask = _slots.size() - 1;
				std::size_t at = (reinterpret_cast<std::uintptr_t>(object) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & mask;
				while (_slots[at].object != nullptr && _slots[at].object != object) {
					at = (at + 1) & mask;
				}
				return _slots[at];
			}

			void Grow()
			{
				// The mask changes with the size, so every entry is placed again through Find
				// rather than copied to its old position. `_count` stays as it is because no entry
				// is added or lost.
				std::vector<Slot> old = std::move(_slots);
				_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
				for (const Slot& slot : old) {
					if (slot.object != nullptr) {
						Find(slot.object) = slot;
					}
				}
			}

			std::vector<Slot> _slots;
			std::size_t _count{ 0 };
		};

		struct State : nifio::StreamState
		{
			State()
			{
				out.vtbl = nullptr;
				out.position = 0;
				out.write = &StreamWrite;
			}
			ObjectIndex index;
		};

		// Returns a reference into the stream's bytes, so Construct and Destroy can set the
		// pointer through it as well as read it.
		State*& StatePointer(RE::NiStream* stream)
		{
			return *reinterpret_cast<State**>(reinterpret_cast<std::uint8_t*>(stream) + kStateOffset);
		}

		const void* F(auto function) { return reinterpret_cast<const void*>(function); }

		std::size_t StreamWrite(RE::NiOutputStream* base, const void* source, std::size_t count, const std::size_t* elementSizes,
			std::size_t elementSizeCount)
		{
			auto* out = static_cast<NifOutput*>(base);
			const auto* bytes = static_cast<const std::uint8_t*>(source);
			out->bytes.insert(out->bytes.end(), bytes, bytes + count);
			// Logs each write beside the bytes, with the first element size or 0 when none is
			// given: 12 bytes with a first element size of 4 are logged as 12 and 4.
			out->writes.push_back({ count, elementSizeCount > 0 ? elementSizes[0] : 0 });
			return count;
		}

		void ReleaseAll(RE::NiObject** objects, std::uint32_t count)
		{
			for (std::uint32_t i = 0; i < count; ++i) {
				if (objects[i] != nullptr) {
					objects[i]->DecRefCount();
				}
			}
		}

		// Gives back the counts taken by AddTopObject. The array and its capacity stay for the
		// next objects; Destroy frees them.
		void ClearTopObjects(RE::NiStream* stream)
		{
			auto& top = stream->topObjects;
			ReleaseAll(top.data, top.size);
			top.size = 0;
		}

		void ClearRegistered(RE::NiStream* stream)
		{
			ReleaseAll(stream->registered, stream->registeredCount);
			stream->registeredCount = 0;
			// The index has to be emptied with the list. An entry left behind would make Register
			// refuse that address, and IndexOf would give a position that no longer holds it.
			StatePointer(stream)->index.clear();
		}

		void Destroy(RE::NiStream* stream, bool freeMemory)
		{
			// The lists go first: clearing the registered one still uses the state deleted below,
			// and both read arrays freed below.
			ClearRegistered(stream);
			ClearTopObjects(stream);
			HeapFree(stream->registered);
			HeapFree(stream->topObjects.data);
			delete StatePointer(stream);
			StatePointer(stream) = nullptr;
			// The stream may lie in storage the caller owns, so its own memory is freed only on
			// request.
			if (freeMemory) {
				HeapFree(stream);
			}
		}

		// The count before the append becomes the object's index, so the third object gets 2 and
		// sits at registered[2]. A false return for an object already present is what ends the
		// recursion in RegisterStreamables when objects are shared or linked in a circle. The
		// count taken here is held until the next ClearRegistered.
		bool Register(RE::NiStream* stream, RE::NiObject* object)
		{
			State* state = StatePointer(stream);
			if (object == nullptr || !state->index.Insert(object, stream->registeredCount)) {
				return false;
			}
			GrowForOne(stream->registered, stream->registeredCount, stream->registeredCapacity, std::uint32_t{ 16 });
			object->IncRefCount();
			stream->registered[stream->registeredCount++] = object;
			return true;
		}

		// Copies the value's bytes as they lie in memory, so the type of the argument decides the
		// width in the file: a 16-bit length takes two bytes, a 32-bit size four.
		template <class T>
		void Put(std::vector<std::uint8_t>& bytes, T value)
		{
			const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
			bytes.insert(bytes.end(), p, p + sizeof(T));
		}

		bool Save(RE::NiStream* stream, const char* file)
		{
			State* state = StatePointer(stream);
			// Drops what an earlier save registered, so that indices start again from 0. The whole
			// graph is then registered before any payload is written, because a payload may link
			// to an object that comes later in the list.
			ClearRegistered(stream);
			for (std::uint32_t i = 0; i < stream->topObjects.size; ++i) {
				if (stream->topObjects.data[i] != nullptr) {
					RE::RegisterStreamables(stream->topObjects.data[i], stream);
				}
			}
			state->out.bytes.clear();
			state->out.writes.clear();
			state->out.position = 0;
			stream->output = &state->out;
			std::vector<std::uint32_t> sizes;
			for (std::uint32_t i = 0; i < stream->registeredCount; ++i) {
				const std::uint32_t start = state->out.position;
				RE::VCall<void>(stream->registered[i], kSaveBinarySlot, stream);
				// A payload's size is how far the output position moved during the object's save
				// slot; sizes[i] belongs to registered[i].
				sizes.push_back(state->out.position - start);
			}
			stream->output = nullptr;

			// The file is put together in memory: magic, version, block count, then a name and a
			// size for each block, all payloads in the same order, and last the top-level objects'
			// indices. A block with a six-letter name takes 2 + 6 + 4 = 12 bytes in the table.
			std::vector<std::uint8_t> bytes(std::begin(nif::kMagic), std::end(nif::kMagic));
			Put(bytes, nif::kVersion);
			Put(bytes, stream->registeredCount);
			for (std::uint32_t i = 0; i < stream->registeredCount; ++i) {
				const GameClass type = ClassOf(stream->registered[i]);
				const char* name = type != GameClass::Count ? RowOf(type).name : "";
				const auto length = static_cast<std::uint16_t>(std::strlen(name));
				Put(bytes, length);
				bytes.insert(bytes.end(), name, name + length);
				Put(bytes, sizes[i]);
			}
			bytes.insert(bytes.end(), state->out.bytes.begin(), state->out.bytes.end());
			Put(bytes, stream->topObjects.size);
			for (std::uint32_t i = 0; i < stream->topObjects.size; ++i) {
				// Null entries are written too, as kNoLink, so the number of indices matches the
				// size written before them.
				Put(bytes, nifio::IndexOf(stream, stream->topObjects.data[i]));
			}

			const std::filesystem::path target = vtlwin::ToNativePath(file != nullptr ? file : "");
			if (target.empty()) {
				return false;
			}
			std::error_code ec;
			if (target.has_parent_path()) {
				// The error is not tested here; a folder that could not be made shows when the
				// temporary file fails to open.
				std::filesystem::create_directories(target.parent_path(), ec);
			}
			// Whatever fails, the file at the target stays as it was and no
			// temporary file is left; a temporary that cannot be opened (a
			// folder of that name) was never ours to remove.
			std::filesystem::path temporary = target;
			temporary += ".tmp";
			{
				std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
				if (!out) {
					return false;
				}
				out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
				// Closing by hand flushes the last bytes, so the test below also catches a write
				// that fails only then. The file also has to be closed before the rename, which
				// Windows can refuse for an open file.
				out.close();
				if (!out) {
					std::filesystem::remove(temporary, ec);
					return false;
				}
			}
			std::filesystem::rename(temporary, target, ec);
			if (ec) {
				std::filesystem::remove(temporary, ec);
				return false;
			}
			return true;
		}
	}

	namespace nifio
	{
		StreamState& StateOf(RE::NiStream* stream) { return *StatePointer(stream); }

		std::int32_t IndexOf(RE::NiStream* stream, const RE::NiObject* object)
		{
			if (object == nullptr) {
				return nif::kNoLink;
			}
			const auto index = StatePointer(stream)->index.Get(object);
			return index ? static_cast<std::int32_t>(*index) : nif::kNoLink;
		}

		void Fault(RE::NiStream* stream, std::size_t at, const char* what)
		{
			StreamState& state = StateOf(stream);
			if (!state.fault) {
				state.fault = PayloadFault{ at, what };
			}
		}

		void Read(RE::NiStream* stream, void* to, std::size_t size)
		{
			StreamState& state = StateOf(stream);
			// A field is read whole or not at all. With 10 bytes of input and the position at 8, a
			// 4-byte read gives zeros, a fault at 8 and a position of 10.
			if (state.position + size > state.input.size()) {
				std::memset(to, 0, size);
				Fault(stream, state.position, "payload ends early");
				state.position = state.input.size();
				return;
			}
			std::memcpy(to, state.input.data() + state.position, size);
			state.position += size;
		}

		std::size_t Remaining(RE::NiStream* stream)
		{
			const StreamState& state = StateOf(stream);
			// Read never moves the position past the end of the input, which keeps this
			// subtraction from wrapping.
			return state.input.size() - state.position;
		}

		void AddTopObject(RE::NiStream* stream, RE::NiObject* object)
		{
			auto& top = stream->topObjects;
			// Growing may replace the array, so it comes before the store. The object must not be
			// null, as its count is raised unchecked.
			GrowForOne(top.data, top.size, top.capacity, std::uint32_t{ 4 });
			object->IncRefCount();
			top.data[top.size++] = object;
		}
	}

	bool LoadNif(RE::NiStream* stream, const char* file);

	namespace
	{
		// Set by RegisterNifStream, which has to run before the first Construct.
		const std::uintptr_t* g_table = nullptr;

		void Construct(RE::NiStream* stream)
		{
			stream->vtbl = g_table;
			StatePointer(stream) = new State();
			++TheWorld().streamsConstructed;
		}
	}

	void RegisterNifStream(Image& image)
	{
		// Slots not assigned below keep the entries that Traps supplied.
		auto slots = detail::Traps<16>();
		slots[RE::NiStream::kDestroy] = F(&Destroy);
		slots[RE::NiStream::kLoad] = F(&LoadNif);
		slots[RE::NiStream::kSave] = F(&Save);
		slots[RE::NiStream::kRegisterSaveObject] = F(&Register);
		g_table = image.AddVTable(RE::ID::NiStream_VTable, slots);
		image.AddFunction(RE::ID::NiStream_Construct, F(&Construct));
	}
}
