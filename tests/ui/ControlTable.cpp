/*
 * Works a panel's controls through the UI driver and compares the edited object's bytes and the
 * effect probes before and after each change. Check does this for one control row: it opens the
 * nodes above the control, takes a snapshot, performs the row's act and compares, and only then
 * drags and types the control to its limits. Paths become items through the finder given at
 * construction. The objects are read in place through raw pointers, so they must stay alive and
 * where they are while a walk runs.
 */
#include "ControlTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>
#include <utility>

namespace vtlui
{
	namespace
	{
		// Used to keep reads inside the object and to tell a field's own bytes from the others.
		// The default covers U32, I32 and Float; a type of another width needs its own case.
		std::size_t SizeOf(Field type)
		{
			switch (type) {
			case Field::U8:
			case Field::I8:
				return 1;
			case Field::U16:
			case Field::I16:
				return 2;
			case Field::Pointer:
			case Field::Text:
				return sizeof(void*);
			default:
				return 4;
			}
		}

		// The conversion of a printf format ('f' of "%.3f"), 0 when it has none.
		char Conversion(const std::string& format)
		{
			// The search starts at the percent sign, so letters of a label before it do not count:
			// "Fade %.2f" gives 'f', not the 'a' or 'd' of "Fade". With no percent sign it starts
			// at npos and finds nothing.
			const std::size_t percent = format.find('%');
			const std::size_t conversion = format.find_first_of("diouxXeEfFgGaA", percent);
			return percent == std::string::npos || conversion == std::string::npos ? '\0' : format[conversion];
		}

		// The value as a control with that printf format shows it.
		std::string Shown(const std::string& format, double value)
		{
			const char c = Conversion(format);
			// Text without a conversion reads the same whatever the value.
			if (c == '\0') {
				return format;
			}
			char text[64];
			// The argument's type must match the conversion, since printf reads a double passed
			// for "%d" as garbage. Rounding comes first, so 2.6 shows as 3 and not as 2.
			if (c == 'd' || c == 'i') {
				std::snprintf(text, sizeof(text), format.c_str(), static_cast<int>(std::lround(value)));
			} else if (std::strchr("ouxX", c) != nullptr) {
				std::snprintf(text, sizeof(text), format.c_str(), static_cast<unsigned>(std::lround(value)));
			} else {
				std::snprintf(text, sizeof(text), format.c_str(), value);
			}
			return text;
		}

		// The text to type for a value. "%g" keeps six significant digits, so 9000 is typed as
		// "9000" and 0.25 as "0.25", but 1234.5678 as "1234.57".
		std::string Typed(double value)
		{
			char text[32];
			// Whole numbers in full: "%g" would give 4294967295 as 4.29497e+09.
			std::snprintf(text, sizeof(text), value == std::trunc(value) ? "%.0f" : "%g", value);
			return text;
		}

		// The least and greatest value that can be typed: what the field's
		// type holds when the control shows it as it is, an integer.
		std::pair<double, double> Limits(const ControlRow& row)
		{
			// A float, or an integer shown through a format such as "%.2f", gets infinite limits,
			// which leave the caller's std::max and std::min without effect.
			if (const char c = Conversion(row.format); c == '\0' || std::strchr("diouxX", c) == nullptr) {
				return { -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity() };
			}
			switch (row.type) {
			case Field::U8:
				return { 0.0, 255.0 };
			case Field::I8:
				return { -128.0, 127.0 };
			case Field::U16:
				return { 0.0, 65535.0 };
			case Field::I16:
				return { -32768.0, 32767.0 };
			case Field::U32:
				return { 0.0, 4294967295.0 };
			case Field::I32:
				return { -2147483648.0, 2147483647.0 };
			default:
				return { -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity() };
			}
		}

		// Copies the bytes out because a row's offset need not be aligned for T, and reading
		// through a cast pointer would break the aliasing rules.
		template <class T>
		T Read(const std::uint8_t* at)
		{
			T v;
			std::memcpy(&v, at, sizeof(v));
			return v;
		}

