#pragma once
// A small file dialog for Dear ImGui, offering the part of the ImGuiFileDialog
// library's interface that the plug-in calls, under the same names, so that the
// real library could take its place.
//
// One dialog serves everyone (`ImGuiFileDialog::Instance()`). A caller opens it
// under a key; every frame, callers ask it to display itself for their key, and
// only the call with the key it was opened under shows the window. The window
// lists the folders and the files of the current folder that match the
// filter; the user goes up ("Up") or into a folder (clicking it), chooses a
// file (clicking it, or typing its name) and confirms ("OK") or cancels
// ("Cancel", or the window's close button). `Display` then reports that the
// dialog was closed; `IsOk` tells which button it was, `GetFilePathName` gives
// the chosen file's full path, and `Close` ends the dialog.

#include <imgui.h>

#include <cfloat>
#include <filesystem>
#include <string>
#include <vector>

typedef int ImGuiFileDialogFlags;
enum ImGuiFileDialogFlags_
{
	ImGuiFileDialogFlags_None = 0,
};

namespace IGFD
{
	using UserDatas = void*;

	class FileDialog
	{
	public:
		// The one dialog, made on first use.
		static FileDialog* Instance();

		// Opens the dialog under `key` (replacing any other key). `filters` is a
		// comma-separated list of file extensions (".nif", ".dds,.png"; empty or
		// ".*" lists every file). `filePathName` is split into the folder to
		// start in (relative to the working folder; the working folder when it
		// has none) and the file name to start with. Only one selection is made.
		void OpenDialog(const std::string& key, const std::string& title, const char* filters,
			const std::string& filePathName, const int& countSelectionMax = 1, UserDatas userDatas = nullptr,
			ImGuiFileDialogFlags flags = ImGuiFileDialogFlags_None);

		// Draws the dialog when it is open under `key`; true in the frame in which
		// the user confirmed or cancelled it.
		bool Display(const std::string& key, ImGuiWindowFlags flags = ImGuiWindowFlags_NoCollapse,
			ImVec2 minSize = ImVec2(0.0f, 0.0f), ImVec2 maxSize = ImVec2(FLT_MAX, FLT_MAX));

		// Whether the last close was a confirmation.
		bool IsOk() const { return _ok; }
		// The chosen file: folder and file name.
		std::string GetFilePathName() const;
		// Ends the dialog: its key is cleared and it is no longer shown.
		void Close();

		bool IsOpened() const { return _opened; }

	private:
		struct Entry
		{
			std::string name;
			bool folder;
		};

		void ReadFolder();
		bool Matches(const std::filesystem::path& file) const;
		void DrawEntries();

		bool _opened{ false };
		bool _ok{ false };
		std::string _key;
		std::string _title;
		std::vector<std::string> _extensions;  // lower case; empty: every file
		std::filesystem::path _folder;
		std::string _fileName;
		std::vector<Entry> _entries;
		std::string _folderError;
		UserDatas _userDatas{ nullptr };
	};
}

using ImGuiFileDialog = IGFD::FileDialog;
