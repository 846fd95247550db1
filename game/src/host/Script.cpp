/*
 * Turns a text of one command per line into actions stamped with frame numbers, then plays them on
 * a running host. Parse keeps a running frame count: a command puts its actions at the current
 * frame and moves the count on, so actions come out in frame order. Play hooks into the host's
 * frames, feeding input and cell moves before a frame is drawn and taking screenshots after it is
 * presented. Frame numbers in a script start at 0 and are shifted by the frames the host has
 * already run.
 */
#include "game/Script.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>

#include "game/Host.h"
#include "game/Input.h"
#include "game/Renderer.h"
#include "game/World.h"

namespace game
{
	namespace
	{
		// The whole word must be a decimal number that fits an int: "-3" passes, while "12x",
		// "+3", an empty word and an overflowing number fail.
		bool ParseInt(std::string_view text, int* value)
		{
			const auto result = std::from_chars(text.data(), text.data() + text.size(), *value);
			return result.ec == std::errc{} && result.ptr == text.data() + text.size();
		}

		std::optional<std::uint32_t> MouseButton(std::string_view name)
		{
			constexpr std::pair<std::string_view, std::uint32_t> kButtons[] = {
				{ "left", 0 }, { "right", 1 }, { "middle", 2 }, { "x1", 3 }, { "x2", 4 },
			};
			for (const auto& [n, code] : kButtons) {
				if (n == name) {
					return code;
				}
			}
			return std::nullopt;
		}

		// UTF-8 to code points; a broken sequence gives U+FFFD.
		std::vector<std::uint32_t> CodePoints(std::string_view text)
		{
			std::vector<std::uint32_t> out;
			for (std::size_t i = 0; i < text.size();) {
				const auto c = static_cast<unsigned char>(text[i]);
				// The lead byte's high bits give the sequence's length. Zero marks a byte that
				// cannot lead, such as a stray continuation byte; it is replaced alone and
				// decoding resumes at the next byte.
				const int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
				if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
					out.push_back(0xFFFD);
					++i;
					continue;
				}
				// The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for two, three or
				// four bytes. E2 82 AC gives 0x2, then 0x82, then 0x20AC.
				std::uint32_t code = length == 1 ? c : c & (0x7F >> length);
				for (int k = 1; k < length; ++k) {
					code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
				}
				out.push_back(code);
				i += static_cast<std::size_t>(length);
			}
			return out;
		}