		// A double holds every value of these types exactly, so callers may compare with ==.
		// Pointer and Text fields are not numbers: they record a failure and the test goes on with
		// 0.
		double NumberAt(const std::uint8_t* at, Field type)
		{
			switch (type) {
			case Field::U8:
				return *at;
			case Field::I8:
				// The cast has to come before the widening to double: the byte 0xFF is -1 here,
				// but 255 as a U8.
				return static_cast<std::int8_t>(*at);
			case Field::U16:
				return Read<std::uint16_t>(at);
			case Field::I16:
				return Read<std::int16_t>(at);
			case Field::U32:
				return Read<std::uint32_t>(at);
			case Field::I32:
				return Read<std::int32_t>(at);
			case Field::Float:
				return Read<float>(at);
			default:
				ADD_FAILURE() << "a field of no number";
				return 0.0;
			}
		}

		// A float field holds the float nearest the value.
		testing::AssertionResult HoldsNumber(const std::uint8_t* at, Field type, double value)
		{
			const double held = NumberAt(at, type);
			// 0.3 stored in a float reads back as about 0.300000012, so comparing it with the
			// double 0.3 would fail although the control wrote the right value.
			const double wanted = type == Field::Float ? static_cast<double>(static_cast<float>(value)) : value;
			if (held == wanted) {
				return testing::AssertionSuccess();
			}
			return testing::AssertionFailure() << "the field holds " << held << ", not " << wanted;
		}

		// Pixels past a slider's end that its drag goes.
		constexpr float kPastEnd = 10.0f;
		// The longest drag toward a drag's end: the cursor stops at the screen's
		// edge. In that many moves.
		constexpr float kStroke = 250.0f;
		constexpr int kStrokeSteps = 8;
		// How far a speed check drags, at most half a bounded drag's range.
		constexpr float kSpeedPixels = 30.0f;
		// The share of those pixels that must count: ImGui may drop the first.
		constexpr double kDroppedShare = 0.7;
	}

	// The driver is kept by reference and must outlive the table.
	ControlTable::ControlTable(Driver& ui, Finder find, std::vector<ObjectBytes> objects, TableEffects effects) :
		_ui(ui), _find(std::move(find)), _objects(std::move(objects)), _effects(std::move(effects))
	{
	}

	Item ControlTable::Find(const RowPath& path) const
	{
		std::vector<PathPart> parts;
		for (const RowPart& part : path) {
			parts.push_back(part.part);
		}
		return _find(parts);
	}

	// Goes from the outermost node inward, since an inner node is not drawn until the one around
	// it is open. Stops at the first node that fails to open and returns that failure.
	testing::AssertionResult ControlTable::OpenNodes(const RowPath& path)
	{
		// The last part is the control itself, never opened.
		for (std::size_t i = 0; i + 1 < path.size(); ++i) {
			if (!path[i].node) {
				continue;
			}
			// Each node is found by the path down to it: for Fog, Day, Near with the first two
			// marked as nodes, {Fog} is opened and then {Fog, Day}.
			if (auto opened = _ui.Open(Find(RowPath(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(i) + 1))); !opened) {
				return opened;
			}
		}
		return testing::AssertionSuccess();
	}

	// Opens nothing itself, so the nodes above a control have to be open before a false here says
	// anything about its switch.
	bool ControlTable::Drawn(const RowPath& path) { return _ui.Locate(Find(path)).has_value(); }

	// The action owns its path but holds the table by pointer, so it must not be called after the
	// table is gone. The nodes are opened and the item found on each call, not when the action is
	// made.
	Action ControlTable::Clicking(RowPath path)
	{
		return [this, path = std::move(path)] {
			if (auto opened = OpenNodes(path); !opened) {
				return opened;
			}
			return _ui.Click(Find(path));
		};
	}

	Action ControlTable::Picking(RowPath path, std::string row)
	{
		return [this, path = std::move(path), row = std::move(row)] {
			if (auto opened = OpenNodes(path); !opened) {
				return opened;
			}
			return _ui.ChoosePicker(Find(path), row);
		};
	}

	void ControlTable::Walk(const std::vector<ControlRow>& rows)
	{
		// A failed ASSERT in Check leaves only that row; the walk goes on with the next one.
		for (const ControlRow& row : rows) {
			Check(row);
		}
	}

	// The ASSERTs here are in the walk itself, so a switch that cannot be set or cleared ends it
	// and the remaining rows are not checked.
	void ControlTable::Walk(const std::vector<ShownWhileRow>& rows)
	{
		for (const ShownWhileRow& row : rows) {
			const Item control = Find(row.shown);
			SCOPED_TRACE(control.path);
			if (!row.clear) {
				EXPECT_FALSE(Drawn(row.shown)) << "drawn before its switch was set";
			}
			ASSERT_TRUE(row.set());
			// Comes after the switch is set, because the nodes on the path may themselves be drawn
			// only then.
			ASSERT_TRUE(OpenNodes(row.shown));
			EXPECT_TRUE(Drawn(row.shown)) << "not drawn while its switch is set";
			if (row.clear) {
				ASSERT_TRUE(row.clear());
				EXPECT_FALSE(Drawn(row.shown)) << "drawn after its switch was cleared";
			}
		}
	}

