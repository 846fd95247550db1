// A writer the game-text target installs as QuarrowWrapper.dll: it keeps
// only what the last call of Export was handed, so a long run stays small.
#include <string>

#define LAST_CALL_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
	int g_calls = 0;
	std::string g_json;
}

LAST_CALL_EXPORT int Export(const char*, const char* json)
{
	++g_calls;
	g_json = json;
	return 0;
}

LAST_CALL_EXPORT int LastCallCount() { return g_calls; }
LAST_CALL_EXPORT const char* LastCallJson() { return g_json.c_str(); }
