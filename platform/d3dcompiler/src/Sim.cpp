// The test controls: the record of compilations, the gate, injected
// reflection failures and fixture code.
#include "Internal.h"

#include <condition_variable>
#include <cstring>
#include <mutex>

namespace vtldxc
{
	namespace
	{
		// Keeps one process-wide State behind one mutex and steers compilations and reflection
		// through it. EnterCompilation appends a record and returns its index, which RecordCode
		// takes later to attach the compiled bytes to that record. While the gate is held,
		// entering threads block there until ReleaseCompilations opens it, and
		// WaitForHeldCompilations lets a test wait until enough have arrived. FixtureCode stores a
		// shape and returns a small byte string naming it, which FixtureShape turns back into the
		// shape.
		struct Fault
		{
			sim::ReflectionCall call;
			int index;
			std::string buffer;
		};

		struct State
		{
			std::mutex lock;
			std::condition_variable changed;
			std::vector<sim::Compilation> compilations;
			bool held{ false };
			// Threads now blocked in EnterCompilation; changed under the lock and read by
			// WaitForHeldCompilations.
			std::size_t waiting{ 0 };
			std::vector<Fault> faults;
			std::vector<ShaderShape> fixtures;
		};

		// Never destroyed: compilations may still run while the process exits.
		State& TheState()
		{
			static State* const state = new State;
			return *state;
		}

		// Fixture code: the tag, then the fixture's number.
		constexpr char kFixtureTag[8] = { 'V', 'T', 'L', 'F', 'I', 'X', 'T', 'R' };
	}

	bool ReflectionFails(sim::ReflectionCall call, int index, std::string_view buffer)
	{
		auto& state = TheState();
		std::lock_guard guard(state.lock);
		for (const Fault& fault : state.faults) {
			// Index -1 and an empty buffer name act as wildcards: a fault with index -1 and buffer
			// "Globals" matches any index in "Globals" but no other buffer.
			if (fault.call == call && (fault.index == -1 || fault.index == index) && (fault.buffer.empty() || fault.buffer == buffer)) {
				return true;
			}
		}
		return false;
	}

	void RecordCode(std::size_t compilation, const void* code, std::size_t size)
	{
		auto& state = TheState();
		std::lock_guard guard(state.lock);
		// A test may have cleared the record meanwhile.
		if (compilation < state.compilations.size() && state.compilations[compilation].code.empty()) {
			const auto* bytes = static_cast<const std::uint8_t*>(code);
			state.compilations[compilation].code.assign(bytes, bytes + size);
		}
	}

	std::size_t EnterCompilation(sim::Compilation compilation)
	{
		auto& state = TheState();
		std::unique_lock guard(state.lock);
		// Taken before the push, so it is the index of the new record.
		const std::size_t number = state.compilations.size();
		state.compilations.push_back(std::move(compilation));
		if (state.held) {
			++state.waiting;
			// Wakes WaitForHeldCompilations. Both kinds of waiter share this condition variable,
			// so a single notification could reach the wrong one.
			state.changed.notify_all();
			state.changed.wait(guard, [&] { return !state.held; });
			--state.waiting;
		}
		return number;
	}

	std::optional<ShaderShape> FixtureShape(const void* data, std::size_t size)
	{
		std::uint32_t number = 0;
		// Fixture code is exactly 12 bytes, the 8 of the tag and 4 for the number; other lengths
		// are not fixtures.
		if (data == nullptr || size != sizeof(kFixtureTag) + sizeof(number) || std::memcmp(data, kFixtureTag, sizeof(kFixtureTag)) != 0) {
			return std::nullopt;
		}
		// Copied rather than read through a cast pointer, since the data need not be aligned for
		// an integer.
		std::memcpy(&number, static_cast<const std::uint8_t*>(data) + sizeof(kFixtureTag), sizeof(number));
		auto& state = TheState();
		std::lock_guard guard(state.lock);
		if (number >= state.fixtures.size()) {
			return std::nullopt;
		}
		return state.fixtures[number];
	}
}

namespace vtldxc::sim
{
	std::vector<Compilation> Compilations()
	{
		auto& state = TheState();
		std::lock_guard guard(state.lock);
		return state.compilations;
	}

	void ClearCompilations()
	{
		auto& state = TheState();
		std::lock_guard guard(state.lock);
		state.compilations.clear();
	}

	void HoldCompilations()
	{
		auto& state = TheState();
		std::lock_guard guard(state.lock);
		state.held = true;
	}

	void ReleaseCompilations()
	{
		auto& state = TheState();
		{
			std::lock_guard guard(state.lock);
			state.held = false;
		}
		// Notified after the lock is given up, so woken threads do not run straight into it.
		state.changed.notify_all();
	}

	bool WaitForHeldCompilations(std::size_t count, std::chrono::milliseconds timeout)
	{
		auto& state = TheState();
		std::unique_lock guard(state.lock);
		return state.changed.wait_for(guard, timeout, [&] { return state.waiting >= count; });
	}

	void InjectReflectionFailure(ReflectionCall call, int index, const std::string& buffer)
	{
		auto& state = TheState();
		std::lock_guard guard(state.lock);
		state.faults.push_back({ call, index, buffer });
	}

	void ClearReflectionFailures()
	{
		auto& state = TheState();
		std::lock_guard guard(state.lock);
		state.faults.clear();
	}

	std::vector<std::uint8_t> FixtureCode(const FixtureReflection& reflection)
	{
		ShaderShape shape;
		shape.vertex = reflection.vertex;
		for (const FixtureInput& input : reflection.inputs) {
			// The last value is the count of inputs already added, so they are numbered 0, 1, 2 in
			// order.
			shape.inputs.push_back({ input.semanticName, input.semanticIndex, static_cast<UINT>(shape.inputs.size()) });
		}
		for (const FixtureBuffer& buffer : reflection.buffers) {
			BufferShape& b = shape.buffers.emplace_back();
			b.name = buffer.name;
			b.size = buffer.size;
			for (const FixtureVariable& variable : buffer.variables) {
				VariableShape& v = b.variables.emplace_back();
				v.name = variable.name;
				v.startOffset = variable.startOffset;
				v.size = variable.size;
				v.type.elements = variable.elements;
			}
		}
		auto& state = TheState();
		std::uint32_t number = 0;
		{
			std::lock_guard guard(state.lock);
			// The index stays valid because fixtures are appended and not removed.
			number = static_cast<std::uint32_t>(state.fixtures.size());
			state.fixtures.push_back(std::move(shape));
		}
		std::vector<std::uint8_t> code(kFixtureTag, kFixtureTag + sizeof(kFixtureTag));
		code.resize(sizeof(kFixtureTag) + sizeof(number));
		std::memcpy(code.data() + sizeof(kFixtureTag), &number, sizeof(number));
		return code;
	}
}
