// The named object's extra-data list: kept sorted by name bytes, every entry
// counted, its storage on the game heap.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "RE/NiObject.h"
#include "RE/Memory.h"

namespace RE
{
	namespace
	{
		const char* NameOf(const NiExtraData* extra) { return extra->name.c_str() != nullptr ? extra->name.c_str() : ""; }

		bool NameTaken(const NiObjectNET* object, const char* name)
		{
			for (std::uint16_t i = 0; i < object->extraCount; ++i) {
				if (object->extra[i] != nullptr && std::strcmp(NameOf(object->extra[i]), name) == 0) {
					return true;
				}
			}
			return false;
		}
	}

	void NiNamedObject_AddExtraData(NiObjectNET* object, NiExtraData* extra)
	{
		// A list at its 16-bit count limit takes nothing more, nor one whose
		// count names entries it has no storage for (a corrupt object).
		if (object == nullptr || extra == nullptr || object->extraCount == UINT16_MAX ||
			(object->extra == nullptr && object->extraCount != 0)) {
			return;
		}
		if (extra->name.c_str() == nullptr || extra->name.c_str()[0] == '\0') {
			// "ExtraData" and the first number from the list's count up that
			// no entry's name uses.
			char name[32];
			for (unsigned n = object->extraCount;; ++n) {
				std::snprintf(name, sizeof(name), "ExtraData%u", n);
				if (!NameTaken(object, name)) {
					break;
				}
			}
			BSFixedString_Set(&extra->name, name);
		}
		if (object->extra == nullptr || object->extraCount == object->extraCapacity) {
			// Doubling stops at the count's limit rather than wrapping to 0.
			const std::uint16_t grown = object->extraCapacity == 0 ? 2 : static_cast<std::uint16_t>(std::min(object->extraCapacity * 2, int{ UINT16_MAX }));
			auto* data = static_cast<NiExtraData**>(RE::malloc(sizeof(NiExtraData*) * grown));
			for (std::uint16_t i = 0; i < grown; ++i) {
				data[i] = i < object->extraCount ? object->extra[i] : nullptr;
			}
			if (object->extra != nullptr) {
				RE::free(object->extra);
			}
			object->extra = data;
			object->extraCapacity = grown;
		}
		// After every entry whose name sorts before it or equals it (strcmp
		// compares the bytes unsigned).
		std::uint16_t at = 0;
		while (at < object->extraCount &&
			   (object->extra[at] == nullptr || std::strcmp(NameOf(object->extra[at]), NameOf(extra)) <= 0)) {
			++at;
		}
		for (std::uint16_t i = object->extraCount; i > at; --i) {
			object->extra[i] = object->extra[i - 1];
		}
		extra->IncRefCount();
		object->extra[at] = extra;
		++object->extraCount;
	}
}