		std::vector<std::string_view> Words(std::string_view line)
		{
			std::vector<std::string_view> words;
			std::size_t i = 0;
			while (i < line.size()) {
				while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
					++i;
				}
				const std::size_t start = i;
				while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
					++i;
				}
				if (i > start) {
					words.push_back(line.substr(start, i - start));
				}
			}
			return words;
		}
	}

	// Stops at the first bad line and returns nothing, so a script is never half accepted. The
	// error names the line, counted from 1, and may be null when the caller does not want it.
	std::optional<Script> Script::Parse(std::string_view text, std::string* error)
	{
		Script script;
		int frame = 0;
		int lineNumber = 0;
		const auto fail = [&](const std::string& why) {
			if (error != nullptr) {
				*error = "line " + std::to_string(lineNumber) + ": " + why;
			}
			return std::nullopt;
		};
		using Kind = Action::Kind;
		// Frames are counted in an int: a command that would take the script
		// past its largest value is refused.
		const auto fits = [&](std::size_t frames) {
			// Subtracting from the limit instead of adding to the frame keeps the test itself from
			// overflowing. The frame is never negative, so the difference is not either, and the
			// cast is exact.
			return frames <= static_cast<std::size_t>(std::numeric_limits<int>::max() - frame);
		};
		const auto tooLong = [&] { return fail("the script takes more than " + std::to_string(std::numeric_limits<int>::max()) + " frames"); };
		std::size_t at = 0;
		while (at <= text.size()) {
			// Without a further newline, find gives npos and min turns it into the text's end. The
			// last line therefore needs no newline, and reaching that end is what stops the loop.
			const std::size_t end = std::min(text.find('\n', at), text.size());
			std::string_view line = text.substr(at, end - at);
			at = end + 1;
			++lineNumber;
			// Load reads the file as binary, so Windows line ends arrive here with their carriage
			// return, which would otherwise stick to the last word.
			if (!line.empty() && line.back() == '\r') {
				line.remove_suffix(1);
			}
			// Only a comment line or a comment after a command's words; "text"
			// keeps its whole rest.
			const auto words = Words(line);
			if (words.empty() || words[0].front() == '#') {
				if (end == text.size()) {
					break;
				}
				continue;
			}
			const std::string_view command = words[0];
			auto args = std::vector<std::string_view>(words.begin() + 1, words.end());
			if (command != "text") {
				const auto comment = std::find_if(args.begin(), args.end(), [](std::string_view w) { return w.front() == '#'; });
				// Everything from the first word starting with # is dropped: "key a # note" leaves
				// just "a". Without such a word this erases nothing.
				args.erase(comment, args.end());
			}
			if (command == "text") {
				// Only blanks can stand before the command, so the first "text" found is the
				// command itself. Blanks after it are skipped, but those inside and at the end of
				// the rest are typed.
				const auto rest = line.substr(line.find("text") + 4);
				const auto start = rest.find_first_not_of(" \t");
				const auto characters = CodePoints(start == std::string_view::npos ? std::string_view{} : rest.substr(start));
				if (!fits(characters.size())) {
					return tooLong();
				}
				for (std::uint32_t c : characters) {
					// One character per frame: a text of five characters takes five frames, and an
					// empty one takes none.
					script._actions.push_back({ frame++, Kind::Character, c });
				}
			} else if (command == "wait" || command == "wheel") {
				int n = 0;
				// A negative wheel turn is valid, but a negative wait would move the frame count
				// backwards and break the order of the actions.
				if (args.size() != 1 || !ParseInt(args[0], &n) || (command == "wait" && n < 0)) {
					return fail("expected " + std::string(command) + " N");
				}
				if (!fits(command == "wait" ? static_cast<std::size_t>(n) : 1)) {
					return tooLong();
				}
				if (command == "wait") {
					frame += n;
				} else {
					Action a{ frame++, Kind::Wheel };
					a.x = n;
					script._actions.push_back(a);
				}
			} else if (command == "key" || command == "down" || command == "up") {
				const auto scan = args.size() == 1 ? ScanCode(args[0]) : std::nullopt;
				if (!scan) {
					return fail("unknown key " + std::string(args.empty() ? "" : args[0]));
				}
				if (!fits(command == "key" ? 2 : 1)) {
					return tooLong();
				}
				// "key" does both halves, on two frames: at frame 5 the key goes down at 5 and up
				// at 6, and the next command starts at 7. "down" and "up" do one half each.
				if (command != "up") {
					script._actions.push_back({ frame++, Kind::Key, *scan, true });
				}
				if (command != "down") {
					script._actions.push_back({ frame++, Kind::Key, *scan, false });
				}
			} else if (command == "move") {
				if (!fits(1)) {
					return tooLong();
				}
				Action a{ frame++, Kind::Move };
				if (args.size() != 2 || !ParseInt(args[0], &a.x) || !ParseInt(args[1], &a.y)) {
					return fail("expected move X Y");
				}
				script._actions.push_back(a);
			} else if (command == "click" || command == "press" || command == "release") {
				std::size_t next = 0;
				std::uint32_t button = 0;
				// Only "click" may leave the button out, which then stays left: in "click 10 20"
				// the first word is no button name, so both words are read as the position.
				if (next < args.size() && MouseButton(args[next])) {
					button = *MouseButton(args[next++]);
				} else if (command != "click") {
					return fail("expected " + std::string(command) + " BUTTON");
				}
				if (command == "click" && args.size() - next == 2) {
					// The move does not advance the frame, so it shares the press's frame, and it
					// is added first so that the cursor is in place before the button goes down.
					// "click right 10 20" at frame 5 moves and presses at 5 and releases at 6.
					Action move{ frame, Kind::Move };
					if (!ParseInt(args[next], &move.x) || !ParseInt(args[next + 1], &move.y)) {
						return fail("expected click [BUTTON] [X Y]");
					}
					script._actions.push_back(move);
					next += 2;
				}
				if (next != args.size()) {
					return fail("unexpected words after " + std::string(command));
				}
				if (!fits(command == "click" ? 2 : 1)) {
					return tooLong();
				}
				if (command != "release") {
					script._actions.push_back({ frame++, Kind::MouseButton, button, true });
				}
				if (command != "press") {
					script._actions.push_back({ frame++, Kind::MouseButton, button, false });
				}
			} else if (command == "screenshot") {
				if (args.size() != 1) {
					return fail("expected screenshot FILE");
				}
				if (!fits(1)) {
					return tooLong();
				}
				Action a{ frame++, Kind::Screenshot };
				a.file = std::string(args[0]);
				script._actions.push_back(a);
			} else if (command == "cell") {
				if (args.size() != 1) {
					return fail("expected cell ID");
				}
				// Looked up while parsing, so an unknown name is reported with its line before
				// anything is played.
				const auto cell = DefaultCellID(args[0]);
				if (!cell) {
					return fail("unknown cell " + std::string(args[0]));
				}
				if (!fits(1)) {
					return tooLong();
				}
				script._actions.push_back({ frame++, Kind::Cell, *cell });
			} else {
				return fail("unknown command " + std::string(command));
			}
			if (end == text.size()) {
				break;
			}
		}
		// A count, not the last action's frame: a wait at the end of the script is still played.
		script._frames = frame;
		return script;
	}

	std::optional<Script> Script::Load(const std::filesystem::path& file, std::string* error)
	{
		std::ifstream in(file, std::ios::binary);
		if (!in) {
			if (error != nullptr) {
				*error = "cannot read " + file.string();
			}
			return std::nullopt;
		}
		std::ostringstream text;
		text << in.rdbuf();
		return Parse(text.str(), error);
	}

	// Returns once every frame has run, with the screenshots that were written. One that fails is
	// reported on stderr and left out, and the play goes on.
	std::vector<std::filesystem::path> Script::Play(Host& host, bool threaded, const std::filesystem::path& outputDir) const
	{
		const int start = host.framesRun();
		std::mutex writtenLock;
		std::vector<std::filesystem::path> written;
		Host::FrameHooks hooks;
		// Each frame's input, and a move into a cell, through the host's
		// input hook, which dispatches the input on that very frame, stepped
		// or threaded, while the render thread waits.
		hooks.input = [&](int frame) {
			Input& input = host.input();
			// Actions of the same frame are applied in script order, which a click with a position
			// relies on.
			for (const Action& a : _actions) {
				if (a.frame != frame - start) {
					continue;
				}
				switch (a.kind) {
				case Action::Kind::Key:
					input.SetKey(a.code, a.down);
					break;
				case Action::Kind::MouseButton:
					input.SetMouseButton(a.code, a.down);
					break;
				case Action::Kind::Wheel:
					input.Wheel(a.x);
					break;
				case Action::Kind::Character:
					input.Type(a.code);
					break;
				case Action::Kind::Move:
					input.MoveCursor(a.x, a.y);
					break;
				case Action::Kind::Cell:
					host.world().MovePlayerTo(static_cast<RE::TESObjectCELL*>(host.world().LookupForm(a.code)));
					break;
				case Action::Kind::Screenshot:
					// Nothing to do yet: the frame has not been drawn, so afterPresent takes the
					// picture.
					break;
				}
			}
		};
		hooks.afterPresent = [&](int frame) {
			for (const Action& a : _actions) {
				if (a.frame == frame - start && a.kind == Action::Kind::Screenshot) {
					// An absolute file name in the script replaces the output folder, as path
					// joining does.
					const std::filesystem::path file = outputDir / a.file;
					if (host.renderer().Screenshot(file)) {
						// In a threaded run this hook is called on the render thread.
						std::lock_guard guard(writtenLock);
						written.push_back(file);
					} else {
						std::fprintf(stderr, "[game] cannot write the screenshot %s\n", file.c_str());
					}
				}
			}
		};
		host.SetFrameHooks(std::move(hooks));
		if (threaded) {
			host.RunThreaded(_frames);
		} else {
			host.RunFrames(_frames);
		}
		// The hooks hold references to this call's locals, so they must be gone from the host
		// before it returns. The run has joined its threads by now, so the list can be read
		// without the lock.
		host.SetFrameHooks({});
		return written;
	}
}
