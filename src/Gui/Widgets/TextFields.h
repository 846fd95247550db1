#pragma once
// Text fields bound to game fixed strings: a plain one, and a file-path one
// with a "Browse" button that opens the file dialog and stores the chosen
// file relative to a root folder under the game's working folder.

#include <RE/Skyrim.h>

namespace VTL
{
	// `label` is also the ImGui id. True when the user changed the text this
	// frame; the string then holds the new text.
	bool InputBSFixedString(const char* label, RE::detail::BSFixedString<char>* string);

	// `id` is pushed as ImGui id; `label` (may be empty) is drawn after the
	// button. `filter` is in the file dialog's syntax (".nif"); `root` is
	// relative to the working folder ("Data", "Data\\Textures", or empty).
	// True when the text was edited or a file was chosen this frame.
	bool InputFilePath(const char* id, const char* label, RE::detail::BSFixedString<char>* string, const char* filter,
		const char* root);
}
