#pragma once
// The controls a frame shows, read from what its draw lists drew: the
// rectangles of frames (fields, drags, sliders, check boxes, combos), buttons
// and headers in their style colours, slider grabs, check marks, the arrows
// of tree nodes and combos (open or closed by their direction), and pieces of
// text. A disabled control is drawn faded and is not among them, though its
// label's text is.

#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <vector>

namespace vtlsoak
{
	enum class ShapeKind
	{
		Frame,
		Button,
		Header,
		Grab,
		CheckMark,
		ClosedArrow,
		OpenArrow,
		Text,
	};

	struct Shape
	{
		ShapeKind kind;
		ImRect rect;
		ImGuiWindow* window{ nullptr };
		std::string text;  // of a piece of text
	};

	// What `window` itself drew in the last frame (its child windows and
	// popups are windows of their own), clipped to what shows.
	std::vector<Shape> ShapesIn(ImGuiWindow& window);

	// The windows drawn in the last frame that take the mouse, front first.
	std::vector<ImGuiWindow*> WindowsShown();
}