	const std::uint8_t* ControlTable::At(const ControlRow& row, std::size_t offset) const
	{
		// A negative object index turns into a huge one in the cast, so at() throws instead of
		// reading outside the list.
		return static_cast<const std::uint8_t*>(_objects.at(static_cast<std::size_t>(row.object)).data) + offset;
	}

	double ControlTable::Number(const ControlRow& row) const { return NumberAt(At(row), row.type); }

	void ControlTable::Check(const ControlRow& row)
	{
		ASSERT_TRUE(OpenNodes(row.path));
		const Item found = Find(row.path);
		// A component of -1 means the control is the item itself.
		const Item control = row.component >= 0 ? _ui.Component(found, row.component) : found;
		SCOPED_TRACE(control.path);

		const ObjectBytes& object = _objects.at(static_cast<std::size_t>(row.object));
		// Keeps the later reads inside the object: a float at 0x678 needs an object of at least
		// 0x67C bytes.
		ASSERT_LE(row.offset + SizeOf(row.type), object.size);
		for (const FieldValue& also : row.also) {
			ASSERT_LE(also.offset + SizeOf(also.type), object.size);
		}
		const auto* data = static_cast<const std::uint8_t*>(object.data);
		// `data` goes on pointing at the live object, so this copy is the only record of the bytes
		// before the act.
		const std::vector<std::uint8_t> before(data, data + object.size);
		// The "" and 0 for an empty probe are placeholders; CheckEffects tests the probe again
		// before it compares them.
		const std::string stored = _effects.stored ? _effects.stored() : "";
		const std::uint64_t forces = _effects.forces ? _effects.forces() : 0;
		const std::uint64_t reloads = _effects.reloads ? _effects.reloads() : 0;
		const std::uint64_t reports = _effects.reports ? _effects.reports() : 0;
		const std::uint64_t refreshes = _effects.refreshes ? _effects.refreshes() : 0;

		EXPECT_FALSE(Holds(row)) << "the field holds its value before the change, which then proves nothing";
		ASSERT_TRUE(Perform(row, control));
		EXPECT_TRUE(Holds(row));
		for (const FieldValue& also : row.also) {
			EXPECT_TRUE(HoldsNumber(At(row, also.offset), also.type, also.value)) << "beside the field, at 0x" << std::hex << also.offset;
		}
		// The range is half open: four bytes at offset 8 cover 8 to 11, and a change at 12 is
		// reported.
		const auto inField = [](std::size_t i, std::size_t offset, Field type) { return i >= offset && i < offset + SizeOf(type); };
		std::ostringstream changed;
		for (std::size_t i = 0; i < object.size; ++i) {
			const bool field = inField(i, row.offset, row.type) ||
				std::any_of(row.also.begin(), row.also.end(), [&](const FieldValue& also) { return inField(i, also.offset, also.type); });
			if (!field && data[i] != before[i]) {
				changed << " 0x" << std::hex << i;
			}
		}
		EXPECT_EQ(changed.str(), "") << "bytes changed besides the field";
		// Has to come before the drags and typed values below, which edit the control again and
		// could move the counters and the record.
		CheckEffects(row, stored, forces, reloads, reports, refreshes);

		if (row.low < row.high) {
			// The low end comes first so that the speed check, which drags to the right, has room
			// to move.
			CheckEnd(row, control, false);
			if (row.speed > 0.0f) {
				// Half the range, in pixels, caps the drag so that it cannot run into the high
				// end: a range of 0 to 1 at speed 0.05 gives 10 pixels instead of 30.
				CheckSpeed(row, control, std::min(kSpeedPixels, static_cast<float>((row.high - row.low) / 2.0 / row.speed)));
			}
			CheckEnd(row, control, true);
			// Below the low end first: a value clamped to the one it had is no edit.
			const double span = row.high - row.low;
			const auto [least, most] = Limits(row);
			// For a range of 0 to 1 shown as "%.2f" the typed values are -1 and 2. For a U8 shown
			// as "%d" with a range of 0 to 255 the limits turn -255 and 510 into 0 and 255.
			const double below = std::max(row.low - span, least);
			const double above = std::min(row.high + span, most);
			CheckTyped(row, control, below, row.clamped ? row.low : below);
			CheckTyped(row, control, above, row.clamped ? row.high : above);
		} else if (row.speed > 0.0f) {
			CheckSpeed(row, control, kSpeedPixels);
			const auto [least, most] = Limits(row);
			// Limits gives a least value of 0 only to an unsigned field shown as an integer.
			if (least == 0.0) {
				// An unsigned whole number holds no -10000: its greatest value,
				// and a drag on down from it.
				CheckTyped(row, control, most, most);
				CheckSpeed(row, control, -kSpeedPixels);
			} else {
				// Typing passes any ends a drag has; dragging on past them does not.
				const double below = std::max(-10000.0, least);
				const double above = std::min(10000.0, most);
				CheckTyped(row, control, below, below);
				CheckSpeed(row, control, -kSpeedPixels);
				CheckTyped(row, control, above, above);
				// Each drag goes on away from zero: from 10000 at speed 50, 30 pixels lead to
				// about 11500.
				CheckSpeed(row, control, kSpeedPixels);
			}
		}
	}

