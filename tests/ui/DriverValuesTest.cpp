// The UI driver's exact values, modifier keys and points: each kind of value
// control set by typing, points inside a colour picker, drags on the screen.
#include <imgui.h>
#include <imgui_input_queue.h>
#include <imgui_stdlib.h>

#include <cmath>
#include <functional>

#include "UiDriver.h"

namespace
{
	// One control for each kind of value, with a field behind each. The tests type into a control
	// and then read the field, so both the parsing and the storing are checked.
	struct Values
	{
		float slider = 0.0f;
		int drag = 0;
		ImU8 u8 = 0;
		ImS16 s16 = 0;
		float logarithmic = 1.0f;
		float angle = 0.0f;  // radians, shown in degrees
		float fine = 0.0f;
		float degrees = 0.0f;
		float input = 0.0f;
		int count = 0;
		float position[3] = { 0.0f, 0.0f, 0.0f };
		float range[2] = { 0.0f, 0.0f };
		float tint[3] = { 0.0f, 0.0f, 0.0f };
		float locked = 3.0f;
		// Starts as pure red, not black or grey, because a colour without saturation has no hue to
		// read back.
		float picked[3] = { 1.0f, 0.0f, 0.0f };
		std::string text;
		bool ctrlPress = false;
		bool shiftPress = false;
		int presses = 0;

		void Draw()
		{
			ImGui::SetNextWindowPos(ImVec2(10, 10));
			ImGui::SetNextWindowSize(ImVec2(500, 680));
			ImGui::Begin("Values");
			ImGui::SliderFloat("Slider", &slider, 0.0f, 10.0f);
			ImGui::DragInt("Drag", &drag);
			// SliderScalar takes its bounds by pointer and reads them in the given data type, so
			// they have to be ImU8 like the value.
			const ImU8 u8Min = 0, u8Max = 255;
			ImGui::SliderScalar("U8", ImGuiDataType_U8, &u8, &u8Min, &u8Max);
			ImGui::DragScalar("S16", ImGuiDataType_S16, &s16);
			ImGui::SliderFloat("Logarithmic", &logarithmic, 0.001f, 1000.0f, "%.3f", ImGuiSliderFlags_Logarithmic);
			ImGui::SliderAngle("Angle", &angle);
			// Equal bounds of 0 mean no limits, so 1.234 is not clamped.
			ImGui::DragFloat("Fine", &fine, 0.01f, 0.0f, 0.0f, "%.3f");
			// The shown text has a suffix, but the test types only the number.
			ImGui::SliderFloat("Degrees", &degrees, 0.0f, 360.0f, "%.0f deg");
			ImGui::InputFloat("Input", &input);
			ImGui::InputInt("Count", &count);
			ImGui::DragFloat3("Position", position);
			ImGui::SliderFloat2("Range", range, 0.0f, 1.0f);
			// Stored as 0 to 1 but edited as 0 to 255, so typing 128 should store 128 / 255, about
			// 0.502.
			ImGui::ColorEdit3("Tint", tint);
			ImGui::BeginDisabled();
			ImGui::SliderFloat("Locked", &locked, 0.0f, 10.0f);
			ImGui::EndDisabled();
			ImGui::InputText("Text", &text);
			if (ImGui::Button("Press")) {
				++presses;
				// Read in the same frame as the press, so these tell whether the keys were held
				// when the button reacted. Each press overwrites both.
				ctrlPress = ImGui::GetIO().KeyCtrl;
				shiftPress = ImGui::GetIO().KeyShift;
			}
			ImGui::SetNextItemWidth(200.0f);
			// Without the side preview and the input fields, what is left is the colour square and
			// the hue bar, which the tests address as "sv" and "hue".
			ImGui::ColorPicker3("Picker", picked, ImGuiColorEditFlags_PickerHueBar | ImGuiColorEditFlags_NoSidePreview |
					ImGuiColorEditFlags_NoInputs);
			ImGui::End();
		}
	};

	class DriverValues : public testing::Test
	{
	protected:
		Values values;
		// Declared after values, whose fields the callback passes to ImGui by address, so they
		// outlive it.
		vtlui::Driver ui{ [this] { values.Draw(); } };

		void SetUp() override { ui.Frame(); }
		vtlui::Item In(vtlui::Path path) const { return ui.Find("Values", path); }
	};

	// Gives the hue as 0 to 1, the same scale as the height along the hue bar. Saturation and
	// value are computed but dropped.
	float Hue(const float rgb[3])
	{
		float h = 0.0f, s = 0.0f, v = 0.0f;
		ImGui::ColorConvertRGBtoHSV(rgb[0], rgb[1], rgb[2], h, s, v);
		return h;
	}
}

