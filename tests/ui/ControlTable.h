#pragma once
// Control tables: a panel's controls as rows of what each writes where, at
// what speed, in what range and with what effects, walked through the UI
// driver on the real panel.
//
//   using vtlui::Node;
//   const std::vector<vtlui::ControlRow> rows = {
//       { .path = { Node("Fog"), Node("Day"), "Near" }, .input = "9000", .offset = 0x678,
//         .type = vtlui::Field::Float, .value = 9000, .speed = 50, .format = "%.3f", .recorded = true },
//   };
//   vtlui::ControlTable table(ui, find, { vtlui::Bytes(weather) }, effects);
//   table.Walk(rows);
//
// A row's path runs from the panel's own id (`find` turns it into the item);
// its parts marked Node are tree nodes, opened outermost first; its last part
// is the control (a trailing integer names a component, as
// `Driver::Component` does). The walker
// acts on the control: `Act::Type` types `input` into a slider, drag or
// colour channel, `Act::Text` into a text field, `Act::Click` clicks it,
// `Act::Combo` and `Act::Pick` choose the combo entry or the picker row named
// `input` (in a combo that pushes each entry's place as its id, as the scene
// object choosers do, the entry { `entry`, `input` }). Then it checks, in
// this order:
// - the field: the `type` at `offset` of object `object` (an index into the
//   objects the table was given) holds `value`; a pointer holds `pointer`,
//   text holds `input`. A field that held its value before the change fails
//   the row: it would prove nothing. Each of `also`, a field of the same
//   object that the control writes beside its own (a square, a reciprocal),
//   holds its value too;
// - every other byte of that object is as it was;
// - the effects: when `recorded`, the record store holds the form's record as
//   its fields give it now, and it differs from the one held before; else the
//   held record is untouched. `forced`: the weather was forced again, else
//   not; `reloads`: the water objects were reloaded, else not; `reported`:
//   the panel told its caller of a change, else not; `refreshed`: the sky
//   was refreshed, else not. A probe the table was not given is not read,
//   and a row that claims its effect fails;
// - a drag (`speed` > 0, what one pixel adds to the field): a drag of a few
//   pixels moves the field by about that many times `speed` (what the
//   control shows of it, when `shows` converts the field's value: the mass
//   of an inverse mass);
// - a range (`low` < `high`, in the units the control shows): dragged past
//   either end the control shows that end in `format`; a value typed past
//   either end shows the end when `clamped`, else the typed value. Drags
//   without bounds (`speed` > 0, `low` == `high`) keep a typed -10000 and
//   10000 (an unsigned field its greatest value), and drag on away from
//   either at their speed. A control that shows its integer field as it is
//   ("%d", "%u") is typed nothing the type cannot hold.
// Rows run in order, each on what the rows before it left; a row's drags and
// typed ends leave its field moved.
//
// Shown-while rows: a control drawn only while a switch is set. The walker
// sets the switch, opens the control's nodes and finds it drawn, clears the
// switch and finds it gone; a switch without `clear` must start clear, and
// the control is first found gone.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "UiDriver.h"

namespace vtlui
{
	// One part of a row's path; Node(...) marks a tree node to open.
	struct RowPart
	{
		RowPart(const char* label) : part(label) {}
		RowPart(std::string label) : part(std::move(label)) {}
		RowPart(int id) : part(id) {}
		RowPart(PathPart path, bool isNode) : part(std::move(path)), node(isNode) {}

		PathPart part;
		bool node{ false };
	};
	inline RowPart Node(PathPart part) { return RowPart(std::move(part), true); }

	using RowPath = std::vector<RowPart>;

	enum class Field
	{
		U8,
		I8,
		U16,
		I16,
		U32,
		I32,
		Float,
		Pointer,
		Text,     // a pointer to text (a game string)
	};

	// A number field beside a row's own, and what the row's change leaves there.
	struct FieldValue
	{
		std::size_t offset{ 0 };
		Field type{ Field::Float };
		double value{ 0.0 };
	};

	enum class Act
	{
		Type,   // `input` typed into a slider, drag, scalar or colour channel
		Text,   // `input` typed into a text field
		Click,
		Combo,  // the entry `input` chosen
		Pick,   // the form picker's row `input` chosen
	};

	struct ControlRow
	{
		RowPath path;
		Act act{ Act::Type };
		std::string input;
		int component{ -1 };  // of DragFloat2, SliderFloat2 and the like
		int entry{ -1 };      // the id a combo pushed for the entry, when it pushes one
		int object{ 0 };
		std::size_t offset{ 0 };
		Field type{ Field::Float };
		double value{ 0.0 };
		const void* pointer{ nullptr };
		std::vector<FieldValue> also;
		float speed{ 0.0f };
		std::string format;   // as the control formats its value
		std::function<double(double)> shows;  // the field's value as the control shows it; empty: as it is
		double low{ 0.0 };
		double high{ 0.0 };
		bool clamped{ false };
		bool recorded{ false };
		bool forced{ false };
		bool reloads{ false };
		bool reported{ false };
		bool refreshed{ false };
	};

	// Something the walker does to a switch; see the Clicking and Picking
	// factories, or write one.
	using Action = std::function<testing::AssertionResult()>;

	struct ShownWhileRow
	{
		RowPath shown;
		Action set;
		Action clear;  // empty: the switch starts clear
	};

	// The bytes of an edited object.
	struct ObjectBytes
	{
		const void* data{ nullptr };
		std::size_t size{ 0 };
	};
	template <class T>
	ObjectBytes Bytes(const T* object)
	{
		return { object, sizeof(T) };
	}

	// What the walker reads of a change's effects; each may be left empty.
	struct TableEffects
	{
		std::function<std::string()> stored;   // the store's record of the form, "" when none
		std::function<std::string()> current;  // the record its fields give now
		std::function<std::uint64_t()> forces;
		std::function<std::uint64_t()> reloads;
		std::function<std::uint64_t()> reports;  // the changes the panel returned to its caller
		std::function<std::uint64_t()> refreshes;  // of the sky
	};

	class ControlTable
	{
	public:
		using Finder = std::function<Item(const std::vector<PathPart>&)>;

		ControlTable(Driver& ui, Finder find, std::vector<ObjectBytes> objects, TableEffects effects);

		void Walk(const std::vector<ControlRow>& rows);
		void Walk(const std::vector<ShownWhileRow>& rows);

		Item Find(const RowPath& path) const;
		// Opens the path's nodes that are not open yet.
		testing::AssertionResult OpenNodes(const RowPath& path);
		bool Drawn(const RowPath& path);

		Action Clicking(RowPath path);
		Action Picking(RowPath path, std::string row);

	private:
		void Check(const ControlRow& row);
		testing::AssertionResult Perform(const ControlRow& row, const Item& control);
		testing::AssertionResult Holds(const ControlRow& row) const;
		void CheckEffects(const ControlRow& row, const std::string& stored, std::uint64_t forces, std::uint64_t reloads,
			std::uint64_t reports, std::uint64_t refreshes);
		void CheckSpeed(const ControlRow& row, const Item& control, float pixels);
		void CheckEnd(const ControlRow& row, const Item& control, bool high);
		void CheckTyped(const ControlRow& row, const Item& control, double typed, double shown);
		double Number(const ControlRow& row) const;
		const std::uint8_t* At(const ControlRow& row, std::size_t offset) const;
		const std::uint8_t* At(const ControlRow& row) const { return At(row, row.offset); }

		Driver& _ui;
		Finder _find;
		std::vector<ObjectBytes> _objects;
		TableEffects _effects;
	};
}