	testing::AssertionResult ControlTable::Perform(const ControlRow& row, const Item& control)
	{
		switch (row.act) {
		case Act::Type:
			return _ui.SetValue(control, row.input);
		case Act::Text:
			return _ui.TypeInto(control, row.input);
		case Act::Click:
			return _ui.Click(control);
		case Act::Combo:
			if (row.entry >= 0) {
				return _ui.ChooseComboEntry(control, { PathPart(row.entry), PathPart(row.input) });
			}
			return _ui.ChooseComboEntry(control, { PathPart(row.input) });
		case Act::Pick:
			return _ui.ChoosePicker(control, row.input);
		}
		// Reached only when `act` holds a value that is none of the enumerators.
		return testing::AssertionFailure() << "no such act";
	}

	testing::AssertionResult ControlTable::Holds(const ControlRow& row) const
	{
		const std::uint8_t* at = At(row);
		switch (row.type) {
		case Field::Pointer: {
			const void* pointer;
			std::memcpy(&pointer, at, sizeof(pointer));
			// Compares addresses, not what they point at.
			if (pointer == row.pointer) {
				return testing::AssertionSuccess();
			}
			return testing::AssertionFailure() << "the field holds " << pointer << ", not " << row.pointer;
		}
		case Field::Text: {
			const char* text;
			std::memcpy(&text, at, sizeof(text));
			// A null pointer counts as empty text, so a row with an empty `input` accepts either.
			// The characters are compared, so the text may lie at another address.
			const std::string held = text != nullptr ? text : "";
			if (held == row.input) {
				return testing::AssertionSuccess();
			}
			return testing::AssertionFailure() << "the field holds \"" << held << "\", not \"" << row.input << "\"";
		}
		default:
			return HoldsNumber(at, row.type, row.value);
		}
	}

	void ControlTable::CheckEffects(const ControlRow& row, const std::string& stored, std::uint64_t forces, std::uint64_t reloads,
		std::uint64_t reports, std::uint64_t refreshes)
	{
		if (_effects.stored && _effects.current) {
			const std::string now = _effects.stored();
			// A recorded change must pass both checks: the first alone would also pass if the
			// record had matched the fields all along, the second alone if something wrong had
			// been stored.
			if (row.recorded) {
				// Records are long: only what differs is said.
				EXPECT_TRUE(now == _effects.current()) << "the change was not recorded";
				EXPECT_TRUE(now != stored) << "the record held before did not change";
			} else {
				EXPECT_TRUE(now == stored) << "the change was recorded";
			}
		} else {
			EXPECT_FALSE(row.recorded) << "the table has no record probe";
		}
		if (_effects.forces) {
			// One comparison catches both a missing effect and an unwanted one. Only growth
			// counts: going from 3 to 4 or from 3 to 6 both read as forced.
			EXPECT_EQ(_effects.forces() > forces, row.forced) << (row.forced ? "the weather was not forced again" : "the weather was forced");
		} else {
			EXPECT_FALSE(row.forced) << "the table has no probe of the weather's forcing";
		}
		if (_effects.reloads) {
			EXPECT_EQ(_effects.reloads() > reloads, row.reloads) << (row.reloads ? "the water was not reloaded" : "the water was reloaded");
		} else {
			EXPECT_FALSE(row.reloads) << "the table has no probe of the water's reload";
		}
		if (_effects.reports) {
			EXPECT_EQ(_effects.reports() > reports, row.reported)
				<< (row.reported ? "the panel did not report the change" : "the panel reported a change");
		} else {
			EXPECT_FALSE(row.reported) << "the table has no probe of the panel's reports";
		}
		if (_effects.refreshes) {
			EXPECT_EQ(_effects.refreshes() > refreshes, row.refreshed) << (row.refreshed ? "the sky was not refreshed" : "the sky was refreshed");
		} else {
			EXPECT_FALSE(row.refreshed) << "the table has no probe of the sky's refresh";
		}
	}