TEST_F(DriverValues, SetsEachKindOfValueExactly)
{
	struct Case
	{
		const char* name;
		// A function and not an Item, so the lookup runs when its case is reached and not while
		// the table is built.
		std::function<vtlui::Item()> item;
		const char* text;
		// Widens each field to double, so that one table can hold float, int and the small integer
		// types.
		std::function<double()> read;
		double expected;
		double tolerance;
	};
	// The tolerance is 0 where the number is stored exactly, as with integers, 2.5 or 0.25. The
	// others allow for rounding, such as 90 degrees stored as half of pi.
	const Case cases[] = {
		{ "float slider", [&] { return In({ "Slider" }); }, "2.5", [&] { return values.slider; }, 2.5, 0.0 },
		{ "int drag", [&] { return In({ "Drag" }); }, "-42", [&] { return values.drag; }, -42.0, 0.0 },
		{ "U8 slider", [&] { return In({ "U8" }); }, "200", [&] { return values.u8; }, 200.0, 0.0 },
		{ "S16 drag", [&] { return In({ "S16" }); }, "-1234", [&] { return values.s16; }, -1234.0, 0.0 },
		{ "logarithmic", [&] { return In({ "Logarithmic" }); }, "12.5", [&] { return values.logarithmic; }, 12.5, 1e-4 },
		{ "angle in degrees", [&] { return In({ "Angle" }); }, "90", [&] { return values.angle; }, IM_PI / 2.0, 1e-5 },
		{ "format %.3f", [&] { return In({ "Fine" }); }, "1.234", [&] { return values.fine; }, 1.234, 1e-6 },
		{ "format %.0f deg", [&] { return In({ "Degrees" }); }, "45", [&] { return values.degrees; }, 45.0, 0.0 },
		{ "float input", [&] { return In({ "Input" }); }, "3.25", [&] { return values.input; }, 3.25, 0.0 },
		{ "int input", [&] { return In({ "Count" }); }, "7", [&] { return values.count; }, 7.0, 0.0 },
		{ "DragFloat3 y", [&] { return ui.Component(In({ "Position" }), 1); }, "-40", [&] { return values.position[1]; }, -40.0,
			0.0 },
		{ "SliderFloat2 x", [&] { return ui.Component(In({ "Range" }), 0); }, "0.25", [&] { return values.range[0]; }, 0.25,
			0.0 },
		{ "ColorEdit3 green", [&] { return ui.Within(In({ "Tint" }), { "##Y" }); }, "128", [&] { return values.tint[1]; },
			128.0 / 255.0, 1e-6 },
	};
	// The checks don't stop at a failure, so one bad control doesn't hide the results of the rest;
	// the trace names the case.
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_TRUE(ui.SetValue(c.item(), c.text));
		EXPECT_NEAR(c.read(), c.expected, c.tolerance);
	}
	// The other components are left alone.
	EXPECT_EQ(values.position[0], 0.0f);
	// Only y was set, to -40, so z must still have its first value.
	EXPECT_EQ(values.position[2], 0.0f);
	EXPECT_EQ(values.tint[0], 0.0f);
}

TEST_F(DriverValues, SaysWhenAValueIsNotTaken)
{
	const auto locked = ui.SetValue(In({ "Locked" }), "5");
	EXPECT_FALSE(locked);
	EXPECT_NE(std::string(locked.message()).find("Values > Locked is disabled"), std::string::npos) << locked.message();
	// A refused value must also leave the field as it was.
	EXPECT_EQ(values.locked, 3.0f);

	// A float field takes no letters, so nothing is edited.
	const auto letters = ui.SetValue(In({ "Slider" }), "xyz");
	// Focusing the field is not enough for success: SetValue has to see an edit reported.
	EXPECT_FALSE(letters);
	EXPECT_NE(std::string(letters.message()).find("reported no edit"), std::string::npos) << letters.message();
	EXPECT_EQ(values.slider, 0.0f);

	EXPECT_FALSE(ui.SetValue(In({ "Missing" }), "1"));
}

TEST_F(DriverValues, ModifiersAreKeysThatImGuiSeesHeld)
{
	EXPECT_TRUE(ui.CtrlClick(In({ "Press" })));
	EXPECT_EQ(values.presses, 1);
	EXPECT_TRUE(values.ctrlPress);
	EXPECT_FALSE(values.shiftPress);
	EXPECT_TRUE(ui.ShiftClick(In({ "Press" })));
	EXPECT_TRUE(values.shiftPress);
	EXPECT_FALSE(values.ctrlPress);
	EXPECT_TRUE(ui.Click(In({ "Press" })));
	// The press sets both flags anew, so a modifier left down by the earlier clicks would show
	// here.
	EXPECT_FALSE(values.ctrlPress || values.shiftPress);
	// Checks both the combined flag and the single key, as either could stay set after the
	// release.
	EXPECT_FALSE(ImGui::GetIO().KeyCtrl || ImGui::GetIO().KeysDown[ImGuiKey_LeftCtrl]);

	// Ctrl+A selects what was typed, so the next characters replace it.
	ASSERT_TRUE(ui.Click(In({ "Text" })));
	// Goes to the field that the click has focused, with no item named.
	ui.Type("Solitude");
	ui.PressCtrl(ImGuiKey_A);
	ui.Type("Markarth");
	// Ends the edit before the text is compared.
	ui.PressKey(ImGuiKey_Enter);
	EXPECT_EQ(values.text, "Markarth");
}

