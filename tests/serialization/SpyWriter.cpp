// A writer for the record store's tests, installed as QuarrowWrapper.dll: it
// keeps what each call of Export was handed and returns the result it is told.
#include <string>
#include <utility>
#include <vector>

#define SPY_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
	std::vector<std::pair<std::string, std::string>> g_calls;
	int g_result = 0;
}

SPY_EXPORT int Export(const char* path, const char* json)
{
	g_calls.emplace_back(path, json);
	return g_result;
}

SPY_EXPORT int SpyCallCount() { return static_cast<int>(g_calls.size()); }
SPY_EXPORT const char* SpyCallPath(int call) { return g_calls.at(static_cast<std::size_t>(call)).first.c_str(); }
SPY_EXPORT const char* SpyCallJson(int call) { return g_calls.at(static_cast<std::size_t>(call)).second.c_str(); }
SPY_EXPORT void SpySetResult(int result) { g_result = result; }
// Drops the calls kept so far, for callers that export without end.
SPY_EXPORT void SpyForgetCalls() { g_calls.clear(); }
