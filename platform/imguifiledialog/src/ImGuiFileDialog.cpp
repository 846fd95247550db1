/*
 * Lets the user browse folders and pick a file name through one shared dialog whose state lives
 * between frames. OpenDialog resets that state and reads the starting folder; Display, called each
 * frame with the same key, draws the cached listing, and the disk is read again only when the user
 * changes folder. Confirming or cancelling just records the answer and returns true. The window
 * stays open until Close is called, so a caller reads the result and then closes it.
 */
#include "ImGuiFileDialog.h"

#include <VtlPaths.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <optional>
#include <system_error>

namespace IGFD
{
	namespace
	{
		// Changes ASCII letters only, whatever the locale; the bytes of other characters pass
		// through as they are.
		std::string Lower(std::string text)
		{
			std::transform(text.begin(), text.end(), text.begin(),
				[](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
			return text;
		}

		std::vector<std::string> ParseFilters(const char* filters)
		{
			std::vector<std::string> extensions;
			const std::string text = filters != nullptr ? filters : "";
			std::size_t start = 0;
			// A missing comma makes `end` the text's length, so the last piece is handled like the
			// others and `start` then passes the end. For ".dds, .PNG" (10 characters) the pieces
			// end at 4 and 10, giving ".dds" and ".png", and `start` becomes 11. Empty text takes
			// one pass and adds nothing.
			while (start <= text.size()) {
				const std::size_t end = std::min(text.find(',', start), text.size());
				std::string extension = text.substr(start, end - start);
				extension.erase(0, extension.find_first_not_of(" \t"));
				extension.erase(extension.find_last_not_of(" \t") + 1);
				// One wildcard overrides the rest of the list, since an empty result means no
				// filtering.
				if (extension == ".*") {
					return {};
				}
				if (!extension.empty()) {
					extensions.push_back(Lower(extension));
				}
				start = end + 1;
			}
			return extensions;
		}
	}

	FileDialog* FileDialog::Instance()
	{
		static FileDialog dialog;
		return &dialog;
	}

	void FileDialog::OpenDialog(const std::string& key, const std::string& title, const char* filters,
		const std::string& filePathName, const int&, UserDatas userDatas, ImGuiFileDialogFlags)
	{
		_opened = true;
		_ok = false;
		_key = key;
		_title = title;
		_extensions = ParseFilters(filters);
		_userDatas = userDatas;

		const std::filesystem::path given(vtlwin::ToNativePath(filePathName));
		std::error_code ec;
		std::filesystem::path folder = given.parent_path();
		// A bare file name has an empty parent path, which counts as relative and so ends up as
		// the working folder.
		if (folder.is_relative()) {
			folder = std::filesystem::current_path(ec) / folder;
		}
		_folder = folder.lexically_normal();
		// "W/" (a root with no folder part) names W itself: without the trailing
		// separator, the first "Up" goes to W's parent.
		if (_folder.filename().empty() && _folder.has_relative_path()) {
			_folder = _folder.parent_path();
		}
		_fileName = given.filename().string();
		ReadFolder();
	}

	void FileDialog::ReadFolder()
	{
		_entries.clear();
		_folderError.clear();
		std::error_code ec;
		std::filesystem::directory_iterator it(_folder, ec);
		if (ec) {
			_folderError = ec.message();
			return;
		}
		for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
			if (ec) {
				break;
			}
			// An entry whose type cannot be read counts as a file and has to pass the filter.
			std::error_code typeError;
			const bool folder = it->is_directory(typeError);
			if (folder || Matches(it->path())) {
				_entries.push_back({ it->path().filename().string(), folder });
			}
		}
		// Folders first, then files, each by name without case.
		std::sort(_entries.begin(), _entries.end(), [](const Entry& a, const Entry& b) {
			if (a.folder != b.folder) {
				return a.folder;
			}
			return Lower(a.name) < Lower(b.name);
		});
	}