TEST_F(DriverValues, ClicksAtPointsOfAColourPickersHueBar)
{
	// Within names an item inside the picker by continuing from the picker's own id.
	const auto hue = ui.Within(In({ "Picker" }), { "hue" });
	float hues[3];
	const float fractions[] = { 0.2f, 0.5f, 0.8f };
	for (int i = 0; i < 3; ++i) {
		// The point is given as fractions of the item's size: the middle of the bar across, and
		// 0.2, 0.5 or 0.8 of the way down.
		ASSERT_TRUE(ui.ClickAt(hue, 0.5f, fractions[i]));
		hues[i] = Hue(values.picked);
		// The bar runs from hue 0 at the top to 1 at the bottom, so the fraction is the hue
		// expected, give or take the rounding to pixels. The ends are left out because 0 and 1 are
		// the same red.
		EXPECT_NEAR(hues[i], fractions[i], 0.02f);
	}
	EXPECT_LT(hues[0], hues[1]);
	EXPECT_LT(hues[1], hues[2]);

	// A drag across the square: from the top left (white) towards the bottom
	// right lowers the value and raises the saturation.
	ASSERT_TRUE(ui.DragFrom(ui.Within(In({ "Picker" }), { "sv" }), 0.05f, 0.05f, 100.0f, 60.0f));
	float h = 0.0f, s = 0.0f, v = 0.0f;
	ImGui::ColorConvertRGBtoHSV(values.picked[0], values.picked[1], values.picked[2], h, s, v);
	// The square is smaller than the picker's 200 pixels, so 100 to the right is over half its
	// width and 60 down is over 0.3 of its height. The limits leave some room on both.
	EXPECT_GT(s, 0.4f);
	EXPECT_LT(v, 0.8f);
}

TEST(DriverScreen, DragsThroughACustomDrawnWidget)
{
	// A circle with no ImGui item, moved while the mouse drags it.
	ImVec2 centre(640.0f, 400.0f);
	// Where the circle was when the button went down.
	ImVec2 start;
	bool held = false;
	vtlui::Driver ui([&] {
		const ImGuiIO& io = ImGui::GetIO();
		if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
			const float dx = io.MousePos.x - centre.x, dy = io.MousePos.y - centre.y;
			// A press counts only inside the radius of 20. For the first drag, (645, 395) is 5 off
			// on each axis, and 50 is below 400.
			held = dx * dx + dy * dy <= 20.0f * 20.0f;
			start = centre;
		}
		if (held && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
			const ImVec2 delta = ImGui::GetMouseDragDelta(ImGuiMouseButton_Left);
			// The delta is the whole way since the press, so it is added to the start. Added to
			// the current centre, it would count earlier movement again in each frame.
			centre = ImVec2(start.x + delta.x, start.y + delta.y);
		}
		if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
			held = false;
		}
		ImGui::GetForegroundDrawList()->AddCircleFilled(centre, 20.0f, IM_COL32(255, 200, 0, 255));
	});
	ui.Frame();
	EXPECT_TRUE(ui.DragScreen(ImVec2(645.0f, 395.0f), ImVec2(705.0f, 365.0f)));
	// The drag goes 60 right and 30 up, so the centre moves from (640, 400) to (700, 370), keeping
	// the offset at which it was grabbed.
	EXPECT_FLOAT_EQ(centre.x, 700.0f);
	EXPECT_FLOAT_EQ(centre.y, 370.0f);
	// Away from the circle a drag moves nothing; a click at a point is one.
	EXPECT_TRUE(ui.DragScreen(ImVec2(100.0f, 100.0f), ImVec2(200.0f, 100.0f), 5));
	// The press at (100, 100) was far outside the circle, so held stayed false.
	EXPECT_FLOAT_EQ(centre.x, 700.0f);
	EXPECT_TRUE(ui.ClickScreen(ImVec2(700.0f, 370.0f)));
	// A point off the screen is refused, and so is a drag that ends at a negative x.
	EXPECT_FALSE(ui.ClickScreen(ImVec2(1280.0f, 10.0f)));
	EXPECT_FALSE(ui.DragScreen(ImVec2(10.0f, 10.0f), ImVec2(-5.0f, 10.0f)));
}

TEST_F(DriverValues, KeepsItsCostInFrames)
{
	// ImGui's own frame counter measures each action, so a change that makes the driver wait
	// longer fails here. The limits are upper bounds, not exact costs.
	const int before = ImGui::GetFrameCount();
	ASSERT_TRUE(ui.Click(In({ "Press" })));
	const int click = ImGui::GetFrameCount() - before;
	EXPECT_LE(click, 5);
	ASSERT_TRUE(ui.SetValue(In({ "Slider" }), "2.5"));
	// Takes off the frames already counted for the click, so only those of SetValue remain.
	const int value = ImGui::GetFrameCount() - before - click;
	EXPECT_LE(value, 12);
	ASSERT_TRUE(ui.TypeInto(In({ "Text" }), "abc"));
	EXPECT_LE(ImGui::GetFrameCount() - before - click - value, 14);
}