	// Neither `pixels` nor the row's speed may be 0, as the move is divided by their product.
	void ControlTable::CheckSpeed(const ControlRow& row, const Item& control, float pixels)
	{
		const auto shown = [&] { return row.shows ? row.shows(Number(row)) : Number(row); };
		const double before = shown();
		ASSERT_TRUE(_ui.Drag(control, ImVec2(pixels, 0.0f)));
		// As a share of the move expected, so that a drag either way reads alike.
		const double moved = (shown() - before) / (static_cast<double>(pixels) * static_cast<double>(row.speed));
		// At speed 50, 30 pixels should add 1500. A move of 1350 gives 0.9 and passes; so does
		// -1350 for a drag to the left, as both signs cancel. The 0.001 above 1 leaves room for
		// rounding.
		EXPECT_LE(moved, 1.001) << "dragged " << pixels << " pixels at speed " << row.speed;
		EXPECT_GE(moved, kDroppedShare) << "dragged " << pixels << " pixels at speed " << row.speed;
	}

	void ControlTable::CheckEnd(const ControlRow& row, const Item& control, bool high)
	{
		// From the control's middle to where `to` says for its rectangle, in
		// few steps: a drag adds up the mouse's moves, a slider follows it.
		const auto drag = [&](const std::function<float(const ImRect&)>& to, int steps) -> testing::AssertionResult {
			if (auto hovered = _ui.Hover(control); !hovered) {
				return hovered;
			}
			// The rectangle is read after the hover and again for each stroke, so the drag starts
			// from where the control is drawn at that moment.
			const auto rect = _ui.Locate(control);
			if (!rect) {
				return testing::AssertionFailure() << control.path << " is not drawn";
			}
			const ImVec2 from = rect->GetCenter();
			return _ui.DragScreen(from, ImVec2(to(*rect), from.y), steps);
		};
		const float direction = high ? 1.0f : -1.0f;
		// A speed marks a drag control, which moves by the distance dragged; without one the
		// control is a slider, which follows the cursor's position.
		if (row.speed > 0.0f) {
			// In strokes that stay on the screen, each a little longer for
			// what the drag threshold takes of it.
			const float pixels = static_cast<float>((row.high - row.low) / row.speed) + 2.0f * kPastEnd;
			// The strokes cover the whole range, because the value may start anywhere in it. A
			// range of 0 to 1000 at speed 1 makes 1020 pixels, hence 5 strokes of 204 + 10 = 214
			// pixels each.
			const int strokes = static_cast<int>(std::ceil(pixels / kStroke));
			const float stroke = direction * (pixels / static_cast<float>(strokes) + kPastEnd);
			for (int i = 0; i < strokes; ++i) {
				ASSERT_TRUE(drag([&](const ImRect& rect) { return rect.GetCenter().x + stroke; }, kStrokeSteps));
			}
		} else {
			// To past its end.
			ASSERT_TRUE(drag([&](const ImRect& rect) { return high ? rect.Max.x + kPastEnd : rect.Min.x - kPastEnd; }, 3));
		}
		// Compares the text on the control, not the field, so the ends are in the units the
		// control shows: a high end of 1 with "%.3f" must read "1.000".
		EXPECT_EQ(_ui.ShownValue(control), Shown(row.format, high ? row.high : row.low)) << (high ? "high end" : "low end");
	}

	// `typed` and `shown` differ only for a clamped row: typing 2 into a range of 0 to 1 must then
	// show 1.
	void ControlTable::CheckTyped(const ControlRow& row, const Item& control, double typed, double shown)
	{
		ASSERT_TRUE(_ui.SetValue(control, Typed(typed)));
		EXPECT_EQ(_ui.ShownValue(control), Shown(row.format, shown)) << "typed " << Typed(typed);
	}
}