	bool FileDialog::Matches(const std::filesystem::path& file) const
	{
		if (_extensions.empty()) {
			return true;
		}
		// Only the last extension counts, dot included: "a.tar.gz" is compared as ".gz".
		const std::string extension = Lower(file.extension().string());
		return std::find(_extensions.begin(), _extensions.end(), extension) != _extensions.end();
	}

	void FileDialog::DrawEntries()
	{
		// Entering a folder waits until the loop is over, because ReadFolder clears the very list
		// being walked.
		std::optional<std::filesystem::path> enter;
		for (const Entry& entry : _entries) {
			// Names are shown as plain text; the id comes from the name, so any
			// character may occur in it.
			ImGui::PushID(entry.name.c_str());
			const bool selected = !entry.folder && entry.name == _fileName;
			if (ImGui::Selectable("##entry", selected)) {
				if (entry.folder) {
					enter = _folder / entry.name;
				} else {
					_fileName = entry.name;
				}
			}
			ImGui::SameLine();
			ImGui::TextUnformatted(entry.folder ? "[Dir]" : "     ");
			ImGui::SameLine();
			ImGui::TextUnformatted(entry.name.c_str());
			ImGui::PopID();
		}
		if (_entries.empty() && !_folderError.empty()) {
			ImGui::TextUnformatted(_folderError.c_str());
		}
		if (enter) {
			_folder = enter->lexically_normal();
			ReadFolder();
		}
	}

	bool FileDialog::Display(const std::string& key, ImGuiWindowFlags flags, ImVec2 minSize, ImVec2 maxSize)
	{
		if (!_opened || key != _key) {
			return false;
		}

		bool closed = false;
		bool open = true;
		ImGui::SetNextWindowSizeConstraints(minSize, maxSize);
		// Each key gets a window of its own; the title is shown without the key.
		const std::string name = _title + "##" + _key;
		if (ImGui::Begin(name.c_str(), &open, flags)) {
			// At a root there is no relative part left, so "Up" does nothing there.
			if (ImGui::Button("Up") && _folder.has_relative_path()) {
				_folder = _folder.parent_path();
				ReadFolder();
			}
			ImGui::SameLine();
			ImGui::TextUnformatted(_folder.string().c_str());

			const ImGuiStyle& style = ImGui::GetStyle();
			// Room kept below the list for the name field and the button row; the negative child
			// height leaves that much free.
			const float footer = ImGui::GetFrameHeightWithSpacing() * 2.0f + style.ItemSpacing.y;
			if (ImGui::BeginChild("##Entries", ImVec2(0.0f, -footer), true)) {
				DrawEntries();
			}
			ImGui::EndChild();

			ImGui::SetNextItemWidth(-FLT_MIN);
			ImGui::InputText("##FileName", &_fileName);
			ImGui::BeginDisabled(_fileName.empty());
			if (ImGui::Button("OK")) {
				_ok = true;
				closed = true;
			}
			ImGui::EndDisabled();
			ImGui::SameLine();
			if (ImGui::Button("Cancel")) {
				_ok = false;
				closed = true;
			}
			if (!_extensions.empty()) {
				ImGui::SameLine();
				std::string shown;
				for (const std::string& extension : _extensions) {
					shown += (shown.empty() ? "" : ", ") + extension;
				}
				ImGui::TextUnformatted(shown.c_str());
			}
		}
		// ImGui needs End even when Begin returned false, so this stays outside the block, as
		// EndChild does above.
		ImGui::End();
		// The title bar's close button only clears `open`. It counts as a cancel unless OK or
		// Cancel has already answered in this frame.
		if (!open && !closed) {
			_ok = false;
			closed = true;
		}
		return closed;
	}

	// If the user typed an absolute path, joining drops the folder and yields the typed path.
	std::string FileDialog::GetFilePathName() const { return (_folder / _fileName).string(); }

	// The folder, file name and answer are kept, so the result can still be read after closing.
	void FileDialog::Close()
	{
		_opened = false;
		_key.clear();
		_entries.clear();
	}
}
