#include "Gui/Widgets/TextFields.h"

#include <ImGuiFileDialog.h>
#include <SKSE/Logger.h>
#include <VtlPaths.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <cfloat>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace VTL
{
	namespace
	{
		// The chosen file as the game's text of a path relative to the working
		// folder joined with `root`, computed without touching the disk. Empty
		// when the file lies where no relative path reaches; nothing when the
		// working folder cannot be read, or when no file was chosen: the
		// dialog starts on the root's own name, and "OK" on it, or on any
		// folder, names no file.
		std::optional<std::string> RelativeToRoot(const std::string& chosen, const char* root)
		{
			std::error_code ec;
			const std::filesystem::path workingFolder = std::filesystem::current_path(ec);
			if (ec) {
				SKSE::log::warn("Cannot read the working folder: {}", ec.message());
				return std::nullopt;
			}
			const std::filesystem::path base = workingFolder / vtlwin::ToNativePath(root != nullptr ? root : "");
			const std::filesystem::path relative = std::filesystem::path(chosen).lexically_relative(base);
			if (relative == "." || std::filesystem::is_directory(chosen, ec)) {
				return std::nullopt;
			}
			// The game's 8-bit path text is the path's own narrow text, so that
			// names outside ASCII keep every character.
			return vtlwin::ToWindowsPath(relative.string());
		}
	}

	bool InputBSFixedString(const char* label, RE::detail::BSFixedString<char>* string)
	{
		std::string text = string->c_str();
		if (!ImGui::InputText(label, &text)) {
			return false;
		}
		RE::BSFixedString_Release(string);
		RE::BSFixedString_Set(string, text.empty() ? "" : text.c_str());
		return true;
	}

	bool InputFilePath(const char* id, const char* label, RE::detail::BSFixedString<char>* string, const char* filter,
		const char* root)
	{
		ImGui::PushID(id);
		bool result = InputBSFixedString("##TextEdit", string);

		// Each field opens the shared dialog under its own key, so only the
		// field that opened it shows it and receives its result.
		const std::string key = std::to_string(ImGui::GetID(id));
		ImGui::SameLine();
		if (ImGui::Button("Browse")) {
			ImGui::SetNextWindowSize(ImVec2(512.0f, 512.0f), ImGuiCond_FirstUseEver);
			ImGuiFileDialog::Instance()->OpenDialog(key, "Choose File", filter, root != nullptr ? root : "", 1, nullptr,
				ImGuiFileDialogFlags_None);
		}

		ImGuiFileDialog* dialog = ImGuiFileDialog::Instance();
		if (dialog->Display(key, ImGuiWindowFlags_NoCollapse, ImVec2(0.0f, 0.0f), ImVec2(FLT_MAX, FLT_MAX))) {
			if (dialog->IsOk()) {
				if (const auto relative = RelativeToRoot(dialog->GetFilePathName(), root)) {
					RE::BSFixedString_Release(string);
					if (!relative->empty()) {
						RE::BSFixedString_Set(string, relative->c_str());
					}
					result = true;
				}
			}
			dialog->Close();
		}

		// Always, so that with no label the caller's next item follows the button.
		ImGui::SameLine();
		if (label != nullptr && label[0] != '\0') {
			ImGui::TextUnformatted(label);
		}
		ImGui::PopID();
		return result;
	}
}
