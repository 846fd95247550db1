// The keyboard layout: the US layout, translating scan codes of set 1 to
// virtual keys. Codes outside the set (such as 0x9C, which the game uses for
// the keypad's Enter) have no translation and give 0, as on Windows.
#include "Internal.h"

#include <array>

namespace
{
	// The one layout there is: US English.
	HKL const kUnitedStates = reinterpret_cast<HKL>(static_cast<std::uintptr_t>(0x04090409));

	// Scan code -> virtual key, with left and right modifier keys told apart.
	constexpr std::array<std::uint8_t, 0x59> MakeTable()
	{
		std::array<std::uint8_t, 0x59> t{};
		t[0x01] = 0x1B;  // escape
		const char digits[] = "1234567890";
		for (int i = 0; i < 10; ++i) {
			t[0x02 + i] = static_cast<std::uint8_t>(digits[i]);
		}
		t[0x0C] = 0xBD;  // - _
		t[0x0D] = 0xBB;  // = +
		t[0x0E] = 0x08;  // backspace
		t[0x0F] = 0x09;  // tab
		const char row1[] = "QWERTYUIOP";
		for (int i = 0; i < 10; ++i) {
			t[0x10 + i] = static_cast<std::uint8_t>(row1[i]);
		}
		t[0x1A] = 0xDB;  // [
		t[0x1B] = 0xDD;  // ]
		t[0x1C] = 0x0D;  // enter
		t[0x1D] = 0xA2;  // left control
		const char row2[] = "ASDFGHJKL";
		for (int i = 0; i < 9; ++i) {
			t[0x1E + i] = static_cast<std::uint8_t>(row2[i]);
		}
		t[0x27] = 0xBA;  // ;
		t[0x28] = 0xDE;  // '
		t[0x29] = 0xC0;  // `
		t[0x2A] = 0xA0;  // left shift
		t[0x2B] = 0xDC;  // backslash
		const char row3[] = "ZXCVBNM";
		for (int i = 0; i < 7; ++i) {
			t[0x2C + i] = static_cast<std::uint8_t>(row3[i]);
		}
		t[0x33] = 0xBC;  // ,
		t[0x34] = 0xBE;  // .
		t[0x35] = 0xBF;  // /
		t[0x36] = 0xA1;  // right shift
		t[0x37] = 0x6A;  // keypad *
		t[0x38] = 0xA4;  // left alt
		t[0x39] = 0x20;  // space
		t[0x3A] = 0x14;  // caps lock
		for (int i = 0; i < 10; ++i) {
			t[0x3B + i] = static_cast<std::uint8_t>(0x70 + i);  // F1-F10
		}
		t[0x45] = 0x90;  // num lock
		t[0x46] = 0x91;  // scroll lock
		// The keypad without Num Lock: the layout gives the navigation keys.
		t[0x47] = 0x24;  // home
		t[0x48] = 0x26;  // up
		t[0x49] = 0x21;  // page up
		t[0x4A] = 0x6D;  // keypad -
		t[0x4B] = 0x25;  // left
		t[0x4C] = 0x0C;  // clear
		t[0x4D] = 0x27;  // right
		t[0x4E] = 0x6B;  // keypad +
		t[0x4F] = 0x23;  // end
		t[0x50] = 0x28;  // down
		t[0x51] = 0x22;  // page down
		t[0x52] = 0x2D;  // insert
		t[0x53] = 0x2E;  // delete
		t[0x56] = 0xE2;  // the key beside left shift
		t[0x57] = 0x7A;  // F11
		t[0x58] = 0x7B;  // F12
		return t;
	}

	constexpr auto kScanToVirtualKey = MakeTable();

	UINT ScanToVirtualKey(UINT scan, bool sided)
	{
		if (scan >= kScanToVirtualKey.size()) {
			return 0;
		}
		const UINT vk = kScanToVirtualKey[scan];
		if (sided) {
			return vk;
		}
		switch (vk) {
		case 0xA0:
		case 0xA1:
			return 0x10;  // shift
		case 0xA2:
			return 0x11;  // control
		case 0xA4:
			return 0x12;  // alt
		default:
			return vk;
		}
	}
}

HKL GetKeyboardLayout(DWORD) { return kUnitedStates; }

UINT MapVirtualKeyExA(UINT code, UINT mapType, HKL layout)
{
	if (layout != kUnitedStates) {
		return 0;
	}
	switch (mapType) {
	case MAPVK_VSC_TO_VK:
		return ScanToVirtualKey(code, false);
	case MAPVK_VSC_TO_VK_EX:
		return ScanToVirtualKey(code, true);
	case MAPVK_VK_TO_VSC:
		for (UINT scan = 0; scan < kScanToVirtualKey.size(); ++scan) {
			if (code != 0 && ScanToVirtualKey(scan, false) == code) {
				return scan;
			}
		}
		return 0;
	default:
		return 0;
	}
}
